#pragma once
// The Windows CE Packages page (wizard step 3): the project's packages in a
// list with their component names, processors and install-by-default ticks;
// adding (also while another page is shown), removing, editing and
// filtering by processor.

#include "ui/common/WizardPage.h"

#include <QIcon>

#include <memory>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace vx {

class TPackagesEditorForm;

class TPackagesPage : public WizardPage {
    Q_OBJECT
public:
    TPackagesPage(PageShell& shell, QWidget* parent);
    ~TPackagesPage() override;

    void LoadStep(const ProjectState& project) override;
    QWidget* FirstInput() override;

    // Rebuilds the list from the project, identifying packages not yet
    // identified since they were loaded.
    void ListPackages();
    // The Add command: asks for files, then AddPackages.
    void btnAddPackageClick();
    // Adds the files as the Add command does (also for files dropped on the
    // list). Files already in the project are skipped silently.
    void AddPackages(const std::vector<std::string>& files);
    void btnRemovePackageClick();
    void btnEditPackageClick();
    // Copies the ticks into InstallByDefault; true when one changed.
    bool SyncPackageChecks();

    // The processor filter (0 All to 5 X86), kept across New and Open.
    // Choosing another filter lists the packages again.
    void SetProcessorFilter(TPackageProcessor filter);

    // The properties dialog, created once and reused.
    TPackagesEditorForm& PackagesEditor() { return *editor_; }

    QTreeWidget* lvPackages = nullptr;
    QPushButton* btnEditPackage = nullptr;
    QMenu* mnuPackagesPopup = nullptr;
    QAction* mnuAddPackagePopup = nullptr;
    QAction* mnuRemovePackagePopup = nullptr;
    QAction* mnuEditPackagePopup = nullptr;

signals:
    // Remove and Edit apply while at least one row is selected.
    void SelectionChanged(bool anySelected);
    // Listing found a package whose processor follows its file and changed:
    // the project is modified even while the window fills its pages.
    void ProcessorsRefreshed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct AddSession;
    enum class AddResult { Added, Skipped, OutOfMemory };
    AddResult AddPackage(const std::string& file, AddSession& session);
    QTreeWidgetItem* MakeRow(TPACKAGEFILE& package) const;
    void SortRows();
    bool Passes(const TPACKAGEFILE& package) const;
    bool PageShown() const;
    std::vector<QTreeWidgetItem*> SelectedRows() const;
    void PrepareEditor(const TPACKAGEFILE& first, bool several);
    void ApplyEditor(TPACKAGEFILE& package, QTreeWidgetItem* row, bool several);
    void lvPackagesChange();
    bool lvPackagesDrop(QEvent* event);
    void MarkModified();

    std::unique_ptr<TPackagesEditorForm> editor_;
    QIcon rowIcon_; // the same picture on every row
    TPackageProcessor FProcessorFilter = ppAll;
    bool filling_ = false; // cells are being rewritten: their change is no edit
};

} // namespace vx
