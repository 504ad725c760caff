#pragma once
// Wizard step 2, notebook page 2: which setup dialogs the device shows (the
// checked rows form IncludedDialogs; the Installing dialog cannot be left
// out) and Edit Dialog, which asks the window to show the Dialog Editor page.

#include "ui/common/WizardPage.h"

class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace vx {

class TSetupDialogsPage : public WizardPage {
    Q_OBJECT
public:
    TSetupDialogsPage(PageShell& shell, QWidget* parent);

    void LoadStep(const ProjectState& project) override;
    QWidget* FirstInput() override;

    int InstallingRow() const { return FInstallingRow; }

signals:
    // Edit Dialog on a row: the dialog's IncludedDialogs bit (0 for the
    // Installing dialog) and its caption.
    void EditDialog(int bit, const QString& caption);
    // Preview on Device: the window builds and shows the setup package.
    void PreviewOnDevice();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void lvDialogsCheckChanged(QListWidgetItem* item);
    void lvDialogsChange();
    void btnEditDialogClick();

    QListWidget* lvDialogs;
    QPushButton* btnEditDialog;
    QPushButton* btnPreviewDevice;
    int FInstallingRow = -1;
    bool FFilling = false;
};

} // namespace vx
