// The main window driven as an author drives it: navigation bar clicks, menu
// commands, Previous/Next, open, save, the interactive build and the recent
// files. Message boxes and file dialogs are answered through their seams.

#include "builder/BuildProgress.h"
#include "project/ProjectFile.h"
#include "project/SystemFuncs.h"
#include "runtimes/EmbeddedRuntimeImages.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/ExampleProject.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/common/FileDialogs.h"
#include "ui/common/MessageBoxes.h"
#include "ui/shell/AboutVXForm.h"
#include "ui/shell/BuildSetupPage.h"
#include "ui/shell/NavigationBar.h"
#include "ui/shell/RecentFiles.h"
#include "ui/shell/VeltrixMain.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <filesystem>
#include <functional>
#include <memory>

namespace fs = std::filesystem;
using vx::MessageBoxes;
using vx::MsgAnswer;
using vx::TWizardStep;
namespace FileDialogs = vx::FileDialogs;

namespace {

QSettings Settings() {
    return QSettings(QStringLiteral("Orlin"), QStringLiteral("Veltrix"));
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
private:
    vx::ProjectState project;
    std::unique_ptr<vx::TVeltrixMainForm> form;

    QLineEdit* Edit(const char* name) { return form->findChild<QLineEdit*>(name); }
    QWidget* ShownPage() { return form->ntbWizard->currentWidget(); }
    void ClickBarItem(int group, int item) {
        QListWidget* list = form->barManager->GroupItems(group);
        const QRect rect = list->visualItemRect(list->item(item));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }
    void ExpectNoBoxesLeft() {
        QCOMPARE(MessageBoxes::QueuedAnswers(), std::size_t{0});
        QCOMPARE(FileDialogs::QueuedAnswers(), std::size_t{0});
    }
    std::u16string LastBox() { return vxtest::LastMessageBoxText(); }

private slots:
    void initTestCase() { vx::RegisterRuntimeImages(); }

    void init() {
        Settings().remove(QStringLiteral("Recent Files"));
        form = vxtest::OpenMainWindow(project);
        QVERIFY(form);
    }

    void cleanup() { vxtest::CloseMainWindow(form); }

    void newProjectStartsUntitledWithSaveEnabled() {
        QCOMPARE(form->windowTitle(), QStringLiteral("Veltrix - [Untitled]"));
        QVERIFY(form->mnuSave->isEnabled());
        QVERIFY(form->btnSave->isEnabled());
        QVERIFY(!form->Modified());
        QCOMPARE(ShownPage(), form->findChild<QWidget*>("MainInformationPage"));
        QCOMPARE(QApplication::focusWidget(), Edit("txtSoftwareName"));
        QVERIFY(!form->btnBack->isEnabled());
        QCOMPARE(form->barManager->Group(), 0);
        QCOMPARE(form->barManager->Item(), 0);
    }

    void modifiedMarkAndSaveFollowEditsAndSaves() {
        QTemporaryDir dir;
        const std::string path = (fs::path(dir.path().toStdString()) / "Named").string();
        FileDialogs::QueueFileName(path);
        form->mnuSave->trigger();
        // No extension: ".vxp" is appended.
        QVERIFY(fs::exists(path + ".vxp"));
        QVERIFY(!fs::exists(path));
        QCOMPARE(form->windowTitle(), QStringLiteral("Veltrix - [Named.vxp]"));
        QVERIFY(!form->mnuSave->isEnabled());
        // Filling the page from the project is no modification...
        form->LoadStep(TWizardStep::MainInformation);
        QVERIFY(!form->Modified());
        // ...typing is.
        QTest::keyClicks(Edit("txtSoftwareName"), "X");
        QVERIFY(form->Modified());
        QVERIFY(form->mnuSave->isEnabled());
        form->mnuSave->trigger(); // a titled project saves without a dialog
        QVERIFY(FileDialogs::Requests().size() == 1);
        QVERIFY(!form->Modified());
        QCOMPARE(form->RecentFiles().Entries(), std::vector<std::string>{path + ".vxp"});
    }

    // Two windows on one project: a save over a project file that another
    // window or program changed, replaced or removed since it was opened or
    // saved here asks first, naming what happened; No leaves the file alone.
    void saveAsksBeforeOverwritingAProjectFileChangedOnDisk() {
        QTemporaryDir dir;
        const std::string path = (fs::path(dir.path().toStdString()) / "p.vxp").string();
        vx::ProjectState other = vx::NewProjectState();
        other.SoftwareName = u"Other window";
        const struct {
            const char* what;
            std::function<void()> change;
            const char16_t* says;
        } cases[] = {
            {"modified in place",
             [&] {
                 // Written into the same file, as an editor that keeps it.
                 std::FILE* f = std::fopen(path.c_str(), "r+b");
                 std::fputs("kVX1", f);
                 std::fseek(f, 0, SEEK_END);
                 std::fputs("more", f);
                 std::fclose(f);
             },
             u"was changed by another window or another program"},
            {"replaced", [&] { QVERIFY(vx::SaveProjectFile(other, path)); },
             u"was replaced by another file"},
            {"removed", [&] { fs::remove(path); }, u"was removed since you opened"},
        };
        for (const auto& c : cases) {
            QVERIFY(vx::SaveProjectFile(vx::NewProjectState(), path));
            QVERIFY(form->OpenProject(path, false));
            c.change();
            const bool existed = fs::exists(path);
            const auto changed = existed ? vxtest::ReadBytes(path) : std::vector<std::uint8_t>{};
            QTest::keyClicks(Edit("txtSoftwareName"), "Mine");
            MessageBoxes::QueueAnswer(MsgAnswer::No);
            form->mnuSave->trigger();
            QVERIFY2(LastBox().find(c.says) != std::u16string::npos, c.what);
            QVERIFY(LastBox().find(u"\"p.vxp\"") != std::u16string::npos);
            QCOMPARE(fs::exists(path), existed);
            if (existed)
                QVERIFY(vxtest::ReadBytes(path) == changed);
            QVERIFY(form->Modified());
            // Yes writes the project; the next save asks nothing.
            MessageBoxes::QueueAnswer(MsgAnswer::Yes);
            form->mnuSave->trigger();
            QVERIFY(!form->Modified());
            vx::ProjectState back = vx::NewProjectState();
            QCOMPARE(vx::LoadProjectFile(back, path), vx::LoadResult::Ok);
            QVERIFY(back.SoftwareName.find(u"Mine") != std::u16string::npos);
            const std::size_t boxes = MessageBoxes::Recorded().size();
            QTest::keyClicks(Edit("txtSoftwareName"), "X");
            form->mnuSave->trigger();
            QCOMPARE(MessageBoxes::Recorded().size(), boxes);
            ExpectNoBoxesLeft();
        }
    }

    void groupHeaderClickSwitchesOnlyTheGroup() {
        QTest::mouseClick(form->barManager->GroupHeader(1), Qt::LeftButton);
        QCOMPARE(form->barManager->Group(), 1);
        QCOMPARE(form->barManager->Item(), -1);
        QCOMPARE(form->CurrentStep(), TWizardStep::MainInformation);
        QCOMPARE(ShownPage(), form->findChild<QWidget*>("MainInformationPage"));
        // The Main Information checks still run before Build Information.
        Edit("txtSoftwareName")->clear();
        const auto shown = MessageBoxes::Recorded().size();
        ClickBarItem(1, 0);
        QCOMPARE(MessageBoxes::Recorded().size(), shown + 1);
        QCOMPARE(form->CurrentStep(), TWizardStep::MainInformation);
        QCOMPARE(form->barManager->Item(), -1);
        Edit("txtSoftwareName")->setText("Fixed");
        ClickBarItem(1, 0);
        QCOMPARE(form->CurrentStep(), TWizardStep::BuildInformation);
        QCOMPARE(QApplication::focusWidget(), Edit("txtOutputDir"));
        QCOMPARE(project.SoftwareName, std::u16string(u"Fixed"));
    }

    void reselectingTheShownItemStoresAndReloadsWithoutSwitching() {
        Edit("txtSoftwareName")->setText("Typed");
        ClickBarItem(0, 0);
        QCOMPARE(project.SoftwareName, std::u16string(u"Typed"));
        QCOMPARE(form->CurrentStep(), TWizardStep::MainInformation);
        // The same through the menu item of the shown step.
        Edit("txtCompanyName")->setText("Menu typed");
        form->mnuMainInfo->trigger();
        QCOMPARE(project.CompanyName, std::u16string(u"Menu typed"));
        QCOMPARE(Edit("txtCompanyName")->text(), QStringLiteral("Menu typed"));
        QCOMPARE(ShownPage(), form->findChild<QWidget*>("MainInformationPage"));
    }

    void enteringAPageFocusesItsFirstInput() {
        form->mnuSetupMessages->trigger();
        QCOMPARE(form->CurrentStep(), TWizardStep::SetupMessages);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("tvMessages"));
        QVERIFY(form->btnBack->isEnabled());
        form->btnNext->click();
        QCOMPARE(form->CurrentStep(), TWizardStep::SetupDialogs);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("lvDialogs"));
        form->btnNext->click();
        QCOMPARE(form->CurrentStep(), TWizardStep::Packages);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("lvPackages"));
        QVERIFY(form->findChild<QWidget*>("btnShowProcessors")->isEnabled());
        QMenu* filter = form->findChild<QMenu*>("mnuProcessors");
        QVERIFY(filter->menuAction()->isEnabled());
        filter->actions().last()->trigger(); // "&X86", from the keyboard's menu
        QCOMPARE(form->findChild<QToolButton*>("btnShowProcessors")->text(), QStringLiteral("X86"));
        form->btnNext->click();
        QCOMPARE(form->CurrentStep(), TWizardStep::BuildInformation);
        QCOMPARE(form->btnNext->text(), QStringLiteral("B&uild"));
        QVERIFY(!form->findChild<QWidget*>("btnShowProcessors")->isEnabled());
    }

    void setupInformationBeforeABuildAsks() {
        MessageBoxes::QueueAnswer(MsgAnswer::No);
        form->mnuSetupInfo->trigger();
        QVERIFY(LastBox().find(u"first you need to build") != std::u16string::npos);
        QCOMPARE(form->CurrentStep(), TWizardStep::MainInformation);
        QCOMPARE(ShownPage(), form->findChild<QWidget*>("MainInformationPage"));
        // Yes builds; without packages the gate sends the author to them.
        MessageBoxes::QueueAnswer(MsgAnswer::Yes);
        MessageBoxes::QueueAnswer(MsgAnswer::Ok);
        form->mnuSetupInfo->trigger();
        QVERIFY(LastBox().find(u"at least one Windows CE package") != std::u16string::npos);
        QCOMPARE(form->CurrentStep(), TWizardStep::Packages);
        ExpectNoBoxesLeft();
    }

    void buildGateSendsToTheOutputFolder() {
        QTemporaryDir dir;
        QVERIFY(form->OpenProject(vxtest::CopyExample(dir), false));
        project.OutputDir.clear();
        form->mnuBuild->trigger();
        QVERIFY(LastBox().find(u"output directory") != std::u16string::npos);
        QCOMPARE(form->CurrentStep(), TWizardStep::BuildInformation);
        QCOMPARE(QApplication::focusWidget(), Edit("txtOutputDir"));
        QVERIFY(Edit("txtOutputDir")->text().isEmpty());
    }

    void missingPackageFilesStopTheBuild() {
        QTemporaryDir dir;
        const std::string vxp = vxtest::CopyExample(dir);
        QVERIFY(form->OpenProject(vxp, false));
        fs::remove(fs::path(vxp).parent_path() / "packages" / "HelloARM.cab");
        MessageBoxes::QueueAnswer(MsgAnswer::Ok);
        form->mnuBuild->trigger();
        QVERIFY(LastBox().find(u"HelloARM.cab") != std::u16string::npos);
        QCOMPARE(form->CurrentStep(), TWizardStep::MainInformation);
        QVERIFY(!project.SetupBuilt);
    }

    void buildEndsOnSetupInformationAndPreviousReturns() {
        QTemporaryDir dir;
        const std::string vxp = vxtest::CopyExample(dir);
        QVERIFY(form->OpenProject(vxp, false));
        QCOMPARE(form->windowTitle(), QStringLiteral("Veltrix - [Hello.vxp]"));
        form->mnuBuild->trigger();
        QVERIFY2(MessageBoxes::Recorded().empty(),
                 form->pgSetupInfo->txtSetupInfo->toPlainText().toUtf8());
        QCOMPARE(form->CurrentStep(), TWizardStep::SetupInformation);
        QVERIFY(project.SetupBuilt);
        QCOMPARE(form->barManager->Group(), 1);
        QCOMPARE(form->barManager->Item(), 2);
        const QString report = form->pgSetupInfo->txtSetupInfo->toPlainText();
        for (const char* exe : {"Hello Veltrix.ARM.exe", "Hello Veltrix.MIPS.exe"})
            QVERIFY2(fs::exists(fs::path(vxp).parent_path() / "output" / exe), exe);
        QCOMPARE(project.OutputDir, std::string("output")); // kept as stored
        QVERIFY(report.endsWith("The packages were built successfully."));
        for (auto step : vx::kBuildSteps)
            QCOMPARE(form->pgBuildSetup->Look(step), vx::TBuildSetupPage::RowLook::Done);
        QVERIFY(!form->pbProgress->isVisible());
        QVERIFY(form->menuBar()->isEnabled());
        QVERIFY(form->btnBack->isEnabled());
        QVERIFY(!form->btnNext->isEnabled());
        // Previous goes back to where the build started, then to step 4.
        form->btnBack->click();
        QCOMPARE(form->CurrentStep(), TWizardStep::MainInformation);
        form->mnuSetupInfo->trigger();
        QCOMPARE(form->CurrentStep(), TWizardStep::SetupInformation);
        form->btnBack->click();
        QCOMPARE(form->CurrentStep(), TWizardStep::BuildInformation);
        // A build started on Setup Information returns to step 0.
        form->mnuSetupInfo->trigger();
        form->mnuBuild->trigger();
        QCOMPARE(form->CurrentStep(), TWizardStep::SetupInformation);
        QCOMPARE(form->ReturnStep(), TWizardStep::MainInformation);
        form->btnBack->click();
        QCOMPARE(form->CurrentStep(), TWizardStep::MainInformation);
        ExpectNoBoxesLeft();
    }

    void readOnlyProjectIsSavedThroughTheDialog() {
        QTemporaryDir dir;
        const std::string vxp = vxtest::CopyExample(dir);
        QVERIFY(form->OpenProject(vxp, false));
        // As the reader marks a file the user may not write (root may write any).
        project.ProjectReadOnly = 1;
        FileDialogs::QueueFileName("");
        QVERIFY(!form->SaveProject(false, false)); // cancelled dialog
        const std::string copy = (fs::path(vxp).parent_path() / "Copy.vxp").string();
        FileDialogs::QueueFileName(copy);
        QVERIFY(form->SaveProject(false, false));
        QVERIFY(fs::exists(copy));
        // Still read-only in memory: the next save asks again.
        FileDialogs::QueueFileName(copy);
        QVERIFY(form->SaveProject(false, false));
        QCOMPARE(FileDialogs::Requests().size(), std::size_t{3});
        QCOMPARE(FileDialogs::Requests()[0].kind, FileDialogs::Kind::Save);
        // A new project clears it.
        form->NewProject(true, true);
        QVERIFY(!project.ProjectReadOnly);
    }

    void failedOpenLeavesAFreshUntitledProject() {
        QTemporaryDir dir;
        const std::string notProject = (fs::path(dir.path().toStdString()) / "x.vxp").string();
        std::FILE* f = std::fopen(notProject.c_str(), "wb");
        std::fputs("not a project", f);
        std::fclose(f);
        project.SoftwareName = u"Changed";
        QVERIFY(!form->OpenProject(notProject, false));
        QVERIFY(LastBox().find(u"invalid Veltrix project") != std::u16string::npos);
        QCOMPARE(form->windowTitle(), QStringLiteral("Veltrix - [Untitled]"));
        QCOMPARE(project.SoftwareName, vx::NewProjectState().SoftwareName);
        // "/build" alone is a project path that cannot be opened.
        form->StartInteractive("/build");
        QVERIFY(LastBox().find(u"could not open your project") != std::u16string::npos);
        QCOMPARE(form->windowTitle(), QStringLiteral("Veltrix - [Untitled]"));
    }

    void closeAsksOnlyWhenModified() {
        QTest::keyClicks(Edit("txtSoftwareName"), "Y");
        MessageBoxes::SetAnswerUnqueuedWithDefault(false);
        MessageBoxes::QueueAnswer(MsgAnswer::Cancel);
        QVERIFY(!form->close());
        QVERIFY(form->isVisible());
        QCOMPARE(MessageBoxes::Recorded().back().defaultButton, MsgAnswer::Cancel);
        MessageBoxes::QueueAnswer(MsgAnswer::No);
        QVERIFY(form->close());
        ExpectNoBoxesLeft();
    }

    void recentFilesStopAtTheFirstMissingNumber() {
        form.reset();
        {
            QSettings settings = Settings();
            settings.beginGroup("Recent Files");
            settings.setValue("Recent File 1", "/p/one.vxp");
            settings.setValue("Recent File 2", "/p/two.vxp");
            settings.setValue("Recent File 4", "/p/four.vxp");
        }
        form = std::make_unique<vx::TVeltrixMainForm>(project, false);
        QCOMPARE(form->RecentFiles().Entries(),
                 (std::vector<std::string>{"/p/one.vxp", "/p/two.vxp"}));
        form.reset(); // exit rewrites exactly the list
        QSettings settings = Settings();
        settings.beginGroup("Recent Files");
        QCOMPARE(settings.childKeys(), (QStringList{"Recent File 1", "Recent File 2"}));
    }

    void buildModeWritesNoRecentFiles() {
        form.reset();
        {
            vx::TVeltrixMainForm building(project, true);
            QCOMPARE(building.windowTitle(), QStringLiteral("Veltrix - Building Setup..."));
        }
        QSettings settings = Settings();
        settings.beginGroup("Recent Files");
        QVERIFY(settings.childKeys().isEmpty());
    }

    void tutorialAndHomePageOpenInTheShell() {
        std::vector<std::string> opened;
        vx::SetOpenInShellHook([&](const std::string& target) { opened.push_back(target); });
        form->mnuTutorial->trigger();
        vx::TAboutVXForm about(form.get());
        QTest::mouseClick(about.lblLink, Qt::LeftButton);
        vx::SetOpenInShellHook({});
        QCOMPARE(opened.size(), std::size_t{2});
        QCOMPARE(opened[0], vx::TVeltrixMainForm::TutorialPath());
        QVERIFY(QString::fromStdString(opened[0]).endsWith("/Tutorial.pdf"));
        QCOMPARE(QString::fromStdString(opened[1]), vx::TAboutVXForm::HomePage());
    }

    void recentListRules() {
        vx::TRecentFiles list;
        for (const char* p : {"/a", "/b", "/c", "/d", "/e", "/f"})
            list.Add(p);
        list.Add("/f"); // already first: unchanged
        QCOMPARE(list.Entries(), (std::vector<std::string>{"/f", "/e", "/d", "/c", "/b", "/a"}));
        list.Add("/c"); // moves to the top
        QCOMPARE(list.Entries().front(), std::string("/c"));
        QCOMPARE(list.Entries().size(), std::size_t{6});
        list.Add("/g"); // a seventh drops the oldest
        QCOMPARE(list.Entries(), (std::vector<std::string>{"/g", "/c", "/f", "/e", "/d", "/b"}));
        list.Add("C:\\P\\X.VXP");
        list.Add("c:\\P\\X.VXP"); // the drive letter's case does not count
        QCOMPARE(list.Entries().size(), std::size_t{6});
        QCOMPARE(list.Entries()[1], std::string("/g"));
    }
};

int main(int argc, char** argv) {
    // The settings of this run stay in a folder of its own; the current
    // folder is not the project's.
    QTemporaryDir config;
    QDir::setCurrent(config.path());
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QApplication app(argc, argv);
    vx::SetPaintMessagesHook(
        [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    MainWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "MainWindowTest.moc"
