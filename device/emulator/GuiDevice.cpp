#include "device/emulator/GuiDevice.h"

#include "device/BuiltInTexts.h"
#include "device/SetupRuntime.h"
#include "device/TextCase.h"
#include "device/emulator/DeviceImages.h"
#include "device/emulator/DeviceLook.h"
#include "device/emulator/DeviceWidgets.h"
#include "device/emulator/EmulatorPlatform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

#include <map>

namespace vx::device {

namespace {

constexpr int kMargin = 4;

QString Q(const std::u16string& text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

std::u16string U(const QString& text) {
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                          static_cast<std::size_t>(text.size()));
}

struct PageWidgets {
    QWidget* page = nullptr;
    TitleBand* band = nullptr;
    QTextBrowser* html = nullptr;
    QPlainTextEdit* licence = nullptr;
    QRadioButton* first = nullptr;
    QRadioButton* second = nullptr;
    CheckTree* components = nullptr;
    QLineEdit* destination = nullptr;
    QTreeWidget* folders = nullptr;
    QLabel* space = nullptr;
    QPushButton* next = nullptr;
    QPushButton* back = nullptr;
    QPushButton* cancel = nullptr;
    QLabel* status = nullptr;
    QLabel* component = nullptr;
    QProgressBar* progress = nullptr;
};

class MainWindow : public QWidget {
public:
    std::function<void()> onClose;

protected:
    void closeEvent(QCloseEvent* e) override {
        if (onClose)
            onClose();
        e->accept();
    }
};

DeviceMessageBox::Icon BoxIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Information:
        return DeviceMessageBox::Icon::Information;
    case MessageIcon::Warning:
        return DeviceMessageBox::Icon::Warning;
    case MessageIcon::Error:
        return DeviceMessageBox::Icon::Error;
    case MessageIcon::Question:
        break;
    }
    return DeviceMessageBox::Icon::Question;
}

// A left click at pos of widget, as the mouse gives it.
void Click(QWidget* widget, const QPoint& pos) {
    const QPointF local(pos), global(widget->mapToGlobal(pos));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// A label's text with the device's wrapping: a static text wraps words.
QLabel* WrappingLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

class GuiDevice : public EmulatorPlatform, private ScriptControls {
public:
    GuiDevice(const EmulatorOptions& o, const std::vector<std::uint8_t>& image,
              const std::string& platform, DeviceFolder& device, DeviceRegistry& registry,
              EmulatedInstaller& installer, ScriptDriver& script, Transcript& transcript)
        : EmulatorPlatform(o.SetupFile, device, registry, installer, o.FreeSpace), script_(script),
          transcript_(transcript), layout_(LayoutOf(platform)) {
        BuildWindow();
        snapshots_ = qEnvironmentVariable("VX_DEVICE_SNAPSHOTS");
        window_.setWindowIcon(SetupIcon(image, transcript_.Out()));
        if (!ReadCheckBoxImages(image, boxes_)) {
            haveBoxes_ = false;
            transcript_.Out() << "[images] the setup package has no check-box bitmap 136\n";
        }
    }

    Outcome Run(SetupRuntime& runtime, const std::u16string& args) {
        runtime_ = &runtime;
        runtime.Start(args);
        if (!script_.Empty())
            script_.Play(runtime, *this);
        else if (!runtime.Ended())
            QApplication::exec();
        return runtime.GetOutcome();
    }

    // ---- windows ----
    void SetWaitCursor(bool wait) override {
        if (wait)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    }

    MessageAnswer ShowMessage(MessageOwner owner, const std::u16string& text,
                              const std::u16string& caption, MessageIcon icon,
                              MessageButtons buttons) override {
        transcript_.Message(text, caption, icon);
        const bool yesNo = buttons == MessageButtons::YesNo;
        DeviceMessageBox box(owner == MessageOwner::None ? nullptr : &window_, Q(caption), Q(text),
                             BoxIcon(icon), yesNo, layout_.Page.width());
        MessageAnswer answer = MessageAnswer::Ok;
        if (script_.Empty()) {
            box.exec();
            if (yesNo)
                answer = box.Yes() ? MessageAnswer::Yes : MessageAnswer::No;
        } else {
            box.show();
            Snapshot(WithCaptionBar(Grab(&box), box.windowTitle()), "message");
            box.hide();
            if (yesNo)
                answer = script_.AnswerQuestion();
        }
        transcript_.Answer(answer);
        return answer;
    }

    void ShowMainWindow(const std::u16string& caption) override {
        if (!window_.isVisible() && !shownOnce_) {
            shownOnce_ = true;
            transcript_.Window(caption);
            window_.setWindowTitle(Q(caption));
            if (navigationBar_)
                navigationBar_->SetCaption(Q(caption));
            CentreOnScreen();
        }
        window_.show();
        window_.repaint();
        if (!pendingShot_.isEmpty())
            SnapshotWindow(std::exchange(pendingShot_, QString()));
    }
    void HideMainWindow() override { window_.hide(); }

    bool ShowPage(const PageView& view) override {
        std::vector<std::u16string> root;
        auto& w = pages_[view.Bit];
        if (!w.page)
            Build(w, view);
        Refresh(w, view);
        for (auto& [bit, other] : pages_)
            other.page->setVisible(bit == view.Bit);
        if (installing_.page)
            installing_.page->hide();
        current_ = &w;
        if (w.folders)
            for (int i = 0; i < w.folders->topLevelItem(0)->childCount(); ++i)
                root.push_back(U(w.folders->topLevelItem(0)->child(i)->text(0)));
        transcript_.Page(view, root);
        // The first page is shown before the window is: its picture waits for it.
        if (shownOnce_)
            SnapshotWindow(PageName(view.Bit));
        else
            pendingShot_ = PageName(view.Bit);
        return true;
    }
    void HidePage() override {
        if (current_)
            current_->page->hide();
    }

    bool ShowInstallingPage(const InstallingView& view) override {
        transcript_.InstallingPage(view);
        BuildInstalling(view);
        for (auto& [bit, other] : pages_)
            other.page->hide();
        installing_.page->show();
        current_ = &installing_;
        snapshotInstalling_ = true;
        return true;
    }
    void SetComponentLine(const std::u16string& name) override {
        transcript_.ComponentLine(name);
        script_.PackageStarted();
        installing_.component->setText(FitText(Q(name), Q(name), DeviceFont(), BodyWidth(), 1));
        installing_.component->setToolTip(Q(name));
    }
    void SetProgress(std::uint32_t position, std::uint32_t range) override {
        transcript_.Progress(position, range);
        script_.BlocksDone(position);
        installing_.progress->setRange(0, static_cast<int>(range));
        installing_.progress->setValue(static_cast<int>(position));
        if (snapshotInstalling_ && position > 0) {
            snapshotInstalling_ = false;
            SnapshotWindow("Installing");
        }
    }
    void DispatchPendingMessages() override {
        QCoreApplication::processEvents();
        script_.InstallingTick(*this);
    }
    void WriteDebugOutput(const std::u16string& text) override { transcript_.DebugOutput(text); }
    void OpenLink(const std::u16string& target) override {
        transcript_.Link(target);
        linkOpened_ = true;
        // The device's handler for web and mail addresses is the desktop's.
        if (script_.Empty())
            QDesktopServices::openUrl(QUrl(Q(target)));
    }

protected:
    void InstallerStarting(const std::u16string& commandLine) override {
        transcript_.InstallerRun(commandLine);
    }

private:
    // ---- ScriptControls: the window's own widgets ----
    void PressNext() override { current_->next->click(); }
    void PressBack() override { current_->back->click(); }
    void PressCancel() override { current_->cancel->click(); }
    void Choose(bool first) override { (first ? current_->first : current_->second)->click(); }
    void Tick(std::size_t packageIndex, bool ticked) override {
        CheckTree* tree = current_->components;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            if (CheckTree::IndexOf(tree->topLevelItem(i)) == packageIndex)
                tree->SetTicked(tree->topLevelItem(i), ticked);
    }
    void TypeDestination(const std::u16string& text) override {
        current_->destination->setText(Q(text));
    }
    bool ExpandFolder(const std::u16string& path, std::u16string& shown,
                      std::vector<std::u16string>& subfolders) override {
        QTreeWidgetItem* item = ShownFolder(path);
        if (!item)
            return false;
        AddSubfolders(item);
        item->setExpanded(true);
        shown = U(item->data(0, Qt::UserRole).toString());
        for (int i = 0; i < item->childCount(); ++i)
            subfolders.push_back(U(item->child(i)->text(0)));
        SnapshotWindow(PageName(kPageDestination));
        return true;
    }
    bool SelectFolder(const std::u16string& path, std::u16string& shown) override {
        QTreeWidgetItem* item = ShownFolder(path);
        if (!item)
            return false;
        current_->folders->setCurrentItem(item);
        shown = U(current_->destination->text());
        SnapshotWindow(PageName(kPageDestination));
        return true;
    }
    bool ClickLink(const std::u16string& target) override {
        QTextBrowser* html = current_->html;
        if (!html)
            return false;
        const QString href = Q(target);
        for (QTextBlock b = html->document()->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment f = it.fragment();
                if (!f.charFormat().isAnchor() || f.charFormat().anchorHref() != href)
                    continue;
                QTextCursor cursor(html->document());
                cursor.setPosition(f.position());
                html->setTextCursor(cursor);
                html->ensureCursorVisible();
                const QRect at = html->cursorRect(cursor);
                linkOpened_ = false;
                Click(html->viewport(), QPoint(at.left() + 2, at.center().y()));
                return linkOpened_;
            }
        return false;
    }
    void PressInstallingCancel() override { installing_.cancel->click(); }
    void Settle() override { QCoreApplication::processEvents(); }

    void BuildWindow() {
        window_.setObjectName("mainWindow");
        window_.setFixedSize(layout_.Window);
        window_.setAutoFillBackground(true);
        if (layout_.NavigationBar) {
            navigationBar_ = new ShellBar(&window_, layout_.NavigationBar, true);
            navigationBar_->setGeometry(0, 0, layout_.Window.width(), layout_.NavigationBar);
        }
        pageArea_ = new QWidget(&window_);
        pageArea_->setObjectName("pageArea");
        pageArea_->setGeometry(QRect(QPoint(0, layout_.NavigationBar), layout_.Page));
        if (layout_.MenuBar) {
            auto* menu = new ShellBar(&window_, layout_.MenuBar, false);
            menu->setGeometry(0, layout_.Window.height() - layout_.MenuBar, layout_.Window.width(),
                              layout_.MenuBar);
        }
        window_.onClose = [this] {
            if (runtime_ && !runtime_->Ended())
                runtime_->PressCancel();
            Finish();
        };
    }

    void CentreOnScreen() {
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect free = screen->availableGeometry();
            window_.move(free.center() -
                         QPoint(layout_.Window.width() / 2, layout_.Window.height() / 2));
        }
    }

    void Finish() {
        if (runtime_ && runtime_->Ended())
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }

    // After every button: the setup may have ended.
    void AfterPress() {
        if (runtime_->Ended()) {
            window_.hide();
            Finish();
        }
    }

    int BodyWidth() const { return layout_.Page.width() - 2 * kMargin; }
    QString SoftwareName() const { return runtime_ ? Q(runtime_->SoftwareName) : QString(); }

    // The page: the title band, the body between the side margins, the buttons.
    QVBoxLayout* NewPage(PageWidgets& w, const QString& name) {
        w.page = new QWidget(pageArea_);
        w.page->setObjectName(name);
        w.page->setGeometry(QRect(QPoint(0, 0), layout_.Page));
        auto* layout = new QVBoxLayout(w.page);
        layout->setContentsMargins(0, 0, 0, kMargin);
        layout->setSpacing(3);
        w.band = new TitleBand(w.page);
        layout->addWidget(w.band);
        auto* body = new QVBoxLayout;
        body->setContentsMargins(kMargin, 0, kMargin, 0);
        layout->addLayout(body, 1);
        return body;
    }

    enum class Button { Back, Next, Cancel };

    QPushButton* NewButton(PageWidgets& w, const char* name, QHBoxLayout* row, Button which) {
        auto* button = new QPushButton(w.page);
        button->setObjectName(name);
        row->addWidget(button);
        QObject::connect(button, &QPushButton::clicked, [this, which] {
            if (which == Button::Back)
                runtime_->PressBack();
            else if (which == Button::Next)
                runtime_->PressNext();
            else
                runtime_->PressCancel();
            AfterPress();
        });
        return button;
    }

    void Build(PageWidgets& w, const PageView& view) {
        QVBoxLayout* body = NewPage(w, QString("page%1").arg(view.Bit));
        if (!view.Html.empty())
            body->addWidget(w.html = NewHtmlView(w.page), 1);
        if (view.Bit == kPageLicence) {
            w.licence = new QPlainTextEdit(w.page);
            w.licence->setObjectName("txtLicence");
            w.licence->setReadOnly(true);
            body->addWidget(w.licence, 1);
        }
        if (view.Bit == kPageLicence || view.Bit == kPageLocation)
            BuildChoices(w, body, view.Bit);
        if (view.Bit == kPageComponents) {
            w.components = new CheckTree(w.page, haveBoxes_ ? &boxes_ : nullptr);
            w.components->setObjectName("tvComponents");
            for (const auto& c : view.Components)
                w.components->AddItem(Q(c.Name), c.PackageIndex, c.Ticked);
            w.components->onTick = [this](std::size_t index, bool ticked) {
                runtime_->TickComponent(index, ticked);
            };
            body->addWidget(w.components, 1);
        }
        if (view.Bit == kPageDestination)
            BuildDestination(w, body, view);
        auto* row = new QHBoxLayout;
        row->setContentsMargins(kMargin, 0, kMargin, 0);
        w.back = NewButton(w, "btnBack", row, Button::Back);
        w.next = NewButton(w, "btnNext", row, Button::Next);
        w.cancel = NewButton(w, "btnCancel", row, Button::Cancel);
        static_cast<QVBoxLayout*>(w.page->layout())->addLayout(row);
    }

    // The HTML view: no frame and no margin of its own, on the page's colour.
    QTextBrowser* NewHtmlView(QWidget* page) {
        auto* html = new QTextBrowser(page);
        html->setObjectName("htmlView");
        html->setFrameShape(QFrame::NoFrame);
        html->setOpenLinks(false);
        html->document()->setDocumentMargin(0);
        QFont font = DeviceFont();
        font.setPixelSize(kHtmlFontPixels);
        html->document()->setDefaultFont(font);
        QPalette palette = html->palette();
        palette.setColor(QPalette::Base, kButtonFace);
        html->setPalette(palette);
        QObject::connect(html, &QTextBrowser::anchorClicked,
                         [this](const QUrl& url) { runtime_->ClickLink(U(url.toString())); });
        return html;
    }

    void BuildChoices(PageWidgets& w, QVBoxLayout* body, std::uint8_t bit) {
        w.first = new QRadioButton(w.page);
        w.first->setObjectName("rbFirst");
        w.second = new QRadioButton(w.page);
        w.second->setObjectName("rbSecond");
        body->addWidget(w.first);
        body->addWidget(w.second);
        QObject::connect(w.first, &QRadioButton::toggled, [this, bit](bool on) {
            if (bit == kPageLicence)
                runtime_->ChooseLicence(on);
            else
                runtime_->ChooseLocation(on);
            Refresh(pages_[bit], runtime_->CurrentView());
        });
    }

    void BuildDestination(PageWidgets& w, QVBoxLayout* body, const PageView& view) {
        w.destination = new QLineEdit(Q(view.Destination), w.page);
        w.destination->setObjectName("txtDestination");
        w.destination->setCursorPosition(0); // a text set shows its start
        QObject::connect(w.destination, &QLineEdit::textChanged,
                         [this](const QString& text) { runtime_->SetDestinationText(U(text)); });
        w.folders = new QTreeWidget(w.page);
        w.folders->setObjectName("tvFolders");
        w.folders->setHeaderHidden(true);
        auto* root = new QTreeWidgetItem(w.folders, QStringList("\\"));
        root->setData(0, Qt::UserRole, QString("\\"));
        root->setIcon(0, w.folders->style()->standardIcon(QStyle::SP_DirIcon));
        AddSubfolders(root);
        root->setExpanded(true);
        QObject::connect(w.folders, &QTreeWidget::itemExpanded,
                         [this](QTreeWidgetItem* item) { AddSubfolders(item); });
        QObject::connect(w.folders, &QTreeWidget::itemCollapsed, [](QTreeWidgetItem* item) {
            if (!item->parent()) // the root stays open
                item->setExpanded(true);
        });
        QObject::connect(w.folders, &QTreeWidget::currentItemChanged,
                         [&w](QTreeWidgetItem* item, QTreeWidgetItem*) {
                             if (!item)
                                 return;
                             w.destination->setText(item->data(0, Qt::UserRole).toString());
                             w.destination->setCursorPosition(0);
                         });
        w.space = WrappingLabel(w.page, "lblSpace");
        body->addWidget(w.destination);
        body->addWidget(w.folders, 1);
        body->addWidget(w.space);
    }

    void BuildInstalling(const InstallingView& view) {
        auto& w = installing_;
        QVBoxLayout* body = NewPage(w, "pageInstalling");
        w.band->SetTitle(Q(view.Title), SoftwareName());
        w.status = WrappingLabel(w.page, "lblStatus");
        w.status->setText(
            FitText(Q(view.StatusLine), SoftwareName(), DeviceFont(), BodyWidth(), 2));
        w.component = new QLabel(w.page);
        w.component->setObjectName("lblComponent");
        w.progress = new QProgressBar(w.page);
        w.progress->setObjectName("pbProgress");
        w.progress->setTextVisible(false);
        w.progress->setFixedHeight(14);
        body->addWidget(w.status);
        body->addWidget(w.component);
        body->addWidget(w.progress);
        body->addStretch();
        w.cancel = new QPushButton(Q(view.CancelCaption), w.page);
        w.cancel->setObjectName("btnCancel");
        QObject::connect(w.cancel, &QPushButton::clicked,
                         [this] { runtime_->PressInstallingCancel(); });
        auto* row = new QHBoxLayout;
        row->setContentsMargins(kMargin, 0, kMargin, 0);
        row->addStretch();
        row->addWidget(w.cancel);
        static_cast<QVBoxLayout*>(w.page->layout())->addLayout(row);
    }

    void AddSubfolders(QTreeWidgetItem* item) {
        if (item->data(0, Qt::UserRole + 1).toBool())
            return; // read once, when first expanded
        item->setData(0, Qt::UserRole + 1, true);
        const QString path = item->data(0, Qt::UserRole).toString();
        for (const auto& name : runtime_->ListFolders(U(path))) {
            const QString child = path == "\\" ? "\\" + Q(name) : path + "\\" + Q(name);
            auto* c = new QTreeWidgetItem(item, QStringList(Q(name)));
            c->setData(0, Qt::UserRole, child);
            c->setIcon(0, item->treeWidget()->style()->standardIcon(QStyle::SP_DirIcon));
            c->setChildIndicatorPolicy(runtime_->ListFolders(U(child)).empty()
                                           ? QTreeWidgetItem::DontShowIndicator
                                           : QTreeWidgetItem::ShowIndicator);
        }
    }

    // The Destination tree's item for a device path, when the tree shows it.
    QTreeWidgetItem* ShownFolder(const std::u16string& path) const {
        if (!current_ || !current_->folders)
            return nullptr;
        QTreeWidgetItem* item = current_->folders->topLevelItem(0);
        for (const auto& name : SplitDevicePath(path)) {
            if (!item->isExpanded())
                return nullptr;
            QTreeWidgetItem* found = nullptr;
            for (int i = 0; i < item->childCount() && !found; ++i)
                if (EqualNoCase(U(item->child(i)->text(0)), name))
                    found = item->child(i);
            if (!found)
                return nullptr;
            item = found;
        }
        return item;
    }

    void Refresh(PageWidgets& w, const PageView& view) {
        w.band->SetTitle(Q(view.Title), SoftwareName());
        if (w.html)
            w.html->setHtml(Q(view.Html));
        if (w.licence)
            w.licence->setPlainText(Q(view.LicenceText));
        if (w.first) {
            const QSignalBlocker b1(w.first), b2(w.second);
            w.first->setText(Q(view.FirstChoice));
            w.second->setText(Q(view.SecondChoice));
            w.first->setChecked(view.FirstChosen);
            w.second->setChecked(!view.FirstChosen);
        }
        if (w.space)
            w.space->setText(
                FitText(Q(view.SpaceLine), SoftwareName(), DeviceFont(), BodyWidth(), 2));
        w.next->setText(Q(view.NextCaption));
        w.next->setEnabled(view.NextEnabled);
        w.back->setText(Q(view.BackCaption));
        w.back->setEnabled(view.BackEnabled);
        w.cancel->setText(Q(view.CancelCaption));
    }

    QImage Grab(QWidget* widget) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return widget->grab().toImage();
    }

    // The screen as the device shows it: a Pocket PC window fills it; the
    // other platforms' dialogs have their caption bar.
    void SnapshotWindow(const QString& name) {
        if (snapshots_.isEmpty())
            return;
        const QImage shot = Grab(&window_);
        Snapshot(layout_.FullScreen ? shot : WithCaptionBar(shot, window_.windowTitle()), name);
    }

    void Snapshot(const QImage& image, const QString& name) {
        if (snapshots_.isEmpty())
            return;
        image.save(
            QString("%1/%2-%3.png").arg(snapshots_).arg(++shots_, 2, 10, QChar('0')).arg(name));
    }

    ScriptDriver& script_;
    Transcript& transcript_;
    ScreenLayout layout_;
    MainWindow window_;
    ShellBar* navigationBar_ = nullptr;
    QWidget* pageArea_ = nullptr;
    std::map<std::uint8_t, PageWidgets> pages_;
    PageWidgets installing_;
    PageWidgets* current_ = nullptr;
    SetupRuntime* runtime_ = nullptr;
    CheckBoxImages boxes_;
    bool haveBoxes_ = true;
    bool shownOnce_ = false;
    bool linkOpened_ = false;
    QString snapshots_;
    QString pendingShot_;
    int shots_ = 0;
    bool snapshotInstalling_ = false;
};

} // namespace

Outcome RunGuiDevice(int argc, char** argv, const EmulatorOptions& options,
                     const std::vector<std::uint8_t>& image, const std::string& platform,
                     DeviceFolder& device, DeviceRegistry& registry, EmulatedInstaller& installer,
                     ScriptDriver& script, Transcript& transcript) {
    QApplication app(argc, argv);
    SetUpDeviceLook();
    GuiDevice gui(options, image, platform, device, registry, installer, script, transcript);
    SetupRuntime runtime(gui);
    return gui.Run(runtime, FromUtf8(options.Args));
}

} // namespace vx::device
