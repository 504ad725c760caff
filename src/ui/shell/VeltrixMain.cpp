/*
 * Builds the application's main window and drives its seven-step wizard from project settings to
 * finished setup. Menus, toolbars, the navigation bar and the Previous/Next buttons ask for a
 * step; the current page is validated and stored into the shared project, the target page is
 * loaded from it, and the step is then shown or, for Build Setup, the build is run. Leaving a page
 * and saving depend on that order, because the project and not the controls is what gets saved,
 * built and previewed. A build reports back through a small adapter that writes to the pages and
 * the status bar. In build mode the same window is reduced to the Build Setup page, without menus,
 * palette, dropped projects or recent files.
 */
#include "ui/shell/VeltrixMain.h"

#include "builder/BuildChecks.h"
#include "builder/BuildSetup.h"
#include "project/CodePage.h"
#include "project/PathFuncs.h"
#include "project/ProjectFile.h"
#include "project/SystemFuncs.h"
#include "ui/common/CoreTexts.h"
#include "ui/common/FileDialogs.h"
#include "ui/common/PageParts.h"
#include "ui/common/WaitCursor.h"
#include "ui/common/WindowProgress.h"
#include "ui/information/BuildInfoPage.h"
#include "ui/information/MainInfoPage.h"
#include "ui/packages/PackagesPage.h"
#include "ui/shell/AboutVXForm.h"
#include "ui/shell/BuildSetupPage.h"
#include "ui/shell/BuildStopGate.h"
#include "ui/shell/DevicePreview.h"
#include "ui/shell/FilesNotFoundErrorForm.h"
#include "ui/shell/NavigationBar.h"
#include "ui/shell/ProjectDrops.h"
#include "ui/texts/DialogEditorPage.h"
#include "ui/texts/FloatingWindow.h"
#include "ui/texts/MessagesFileCommands.h"
#include "ui/texts/MessagesPage.h"
#include "ui/texts/SetupDialogsPage.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

namespace vx {
namespace {

// Widths of the navigation bar: the usual one, which is part of the 600 wide client area, and the
// two limits that hold both for dragging and for fitting the captions.
constexpr int kBarWidth = 144;
constexpr int kBarMinWidth = 60;
constexpr int kBarMaxWidth = 240;

// Steps are numbered in wizard order: 0 Main Information, 1 Setup Messages, 2 Setup Dialogs, 3
// Packages, 4 Build Information, 5 Build Setup, 6 Setup Information. The button rules and the
// bar's group and item arithmetic rest on these numbers, so a new or moved step changes all of
// them.
int StepNumber(TWizardStep step) {
    return static_cast<int>(step);
}
// No range check is made, so the caller must pass 0 to 6. The Previous and Next buttons keep to
// this by being disabled where one step further would leave the range.
TWizardStep StepOf(int number) {
    return static_cast<TWizardStep>(number);
}

// A menu or toolbar picture.
QIcon Glyph(const char* name) {
    return QIcon(UiPicture(QStringLiteral("shell/glyph-%1").arg(name)));
}

// The package check's status as the window's long-operation protocol: the
// check's text begins it (hourglass, commands disabled), the idle text ends
// it, which the check sets before it shows the "Files not found" list. The
// settings warnings come before and see the window as it was.
class PackageCheckStatus : public StatusSink {
public:
    // The count is handed on to WindowProgress::Begin when the first status text arrives; until
    // then the window is untouched.
    PackageCheckStatus(WindowProgress& progress, std::size_t count)
        : progress_(progress), count_(count) {}
    // Ends the operation also when the check returns without having set the idle text, so the
    // window can't stay disabled.
    ~PackageCheckStatus() override { Stop(); }
    PackageCheckStatus(const PackageCheckStatus&) = delete;
    PackageCheckStatus& operator=(const PackageCheckStatus&) = delete;

    // Only the first text after an idle state begins the operation. Further texts while it runs
    // are dropped, since a second Begin would have no End of its own.
    void SetStatus(const Wording& text) override {
        if (text.format == kIdleStatusText) {
            Stop();
        } else if (!running_) {
            running_ = true;
            progress_.Begin(text, count_);
        }
    }

private:
    // May be called repeatedly: the flag lets one End through for each Begin, so the destructor
    // does nothing after an idle text has already ended the operation.
    void Stop() {
        if (running_)
            progress_.End();
        running_ = false;
    }
    WindowProgress& progress_;
    std::size_t count_;
    bool running_ = false;
};

} // namespace

// The build's calls land on the Build Setup and Setup Information pages, the
// status bar and the wizard.
class TVeltrixMainForm::BuildView : public BuildProgress {
public:
    explicit BuildView(TVeltrixMainForm& form) : form_(form) {}

    void SetMax(std::uint32_t max) override { form_.Progress().SetMax(max); }
    void SetPosition(std::uint32_t position) override { form_.Progress().SetPosition(position); }
    // The text goes to two places: the caption of the Build Setup page and the status bar.
    // BuildStopped below writes the caption alone.
    void SetStatus(const Wording& text) override {
        form_.pgBuildSetup->SetCaption(CoreTexts::Translated(text).toStdU16String());
        form_.Progress().SetStatus(text);
    }
    void ShowProgress(bool on) override { form_.Progress().ShowProgress(on); }
    void SetStatusIdle() override { form_.Progress().SetStatusIdle(); }
    void ClearReport() override { form_.pgSetupInfo->txtSetupInfo->clear(); }
    void AddReportLine(const Wording& line) override {
        form_.pgSetupInfo->txtSetupInfo->appendPlainText(CoreTexts::Translated(line));
    }
    void ResetStepIndicators() override { form_.pgBuildSetup->ResetSteps(); }
    void BeginStep(TBuildStep step) override {
        form_.pgBuildSetup->SetRow(step, TBuildSetupPage::RowLook::Running);
    }
    void EndStep(TBuildStep step) override {
        form_.pgBuildSetup->SetRow(step, TBuildSetupPage::RowLook::Done);
    }
    void ShowBuildPage() override { form_.ntbWizard->setCurrentWidget(form_.pgBuildSetup); }
    void ReportError(const std::u16string& text, const Wording& detail) override {
        form_.Messages().Show(CoreTexts::ErrorWithDetail(text, detail), MsgIcon::Error);
    }
    // Moving with the bar in step also sets FCurrentStep to Main Information, which RunBuild
    // relies on once BuildSetup has returned.
    void BuildFailed() override { form_.GoToStep(TWizardStep::MainInformation, true); }
    // This passes through CanEnterStep, which lets the step in when the project's SetupBuilt is
    // set. The build therefore has to set it before asking for the summary; otherwise the user
    // would be asked whether to build.
    void ShowSummary() override { form_.GoToStep(TWizardStep::SetupInformation, true); }
    void BuildStopped(const Wording& text) override {
        form_.pgBuildSetup->SetCaption(CoreTexts::Translated(text).toStdU16String());
    }

private:
    TVeltrixMainForm& form_;
};

// The Create calls depend on each other. The menus hold the actions, the toolbars add the
// processor filter to the Packages menu, the navigation bar puts the editors panel into the
// splitter, and ConnectPages needs pages, actions and filter group to exist. The status bar comes
// first because it creates progress_.
TVeltrixMainForm::TVeltrixMainForm(ProjectState& project, bool buildMode)
    : project_(project), messages_(this), FBuildMode(buildMode) {
    setObjectName("VeltrixMainForm");
    buildView_ = std::make_unique<BuildView>(*this);
    preview_ = std::make_unique<TDevicePreview>(*this, this);
    CreateStatusBar();
    CreateActions();
    CreateMenus();
    CreateToolbars();
    CreatePages();
    CreateNavigationBar();
    ConnectPages();

    setCentralWidget(splSplitter);
    // Fixed size, no maximise box. The client size is 600 x 454 unless a
    // text would be clipped in the desktop's default font: then the smallest
    // size that shows everything.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // The bar keeps the width its captions need: the smallest size counts it
    // at its minimum.
    const int barExtra = barWidth_ - barManager->minimumWidth();
    // With the usual bar width of 144 the least size is 600 x 454. If the captions need 180, the
    // least width becomes 636, so the pages keep their 456, and barExtra is 180 - 60 = 120 on top
    // of the size hint.
    setFixedSize((minimumSizeHint() + QSize(barExtra, 0))
                     .expandedTo(QSize(600 + barWidth_ - kBarWidth, 454)));

    // Build mode leaves here, so palette_ stays null, which PickVariable checks for, and the
    // recent files are neither loaded here nor saved by the destructor.
    if (FBuildMode) {
        SetTitle(tr("Building Setup..."));
        menuBar()->hide();
        tbMain->hide();
        tbPackages->hide();
        barManager->hide();
        btnBack->setEnabled(false);
        btnNext->setEnabled(false);
        ntbWizard->setCurrentWidget(pgBuildSetup);
        return;
    }
    palette_ = CreateVariablesPalette(this);
    AcceptProjectDrops(*this);
    LoadRecentFiles();
}

TVeltrixMainForm::~TVeltrixMainForm() {
    if (!FBuildMode)
        SaveRecentFiles();
}

// ---- building the window ----

void TVeltrixMainForm::CreateStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName("sbStatus");
    bar->setSizeGripEnabled(false);
    lblStatus = new QLabel(this);
    lblStatus->setObjectName("lblStatus");
    pbProgress = new QProgressBar(this);
    pbProgress->setObjectName("pbProgress");
    pbProgress->setRange(0, 100);
    pbProgress->setTextVisible(false);
    pbProgress->setFixedWidth(180);
    pbProgress->hide();
    // The progress bar is hidden while idle. This panel of the same fixed width keeps its place,
    // so the status text does not change width when the bar comes and goes.
    auto* panel1 = new QWidget(this);
    panel1->setFixedWidth(180);
    auto* panel1Layout = new QVBoxLayout(panel1);
    panel1Layout->setContentsMargins(0, 0, 0, 0);
    panel1Layout->addWidget(pbProgress);
    bar->addWidget(lblStatus, 1);
    bar->addPermanentWidget(panel1);
    progress_ = std::make_unique<WindowProgress>(lblStatus, pbProgress);
    progress_->SetStatusIdle();
    // SetBusy uses the toolbars, the navigation bar and the button panel, which are created later
    // in the constructor. No long operation may begin before CreateNavigationBar has run.
    progress_->onBusy = [this](bool busy) { SetBusy(busy); };
}

void TVeltrixMainForm::CreateActions() {
    // Creates an action owned by the window. Without a glyph name the action has no icon.
    auto make = [this](const char* name, const QString& text, const char* glyph = nullptr) {
        auto* action = new QAction(text, this);
        action->setObjectName(name);
        if (glyph)
            action->setIcon(Glyph(glyph));
        return action;
    };
    mnuNew = make("mnuNew", tr("&New"), "new");
    mnuNew->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    mnuOpen = make("mnuOpen", tr("&Open..."), "open");
    mnuOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    mnuSave = make("mnuSave", tr("&Save"), "save");
    mnuSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    mnuSaveAs = make("mnuSaveAs", tr("Save &As..."));
    mnuExportAnsi = make("mnuExportAnsi", tr("&Ansi text file with Messages and Dialogs..."));
    mnuExportUnicode =
        make("mnuExportUnicode", tr("&Unicode text file with Messages and Dialogs..."));
    mnuImportMessages = make("mnuImportMessages", tr("&Messages and Dialogs from text file..."));
    mnuExit = make("mnuExit", tr("&Exit"), "exit");
    mnuExit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    // No glyph: a checkable item with a glyph shows its tick as a framed glyph,
    // which is hard to tell from an unticked one.
    mnuProjectManager = make("mnuProjectManager", tr("&Project Manager"));
    mnuProjectManager->setCheckable(true);
    mnuProjectManager->setChecked(true);
    mnuMainToolbar = make("mnuMainToolbar", tr("&Main Toolbar"));
    mnuMainToolbar->setCheckable(true);
    mnuMainToolbar->setChecked(true);
    mnuPackagesToolbar = make("mnuPackagesToolbar", tr("&Windows CE Packages Toolbar"));
    mnuPackagesToolbar->setCheckable(true);
    mnuPackagesToolbar->setChecked(true);
    mnuMainInfo = make("mnuMainInfo", tr("&Main Information"));
    // "M" is Main Information's.
    mnuSetupMessages = make("mnuSetupMessages", tr("Setup M&essages"));
    mnuSetupDialogs = make("mnuSetupDialogs", tr("Setup &Dialogs"));
    mnuPackages = make("mnuPackages", tr("Windows CE &Packages"));
    mnuAddPackage = make("mnuAddPackage", tr("&Add Package..."), "addpackage");
    mnuRemovePackage = make("mnuRemovePackage", tr("&Remove Packages"), "removepackage");
    mnuEditPackage = make("mnuEditPackage", tr("Edit Packages' Properties"));
    mnuBuildInfo = make("mnuBuildInfo", tr("B&uild Information"));
    mnuBuild = make("mnuBuild", tr("&Build Setup"), "build");
    mnuSetupInfo = make("mnuSetupInfo", tr("Setup &Information"));
    mnuPreviewDevice = make("mnuPreviewDevice", tr("&Preview on Device..."));
    mnuTutorial = make("mnuTutorial", tr("Veltrix &Tutorial..."), "tutorial");
    mnuAbout = make("mnuAbout", tr("&About Veltrix..."), "about");

    // The toolbar buttons are actions of their own (own names and hints)
    // doing what their menu items do.
    btnNew = make("btnNew", tr("New"), "new");
    btnOpen = make("btnOpen", tr("Open"), "open");
    btnSave = make("btnSave", tr("Save"), "save");
    btnBuild = make("btnBuild", tr("Build"), "build");
    btnProjectManager = make("btnProjectManager", tr("Project Manager"), "projectmanager");
    btnProjectManager->setCheckable(true);
    btnProjectManager->setChecked(true);
    btnHelp = make("btnHelp", tr("About Veltrix"), "about");
    btnAddPackage = make("btnAddPackage", tr("Add Package"), "addpackage");
    btnRemovePackage = make("btnRemovePackage", tr("Remove Packages"), "removepackage");

    // An unmodified project is replaced without a question. Otherwise SaveProject decides: saving
    // and answering No both return true, while Cancel or a failed save keeps the current project.
    connect(mnuNew, &QAction::triggered, this, [this] {
        if (!FModified || SaveProject(true, false))
            NewProject(true, true);
    });
    connect(btnNew, &QAction::triggered, mnuNew, &QAction::trigger);
    connect(mnuOpen, &QAction::triggered, this, &TVeltrixMainForm::btnOpenClick);
    connect(btnOpen, &QAction::triggered, this, &TVeltrixMainForm::btnOpenClick);
    connect(mnuSave, &QAction::triggered, this, &TVeltrixMainForm::btnSaveClick);
    connect(btnSave, &QAction::triggered, this, &TVeltrixMainForm::btnSaveClick);
    connect(mnuSaveAs, &QAction::triggered, this, &TVeltrixMainForm::mnuSaveAsClick);
    connect(mnuExit, &QAction::triggered, this, &QWidget::close);
    // Both actions are checkable and flip their own tick before this signal arrives. The slot
    // therefore goes by the splitter's real sizes and then sets both ticks itself.
    connect(mnuProjectManager, &QAction::triggered, this,
            &TVeltrixMainForm::btnProjectManagerClick);
    connect(btnProjectManager, &QAction::triggered, this,
            &TVeltrixMainForm::btnProjectManagerClick);
    connect(mnuMainInfo, &QAction::triggered, this,
            [this] { NavigateTo(TWizardStep::MainInformation, true); });
    connect(mnuSetupMessages, &QAction::triggered, this,
            [this] { NavigateTo(TWizardStep::SetupMessages, true); });
    connect(mnuSetupDialogs, &QAction::triggered, this,
            [this] { NavigateTo(TWizardStep::SetupDialogs, true); });
    connect(mnuPackages, &QAction::triggered, this,
            [this] { NavigateTo(TWizardStep::Packages, true); });
    connect(mnuBuildInfo, &QAction::triggered, this,
            [this] { NavigateTo(TWizardStep::BuildInformation, true); });
    // Nothing is loaded for Build Setup and Setup Information: the build fills these pages, and
    // LoadStep skips them too.
    connect(mnuBuild, &QAction::triggered, this,
            [this] { NavigateTo(TWizardStep::BuildSetup, false); });
    connect(btnBuild, &QAction::triggered, mnuBuild, &QAction::trigger);
    connect(mnuSetupInfo, &QAction::triggered, this,
            [this] { NavigateTo(TWizardStep::SetupInformation, false); });
    connect(mnuPreviewDevice, &QAction::triggered, this, &TVeltrixMainForm::mnuPreviewDeviceClick);
    connect(mnuTutorial, &QAction::triggered, this, &TVeltrixMainForm::mnuTutorialClick);
    connect(mnuAbout, &QAction::triggered, this, &TVeltrixMainForm::mnuAboutClick);
    connect(btnHelp, &QAction::triggered, this, &TVeltrixMainForm::mnuAboutClick);
}

void TVeltrixMainForm::CreateMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName("tbMainMenu");
    mnuFile = bar->addMenu(tr("&File"));
    mnuFile->setObjectName("mnuFile");
    mnuFile->addAction(mnuNew);
    mnuFile->addAction(mnuOpen);
    mnuFile->addSeparator();
    mnuFile->addAction(mnuSave);
    mnuFile->addAction(mnuSaveAs);
    mnuFile->addSeparator();
    mnuExport = mnuFile->addMenu(tr("&Export"));
    mnuExport->setObjectName("mnuExport");
    mnuExport->addAction(mnuExportAnsi);
    mnuExport->addAction(mnuExportUnicode);
    mnuImport = mnuFile->addMenu(tr("&Import"));
    mnuImport->setObjectName("mnuImport");
    mnuImport->addAction(mnuImportMessages);
    // UpdateRecentMenu finds the place for the recent files by this separator and inserts them
    // before whatever follows it, which is the next separator. Keep the two adjacent here.
    recentSeparator_ = mnuFile->addSeparator();
    mnuFile->addSeparator();
    mnuFile->addAction(mnuExit);

    mnuView = bar->addMenu(tr("&View"));
    mnuView->setObjectName("mnuView");
    mnuView->addAction(mnuProjectManager);
    mnuView->addSeparator();
    mnuView->addAction(mnuMainToolbar);
    mnuView->addAction(mnuPackagesToolbar);

    mnuSettings = bar->addMenu(tr("&Settings"));
    mnuSettings->setObjectName("mnuSettings");
    mnuSettings->addAction(mnuMainInfo);
    mnuSettings->addAction(mnuSetupMessages);
    mnuSettings->addAction(mnuSetupDialogs);
    mnuSettings->addAction(mnuPackages);

    mnuPackagesMenu = bar->addMenu(tr("&Packages"));
    mnuPackagesMenu->setObjectName("mnuPackagesMenu");
    mnuPackagesMenu->addAction(mnuAddPackage);
    mnuPackagesMenu->addAction(mnuRemovePackage);
    mnuPackagesMenu->addSeparator();
    mnuPackagesMenu->addAction(mnuEditPackage);

    mnuBuildMenu = bar->addMenu(tr("&Build"));
    mnuBuildMenu->setObjectName("mnuBuildMenu");
    mnuBuildMenu->addAction(mnuBuildInfo);
    mnuBuildMenu->addAction(mnuBuild);
    mnuBuildMenu->addAction(mnuSetupInfo);
    mnuBuildMenu->addSeparator();
    mnuBuildMenu->addAction(mnuPreviewDevice);

    mnuHelp = bar->addMenu(tr("&Help"));
    mnuHelp->setObjectName("mnuHelp");
    mnuHelp->addAction(mnuTutorial);
    mnuHelp->addSeparator();
    mnuHelp->addAction(mnuAbout);
}

void TVeltrixMainForm::CreateToolbars() {
    tbMain = addToolBar(tr("Main Toolbar"));
    tbMain->setObjectName("tbMain");
    tbMain->setIconSize(QSize(16, 16));
    tbMain->addAction(btnNew);
    tbMain->addAction(btnOpen);
    tbMain->addAction(btnSave);
    tbMain->addSeparator();
    tbMain->addAction(btnBuild);
    tbMain->addSeparator();
    tbMain->addAction(btnProjectManager);
    tbMain->addSeparator();
    tbMain->addAction(btnHelp);

    tbPackages = addToolBar(tr("Windows CE Packages"));
    tbPackages->setObjectName("tbPackages");
    tbPackages->setIconSize(QSize(16, 16));
    tbPackages->addAction(btnAddPackage);
    tbPackages->addAction(btnRemovePackage);
    tbPackages->addSeparator();
    btnShowProcessors = new QToolButton(this);
    btnShowProcessors->setObjectName("btnShowProcessors");
    btnShowProcessors->setText(tr("All Processors"));
    btnShowProcessors->setToolTip(tr("Processors' Filter"));
    btnShowProcessors->setIcon(Glyph("processors"));
    btnShowProcessors->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btnShowProcessors->setPopupMode(QToolButton::InstantPopup);
    auto* filterMenu = new QMenu(btnShowProcessors);
    filterMenu->setObjectName("mnuProcessors");
    grpProcessors = new QActionGroup(this);
    // The position in this list is stored as the item's data and later cast to TPackageProcessor,
    // so the order must match that enumeration. Index 0, all processors, is ticked at the start
    // and set off from the rest by a separator.
    const std::array<QString, 6> captions = {
        tr("All &Processors"), tr("&ARM"), tr("&MIPS"), tr("&SH3"), tr("S&H4"), tr("&X86")};
    for (std::size_t i = 0; i < captions.size(); ++i) {
        QAction* item = filterMenu->addAction(captions[i]);
        item->setCheckable(true);
        item->setChecked(i == 0);
        item->setData(static_cast<int>(i));
        // The group is exclusive by default, so ticking one processor unticks the previous one. It
        // also gives ConnectPages a single signal for the whole filter.
        grpProcessors->addAction(item);
        if (i == 0)
            filterMenu->addSeparator();
    }
    btnShowProcessors->setMenu(filterMenu);
    btnShowProcessors->setEnabled(false);
    // The same filter at the end of the Packages menu, so the keyboard
    // reaches it too (toolbars take no focus).
    filterMenu->setTitle(tr("Processors' &Filter"));
    mnuPackagesMenu->addSeparator();
    mnuPackagesMenu->addMenu(filterMenu);
    tbPackages->addWidget(btnShowProcessors);

    connect(mnuMainToolbar, &QAction::triggered, tbMain, &QToolBar::setVisible);
    connect(mnuPackagesToolbar, &QAction::triggered, tbPackages, &QToolBar::setVisible);
    // The author closed a toolbar (its context menu): untick its menu item.
    connect(tbMain, &QToolBar::visibilityChanged, this, [this](bool visible) {
        if (!FBuildMode && !isMinimized() && isVisible())
            mnuMainToolbar->setChecked(visible);
    });
    connect(tbPackages, &QToolBar::visibilityChanged, this, [this](bool visible) {
        if (!FBuildMode && !isMinimized() && isVisible())
            mnuPackagesToolbar->setChecked(visible);
    });
    mnuSave->setEnabled(false);
    btnSave->setEnabled(false);
    // Must follow setMenu above, because SetPackageCommands reaches the filter's menu through the
    // button.
    SetPackageCommands(false);
}

void TVeltrixMainForm::CreatePages() {
    splSplitter = new QSplitter(Qt::Horizontal, this);
    splSplitter->setObjectName("splSplitter");
    splSplitter->setHandleWidth(4);
    // Lets the navigation bar be dragged shut although it has a minimum width;
    // btnProjectManagerClick also depends on a width of 0 being possible.
    splSplitter->setChildrenCollapsible(true);

    pnlEditors = new QWidget(this);
    pnlEditors->setObjectName("pnlEditors");
    ntbWizard = new QStackedWidget(pnlEditors);
    ntbWizard->setObjectName("ntbWizard");
    pgMainInfo = new TMainInfoPage(*this, ntbWizard);
    pgSetupMessages = new TSetupMessagesPage(*this, ntbWizard);
    pgSetupDialogs = new TSetupDialogsPage(*this, ntbWizard);
    pgDialogEditor = new TDialogEditorPage(*this, ntbWizard);
    pgPackages = new TPackagesPage(*this, ntbWizard);
    pgBuildInfo = new TBuildInfoPage(*this, ntbWizard);
    pgBuildSetup = new TBuildSetupPage(*this, ntbWizard);
    pgSetupInfo = new TSetupInfoPage(*this, ntbWizard);
    // The stack has eight pages for seven steps, so its index is not a step number: the dialog
    // editor is at index 3, while step 3 is Packages. Go through PageOf to find a step's page.
    for (QWidget* page :
         {static_cast<QWidget*>(pgMainInfo), static_cast<QWidget*>(pgSetupMessages),
          static_cast<QWidget*>(pgSetupDialogs), static_cast<QWidget*>(pgDialogEditor),
          static_cast<QWidget*>(pgPackages), static_cast<QWidget*>(pgBuildInfo),
          static_cast<QWidget*>(pgBuildSetup), static_cast<QWidget*>(pgSetupInfo)})
        ntbWizard->addWidget(page);

    pnlWizard = new QWidget(pnlEditors);
    pnlWizard->setObjectName("pnlWizard");
    pnlWizard->setFixedHeight(33);
    // Alt+P and Alt+B belong to the Packages and Build menus on every step.
    btnBack = new QPushButton(tr("< P&revious"), pnlWizard);
    btnBack->setObjectName("btnBack");
    btnNext = new QPushButton(tr("&Next >"), pnlWizard);
    btnNext->setObjectName("btnNext");
    for (QPushButton* b : {btnBack, btnNext}) {
        QFont bold = b->font();
        bold.setBold(true);
        b->setFont(bold);
        b->setMinimumSize(75, 25);
        b->setAutoDefault(false);
    }
    btnBack->setEnabled(false);
    auto* buttons = new QHBoxLayout(pnlWizard);
    buttons->setContentsMargins(4, 4, 8, 4);
    buttons->addStretch();
    buttons->addWidget(btnBack);
    buttons->addWidget(btnNext);
    auto* editors = new QVBoxLayout(pnlEditors);
    editors->setContentsMargins(0, 0, 0, 0);
    editors->setSpacing(0);
    editors->addWidget(ntbWizard, 1);
    editors->addWidget(pnlWizard);
    connect(btnNext, &QPushButton::clicked, this, &TVeltrixMainForm::btnNextClick);
    connect(btnBack, &QPushButton::clicked, this, &TVeltrixMainForm::btnBackClick);
}

void TVeltrixMainForm::CreateNavigationBar() {
    barManager = new TNavigationBar(this);
    barManager->setObjectName("barManager");
    // A step is computed as group * 4 + item, so the order here must follow TWizardStep and the
    // first group must keep four items. Group 1, item 1 gives 5, Build Setup.
    barManager->AddGroup(tr("Project Settings"),
                         {{tr("Main Information"), "shell/nav-main"},
                          {tr("Setup Messages"), "shell/nav-messages"},
                          {tr("Setup Dialogs"), "shell/nav-dialogs"},
                          {tr("Windows CE Packages"), "shell/nav-packages"}});
    barManager->AddGroup(tr("Build"), {{tr("Build Information"), "shell/nav-buildinfo"},
                                       {tr("Build Setup"), "shell/nav-buildsetup"},
                                       {tr("Setup Information"), "shell/nav-setupinfo"}});
    // Dragged, the bar is 60 to 240 wide or collapsed; the Project Manager
    // command hides it (width 0).
    barManager->setMinimumWidth(kBarMinWidth);
    barManager->setMaximumWidth(kBarMaxWidth);
    // The selection is checked in two halves. This one validates and stores the old page and loads
    // the new one; onItemChanged then just shows the step, without checking again.
    barManager->onItemChanging = [this](int group, int item) {
        return barManagerChanging(group, item);
    };
    barManager->onItemChanged = [this](int group, int item) {
        GoToStep(StepOf(group * 4 + item), false);
    };
    splSplitter->addWidget(barManager);
    splSplitter->addWidget(pnlEditors);
    // Index 1 is the editors panel, so spare width goes to the pages and not to the bar.
    splSplitter->setStretchFactor(1, 1);
    // The bar widens when a caption would not fit (a longer language).
    barWidth_ = std::clamp(barManager->CaptionsWidth(), kBarWidth, kBarMaxWidth);
    splSplitter->setSizes({barWidth_, 600 - kBarWidth});
    connect(splSplitter, &QSplitter::splitterMoved, this,
            [this](int pos) { btnProjectManager->setChecked(pos > 0); });
}

void TVeltrixMainForm::ConnectPages() {
    // Connects every page in the stack, the dialog editor included, to the one modified mark.
    // Signals sent while a page is being filled are filtered out in SetModifiedFlag.
    for (int i = 0; i < ntbWizard->count(); ++i)
        if (auto* page = qobject_cast<WizardPage*>(ntbWizard->widget(i)))
            connect(page, &WizardPage::Modified, this, &TVeltrixMainForm::SetModifiedFlag);
    // Add works on every page; the rows appear when the packages page is shown.
    connect(mnuAddPackage, &QAction::triggered, pgPackages,
            [this] { pgPackages->btnAddPackageClick(); });
    connect(btnAddPackage, &QAction::triggered, mnuAddPackage, &QAction::trigger);
    connect(mnuRemovePackage, &QAction::triggered, pgPackages,
            [this] { pgPackages->btnRemovePackageClick(); });
    connect(btnRemovePackage, &QAction::triggered, mnuRemovePackage, &QAction::trigger);
    connect(mnuEditPackage, &QAction::triggered, pgPackages,
            [this] { pgPackages->btnEditPackageClick(); });
    // Removing and editing act on selected rows, so they need both a selection and the Packages
    // step. A selection change that arrives while another step is current leaves the commands
    // disabled.
    connect(pgPackages, &TPackagesPage::SelectionChanged, this, [this](bool any) {
        const bool on = any && FCurrentStep == TWizardStep::Packages;
        mnuRemovePackage->setEnabled(on);
        mnuEditPackage->setEnabled(on);
        btnRemovePackage->setEnabled(on);
    });
    connect(pgSetupDialogs, &TSetupDialogsPage::EditDialog, this,
            [this](int bit, const QString& caption) { OpenDialogEditor(bit, caption); });
    // The flag is cleared first because PageOf chooses between the editor and the list by it;
    // otherwise the next two calls would load and show the editor again.
    connect(pgDialogEditor, &TDialogEditorPage::CloseEditor, this, [this] {
        FDialogEditorOpen = false;
        LoadStep(TWizardStep::SetupDialogs);
        ShowStep(TWizardStep::SetupDialogs);
    });
    // The Setup Dialogs page offers the preview too.
    connect(pgSetupDialogs, &TSetupDialogsPage::PreviewOnDevice, mnuPreviewDevice,
            &QAction::trigger);
    connect(grpProcessors, &QActionGroup::triggered, this, [this](QAction* item) {
        // The captions carry mnemonics, which the button should not show: "S&H4" becomes "SH4".
        btnShowProcessors->setText(item->text().remove('&'));
        pgPackages->SetProcessorFilter(static_cast<TPackageProcessor>(item->data().toInt()));
    });
    // A processor that follows its package's file changed while listing: the
    // project is modified even while the page is being filled.
    connect(pgPackages, &TPackagesPage::ProcessorsRefreshed, this, [this] {
        FModified = true;
        SetSaveEnabled(true);
    });
    // The messages text file.
    connect(mnuExportAnsi, &QAction::triggered, this,
            [this] { ExportMessagesCommand(*this, this, false); });
    connect(mnuExportUnicode, &QAction::triggered, this,
            [this] { ExportMessagesCommand(*this, this, true); });
    connect(mnuImportMessages, &QAction::triggered, this, [this] {
        // A successful import changes the project behind the shown page, so the page is loaded
        // again. A false return leaves the controls as they are.
        if (ImportMessagesCommand(*this, this))
            LoadStep(FCurrentStep);
    });
}

// The editor is a second page of the Setup Dialogs step, not a step of its own, so Previous and
// Next still lead to Setup Messages and Packages. The flag must be set before ShowStep, since
// PageOf picks the page by it. It outlasts leaving the step: coming back shows the editor again
// until it is closed or NewProject clears the flag.
void TVeltrixMainForm::OpenDialogEditor(int bit, const QString& caption) {
    progress_->Begin(tr("Loading dialog editor...").toStdU16String(), 0);
    FDialogEditorOpen = true;
    pgDialogEditor->OpenDialog(bit, caption);
    progress_->End();
    ShowStep(TWizardStep::SetupDialogs);
}

// ---- the modified mark, title, commands ----

void TVeltrixMainForm::SetModifiedFlag() {
    // Filling a page changes its controls and may emit Modified, which is no edit by the user;
    // FLoadingPage masks that. Once the project is marked there is nothing more to do until a
    // save, load or new project clears the mark.
    if (FLoadingPage || FModified)
        return;
    FModified = true;
    SetSaveEnabled(true);
}

void TVeltrixMainForm::SetSaveEnabled(bool on) {
    mnuSave->setEnabled(on);
    btnSave->setEnabled(on);
}

void TVeltrixMainForm::SetTitle(const QString& name) {
    // The task bar shows the window's title.
    setWindowTitle(QStringLiteral("Veltrix - ") + name);
}

// Entering the Packages step enables just the processor filter. The remove and edit commands wait
// for SelectionChanged to report a selection, while leaving the step turns all of them off.
void TVeltrixMainForm::SetPackageCommands(bool onPackagesStep) {
    btnShowProcessors->setEnabled(onPackagesStep);
    // The filter menu also hangs in the Packages menu, so its menu action has to follow the
    // button.
    btnShowProcessors->menu()->menuAction()->setEnabled(onPackagesStep);
    if (!onPackagesStep) {
        btnRemovePackage->setEnabled(false);
        mnuRemovePackage->setEnabled(false);
        mnuEditPackage->setEnabled(false);
    }
}

void TVeltrixMainForm::SetBusy(bool busy) {
    // While a long operation runs only paint events are handled; the
    // commands are disabled too, so nothing can start in between.
    menuBar()->setEnabled(!busy);
    tbMain->setEnabled(!busy);
    tbPackages->setEnabled(!busy);
    barManager->setEnabled(!busy);
    // The pages themselves are not disabled here. The Build Setup page has the stop button that
    // RunBuild hands to its gate, and it has to stay usable during a build.
    pnlWizard->setEnabled(!busy);
}

// Shows the bar when its width is 0 and hides it otherwise, whatever the ticks say. In a splitter
// 600 wide with a bar of 144, the sizes go from {144, 456} to {0, 600} and back. Setting the ticks
// does not emit triggered, so this slot is not entered again.
void TVeltrixMainForm::btnProjectManagerClick() {
    const bool show = splSplitter->sizes().value(0) == 0;
    const int total = splSplitter->width();
    splSplitter->setSizes(show ? QList<int>{barWidth_, total - barWidth_} : QList<int>{0, total});
    btnProjectManager->setChecked(show);
    mnuProjectManager->setChecked(show);
}

// ---- steps ----

WizardPage* TVeltrixMainForm::PageOf(TWizardStep step) const {
    switch (step) {
    case TWizardStep::MainInformation:
        return pgMainInfo;
    case TWizardStep::SetupMessages:
        return pgSetupMessages;
    case TWizardStep::SetupDialogs:
        // One step, two pages: an open dialog editor stands in for the list of dialogs, for
        // loading, showing and focus alike.
        return FDialogEditorOpen ? static_cast<WizardPage*>(pgDialogEditor) : pgSetupDialogs;
    case TWizardStep::Packages:
        return pgPackages;
    case TWizardStep::BuildInformation:
        return pgBuildInfo;
    case TWizardStep::BuildSetup:
        return pgBuildSetup;
    case TWizardStep::SetupInformation:
        return pgSetupInfo;
    }
    // Reached for a value outside the enumeration; Main Information then serves as the page, so
    // callers get a page for any number.
    return pgMainInfo;
}

// Main Information is the one step that can refuse to be left. The other steps pass
// unconditionally.
bool TVeltrixMainForm::ValidateStep(TWizardStep step) {
    return step != TWizardStep::MainInformation || pgMainInfo->ValidateStep();
}

// Copies the controls of these two pages into the project; for other steps this does nothing.
// Callers run ValidateStep first, so that refused input doesn't reach the project.
void TVeltrixMainForm::StoreStep(TWizardStep step) {
    if (step == TWizardStep::MainInformation || step == TWizardStep::BuildInformation)
        PageOf(step)->StoreStep(project_);
}

// Fills the page from the project while FLoadingPage keeps the resulting control changes from
// marking the project as modified. The two build pages are skipped because their content comes
// from the build, not from stored settings.
void TVeltrixMainForm::LoadStep(TWizardStep step) {
    if (step == TWizardStep::BuildSetup || step == TWizardStep::SetupInformation)
        return;
    WaitCursor wait;
    FLoadingPage = true;
    PageOf(step)->LoadStep(project_);
    FLoadingPage = false;
}

// More than a question: when it refuses, it may already have moved to another step or run a whole
// build. A caller that gets false must therefore stop and not navigate any further.
bool TVeltrixMainForm::CanEnterStep(TWizardStep step) {
    if (step == TWizardStep::BuildSetup) {
        // Turns the check's status texts into a long operation on the window. It is declared
        // before the check so that its destructor closes the operation on every way out of this
        // block.
        PackageCheckStatus status(*progress_, project_.Packages.size());
        const BuildGate gate = CheckBeforeBuild(project_, &messages_, progress_.get(), &status,
                                                [this](const std::vector<std::string>& missing) {
                                                    ShowFilesNotFoundForm(missing, this);
                                                });
        // The page is filled from the project before it is shown, so
        // controls left over from another project are never stored.
        if (gate == BuildGate::NoOutputDir) {
            // The nested GoToStep calls CanEnterStep again, but Build Information and Packages are
            // let in without a check, so the recursion ends there.
            LoadStep(TWizardStep::BuildInformation);
            GoToStep(TWizardStep::BuildInformation, true);
            // Comes after GoToStep, because ShowStep puts the focus on the page's first input.
            pgBuildInfo->OutputDirField()->setFocus();
        } else if (gate == BuildGate::NoPackages) {
            LoadStep(TWizardStep::Packages);
            GoToStep(TWizardStep::Packages, true);
        }
        // Any other refusal leaves the wizard where it is.
        return gate == BuildGate::Ready;
    }
    // Without a finished build there is nothing to show, so a build is offered instead.
    if (step == TWizardStep::SetupInformation) {
        if (project_.SetupBuilt)
            return true;
        if (messages_.Show(tr("If you want to see the setup information, first you need to build "
                              "your setup packages. Do you want to build your setup packages now?")
                               .toStdU16String(),
                           MsgIcon::Information, MsgButtons::YesNo) == MsgAnswer::Yes)
            GoToStep(TWizardStep::BuildSetup, true);
        // False also after Yes: the build that has just run chose the page to show, through
        // ShowSummary, BuildFailed or ShowStopped, and the caller must not change it.
        return false;
    }
    return true;
}

// Splits the step number into bar group and item: step 3 is group 0, item 3, and step 5 is group
// 1, item 1. The group is changed before the item is selected, since the item number counts within
// the group.
void TVeltrixMainForm::SyncBar(TWizardStep step) {
    const int number = StepNumber(step);
    const int group = number >= 4 ? 1 : 0;
    if (barManager->Group() != group)
        barManager->SetGroup(group);
    // A true result is taken as the request to show the step here, without the bar's help.
    if (barManager->SelectItem(number - group * 4))
        GoToStep(step, false);
}

// Works in two passes. With syncBar the step is checked and the navigation bar is moved to it; the
// second pass, without syncBar, shows the page or runs the build. The second pass checks nothing,
// so whoever starts with it must have called CanEnterStep already.
void TVeltrixMainForm::GoToStep(TWizardStep step, bool syncBar) {
    if (syncBar) {
        if (!CanEnterStep(step))
            return;
        // Draws the window at once, because SyncBar may lead straight into a build that keeps the
        // event loop waiting.
        repaint();
        SyncBar(step);
        return;
    }
    if (step == TWizardStep::BuildSetup) {
        // Build Setup does not go through ShowStep. The build shows its page by ShowBuildPage, and
        // FCurrentStep keeps the step from which it was started.
        RunBuild();
        return;
    }
    ShowStep(step);
}

// Makes a page visible and brings the buttons, package commands and focus in line with it. It does
// not load anything, so the page must have been filled before.
void TVeltrixMainForm::ShowStep(TWizardStep step) {
    WaitCursor wait;
    const int number = StepNumber(step);
    // Previous works for steps 1 to 4 and 6, Next for 0 to 4. On step 4 Next is labelled Build,
    // since the step after it starts the build.
    btnBack->setEnabled(number >= 1 && number != 5);
    btnNext->setEnabled(number <= 4);
    btnNext->setText(step == TWizardStep::BuildInformation ? tr("B&uild") : tr("&Next >"));
    SetPackageCommands(step == TWizardStep::Packages);
    // Showing any step ends the stopped state, so Previous counts steps again.
    buildStopped_ = false;
    ntbWizard->setCurrentWidget(PageOf(step));
    FCurrentStep = step;
    FocusFirstInput(PageOf(step));
}

// A page without an input takes the focus itself, so that the focus doesn't remain on a control of
// the page just left.
void TVeltrixMainForm::FocusFirstInput(WizardPage* page) {
    QWidget* input = page->FirstInput();
    (input ? input : page)->setFocus(Qt::OtherFocusReason);
}

// Runs a build from start to end within this call. The checks of CanEnterStep must have passed.
// The build changes pages itself through buildView_, and what is left here is to prepare the
// project, restore it and tidy up the buttons.
void TVeltrixMainForm::RunBuild() {
    // Remembers where Previous leads after the build. Started from Packages (3) it returns there;
    // started from Setup Information (6) it falls back to Main Information, since a step past 4 is
    // no place to return to.
    FReturnStep = StepNumber(FCurrentStep) <= 4 ? FCurrentStep : TWizardStep::MainInformation;
    btnBack->setEnabled(false);
    btnNext->setEnabled(false);
    progress_->Begin(IdleStatusLine(), 100);
    // The project keeps the output folder as it was stored.
    const std::string storedOutputDir = project_.OutputDir;
    // The build gets a folder resolved against the project file's place. This is temporary: the
    // stored text is put back right after the build, or the next save would write the resolved
    // folder into the project.
    project_.OutputDir = OutputFolderBesideProject(project_.ProjectFile, storedOutputDir);
    BuildResult result;
    {
        // The options point at the gate's flag, so the gate has to outlive BuildSetup. The block
        // ends it as soon as the build has returned.
        TBuildStopGate gate(pgBuildSetup->btnStopBuild);
        BuildOptions options;
        options.stop = &gate.Flag();
        pgBuildSetup->SetBuilding(true);
        result = BuildSetup(project_, *buildView_, true, options);
        pgBuildSetup->SetBuilding(false);
    }
    project_.OutputDir = storedOutputDir;
    progress_->End();
    // A stopped build has gone to neither the summary nor the failure step, so it gets its own
    // state. In the other cases the page has usually been changed by buildView_; if Build Setup is
    // still showing, the check below returns to FCurrentStep.
    if (result == BuildResult::Stopped) {
        ShowStopped();
        return;
    }
    // A build that failed went to step 0; the buttons follow the step shown.
    if (ntbWizard->currentWidget() == pgBuildSetup)
        ShowStep(FCurrentStep);
}

// The Build Setup page stays, saying what was kept. Previous goes back to
// where the build was started; no bar item is selected, so choosing Build
// Setup again builds again.
void TVeltrixMainForm::ShowStopped() {
    // Makes btnBackClick use FReturnStep. FCurrentStep is left alone, so it still names the step
    // before the build and counting back from it would go one step too far.
    buildStopped_ = true;
    ntbWizard->setCurrentWidget(pgBuildSetup);
    barManager->SetGroup(1);
    btnBack->setEnabled(true);
    btnNext->setEnabled(false);
    btnBack->setFocus(Qt::OtherFocusReason);
}

// The common way for menus and buttons to change step. A refused page stops everything before the
// project is touched. Storing comes before loading, so that going to the step already shown
// reloads what was just typed and not the older values.
void TVeltrixMainForm::NavigateTo(TWizardStep step, bool load) {
    if (!ValidateStep(FCurrentStep))
        return;
    StoreStep(FCurrentStep);
    if (load)
        LoadStep(step);
    GoToStep(step, true);
}

// The same sequence as NavigateTo for a click on the bar, except that CanEnterStep is called here,
// because the bar then continues with GoToStep's second pass. False means the step must not
// change.
bool TVeltrixMainForm::barManagerChanging(int group, int item) {
    const TWizardStep target = StepOf(group * 4 + item);
    if (!ValidateStep(FCurrentStep))
        return false;
    StoreStep(FCurrentStep);
    // For Build Setup this runs the whole check before the build, and it may already have gone to
    // the page where something has to be filled in.
    if (!CanEnterStep(target))
        return false;
    LoadStep(target);
    return true;
}

// Next is enabled on steps 0 to 4, so the sum stays within 1 to 5. From Build Information it gives
// 5, which starts the build and has no page to load.
void TVeltrixMainForm::btnNextClick() {
    NavigateTo(StepOf(StepNumber(FCurrentStep) + 1), FCurrentStep != TWizardStep::BuildInformation);
}

void TVeltrixMainForm::btnBackClick() {
    // After a stopped build the start of the build is the place to return to, and ShowStep clears
    // the state on arrival.
    if (buildStopped_) {
        NavigateTo(FReturnStep, true);
        return;
    }
    if (FCurrentStep == TWizardStep::SetupInformation) {
        // Plain counting would give 6 - 1 = 5 and start another build. The remembered step is used
        // once and then replaced by Build Information, so a later visit to the summary without a
        // new build leads back there. The copy is needed because the field is overwritten before
        // the move.
        const TWizardStep target = FReturnStep;
        FReturnStep = TWizardStep::BuildInformation;
        NavigateTo(target, true);
        return;
    }
    NavigateTo(StepOf(StepNumber(FCurrentStep) - 1), true);
}

// ---- project commands ----

void TVeltrixMainForm::StartInteractive(const std::string& path) {
    if (path.empty()) {
        NewProject(true, true);
        return;
    }
    // Shown and painted before loading, so that the progress and any message about the file appear
    // over a drawn window. No question about saving is needed, as nothing has been edited yet.
    show();
    repaint();
    OpenProject(path, false);
}

// Empties the project and all window state tied to the old one. OpenProject calls it with both
// arguments false, because it fills the page and sets the title itself after the file has been
// read.
void TVeltrixMainForm::NewProject(bool resetPage, bool setTitle) {
    ResetProject(project_);
    // An editor left open would otherwise show up for a dialog of the old project.
    FDialogEditorOpen = false;
    pgSetupMessages->ResetForNewProject();
    SetPackageCommands(false);
    if (resetPage) {
        LoadStep(TWizardStep::MainInformation);
        barManager->SetGroup(0);
        // The bar may already stand on item 0 while another page is showing, for example the
        // dialog editor or a stopped build. The extra conditions make sure that Main Information
        // appears in such cases as well.
        if (barManager->SelectItem(0) || FCurrentStep != TWizardStep::MainInformation ||
            ntbWizard->currentWidget() != pgMainInfo)
            ShowStep(TWizardStep::MainInformation);
    }
    // Cleared after the page has been loaded, so nothing that happens during loading leaves a mark
    // on the new project.
    FModified = false;
    projectStamp_ = {};
    // Save is offered although nothing has been modified, so that an untitled project can be given
    // a file right away.
    SetSaveEnabled(true);
    if (setTitle)
        SetTitle(tr("[Untitled]"));
}

// Returns true when a project has been loaded. An empty path asks for a file; cancelling that
// dialog or the question about saving leaves the current project as it was.
bool TVeltrixMainForm::OpenProject(const std::string& askedPath, bool askSave) {
    if (askSave && !SaveProject(true, false))
        return false;
    std::string path = askedPath;
    if (path.empty()) {
        path = FileDialogs::OpenFile(this, tr("Open"), tr("Veltrix Project (*.vxp)"),
                                     project_.ProjectFile);
        if (path.empty())
            return false;
    }
    progress_->Begin(tr("Loading a Veltrix project...").toStdU16String(), 100);
    // The project is emptied before reading, so no value of the previous one can remain where the
    // file gives none. From here on the old project is gone, even if loading fails.
    NewProject(false, false);
    const LoadResult result = LoadProjectFile(project_, path, progress_.get());
    progress_->End();
    if (result == LoadResult::Ok) {
        // A build without the interactive window needs just the loaded project: page, title and
        // recent files are left alone.
        if (FBuildMode)
            return true;
        project_.ProjectFile = path;
        // Remembers the file's state at this moment; MayOverwriteProjectFile compares against it
        // before a later save.
        projectStamp_ = StampOf(path);
        mruRecentFiles.Add(path);
        UpdateRecentMenu();
        LoadStep(TWizardStep::MainInformation);
        barManager->SetGroup(0);
        if (barManager->SelectItem(0) || ntbWizard->currentWidget() != pgMainInfo)
            ShowStep(TWizardStep::MainInformation);
        FModified = false;
        SetSaveEnabled(false);
        SetTitle(QStringLiteral("[%1]").arg(QString::fromStdString(ExtractFileName(path))));
        return true;
    }
    ShowLoadFailure(messages_, result);
    // A failed load may have filled the project in part, so the interactive window starts over
    // with an untitled one.
    if (!FBuildMode)
        NewProject(true, true);
    return false;
}

// True means that the caller may go on: the project was saved or the user chose not to save it.
// False means cancelled, refused by validation, not allowed to overwrite, or failed to write, and
// the caller must keep the project. With saveAs a name is asked for even when the project has one.
bool TVeltrixMainForm::SaveProject(bool ask, bool saveAs) {
    if (ask) {
        const MsgAnswer answer =
            messages_.Show(tr("Do you want to save the modifications of current Veltrix's project?")
                               .toStdU16String(),
                           MsgIcon::Question, MsgButtons::YesNoCancel, MsgAnswer::Cancel);
        if (answer == MsgAnswer::Cancel)
            return false;
        if (answer == MsgAnswer::No)
            return true;
    }
    // The shown page may hold input that is not in the project yet, so it is checked and stored
    // before anything is written.
    if (!ValidateStep(FCurrentStep))
        return false;
    StoreStep(FCurrentStep);
    std::string target = project_.ProjectFile;
    // A project without a file, or a read-only one, can't be written to its own place, so plain
    // Save turns into Save As.
    if (target.empty() || project_.ProjectReadOnly || saveAs) {
        target = AskSaveTarget();
        if (target.empty())
            return false;
    }
    if (!MayOverwriteProjectFile(target))
        return false;
    progress_->Begin(tr("Saving your Veltrix project...").toStdU16String(), 100);
    const bool saved = SaveProjectFile(project_, target, progress_.get());
    progress_->End();
    if (!saved) {
        messages_.Show(tr("Veltrix could not save your project, please try to save it with another "
                          "file name.")
                           .toStdU16String(),
                       MsgIcon::Error);
        return false;
    }
    // The new name, stamp and title are taken over after a successful write. When writing fails,
    // the project keeps its former file name and stays marked as modified.
    project_.ProjectFile = target;
    projectStamp_ = StampOf(target);
    mruRecentFiles.Add(target);
    UpdateRecentMenu();
    FModified = false;
    SetSaveEnabled(false);
    SetTitle(QStringLiteral("[%1]").arg(QString::fromStdString(ExtractFileName(target))));
    return true;
}

// The Save dialog until the author settles on a name; empty when cancelled.
// The dialog appends ".vxp" itself before it asks about an existing file;
// a name that reaches us without an extension gets it here, and the author is
// asked again when that name exists, so no project is replaced unasked.
std::string TVeltrixMainForm::AskSaveTarget() {
    std::string initial = project_.ProjectFile;
    for (;;) {
        std::string target = FileDialogs::SaveFile(
            this, tr("Save As"), tr("Veltrix Project (*.vxp)"), initial, QStringLiteral("vxp"));
        // Covers both a cancelled dialog, where the name is empty, and a name with an extension,
        // for which the dialog has already asked about replacing.
        if (target.empty() || !std::filesystem::path(target).extension().empty())
            return target;
        // A typed "demo" becomes "demo.vxp" here. The dialog's own question was about "demo", so
        // the longer name needs a check of its own.
        target += ".vxp";
        std::error_code ec;
        if (!std::filesystem::exists(target, ec))
            return target;
        const std::u16string question = tr("\"%1\" already exists. Do you want to replace it?")
                                            .arg(QString::fromStdString(ExtractFileName(target)))
                                            .toStdU16String();
        if (messages_.Show(question, MsgIcon::Warning, MsgButtons::YesNo, MsgAnswer::No) ==
            MsgAnswer::Yes)
            return target;
        // After No the dialog opens again with the refused name filled in, ready to be changed.
        initial = target;
    }
}

// Asks before saving over the project's own file when it has changed on disk since it was opened
// or last saved. Any other target passes, since AskSaveTarget deals with existing files and the
// stamp describes the project's file alone.
bool TVeltrixMainForm::MayOverwriteProjectFile(const std::string& target) {
    if (project_.ProjectFile.empty() || target != project_.ProjectFile)
        return true;
    const QString name = QString::fromStdString(ExtractFileName(target));
    QString question;
    switch (ChangeSince(projectStamp_, target)) {
    case FileChange::None:
        return true;
    case FileChange::Modified:
        question = tr("The project file \"%1\" was changed by another window or another "
                      "program since you opened or last saved it. Do you want to overwrite it "
                      "with your project?");
        break;
    case FileChange::Replaced:
        question = tr("The project file \"%1\" was replaced by another file (saved by another "
                      "window or another program) since you opened or last saved it. Do you "
                      "want to overwrite it with your project?");
        break;
    case FileChange::Removed:
        question = tr("The project file \"%1\" was removed since you opened or last saved it. "
                      "Do you want to save your project there again?");
        break;
    }
    // No is the preselected answer, so confirming without reading does not overwrite the file.
    return messages_.Show(question.arg(name).toStdU16String(), MsgIcon::Question, MsgButtons::YesNo,
                          MsgAnswer::No) == MsgAnswer::Yes;
}

void TVeltrixMainForm::btnOpenClick() {
    // Passing FModified means that the question about saving comes up just when there are changes
    // to lose.
    OpenProject({}, FModified);
}

void TVeltrixMainForm::btnSaveClick() {
    SaveProject(false, false);
}

void TVeltrixMainForm::mnuSaveAsClick() {
    SaveProject(false, true);
}

void TVeltrixMainForm::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the window open after Cancel or a failed save. The Exit command
    // closes the window too and so comes through here.
    if (FModified && !SaveProject(true, false)) {
        event->ignore();
        return;
    }
    event->accept();
}

// ---- recent files ----

void TVeltrixMainForm::LoadRecentFiles() {
    QSettings settings(QStringLiteral("Orlin"), QStringLiteral("Veltrix"));
    mruRecentFiles.Load(settings);
    UpdateRecentMenu();
}

void TVeltrixMainForm::SaveRecentFiles() {
    if (FBuildMode)
        return;
    QSettings settings(QStringLiteral("Orlin"), QStringLiteral("Veltrix"));
    mruRecentFiles.Save(settings);
}

// Rebuilds the entries from the list instead of patching them, so it can be called after each
// change. Deleting an action also takes it out of the menu.
void TVeltrixMainForm::UpdateRecentMenu() {
    for (QAction* action : recentActions_)
        delete action;
    recentActions_.clear();
    // All entries go before the item following recentSeparator_, which keeps them in list order.
    // If nothing follows, the null pointer makes insertAction append at the end.
    QAction* before = nullptr;
    const auto actions = mnuFile->actions();
    const int at = static_cast<int>(actions.indexOf(recentSeparator_));
    if (at >= 0 && at + 1 < actions.size())
        before = actions[at + 1];
    int number = 1;
    for (const auto& path : mruRecentFiles.Entries()) {
        // An "&" in the path is shown, not taken as a mnemonic.
        QString shown = QString::fromStdString(path);
        shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // The number is the mnemonic: the first entry C:\R&D\a.vxp becomes "&1 C:\R&&D\a.vxp". The
        // path is filled in last, so a "%1" inside it is not taken for a placeholder.
        auto* action = new QAction(QStringLiteral("&%1 %2").arg(number).arg(shown), this);
        action->setObjectName(QStringLiteral("mruRecentFile%1").arg(number));
        // The lambda keeps its own copy of the path, because the list may change while the menu
        // entry exists.
        connect(action, &QAction::triggered, this, [this, path] { mruRecentFilesClick(path); });
        mnuFile->insertAction(before, action);
        recentActions_.push_back(action);
        ++number;
    }
}

void TVeltrixMainForm::mruRecentFilesClick(const std::string& path) {
    OpenProject(path, FModified);
}

// ---- help, palette ----

std::string TVeltrixMainForm::TutorialPath() {
    // Prefers a copy next to the program and otherwise points to the documentation folder given at
    // build time, relative to the program. Joining by "+" needs ProgramDir to end with a
    // separator. The second path is returned without checking that the file exists.
    const std::string beside = ProgramDir() + "Tutorial.pdf";
    std::error_code ec;
    if (std::filesystem::exists(beside, ec))
        return beside;
    return (std::filesystem::path(ProgramDir()) / VELTRIX_DOC_FROM_BIN / "Tutorial.pdf")
        .lexically_normal()
        .string();
}

// What the author sees is what the project holds: the shown page is stored
// first, as before a save.
void TVeltrixMainForm::mnuPreviewDeviceClick() {
    // Invalid input on the shown page stops the preview, as it would stop a save.
    if (!ValidateStep(FCurrentStep))
        return;
    StoreStep(FCurrentStep);
    preview_->Run();
}

void TVeltrixMainForm::mnuTutorialClick() {
    OpenInShell(TutorialPath());
}

void TVeltrixMainForm::mnuAboutClick() {
    TAboutVXForm about(this);
    about.exec();
}

bool TVeltrixMainForm::PickVariable(std::u16string& text) {
    // There is no palette in build mode. Here and when nothing is picked, the result is false and
    // the caller's text stays unchanged.
    if (!palette_)
        return false;
    QString variable;
    if (!PickVariableFrom(*palette_, QApplication::focusWidget(), variable))
        return false;
    text = variable.toStdU16String();
    return true;
}

} // namespace vx
