#include "ui/packages/PackagesEditor.h"

#include "ui/common/PageParts.h"
#include "ui/packages/PackagePictures.h"
#include "ui/packages/ProcessorList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

namespace vx {
namespace {

constexpr int kClientWidth = 460;
constexpr int kMargin = 12;
constexpr int kIndent = 20;
constexpr int kListLeft = 100;
constexpr int kRowHeight = 23;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kWideList = 229;   // no default processor to offer
constexpr int kNarrowList = 205; // room for the default-processor button

// Tops of the moving rows, and the client height, in the two layouts.
struct LayoutTops {
    int veltrixProc, processorLabel, processorList, buttons, clientHeight;
};
constexpr LayoutTops kOnePackage{248, 280, 276, 321, 357};
constexpr LayoutTops kSeveralPackages{116, 148, 144, 189, 225};

template <typename W> W* Named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QToolButton* DefaultButton(QWidget* parent, const char* name, const QString& hint) {
    auto* button = Named(new QToolButton(parent), name);
    button->setAutoRaise(true);
    button->setIcon(parent->style()->standardIcon(QStyle::SP_BrowserReload));
    button->setToolTip(hint);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

TPackagesEditorForm::TPackagesEditorForm(QWidget* parent, UserMessages& messages)
    : QDialog(parent), messages_(messages) {
    setObjectName(QStringLiteral("TPackagesEditorForm"));
    CreateControls();
    SetLayout(false);
}

void TPackagesEditorForm::CreateControls() {
    imgPackageEditor = Named(new QLabel(this), "imgPackageEditor");
    imgPackageEditor->setPixmap(PackagePicture(48));
    imgPackageEditor->setGeometry(kMargin, kMargin, 48, 48);
    lblPackageEditor = BoldLabel(this, "lblPackageEditor", {}, 3);
    lblPackageEditor->move(72, 26);

    lblPackInfo = BoldLabel(this, "lblPackInfo");
    lblPackInfo->move(kMargin, 72);
    shpPackInfo = Named(new QFrame(this), "shpPackInfo");
    shpPackInfo->setFrameShape(QFrame::HLine);
    shpPackInfo->setFrameShadow(QFrame::Sunken);

    const int fullWidth = kClientWidth - kMargin - kIndent; // indented rows end at the margin
    lblFileName = Named(new QLabel(QStringLiteral("File Path"), this), "lblFileName");
    lblFileName->move(kIndent, 96);
    txtFileName = Named(new QLineEdit(this), "txtFileName");
    txtFileName->setReadOnly(true);
    txtFileName->setGeometry(kIndent, 114, fullWidth, kRowHeight);

    lblComponentName =
        Named(new QLabel(QStringLiteral("Component's Name"), this), "lblComponentName");
    lblComponentName->move(kIndent, 144);
    txtComponentName = Named(new QLineEdit(this), "txtComponentName");
    txtComponentName->setGeometry(kIndent, 162, fullWidth - kRowHeight - 2, kRowHeight);
    btnDefCompName =
        DefaultButton(this, "btnDefCompName", QStringLiteral("Get default component name"));
    btnDefCompName->setGeometry(kClientWidth - kMargin - kRowHeight, 162, kRowHeight, kRowHeight);
    lblComponentName->setBuddy(txtComponentName);

    chkUseDefDir = Named(
        new QCheckBox(
            QStringLiteral("Always use the default installation directory for this package"), this),
        "chkUseDefDir");
    chkUseDefDir->setGeometry(kIndent, 192, fullWidth, 20);

    lblPackProcessor = BoldLabel(this, "lblPackProcessor");
    lblPackProcessor->setText(QStringLiteral("Package's Processor"));
    lblPackProcessor->move(kMargin, 222);
    shpPackProcessor = Named(new QFrame(this), "shpPackProcessor");
    shpPackProcessor->setFrameShape(QFrame::HLine);
    shpPackProcessor->setFrameShadow(QFrame::Sunken);
    PlaceSectionBar(lblPackProcessor, shpPackProcessor);

    chkVeltrixProc = Named(new QCheckBox(this), "chkVeltrixProc");
    lblProcessor = Named(new QLabel(QStringLiteral("Processor"), this), "lblProcessor");
    cmbProcessor = Named(new QComboBox(this), "cmbProcessor");
    FillProcessorList(cmbProcessor);
    lblProcessor->setBuddy(cmbProcessor);
    btnDefProcessor =
        DefaultButton(this, "btnDefProcessor", QStringLiteral("Get default processor"));

    btnOk = Named(new QPushButton(QStringLiteral("&OK"), this), "btnOk");
    btnOk->setDefault(true);
    btnCancel = Named(new QPushButton(QStringLiteral("&Cancel"), this), "btnCancel");
    btnCancel->setAutoDefault(false);

    connect(chkVeltrixProc, &QCheckBox::clicked, this, [this] { chkVeltrixProcClick(); });
    connect(btnDefCompName, &QToolButton::clicked, this, [this] { btnDefCompNameClick(); });
    connect(btnDefProcessor, &QToolButton::clicked, this, [this] { btnDefProcessorClick(); });
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// A section heading runs into a sunken bar up to the right margin.
void TPackagesEditorForm::PlaceSectionBar(QLabel* heading, QFrame* bar) {
    heading->adjustSize();
    const int left = heading->x() + heading->width() + 6;
    bar->setGeometry(left, heading->y() + heading->height() / 2 - 1, kClientWidth - kMargin - left,
                     3);
}

void TPackagesEditorForm::SetDefaults(const std::u16string& componentName,
                                      TPackageProcessor processor) {
    FDefaultName = componentName;
    FDefaultProcessor = processor;
}

void TPackagesEditorForm::SetLayout(bool several) {
    FSeveral = several;
    const QString caption =
        several ? QStringLiteral("Packages' Properties") : QStringLiteral("Package's Properties");
    setWindowTitle(caption);
    lblPackageEditor->setText(caption);
    lblPackageEditor->adjustSize();
    lblPackInfo->setText(several ? QStringLiteral("Packages' Processor")
                                 : QStringLiteral("Package's Information"));
    PlaceSectionBar(lblPackInfo, shpPackInfo);
    chkVeltrixProc->setText(
        several ? QStringLiteral("Allow Veltrix determines the packages' processor")
                : QStringLiteral("Allow Veltrix determines the package's processor"));

    const std::initializer_list<QWidget*> onePackageOnly{
        lblFileName,  txtFileName,      btnDefCompName,   lblComponentName,
        chkUseDefDir, lblPackProcessor, shpPackProcessor, txtComponentName};
    for (QWidget* w : onePackageOnly)
        w->setVisible(!several);

    const LayoutTops& tops = several ? kSeveralPackages : kOnePackage;
    chkVeltrixProc->setGeometry(kIndent, tops.veltrixProc, kClientWidth - kIndent - kMargin, 20);
    lblProcessor->move(kIndent + 18, tops.processorLabel);
    const bool offerDefault = FDefaultProcessor != ppInvalid;
    const int listWidth = offerDefault ? kNarrowList : kWideList;
    cmbProcessor->setGeometry(kListLeft, tops.processorList, listWidth, kRowHeight);
    btnDefProcessor->setGeometry(kListLeft + listWidth + 1, tops.processorList, kRowHeight,
                                 kRowHeight);
    btnDefProcessor->setVisible(offerDefault);
    btnCancel->setGeometry(kClientWidth - kMargin - kButtonWidth, tops.buttons, kButtonWidth,
                           kButtonHeight);
    btnOk->setGeometry(btnCancel->x() - 6 - kButtonWidth, tops.buttons, kButtonWidth,
                       kButtonHeight);
    setFixedSize(kClientWidth, tops.clientHeight);
}

void TPackagesEditorForm::EnableProcessorChoice(bool enabled) {
    lblProcessor->setEnabled(enabled);
    cmbProcessor->setEnabled(enabled);
    btnDefProcessor->setEnabled(enabled);
}

void TPackagesEditorForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TPackagesEditorForm::FormShow() {
    if (!FSeveral)
        txtComponentName->setFocus();
    else if (chkVeltrixProc->isEnabled())
        chkVeltrixProc->setFocus();
    else
        cmbProcessor->setFocus();
}

void TPackagesEditorForm::chkVeltrixProcClick() {
    const bool automatic = chkVeltrixProc->isChecked();
    EnableProcessorChoice(!automatic);
    if (automatic)
        ShowProcessor(cmbProcessor, FDefaultProcessor);
}

void TPackagesEditorForm::btnDefCompNameClick() {
    txtComponentName->setText(QString::fromStdU16String(FDefaultName));
}

void TPackagesEditorForm::btnDefProcessorClick() {
    ShowProcessor(cmbProcessor, FDefaultProcessor);
}

void TPackagesEditorForm::btnOkClick() {
    if (!FSeveral && txtComponentName->text().isEmpty()) {
        messages_.Show(u"You need to type the component's name field to continue.",
                       MsgIcon::Information);
        return;
    }
    accept();
}

} // namespace vx
