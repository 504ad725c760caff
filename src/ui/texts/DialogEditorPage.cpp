#include "ui/texts/DialogEditorPage.h"

#include "project/CodePage.h"
#include "project/DefaultTexts.h"
#include "ui/common/WaitCursor.h"
#include "ui/texts/DeviceElements.h"
#include "ui/texts/DeviceLook.h"
#include "ui/texts/DialogEditorForm.h"
#include "ui/texts/RichTextDocument.h"
#include "ui/texts/RichTextLabel.h"

#include <QAccessible>
#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace vx {
namespace {

using Kind = TDeviceShape::Kind;

const QColor kTitleBlue(0, 36, 152);
const QColor kHighlightBlue(0, 128, 255);
const QColor kSilver(192, 192, 192);
constexpr int kMargin = 8;

QString EditHint() {
    return QCoreApplication::translate("vx::TDialogEditorPage",
                                       "Click it to edit the caption of this control.");
}

} // namespace

TDialogEditorPage::TDialogEditorPage(PageShell& shell, QWidget* parent)
    : WizardPage(shell, parent) {
    setObjectName(QStringLiteral("pgDialogEditor"));
    MapDeviceFont();
    captionEditor_ = new TDialogEditorForm(shell.Project(), parent ? parent->window() : this);

    imgDialogEditor = new QLabel(this);
    imgDialogEditor->setObjectName(QStringLiteral("imgDialogEditor"));
    imgDialogEditor->setPixmap(DialogsPagePicture());
    lblDialogEditorTitle = new QLabel(tr("Dialog's Editor"), this);
    lblDialogEditorTitle->setObjectName(QStringLiteral("lblDialogEditorTitle"));
    QFont bold = font();
    bold.setBold(true);
    lblDialogEditorTitle->setFont(bold);
    lblDialogName = new QLabel(this);
    lblDialogName->setObjectName(QStringLiteral("lblDialogName"));
    QFont boldUnderlined = bold;
    boldUnderlined.setUnderline(true);
    lblDialogName->setFont(boldUnderlined);
    lblDialogName->setWordWrap(true);
    lblDialogEditorMsg = new QLabel(
        tr("To edit the caption of a control just click the control you want to edit."), this);
    lblDialogEditorMsg->setObjectName(QStringLiteral("lblDialogEditorMsg"));
    lblDialogEditorMsg->setWordWrap(true);
    btnCloseDialogEditor = new QPushButton(tr("Close Editor"), this);
    btnCloseDialogEditor->setObjectName(QStringLiteral("btnCloseDialogEditor"));
    btnCloseDialogEditor->setAutoDefault(false);
    connect(btnCloseDialogEditor, &QPushButton::clicked, this, &TDialogEditorPage::CloseEditor);

    // The rich edit the rich-text label draws; never shown.
    txtHTMLLabels = new QTextEdit(this);
    txtHTMLLabels->setObjectName(QStringLiteral("txtHTMLLabels"));
    txtHTMLLabels->setFrameShape(QFrame::NoFrame);
    txtHTMLLabels->setFixedWidth(kDeviceWidth);
    txtHTMLLabels->hide();

    CreateDevice();
    ShowDialogPreview(true, false);
}

TDeviceShape* TDialogEditorPage::Shape(const char* name, int kind, const QRect& geometry) {
    auto* shape = new TDeviceShape(static_cast<Kind>(kind), pnlDevice);
    shape->setObjectName(QLatin1String(name));
    shape->setGeometry(geometry);
    Track(shape);
    return shape;
}

TDeviceLabel* TDialogEditorPage::Label(const char* name, const QRect& geometry) {
    auto* label = new TDeviceLabel(pnlDevice);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    Track(label);
    return label;
}

void TDialogEditorPage::Track(QWidget* element) {
    element->setMouseTracking(true);
    element->installEventFilter(this);
}

// The elements in the order they stack, bottom first; the frame of the
// highlighted element lies over all of them.
void TDialogEditorPage::CreateDevice() {
    pnlDevice = new QFrame(this);
    auto* frame = static_cast<QFrame*>(pnlDevice);
    frame->setObjectName(QStringLiteral("pnlDevice"));
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    frame->setLineWidth(1);
    frame->setFixedSize(kDeviceWidth, kDeviceHeight);
    frame->setAutoFillBackground(true);
    frame->setFocusPolicy(Qt::StrongFocus);
    frame->setAccessibleName(tr("Device screen"));
    frame->setAccessibleDescription(
        tr("Use the arrow keys to choose a text of the dialog and Enter to edit it."));
    QPalette white = frame->palette();
    white.setColor(QPalette::Window, Qt::white);
    frame->setPalette(white);
    // Without a mouse: Tab moves the frame from element to element, Return
    // or Space opens the caption editor on the framed one.
    frame->setFocusPolicy(Qt::StrongFocus);
    frame->setAccessibleName(tr("Dialog preview"));
    Track(pnlDevice);

    const int inner = kDeviceWidth - 2;
    shpTitle = Shape("shpTitle", int(Kind::Rectangle), QRect(1, 1, inner, 26));
    shpTitle->SetPen(kTitleBlue, 1);
    shpTitle->SetBrush(kTitleBlue);
    imgWinLogo = new QLabel(pnlDevice);
    imgWinLogo->setObjectName(QStringLiteral("imgWinLogo"));
    imgWinLogo->setGeometry(1, 1, 26, 26);
    imgWinLogo->setPixmap(DeviceLogoPicture());
    imgCloseButton = new QLabel(pnlDevice);
    imgCloseButton->setObjectName(QStringLiteral("imgCloseButton"));
    imgCloseButton->setGeometry(213, 1, 26, 26);
    imgCloseButton->setPixmap(DeviceClosePicture());
    Track(imgWinLogo);
    Track(imgCloseButton);
    lblTitle = Label("lblTitle", QRect(32, 7, 183, 13));
    lblTitle->setFont(DeviceFont(kDeviceFontPixels, true));
    lblTitle->SetColour(Qt::white);
    lblDialogTitle = Label("lblDialogTitle", QRect(7, 32, 226, 13));
    lblDialogTitle->setFont(DeviceFont(kDeviceFontPixels, true));
    lblDialogTitle->SetColour(kTitleBlue);

    shpLine3 = Shape("shpLine3", int(Kind::Rectangle), QRect(1, 50, inner, 1));
    shpMenu = Shape("shpMenu", int(Kind::Rectangle), QRect(1, kDeviceHeight - 1 - 25, inner, 24));
    shpMenu->SetPen(kSilver, 0);
    shpMenu->SetBrush(kSilver);
    shpLine2 = Shape("shpLine2", int(Kind::Rectangle), QRect(1, shpMenu->y() - 1, inner, 1));
    shpLine1 = Shape("shpLine1", int(Kind::Rectangle), QRect(1, shpMenu->y() + 24, inner, 1));
    for (TDeviceShape* line : {shpLine1, shpLine2, shpLine3}) {
        line->SetPen(Qt::black, 0);
        line->SetBrush(Qt::black);
    }

    shpList = Shape("shpList", int(Kind::Rectangle), QRect(8, 80, 225, 153));
    shpInstallDir = Shape("shpInstallDir", int(Kind::Rectangle), QRect(8, 58, 225, 19));
    lblDlgInstallDir = Label("lblDlgInstallDir", QRect(10, 60, 221, 13));
    imgDirList = new QLabel(pnlDevice);
    imgDirList->setObjectName(QStringLiteral("imgDirList"));
    imgDirList->setGeometry(10, 82, 126, 62);
    imgDirList->setPixmap(FolderTreePicture());
    Track(imgDirList);
    lblFreeSpace = Label("lblFreeSpace", QRect(8, 240, 225, 13));
    lblFreeSpace->SetAlignment(Qt::AlignRight | Qt::AlignTop);
    lblUnpacking = Label("lblUnpacking", QRect(8, 108, 225, 13));
    shpProgress = Shape("shpProgress", int(Kind::Rectangle), QRect(8, 140, 225, 17));

    shpLicense = Shape("shpLicense", int(Kind::Rectangle), QRect(8, 58, 225, 151));
    shpLicense->SetPen(kSilver, 1);
    shpLicense->SetBrush(kSilver);
    shpLicense->setCursor(Qt::PointingHandCursor);
    shpLicense->setToolTip(tr("Click it to edit the license agreement."));
    shpLicense->setAccessibleName(tr("License agreement"));
    lblLicense = Label("lblLicense", QRect(10, 60, 221, 147));
    lblLicense->SetWordWrap(true);
    lblLicense->setCursor(Qt::PointingHandCursor);
    lblLicense->setToolTip(tr("Click it to edit the license agreement."));

    lblHTMLMsg = new TRichTextLabel(txtHTMLLabels, pnlDevice);
    lblHTMLMsg->setObjectName(QStringLiteral("lblHTMLMsg"));
    lblHTMLMsg->setGeometry(8, 58, 225, 195);
    lblHTMLMsg->setCursor(Qt::PointingHandCursor);
    lblHTMLMsg->setToolTip(EditHint());
    Track(lblHTMLMsg);

    shpRadio1 = Shape("shpRadio1", int(Kind::HitArea), QRect(8, 220, 225, 17));
    shpRadio2 = Shape("shpRadio2", int(Kind::HitArea), QRect(8, 236, 225, 17));
    shpRadioButton1 = Shape("shpRadioButton1", int(Kind::Circle), QRect(8, 222, 13, 13));
    shpRadioButton2 = Shape("shpRadioButton2", int(Kind::Circle), QRect(8, 238, 13, 13));
    lblRadio1 = Label("lblRadio1", QRect(28, 222, 205, 13));
    lblRadio2 = Label("lblRadio2", QRect(28, 238, 205, 13));

    const char* shapeNames[] = {"shpCancelButton", "shpBackButton", "shpNextButton"};
    const char* labelNames[] = {"lblCancelButton", "lblBackButton", "lblNextButton"};
    TDeviceShape** shapes[] = {&shpCancelButton, &shpBackButton, &shpNextButton};
    TDeviceLabel** labels[] = {&lblCancelButton, &lblBackButton, &lblNextButton};
    for (int i = 0; i < 3; ++i) {
        const int left = 62 + i * 57;
        *shapes[i] = Shape(shapeNames[i], int(Kind::Rectangle), QRect(left, 264, 55, 21));
        (*shapes[i])->SetBrush(kSilver);
        *labels[i] = Label(labelNames[i], QRect(left + 4, 267, 47, 13));
        (*labels[i])->SetAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }

    shpHighlight = Shape("shpHighlight", int(Kind::Rectangle), QRect());
    shpHighlight->SetPen(kHighlightBlue, 2);
    shpHighlight->setCursor(Qt::PointingHandCursor);
    shpHighlight->setToolTip(EditHint());
    shpHighlight->hide();
}

void TDialogEditorPage::LoadStep(const ProjectState&) {
    ShowDialogPreview(false, true);
}

QWidget* TDialogEditorPage::FirstInput() {
    return btnCloseDialogEditor;
}

void TDialogEditorPage::OpenDialog(int bit, const QString& caption) {
    FEditedDialog = bit;
    ShowDialogPreview(true, false);
    lblDialogName->setText(caption);
    LayoutPage();
}

QString TDialogEditorPage::Text(int position) {
    const auto& messages = Shell().Project().Messages;
    return position >= 0 && static_cast<std::size_t>(position) < messages.size()
               ? QString::fromStdU16String(messages[position])
               : QString();
}

// The rich body: position's RTF into the hidden rich edit the label draws.
void TDialogEditorPage::LoadRichBody(int position, int height, bool layout, bool repaint) {
    SetTag(lblHTMLMsg, position);
    lblHTMLMsg->resize(lblHTMLMsg->width(), height);
    txtHTMLLabels->clear();
    const QString text = Text(position);
    if (!text.isEmpty())
        ReadRichText(WideToAnsi(text.toStdU16String()), *txtHTMLLabels->document());
    if (repaint)
        lblHTMLMsg->update();
    if (layout)
        lblHTMLMsg->show();
}

void TDialogEditorPage::PlaceRadios(int firstTop, bool show) {
    shpRadio1->move(8, firstTop);
    shpRadioButton1->move(8, firstTop + 2);
    lblRadio1->move(28, firstTop + 2);
    shpRadio2->move(8, firstTop + 16);
    shpRadioButton2->move(8, firstTop + 18);
    lblRadio2->move(28, firstTop + 18);
    for (QWidget* w :
         {static_cast<QWidget*>(shpRadio1), static_cast<QWidget*>(shpRadio2),
          static_cast<QWidget*>(shpRadioButton1), static_cast<QWidget*>(shpRadioButton2),
          static_cast<QWidget*>(lblRadio1), static_cast<QWidget*>(lblRadio2)})
        w->setVisible(show);
}

void TDialogEditorPage::ShowDialogPreview(bool layout, bool repaint) {
    const int dialog = FEditedDialog;
    SetTag(lblTitle, kMsgTitle);
    lblTitle->setText(Text(kMsgTitle));
    lblNextButton->setText(Text(kMsgNext));
    lblBackButton->setText(Text(kMsgBack));
    lblCancelButton->setText(Text(kMsgCancel));
    lblHTMLMsg->SetLinksShown(Shell().Project().AllowLinks != 0);

    if (layout) {
        lblHTMLMsg->setVisible(dialog == kPageWelcome || dialog == kPageComponents ||
                               dialog == kPageLocation || dialog == kPageReady);
        shpLicense->setVisible(dialog == kPageLicence);
        lblLicense->setVisible(dialog == kPageLicence);
        PlaceRadios(shpRadio1->y(), dialog == kPageLicence || dialog == kPageLocation);
        shpList->setVisible(dialog == kPageComponents || dialog == kPageDestination);
        for (QWidget* w :
             {static_cast<QWidget*>(shpInstallDir), static_cast<QWidget*>(lblDlgInstallDir),
              static_cast<QWidget*>(imgDirList), static_cast<QWidget*>(lblFreeSpace)})
            w->setVisible(dialog == kPageDestination);
        if (dialog != 0) {
            lblUnpacking->hide();
            shpProgress->hide();
            shpNextButton->SetPen(Qt::black, 2);
            for (QWidget* w :
                 {static_cast<QWidget*>(shpCancelButton), static_cast<QWidget*>(lblCancelButton),
                  static_cast<QWidget*>(shpBackButton), static_cast<QWidget*>(lblBackButton)})
                w->show();
        }
    }

    switch (dialog) {
    case kPageWelcome:
        SetTag(lblDialogTitle, 5);
        LoadRichBody(kMsgWelcomeBody, 195, layout, repaint);
        break;
    case kPageLicence:
        SetTag(lblDialogTitle, 7);
        SetTag(shpLicense, kMsgLicenceText);
        lblLicense->setText(Text(kMsgLicenceText));
        SetTag(shpRadio1, 9);
        lblRadio1->setText(Text(9));
        shpRadio1->setAccessibleName(lblRadio1->text());
        SetTag(shpRadio2, 10);
        lblRadio2->setText(Text(10));
        shpRadio2->setAccessibleName(lblRadio2->text());
        if (layout)
            PlaceRadios(220, true);
        break;
    case kPageComponents:
        SetTag(lblDialogTitle, 17);
        LoadRichBody(kMsgComponentsBody, 59, layout, repaint);
        if (layout) {
            shpList->setGeometry(8, 124, 225, 129);
            shpList->show();
        }
        break;
    case kPageLocation:
        SetTag(lblDialogTitle, 11);
        LoadRichBody(kMsgLocationBody, 59, layout, repaint);
        SetTag(shpRadio1, 13);
        lblRadio1->setText(Text(13));
        shpRadio1->setAccessibleName(lblRadio1->text());
        SetTag(shpRadio2, 14);
        lblRadio2->setText(Text(14));
        shpRadio2->setAccessibleName(lblRadio2->text());
        if (layout)
            PlaceRadios(124, true);
        break;
    case kPageDestination:
        SetTag(lblDialogTitle, 15);
        lblDlgInstallDir->setText(QString::fromStdU16String(Shell().Project().InstallDir));
        SetTag(lblFreeSpace, kMsgSpaceLine);
        lblFreeSpace->setText(Text(kMsgSpaceLine));
        if (layout)
            shpList->setGeometry(8, 80, 225, 153);
        break;
    case kPageReady:
        SetTag(lblDialogTitle, 19);
        LoadRichBody(kMsgReadyBody, 195, layout, repaint);
        lblNextButton->setText(Text(kMsgInstall));
        break;
    default: // the Installing dialog
        SetTag(lblDialogTitle, 21);
        SetTag(lblUnpacking, 22);
        lblUnpacking->setText(Text(22));
        lblUnpacking->show();
        shpProgress->show();
        lblNextButton->setText(lblCancelButton->text());
        if (layout) {
            shpNextButton->SetPen(Qt::black, 1);
            for (QWidget* w :
                 {static_cast<QWidget*>(shpCancelButton), static_cast<QWidget*>(lblCancelButton),
                  static_cast<QWidget*>(shpBackButton), static_cast<QWidget*>(lblBackButton)})
                w->hide();
        }
        break;
    }
    lblDialogTitle->setText(Text(TagOf(lblDialogTitle)));
}

void TDialogEditorPage::resizeEvent(QResizeEvent* event) {
    WizardPage::resizeEvent(event);
    LayoutPage();
}

void TDialogEditorPage::LayoutPage() {
    // The device stays vertically centred at the right; the texts use the rest.
    const int deviceLeft = width() - kDeviceWidth - kMargin;
    pnlDevice->move(deviceLeft, std::max(0, height() / 2 - kDeviceHeight / 2));
    const int columnWidth = std::max(60, deviceLeft - 2 * kMargin);
    int top = kMargin;
    imgDialogEditor->setGeometry(kMargin, top, 48, 48);
    top += 56;
    for (QWidget* w :
         {static_cast<QWidget*>(lblDialogEditorTitle), static_cast<QWidget*>(lblDialogName),
          static_cast<QWidget*>(lblDialogEditorMsg)}) {
        const int h = static_cast<QLabel*>(w)->heightForWidth(columnWidth);
        w->setGeometry(kMargin, top, columnWidth, h > 0 ? h : w->sizeHint().height());
        top += w->height() + 8;
    }
    const QSize button = btnCloseDialogEditor->sizeHint().expandedTo(QSize(90, 25));
    btnCloseDialogEditor->setGeometry(kMargin, top + 4, button.width(), button.height());
}

// ---- highlighting and clicking ----

// The element a point of the device panel edits: circles and labels of a
// choice stand for its hit area, the licence label for the licence box.
QWidget* TDialogEditorPage::HoverTarget(const QPoint& p) const {
    const std::pair<QWidget*, QWidget*> targets[] = {
        {lblTitle, lblTitle},         {lblDialogTitle, lblDialogTitle},
        {shpRadioButton1, shpRadio1}, {lblRadio1, shpRadio1},
        {shpRadioButton2, shpRadio2}, {lblRadio2, shpRadio2},
        {shpRadio1, shpRadio1},       {shpRadio2, shpRadio2},
        {lblFreeSpace, lblFreeSpace}, {lblUnpacking, lblUnpacking},
        {lblLicense, shpLicense},     {shpLicense, shpLicense},
        {lblHTMLMsg, lblHTMLMsg}};
    for (const auto& [element, target] : targets)
        if (element->isVisible() && element->geometry().contains(p))
            return target;
    return nullptr;
}

void TDialogEditorPage::HighlightControl(QWidget* element) {
    if (FHighlighted == element)
        return;
    FHighlighted = element;
    shpHighlight->setGeometry(element->geometry().adjusted(-2, -2, 2, 2));
    shpHighlight->show();
    shpHighlight->raise();
    // A screen reader follows the highlight as it would the focus.
    if (pnlDevice->hasFocus()) {
        QAccessibleEvent focus(element, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

void TDialogEditorPage::NoHighlight() {
    shpHighlight->hide();
    FHighlighted = nullptr;
}

// The editable elements shown, in the order Tab visits them.
std::vector<QWidget*> TDialogEditorPage::FocusOrder() const {
    std::vector<QWidget*> order;
    for (QWidget* element :
         {static_cast<QWidget*>(lblTitle), static_cast<QWidget*>(lblDialogTitle),
          static_cast<QWidget*>(lblHTMLMsg), static_cast<QWidget*>(shpLicense),
          static_cast<QWidget*>(shpRadio1), static_cast<QWidget*>(shpRadio2),
          static_cast<QWidget*>(lblFreeSpace), static_cast<QWidget*>(lblUnpacking)})
        if (element->isVisibleTo(pnlDevice))
            order.push_back(element);
    return order;
}

bool TDialogEditorPage::EditElement(QWidget* element) {
    const std::vector<QWidget*> order = FocusOrder();
    if (std::find(order.begin(), order.end(), element) == order.end())
        return false;
    HighlightControl(element);
    openedByKey_ = true;
    shpHighlightMouseDown();
    openedByKey_ = false;
    return true;
}

// Frames the next (or previous) element; false when there is none left, so
// the focus leaves the device.
bool TDialogEditorPage::MoveHighlight(bool forward) {
    const std::vector<QWidget*> order = FocusOrder();
    if (order.empty())
        return false;
    const auto at = std::find(order.begin(), order.end(), FHighlighted);
    if (at == order.end()) {
        HighlightControl(forward ? order.front() : order.back());
        return true;
    }
    if (forward ? at + 1 == order.end() : at == order.begin())
        return false;
    HighlightControl(forward ? *(at + 1) : *(at - 1));
    return true;
}

bool TDialogEditorPage::DeviceKey(QKeyEvent* key) {
    switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
        if (MoveHighlight(forward))
            return true;
        NoHighlight();
        return false;
    }
    // The arrows walk the elements without leaving the mock-up.
    case Qt::Key_Down:
    case Qt::Key_Right:
        MoveHighlight(true);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Left:
        MoveHighlight(false);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (!FHighlighted)
            MoveHighlight(true);
        if (FHighlighted)
            EditElement(FHighlighted);
        return true;
    default:
        return false;
    }
}

bool TDialogEditorPage::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || (widget != pnlDevice && widget->parentWidget() != pnlDevice))
        return WizardPage::eventFilter(watched, event);
    if (widget == pnlDevice && event->type() == QEvent::KeyPress) {
        if (DeviceKey(static_cast<QKeyEvent*>(event)))
            return true;
    } else if (widget == pnlDevice && event->type() == QEvent::FocusIn) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (!FHighlighted && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason))
            MoveHighlight(reason == Qt::TabFocusReason);
    } else if (widget == pnlDevice && event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            NoHighlight();
    } else if (event->type() == QEvent::MouseMove) {
        const auto* move = static_cast<QMouseEvent*>(event);
        const QPoint p = widget == pnlDevice ? move->position().toPoint()
                                             : widget->mapToParent(move->position().toPoint());
        if (QWidget* target = HoverTarget(p))
            HighlightControl(target);
        else
            NoHighlight();
    } else if (event->type() == QEvent::Leave && widget == pnlDevice) {
        if (!pnlDevice->hasFocus() &&
            !pnlDevice->rect().contains(pnlDevice->mapFromGlobal(QCursor::pos())))
            NoHighlight();
    } else if (event->type() == QEvent::MouseButtonPress &&
               (widget == shpHighlight || widget == lblHTMLMsg || widget == shpLicense ||
                widget == lblLicense)) {
        shpHighlightMouseDown();
        return true;
    }
    return WizardPage::eventFilter(watched, event);
}

// Opens the caption editor on the highlighted element's position; the
// element shows the text at once when the editor closes with OK.
void TDialogEditorPage::shpHighlightMouseDown() {
    if (!FHighlighted)
        return;
    {
        const WaitCursor wait;
        QWidget* target = FHighlighted == shpLicense  ? static_cast<QWidget*>(lblLicense)
                          : FHighlighted == shpRadio1 ? static_cast<QWidget*>(lblRadio1)
                          : FHighlighted == shpRadio2 ? static_cast<QWidget*>(lblRadio2)
                                                      : FHighlighted;
        captionEditor_->SetPreviewEdit(txtHTMLLabels);
        captionEditor_->SetTargetLabel(target);
        captionEditor_->LoadCaption(TagOf(FHighlighted));
    }
    QWidget* edited = FHighlighted;
    if (captionEditor_->exec() == QDialog::Accepted)
        Shell().SetModifiedFlag();
    NoHighlight();
    // Back from the editor by keyboard, the frame stays where it was.
    if (openedByKey_ && edited->isVisible())
        HighlightControl(edited);
}

} // namespace vx
