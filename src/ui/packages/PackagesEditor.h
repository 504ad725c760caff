#pragma once
// The package properties dialog: the component name, the default-directory
// setting and the processor of one package, or the processor of several
// packages at once. The caller sets the defaults and the layout, fills the
// controls, shows it and applies the values after OK.

#include "project/Sinks.h"
#include "project/VeltrixData.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace vx {

class TPackagesEditorForm : public QDialog {
    Q_OBJECT
public:
    TPackagesEditorForm(QWidget* parent, UserMessages& messages);

    // What the "Get default" buttons restore: the package's detected name and
    // processor.
    void SetDefaults(const std::u16string& componentName, TPackageProcessor processor);
    // One package: everything; several: the processor part only.
    void SetLayout(bool several);
    bool Several() const { return FSeveral; }

    // Enables the processor label, list and default button exactly when the
    // automatic-processor box is not ticked.
    void EnableProcessorChoice(bool enabled);

    QLabel* imgPackageEditor = nullptr;
    QLabel* lblPackageEditor = nullptr;
    QLabel* lblPackInfo = nullptr;
    QFrame* shpPackInfo = nullptr;
    QLabel* lblFileName = nullptr;
    QLineEdit* txtFileName = nullptr;
    QLabel* lblComponentName = nullptr;
    QLineEdit* txtComponentName = nullptr;
    QToolButton* btnDefCompName = nullptr;
    QCheckBox* chkUseDefDir = nullptr;
    QLabel* lblPackProcessor = nullptr;
    QFrame* shpPackProcessor = nullptr;
    QCheckBox* chkVeltrixProc = nullptr;
    QLabel* lblProcessor = nullptr;
    QComboBox* cmbProcessor = nullptr;
    QToolButton* btnDefProcessor = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    void PlaceSectionBar(QLabel* heading, QFrame* bar);
    void FormShow();
    void chkVeltrixProcClick();
    void btnDefCompNameClick();
    void btnDefProcessorClick();
    void btnOkClick();

    UserMessages& messages_;
    std::u16string FDefaultName;
    TPackageProcessor FDefaultProcessor = ppInvalid;
    bool FSeveral = false;
};

} // namespace vx
