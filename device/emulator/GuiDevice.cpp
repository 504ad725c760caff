#include "GuiDevice.h"

#include "DeviceText.h"
#include "DeviceTexts.h"
#include "EmulatorPlatform.h"
#include "HeadlessDevice.h"
#include "RuntimeImage.h"
#include "SetupRuntime.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <map>

namespace vx::device {

namespace {

QString Q(const std::u16string& text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

std::u16string U(const QString& text) {
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                          static_cast<std::size_t>(text.size()));
}

const QColor kButtonFace(0xC0, 0xC0, 0xC0);

std::uint32_t U32At(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b.size() < at + 4 ? 0
                             : b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
                                   (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// The icon stored in the setup package (group 128 of its runtime image), each
// image wrapped as a one-image icon file for Qt's reader.
QIcon SetupIcon(const std::vector<std::uint8_t>& runtimeImage, std::ostream& out) {
    std::vector<std::vector<std::uint8_t>> images;
    QIcon icon;
    if (!runtimes::ReadGroupIconImages(runtimeImage.data(), runtimeImage.size(), images))
        return icon;
    for (const auto& image : images) {
        const std::uint32_t width = U32At(image, 4), height = U32At(image, 8) / 2;
        const std::uint32_t bits = U32At(image, 14) & 0xFFFF;
        if (width == 0 || width > 256 || height == 0 || height > 256)
            continue;
        QByteArray ico;
        auto put16 = [&](std::uint32_t v) {
            ico.append(static_cast<char>(v & 0xFF)).append(static_cast<char>((v >> 8) & 0xFF));
        };
        put16(0);
        put16(1);
        put16(1);
        ico.append(static_cast<char>(width & 0xFF)).append(static_cast<char>(height & 0xFF));
        ico.append(static_cast<char>(bits <= 8 ? (1u << bits) & 0xFF : 0)).append('\0');
        put16(1);
        put16(bits);
        put16(static_cast<std::uint32_t>(image.size()));
        put16(static_cast<std::uint32_t>(image.size()) >> 16);
        put16(22);
        put16(0);
        ico.append(reinterpret_cast<const char*>(image.data()),
                   static_cast<qsizetype>(image.size()));
        const QImage decoded = QImage::fromData(ico, "ICO");
        if (decoded.isNull())
            continue;
        icon.addPixmap(QPixmap::fromImage(decoded));
        out << "[icon] " << decoded.width() << "x" << decoded.height() << "\n";
    }
    return icon;
}

// The page size in dialog units, as pixels of the device's screen.
QSize PageSize(const std::string& platform) {
    QSize du(160, 166);
    if (platform == "_HPC")
        du = QSize(240, 120);
    else if (platform == "_PSPC")
        du = QSize(140, 128);
    return QSize(du.width() * 3 / 2, du.height() * 13 / 8);
}

// The 24-pixel title band: bold, dark blue on the button face, a black line under it.
class TitleBand : public QWidget {
public:
    explicit TitleBand(QWidget* parent) : QWidget(parent) {
        setFixedHeight(25);
        setObjectName("titleBand");
    }
    void SetTitle(const QString& title) {
        title_ = title;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(0, 0, width(), 24, kButtonFace);
        QFont f = font();
        f.setWeight(QFont::Bold);
        p.setFont(f);
        p.setPen(QColor(0, 0, 156));
        p.drawText(QRect(8, 0, width() - 8, 24), Qt::AlignVCenter | Qt::AlignLeft, title_);
        p.setPen(Qt::black);
        p.drawLine(0, 24, width(), 24);
    }

private:
    QString title_;
};

struct PageWidgets {
    QWidget* page = nullptr;
    TitleBand* band = nullptr;
    QTextBrowser* html = nullptr;
    QPlainTextEdit* licence = nullptr;
    QRadioButton* first = nullptr;
    QRadioButton* second = nullptr;
    QTreeWidget* components = nullptr;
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

class GuiDevice : public EmulatorPlatform {
public:
    GuiDevice(const EmulatorOptions& o, const std::vector<std::uint8_t>& image,
              const std::string& platform, DeviceFolder& device, DeviceRegistry& registry,
              EmulatedInstaller& installer, std::vector<ScriptAction> script, std::ostream& out)
        : EmulatorPlatform(o.SetupFile, device, registry, installer, o.FreeSpace),
          script_(std::move(script)), scripted_(!script_.empty()), out_(out),
          pageSize_(PageSize(platform)) {
        window_.setObjectName("mainWindow");
        window_.setFixedSize(pageSize_);
        window_.onClose = [this] {
            if (runtime_ && !runtime_->Ended())
                runtime_->PressCancel();
            Finish();
        };
        snapshots_ = qEnvironmentVariable("VX_DEVICE_SNAPSHOTS");
        window_.setWindowIcon(SetupIcon(image, out_));
    }

    int Run(SetupRuntime& runtime, const std::u16string& args) {
        runtime_ = &runtime;
        runtime.Start(args);
        if (!runtime.Ended())
            QApplication::exec();
        out_ << "[outcome] " << OutcomeText(runtime.GetOutcome()) << "\n";
        if (scriptError_)
            return 2;
        return runtime.GetOutcome() == Outcome::Installed ? 0 : 1;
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
        QMessageBox box(owner == MessageOwner::None ? nullptr : &window_);
        box.setWindowTitle(Q(caption));
        box.setText(Q(text));
        box.setIcon(icon == MessageIcon::Information ? QMessageBox::Information
                    : icon == MessageIcon::Warning   ? QMessageBox::Warning
                    : icon == MessageIcon::Error     ? QMessageBox::Critical
                                                     : QMessageBox::Question);
        box.setStandardButtons(buttons == MessageButtons::Ok ? QMessageBox::Ok
                                                             : QMessageBox::Yes | QMessageBox::No);
        out_ << "[message] \"" << ToUtf8(caption) << "\": " << ToUtf8(text) << "\n";
        if (!scripted_) {
            const int answer = box.exec();
            return answer == QMessageBox::Yes  ? MessageAnswer::Yes
                   : answer == QMessageBox::No ? MessageAnswer::No
                                               : MessageAnswer::Ok;
        }
        box.show();
        Snapshot(&box, "message");
        if (buttons == MessageButtons::Ok)
            return MessageAnswer::Ok;
        if (next_ < script_.size() && (script_[next_].What == ScriptAction::Kind::Yes ||
                                       script_[next_].What == ScriptAction::Kind::No))
            return script_[next_++].What == ScriptAction::Kind::Yes ? MessageAnswer::Yes
                                                                    : MessageAnswer::No;
        return MessageAnswer::No;
    }

    void ShowMainWindow(const std::u16string& caption) override {
        window_.setWindowTitle(Q(caption));
        window_.show();
        window_.repaint();
    }
    void HideMainWindow() override { window_.hide(); }

    bool ShowPage(const PageView& view) override {
        auto& w = pages_[view.Bit];
        if (!w.page)
            Build(w, view);
        Refresh(w, view);
        for (auto& [bit, other] : pages_)
            other.page->setVisible(bit == view.Bit);
        if (installing_.page)
            installing_.page->hide();
        current_ = &w;
        Snapshot(&window_, PageName(view.Bit), w.page);
        if (scripted_)
            QTimer::singleShot(0, &window_, [this, bit = view.Bit] { Step(bit); });
        return true;
    }
    void HidePage() override {
        if (current_)
            current_->page->hide();
    }

    bool ShowInstallingPage(const InstallingView& view) override {
        auto& w = installing_;
        w.page = new QWidget(&window_);
        w.page->setObjectName("pageInstalling");
        w.page->setGeometry(0, 0, pageSize_.width(), pageSize_.height());
        auto* layout = new QVBoxLayout(w.page);
        layout->setContentsMargins(0, 0, 0, 4);
        w.band = new TitleBand(w.page);
        w.band->SetTitle(Q(view.Title));
        layout->addWidget(w.band);
        w.status = new QLabel(Q(view.StatusLine), w.page);
        w.component = new QLabel(w.page);
        w.component->setObjectName("lblComponent");
        w.progress = new QProgressBar(w.page);
        w.progress->setObjectName("pbProgress");
        for (QWidget* c : {static_cast<QWidget*>(w.status), static_cast<QWidget*>(w.component),
                           static_cast<QWidget*>(w.progress)})
            layout->addWidget(c), c->setContentsMargins(6, 0, 6, 0);
        layout->addStretch();
        w.cancel = new QPushButton(Q(view.CancelCaption), w.page);
        w.cancel->setObjectName("btnCancel");
        QObject::connect(w.cancel, &QPushButton::clicked,
                         [this] { runtime_->PressInstallingCancel(); });
        auto* row = new QHBoxLayout;
        row->addStretch();
        row->addWidget(w.cancel);
        layout->addLayout(row);
        for (auto& [bit, other] : pages_)
            other.page->hide();
        w.page->show();
        snapshotInstalling_ = true;
        return true;
    }
    void SetComponentLine(const std::u16string& name) override {
        installing_.component->setText(Q(name));
    }
    void SetProgress(std::uint32_t position, std::uint32_t range) override {
        installing_.progress->setRange(0, static_cast<int>(range));
        installing_.progress->setValue(static_cast<int>(position));
        if (snapshotInstalling_ && position > 0) {
            snapshotInstalling_ = false;
            Snapshot(&window_, "Installing", installing_.page);
        }
    }
    void DispatchPendingMessages() override {
        QCoreApplication::processEvents();
        // A scripted Cancel is pressed while the blocks are unpacked.
        if (scripted_ && next_ < script_.size() &&
            script_[next_].What == ScriptAction::Kind::Cancel) {
            ++next_;
            installing_.cancel->click();
        }
    }
    void OpenLink(const std::u16string& target) override {
        out_ << "[link] " << ToUtf8(target) << "\n";
        // The device's handler for web and mail addresses is the desktop's.
        if (!scripted_)
            QDesktopServices::openUrl(QUrl(Q(target)));
    }

protected:
    void InstallerStarting(const std::u16string& commandLine) override {
        out_ << "[run] " << ToUtf8(kInstallerPath) << " " << ToUtf8(commandLine) << "\n";
    }

private:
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

    void Build(PageWidgets& w, const PageView& view) {
        w.page = new QWidget(&window_);
        w.page->setObjectName(QString("page%1").arg(view.Bit));
        w.page->setGeometry(0, 0, pageSize_.width(), pageSize_.height());
        auto* layout = new QVBoxLayout(w.page);
        layout->setContentsMargins(0, 0, 0, 4);
        layout->setSpacing(3);
        w.band = new TitleBand(w.page);
        layout->addWidget(w.band);
        auto* body = new QVBoxLayout;
        body->setContentsMargins(4, 0, 4, 0);
        layout->addLayout(body, 1);
        if (!view.Html.empty()) {
            w.html = new QTextBrowser(w.page);
            w.html->setObjectName("htmlView");
            w.html->setOpenLinks(false);
            QObject::connect(w.html, &QTextBrowser::anchorClicked,
                             [this](const QUrl& url) { runtime_->ClickLink(U(url.toString())); });
            body->addWidget(w.html, 1);
        }
        if (view.Bit == kPageLicence) {
            w.licence = new QPlainTextEdit(w.page);
            w.licence->setObjectName("txtLicence");
            w.licence->setReadOnly(true);
            body->addWidget(w.licence, 1);
        }
        if (view.Bit == kPageLicence || view.Bit == kPageLocation) {
            w.first = new QRadioButton(w.page);
            w.first->setObjectName("rbFirst");
            w.second = new QRadioButton(w.page);
            w.second->setObjectName("rbSecond");
            body->addWidget(w.first);
            body->addWidget(w.second);
            QObject::connect(w.first, &QRadioButton::toggled, [this, bit = view.Bit](bool on) {
                if (bit == kPageLicence)
                    runtime_->ChooseLicence(on);
                else
                    runtime_->ChooseLocation(on);
                Refresh(pages_[bit], runtime_->CurrentView());
            });
        }
        if (view.Bit == kPageComponents) {
            w.components = new QTreeWidget(w.page);
            w.components->setObjectName("tvComponents");
            w.components->setHeaderHidden(true);
            w.components->setRootIsDecorated(false);
            for (const auto& c : view.Components) {
                auto* item = new QTreeWidgetItem(w.components, QStringList(Q(c.Name)));
                item->setData(0, Qt::UserRole, static_cast<qulonglong>(c.PackageIndex));
                item->setCheckState(0, c.Ticked ? Qt::Checked : Qt::Unchecked);
            }
            QObject::connect(w.components, &QTreeWidget::itemChanged,
                             [this](QTreeWidgetItem* item, int) {
                                 runtime_->TickComponent(item->data(0, Qt::UserRole).toULongLong(),
                                                         item->checkState(0) == Qt::Checked);
                             });
            body->addWidget(w.components, 1);
        }
        if (view.Bit == kPageDestination)
            BuildDestination(w, body, view);
        auto* row = new QHBoxLayout;
        row->setContentsMargins(4, 0, 4, 0);
        w.back = new QPushButton(w.page);
        w.back->setObjectName("btnBack");
        w.next = new QPushButton(w.page);
        w.next->setObjectName("btnNext");
        w.cancel = new QPushButton(w.page);
        w.cancel->setObjectName("btnCancel");
        row->addWidget(w.back);
        row->addWidget(w.next);
        row->addWidget(w.cancel);
        layout->addLayout(row);
        QObject::connect(w.next, &QPushButton::clicked, [this] {
            runtime_->PressNext();
            AfterPress();
        });
        QObject::connect(w.back, &QPushButton::clicked, [this] {
            runtime_->PressBack();
            AfterPress();
        });
        QObject::connect(w.cancel, &QPushButton::clicked, [this] {
            runtime_->PressCancel();
            AfterPress();
        });
    }

    void BuildDestination(PageWidgets& w, QVBoxLayout* body, const PageView& view) {
        w.destination = new QLineEdit(Q(view.Destination), w.page);
        w.destination->setObjectName("txtDestination");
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
                             if (item)
                                 w.destination->setText(item->data(0, Qt::UserRole).toString());
                         });
        w.space = new QLabel(w.page);
        w.space->setObjectName("lblSpace");
        body->addWidget(w.destination);
        body->addWidget(w.folders, 1);
        body->addWidget(w.space);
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

    void Refresh(PageWidgets& w, const PageView& view) {
        w.band->SetTitle(Q(view.Title));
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
            w.space->setText(Q(view.SpaceLine));
        w.next->setText(Q(view.NextCaption));
        w.next->setEnabled(view.NextEnabled);
        w.back->setText(Q(view.BackCaption));
        w.back->setEnabled(view.BackEnabled);
        w.cancel->setText(Q(view.CancelCaption));
    }

    void Snapshot(QWidget* widget, const char* name, QWidget* page = nullptr) {
        if (snapshots_.isEmpty())
            return;
        if (page)
            page->show();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        widget->grab().save(
            QString("%1/%2-%3.png").arg(snapshots_).arg(++shots_, 2, 10, QChar('0')).arg(name));
    }

    // One scripted action on the page that waits.
    void Step(std::uint8_t bit) {
        if (runtime_->Ended() || runtime_->CurrentPage != bit)
            return;
        PageWidgets& w = pages_[bit];
        if (next_ >= script_.size() && !auto_) {
            out_ << "> (the script has ended while a page waits: Cancel)\n";
            w.cancel->click();
            return;
        }
        if (auto_) {
            if (bit == kPageLicence && !w.first->isChecked())
                w.first->click();
            w.next->click();
            if (!runtime_->Ended() && runtime_->CurrentPage == bit) {
                out_ << "  (auto: the page does not move on; Cancel)\n";
                pages_[bit].cancel->click();
            }
            return;
        }
        const ScriptAction a = script_[next_++];
        out_ << "> " << a.Text << "\n";
        using K = ScriptAction::Kind;
        bool keepWaiting = true;
        switch (a.What) {
        case K::Next:
            keepWaiting = !w.next->isEnabled();
            w.next->click();
            break;
        case K::Back:
            keepWaiting = !w.back->isEnabled();
            w.back->click();
            break;
        case K::Cancel:
            keepWaiting = false;
            w.cancel->click();
            break;
        case K::Accept:
        case K::DefaultLocation:
            if (w.first)
                w.first->click();
            break;
        case K::Decline:
        case K::CustomLocation:
            if (w.second)
                w.second->click();
            break;
        case K::Tick:
        case K::Untick:
            if (w.components)
                for (int i = 0; i < w.components->topLevelItemCount(); ++i) {
                    auto* item = w.components->topLevelItem(i);
                    if (EqualNoCase(U(item->text(0)), a.Argument))
                        item->setCheckState(0, a.What == K::Tick ? Qt::Checked : Qt::Unchecked);
                }
            break;
        case K::Dest:
            if (w.destination)
                w.destination->setText(Q(a.Argument));
            break;
        case K::Auto:
            auto_ = true;
            break;
        case K::Yes:
        case K::No:
            scriptError_ = true;
            keepWaiting = false;
            w.cancel->click();
            break;
        }
        // A disabled button or a choice leaves the page waiting: go on.
        if (keepWaiting && !runtime_->Ended() && runtime_->CurrentPage == bit)
            QTimer::singleShot(0, &window_, [this, bit] { Step(bit); });
    }

    std::vector<ScriptAction> script_;
    std::size_t next_ = 0;
    bool scripted_ = false;
    bool auto_ = false;
    bool scriptError_ = false;
    std::ostream& out_;
    QSize pageSize_;
    MainWindow window_;
    std::map<std::uint8_t, PageWidgets> pages_;
    PageWidgets installing_;
    PageWidgets* current_ = nullptr;
    SetupRuntime* runtime_ = nullptr;
    QString snapshots_;
    int shots_ = 0;
    bool snapshotInstalling_ = false;
};

} // namespace

int RunGuiDevice(int argc, char** argv, const EmulatorOptions& options,
                 const std::vector<std::uint8_t>& image, const std::string& platform,
                 DeviceFolder& device, DeviceRegistry& registry, EmulatedInstaller& installer,
                 std::vector<ScriptAction> script, std::ostream& out) {
    QApplication app(argc, argv);
    GuiDevice gui(options, image, platform, device, registry, installer, std::move(script), out);
    SetupRuntime runtime(gui);
    return gui.Run(runtime, FromUtf8(options.Args));
}

} // namespace vx::device
