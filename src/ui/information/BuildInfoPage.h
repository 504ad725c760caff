#pragma once
// The Build Information page (wizard step 4): how the setup packages are
// produced (output folder, device screen and Windows Mobile 2003 variant,
// links in dialog texts, AutoRun).

#include "ui/common/WizardPage.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace vx {

class TBuildInfoPage : public WizardPage {
    Q_OBJECT
public:
    TBuildInfoPage(PageShell& shell, QWidget* parent);

    void LoadStep(const ProjectState& project) override;
    void StoreStep(ProjectState& project) override;
    QWidget* FirstInput() override;

    // The output folder field, where the window puts the focus when a build
    // finds no output folder.
    QLineEdit* OutputDirField() const { return txtOutputDir; }

private:
    void btnOutputDirClick();
    void cmbScreenSizeChange();
    void NoteEdit();

    QLineEdit* txtOutputDir;
    QToolButton* btnOutputDir;
    QComboBox* cmbScreenSize;
    QLabel* lblScreenSizeInfo;
    QCheckBox* chkWindowsMobile2003;
    QCheckBox* chkAllowLinks;
    QCheckBox* chkAutoRun;
    bool FLoading = false;
};

} // namespace vx
