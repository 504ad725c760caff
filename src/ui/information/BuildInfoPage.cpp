#include "ui/information/BuildInfoPage.h"

#include "ui/common/PageParts.h"
#include "ui/information/InformationRules.h"
#include "ui/information/SelectFolder.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace vx {

namespace {

QCheckBox* NewCheckBox(QWidget* page, const char* name, const QString& caption) {
    auto* box = new QCheckBox(caption, page);
    box->setObjectName(name);
    return box;
}

} // namespace

TBuildInfoPage::TBuildInfoPage(PageShell& shell, QWidget* parent)
    : WizardPage(shell, parent), txtOutputDir(new QLineEdit(this)),
      btnOutputDir(
          NewSmallButton(this, "btnOutputDir", tr("Select Output Directory"), "folder-pick")),
      cmbScreenSize(new QComboBox(this)), lblScreenSizeInfo(new QLabel(this)),
      // Two lines: in one the caption would be wider than the page.
      chkWindowsMobile2003(NewCheckBox(this, "chkWindowsMobile2003",
                                       tr("Generate setup packages for Windows Mobile 2003\n"
                                          "(Pocket PC 2003, WinCE .NET)"))),
      chkAllowLinks(NewCheckBox(this, "chkAllowLinks",
                                tr("Allow Veltrix to create links in dialog messages"))),
      chkAutoRun(NewCheckBox(this, "chkAutoRun", tr("Generate setup package as an AutoRun"))) {
    setObjectName("BuildInformationPage");
    txtOutputDir->setObjectName("txtOutputDir");
    ShowAsReadOnly(txtOutputDir);
    cmbScreenSize->setObjectName("cmbScreenSize");
    cmbScreenSize->addItems(
        {tr("Full Screen (Pocket PC)"), tr("Horizontal Screen"), tr("Vertical Screen")});
    lblScreenSizeInfo->setObjectName("lblScreenSizeInfo");
    lblScreenSizeInfo->setWordWrap(true);
    QFont italic = lblScreenSizeInfo->font();
    italic.setItalic(true);
    lblScreenSizeInfo->setFont(italic);
    // Room for the longest info text (three lines on a narrow page) so the page never jumps.
    lblScreenSizeInfo->setMinimumHeight(3 * lblScreenSizeInfo->fontMetrics().lineSpacing());
    lblScreenSizeInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* layout = new QVBoxLayout(this);
    AddPageHeading(layout, this, "lblBuildInfoTitle", tr("Build Information"), "lblBuildInfoMsg",
                   tr("Now you are going to configure the creation of your setup packages."),
                   UiPicture("page-build"));
    layout->addSpacing(6);
    AddSectionHeading(layout, this, "lblBuildInfo", tr("Build Information"));

    auto* grid = new QGridLayout;
    grid->setContentsMargins(12, 0, 0, 0);
    grid->setColumnStretch(1, 1);
    auto* outputLabel = new QLabel(tr("Output Directory"), this);
    outputLabel->setBuddy(txtOutputDir);
    grid->addWidget(outputLabel, 0, 0);
    grid->addWidget(txtOutputDir, 0, 1);
    grid->addWidget(btnOutputDir, 0, 2);
    auto* screenLabel = new QLabel(tr("Screen Size"), this);
    screenLabel->setBuddy(cmbScreenSize);
    grid->addWidget(screenLabel, 1, 0);
    grid->addWidget(cmbScreenSize, 1, 1, 1, 2);
    grid->addWidget(lblScreenSizeInfo, 2, 1, 1, 2);
    layout->addLayout(grid);

    auto* boxes = new QVBoxLayout;
    boxes->setContentsMargins(12, 0, 0, 0);
    for (QCheckBox* box : {chkWindowsMobile2003, chkAllowLinks, chkAutoRun})
        boxes->addWidget(box);
    layout->addLayout(boxes);
    layout->addStretch();

    setTabOrder(txtOutputDir, btnOutputDir);
    setTabOrder(btnOutputDir, cmbScreenSize);
    setTabOrder(cmbScreenSize, chkWindowsMobile2003);
    setTabOrder(chkWindowsMobile2003, chkAllowLinks);
    setTabOrder(chkAllowLinks, chkAutoRun);

    connect(txtOutputDir, &QLineEdit::textChanged, this, &TBuildInfoPage::NoteEdit);
    for (QCheckBox* box : {chkWindowsMobile2003, chkAllowLinks, chkAutoRun})
        connect(box, &QCheckBox::clicked, this, &TBuildInfoPage::NoteEdit);
    connect(cmbScreenSize, &QComboBox::currentIndexChanged, this,
            &TBuildInfoPage::cmbScreenSizeChange);
    connect(btnOutputDir, &QToolButton::clicked, this, &TBuildInfoPage::btnOutputDirClick);
    FLoading = true;
    cmbScreenSizeChange();
    FLoading = false;
}

void TBuildInfoPage::LoadStep(const ProjectState& project) {
    FLoading = true;
    txtOutputDir->setText(QString::fromStdString(project.OutputDir));
    const TScreenChoice choice = ScreenChoiceOf(project.Platform);
    cmbScreenSize->setCurrentIndex(choice.ScreenIndex);
    chkWindowsMobile2003->setChecked(choice.WindowsMobile2003);
    chkAllowLinks->setChecked(project.AllowLinks != 0);
    chkAutoRun->setChecked(project.AutoRun != 0);
    // The info text and the box's state follow the list even when the index
    // did not change.
    cmbScreenSizeChange();
    FLoading = false;
}

void TBuildInfoPage::StoreStep(ProjectState& project) {
    project.OutputDir = txtOutputDir->text().toStdString();
    project.Platform = PlatformOf(cmbScreenSize->currentIndex(), chkWindowsMobile2003->isChecked());
    project.AllowLinks = chkAllowLinks->isChecked() ? 1 : 0;
    project.AutoRun = chkAutoRun->isChecked() ? 1 : 0;
}

QWidget* TBuildInfoPage::FirstInput() {
    return txtOutputDir;
}

void TBuildInfoPage::NoteEdit() {
    if (!FLoading && !Shell().LoadingPage())
        emit Modified();
}

void TBuildInfoPage::btnOutputDirClick() {
    std::string path = txtOutputDir->text().toStdString();
    if (SelectFolderDialog(window(),
                           tr("Select the directory that will contain the generated setup "
                              "packages."),
                           path))
        txtOutputDir->setText(QString::fromStdString(path));
}

void TBuildInfoPage::cmbScreenSizeChange() {
    const int item = cmbScreenSize->currentIndex();
    lblScreenSizeInfo->setText(QString::fromStdU16String(ScreenSizeInfo(item)));
    // Disabling keeps the tick: it comes back with the full screen.
    chkWindowsMobile2003->setEnabled(WindowsMobile2003Allowed(item));
    NoteEdit();
}

} // namespace vx
