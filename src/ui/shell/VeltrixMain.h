#pragma once
// The main window: menus, toolbars, the navigation bar, the wizard pages with
// Previous/Next, the status bar; the step logic, the project commands (New,
// Open, Save, Save As, Exit), the modified mark, the title and the recent
// files. Pages meet it through PageShell (WizardPage.h).

#include "builder/BuildProgress.h"
#include "project/FileStamp.h"
#include "project/VeltrixData.h"
#include "ui/common/MessageBoxes.h"
#include "ui/common/WizardPage.h"
#include "ui/shell/RecentFiles.h"

#include <QMainWindow>

#include <array>
#include <memory>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QToolBar;
class QToolButton;

namespace vx {

class TBuildInfoPage;
class TBuildSetupPage;
class TDevicePreview;
class TDialogEditorPage;
class TFloatingVariables;
class TMainInfoPage;
class TNavigationBar;
class TPackagesPage;
class TSetupInfoPage;
class TSetupDialogsPage;
class TSetupMessagesPage;
class WindowProgress;

// The wizard steps of the main window.
enum class TWizardStep : int {
    MainInformation = 0,
    SetupMessages = 1,
    SetupDialogs = 2,
    Packages = 3,
    BuildInformation = 4,
    BuildSetup = 5,
    SetupInformation = 6,
};

class TVeltrixMainForm : public QMainWindow, public PageShell {
    Q_OBJECT
public:
    // buildMode: started with "/build" and a project (no menus, bar or
    // recent-files writing).
    TVeltrixMainForm(ProjectState& project, bool buildMode);
    ~TVeltrixMainForm() override;

    // The interactive start: a new project, or the project at path opened.
    void StartInteractive(const std::string& path);

    void NewProject(bool resetPage, bool setTitle);
    bool OpenProject(const std::string& path, bool askSave);
    bool SaveProject(bool ask, bool saveAs);

    bool ValidateStep(TWizardStep step);
    void StoreStep(TWizardStep step);
    void LoadStep(TWizardStep step);
    bool CanEnterStep(TWizardStep step);
    void GoToStep(TWizardStep step, bool syncBar);
    // Next, Previous, the Settings and Build menus: validate, store, load
    // (when asked), then go.
    void NavigateTo(TWizardStep step, bool load);

    TWizardStep CurrentStep() const { return FCurrentStep; }
    TWizardStep ReturnStep() const { return FReturnStep; }
    bool Modified() const { return FModified; }
    const TRecentFiles& RecentFiles() const { return mruRecentFiles; }
    void LoadRecentFiles();
    void SaveRecentFiles();

    // PageShell
    ProjectState& Project() override { return project_; }
    MessageBoxes& Messages() override { return messages_; }
    WindowProgress& Progress() override { return *progress_; }
    bool PickVariable(std::u16string& text) override;
    void SetModifiedFlag() override;
    bool LoadingPage() const override { return FLoadingPage; }

    // Commands, by their component names.
    QAction *mnuNew, *mnuOpen, *mnuSave, *mnuSaveAs, *mnuExportAnsi, *mnuExportUnicode,
        *mnuImportMessages, *mnuExit;
    QMenu *mnuFile, *mnuExport, *mnuImport, *mnuView, *mnuSettings, *mnuPackagesMenu, *mnuBuildMenu,
        *mnuHelp;
    QAction *mnuProjectManager, *mnuMainToolbar, *mnuPackagesToolbar;
    QAction *mnuMainInfo, *mnuSetupMessages, *mnuSetupDialogs, *mnuPackages;
    QAction *mnuAddPackage, *mnuRemovePackage, *mnuEditPackage;
    QAction *mnuBuildInfo, *mnuBuild, *mnuSetupInfo, *mnuPreviewDevice;
    QAction *mnuTutorial, *mnuAbout;
    QToolBar *tbMain, *tbPackages;
    QAction *btnNew, *btnOpen, *btnSave, *btnBuild, *btnProjectManager, *btnHelp;
    QAction *btnAddPackage, *btnRemovePackage;
    QToolButton* btnShowProcessors;
    QActionGroup* grpProcessors;
    TNavigationBar* barManager;
    QSplitter* splSplitter;
    QWidget* pnlEditors;
    QStackedWidget* ntbWizard;
    QWidget* pnlWizard;
    QPushButton *btnBack, *btnNext;
    QLabel* lblStatus;
    QProgressBar* pbProgress;

    // The notebook pages (page index as in the steps table).
    TMainInfoPage* pgMainInfo;
    TSetupMessagesPage* pgSetupMessages;
    TSetupDialogsPage* pgSetupDialogs;
    TDialogEditorPage* pgDialogEditor;
    TPackagesPage* pgPackages;
    TBuildInfoPage* pgBuildInfo;
    TBuildSetupPage* pgBuildSetup;
    TSetupInfoPage* pgSetupInfo;
    WizardPage* PageOf(TWizardStep step) const;

    // The file Help > Tutorial opens: beside the program, else installed.
    static std::string TutorialPath();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    class BuildView;

    void CreateActions();
    void CreateMenus();
    void CreateToolbars();
    void CreateNavigationBar();
    void CreatePages();
    void CreateStatusBar();
    void ConnectPages();

    void SetTitle(const QString& name);
    void SetSaveEnabled(bool on);
    void SetPackageCommands(bool onPackagesStep);
    void SetBusy(bool busy);
    void UpdateRecentMenu();
    void SyncBar(TWizardStep step);
    void ShowStep(TWizardStep step);
    void RunBuild();
    void ShowStopped();
    void FocusFirstInput(WizardPage* page);
    void OpenDialogEditor(int bit, const QString& caption);

    bool barManagerChanging(int group, int item);
    void btnNextClick();
    void btnBackClick();
    void btnProjectManagerClick();
    std::string AskSaveTarget();
    void btnOpenClick();
    void btnSaveClick();
    void mnuSaveAsClick();
    void mruRecentFilesClick(const std::string& path);
    void mnuTutorialClick();
    void mnuPreviewDeviceClick();
    void mnuAboutClick();
    // Before a save over the project file: whether it may be written when it
    // changed on disk since it was opened or saved here (the author is asked).
    bool MayOverwriteProjectFile(const std::string& target);

    ProjectState& project_;
    MessageBoxes messages_;
    std::unique_ptr<WindowProgress> progress_;
    std::unique_ptr<BuildView> buildView_;
    TFloatingVariables* palette_ = nullptr;
    std::unique_ptr<TDevicePreview> preview_;
    TRecentFiles mruRecentFiles;
    QList<QAction*> recentActions_;
    QAction* recentSeparator_ = nullptr;
    FileStamp projectStamp_; // the project file as last opened or saved here

    bool FModified = false;
    bool FLoadingPage = false;
    TWizardStep FCurrentStep = TWizardStep::MainInformation;
    TWizardStep FReturnStep = TWizardStep::MainInformation;
    bool FBuildMode = false;
    bool FDialogEditorOpen = false;
    // The Build Setup page shows a build the author stopped.
    bool buildStopped_ = false;
    int barWidth_ = 0;
};

} // namespace vx
