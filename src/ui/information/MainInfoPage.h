#pragma once
// The Main Information page (wizard step 0): what identifies the software on
// the device. Its fields are checked before the author may leave it.

#include "ui/common/WizardPage.h"
#include "ui/information/InformationRules.h"

class QCheckBox;
class QLineEdit;
class QToolButton;

namespace vx {

class TMainInfoPage : public WizardPage {
    Q_OBJECT
public:
    TMainInfoPage(PageShell& shell, QWidget* parent);

    void LoadStep(const ProjectState& project) override;
    void StoreStep(ProjectState& project) override;
    // ValidateMainInformation: the first failed check's message (information
    // icon), the focus on its field, false.
    bool ValidateStep() override;
    QWidget* FirstInput() override;

    // The first failed check of the fields as typed, if any.
    std::optional<TMainInfoProblem> CheckFields() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void btnVarInstallDirClick();
    void btnSetupIconClick();
    void NoteEdit();
    QLineEdit* FieldOf(TMainInfoField field) const;

    QLineEdit* txtSoftwareName;
    QLineEdit* txtCompanyName;
    QLineEdit* txtInstallDir;
    QToolButton* btnVarInstallDir;
    QLineEdit* txtSetupIcon;
    QToolButton* btnSetupIcon;
    QCheckBox* chkCustomDirectory;
    bool FLoading = false;
    // The directory field's selection when it last lost the focus: the
    // variable replaces it even after a click on the button took the focus.
    int FDirSelectionStart = -1;
    int FDirSelectionLength = 0;
};

} // namespace vx
