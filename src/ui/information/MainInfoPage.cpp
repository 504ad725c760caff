#include "ui/information/MainInfoPage.h"

#include "builder/ExeIcon.h"
#include "ui/common/MessageBoxes.h"
#include "ui/common/PageParts.h"
#include "ui/information/IconErrorForm.h"
#include "ui/information/OpenPictureForm.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace vx {

namespace {

QLineEdit* NewEdit(QWidget* page, const char* name) {
    auto* edit = new QLineEdit(page);
    edit->setObjectName(name);
    return edit;
}

// One row of the field grid: caption, edit, and the small button when there is one.
void AddRow(QGridLayout* grid, QWidget* page, const QString& caption, QLineEdit* edit,
            QToolButton* button = nullptr) {
    const int row = grid->rowCount();
    auto* label = new QLabel(caption, page);
    label->setBuddy(edit);
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
    if (button)
        grid->addWidget(button, row, 2);
}

} // namespace

TMainInfoPage::TMainInfoPage(PageShell& shell, QWidget* parent)
    : WizardPage(shell, parent), txtSoftwareName(NewEdit(this, "txtSoftwareName")),
      txtCompanyName(NewEdit(this, "txtCompanyName")),
      txtInstallDir(NewEdit(this, "txtInstallDir")),
      btnVarInstallDir(NewSmallButton(this, "btnVarInstallDir", tr("Variables"), "variables")),
      txtSetupIcon(NewEdit(this, "txtSetupIcon")),
      btnSetupIcon(NewSmallButton(this, "btnSetupIcon", tr("Select Icon"), "icon-pick")),
      chkCustomDirectory(
          new QCheckBox(tr("Use custom directory as default install location"), this)) {
    setObjectName("MainInformationPage");
    chkCustomDirectory->setObjectName("chkCustomDirectory");
    ShowAsReadOnly(txtSetupIcon);

    auto* layout = new QVBoxLayout(this);
    AddPageHeading(layout, this, "lblMainInfoTitle", tr("Main Information"), "lblMainInfoMsg",
                   tr("Welcome to Veltrix! Type all the following fields with your own "
                      "information. Click Next to go to the next step."),
                   UiPicture("page-main"));
    layout->addSpacing(6);
    AddSectionHeading(layout, this, "lblSoftwareInfo", tr("Software Information"));
    auto* grid = new QGridLayout;
    grid->setContentsMargins(12, 0, 0, 0);
    grid->setColumnStretch(1, 1);
    AddRow(grid, this, tr("Software Name"), txtSoftwareName);
    AddRow(grid, this, tr("Company Name"), txtCompanyName);
    AddRow(grid, this, tr("Custom Directory"), txtInstallDir, btnVarInstallDir);
    AddRow(grid, this, tr("Setup Icon"), txtSetupIcon, btnSetupIcon);
    grid->addWidget(chkCustomDirectory, grid->rowCount(), 0, 1, 3);
    layout->addLayout(grid);
    layout->addStretch();

    setTabOrder(txtSoftwareName, txtCompanyName);
    setTabOrder(txtCompanyName, txtInstallDir);
    setTabOrder(txtInstallDir, btnVarInstallDir);
    setTabOrder(btnVarInstallDir, txtSetupIcon);
    setTabOrder(txtSetupIcon, btnSetupIcon);
    setTabOrder(btnSetupIcon, chkCustomDirectory);

    for (QLineEdit* edit : {txtSoftwareName, txtCompanyName, txtInstallDir, txtSetupIcon})
        connect(edit, &QLineEdit::textChanged, this, &TMainInfoPage::NoteEdit);
    connect(chkCustomDirectory, &QCheckBox::clicked, this, &TMainInfoPage::NoteEdit);
    connect(btnVarInstallDir, &QToolButton::clicked, this, &TMainInfoPage::btnVarInstallDirClick);
    txtInstallDir->installEventFilter(this);
    connect(btnSetupIcon, &QToolButton::clicked, this, &TMainInfoPage::btnSetupIconClick);
}

void TMainInfoPage::LoadStep(const ProjectState& project) {
    FLoading = true;
    txtSoftwareName->setText(QString::fromStdU16String(project.SoftwareName));
    txtCompanyName->setText(QString::fromStdU16String(project.CompanyName));
    txtInstallDir->setText(QString::fromStdU16String(project.InstallDir));
    chkCustomDirectory->setChecked(project.UseDefaultLocation == 0);
    txtSetupIcon->setText(QString::fromStdString(project.IconFile));
    FLoading = false;
}

void TMainInfoPage::StoreStep(ProjectState& project) {
    project.SoftwareName = txtSoftwareName->text().toStdU16String();
    project.CompanyName = txtCompanyName->text().toStdU16String();
    project.InstallDir = txtInstallDir->text().toStdU16String();
    project.UseDefaultLocation = chkCustomDirectory->isChecked() ? 0 : 1;
    project.IconFile = txtSetupIcon->text().toStdString();
}

std::optional<TMainInfoProblem> TMainInfoPage::CheckFields() const {
    return CheckMainInformation(txtSoftwareName->text().toStdU16String(),
                                txtCompanyName->text().toStdU16String(),
                                txtInstallDir->text().toStdU16String());
}

bool TMainInfoPage::ValidateStep() {
    const std::optional<TMainInfoProblem> problem = CheckFields();
    if (!problem)
        return true;
    Shell().Messages().Show(problem->Message, MsgIcon::Information);
    FieldOf(problem->Field)->setFocus();
    return false;
}

QWidget* TMainInfoPage::FirstInput() {
    return txtSoftwareName;
}

QLineEdit* TMainInfoPage::FieldOf(TMainInfoField field) const {
    switch (field) {
    case TMainInfoField::SoftwareName:
        return txtSoftwareName;
    case TMainInfoField::CompanyName:
        return txtCompanyName;
    case TMainInfoField::InstallDir:
        break;
    }
    return txtInstallDir;
}

void TMainInfoPage::NoteEdit() {
    if (!FLoading && !Shell().LoadingPage())
        emit Modified();
}

bool TMainInfoPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtInstallDir) {
        if (event->type() == QEvent::FocusOut) {
            FDirSelectionStart = txtInstallDir->selectionStart();
            FDirSelectionLength = int(txtInstallDir->selectedText().size());
        } else if (event->type() == QEvent::FocusIn) {
            FDirSelectionStart = -1;
        }
    }
    return WizardPage::eventFilter(watched, event);
}

void TMainInfoPage::btnVarInstallDirClick() {
    // The field drops its selection when it loses the focus; what the author
    // had selected there is what the variable replaces.
    const int start = FDirSelectionStart;
    const int length = FDirSelectionLength;
    std::u16string variable;
    if (!Shell().PickVariable(variable))
        return;
    if (!txtInstallDir->hasFocus() && start >= 0 && length > 0)
        txtInstallDir->setSelection(start, length);
    // Replaces the selection or goes in at the caret; the change marks the
    // project modified.
    txtInstallDir->insert(QString::fromStdU16String(variable));
    txtInstallDir->setFocus();
}

void TMainInfoPage::btnSetupIconClick() {
    const QString current = txtSetupIcon->text();
    const std::string initial = QFileInfo(current).isFile() ? current.toStdString() : std::string();
    const std::string chosen =
        OpenPicture(this, tr("Select Icon"), tr("Icon Files (*.ico)"), initial);
    if (chosen.empty())
        return;
    TExeIcon icon;
    icon.Icon = chosen;
    if (!icon.IconFits(itSmallOrLarge4Bit)) {
        TIconErrorForm(window()).exec();
        return;
    }
    txtSetupIcon->setText(QString::fromStdString(chosen));
}

} // namespace vx
