// Snapshots of the main window on every page, in both bar groups, with the
// build's step rows in their three looks, and of the About and Files not
// found dialogs and the menus. They are to be looked at, not compared.

#include "builder/BuildProgress.h"
#include "project/SystemFuncs.h"
#include "runtimes/EmbeddedRuntimeImages.h"
#include "tests/ui/ExampleProject.h"
#include "tests/ui/WindowSnapshot.h"
#include "ui/common/MessageBoxes.h"
#include "ui/packages/PackagesPage.h"
#include "ui/shell/AboutVXForm.h"
#include "ui/shell/BuildSetupPage.h"
#include "ui/shell/FilesNotFoundErrorForm.h"
#include "ui/shell/NavigationBar.h"
#include "ui/shell/VeltrixMain.h"
#include "ui/texts/DialogEditorPage.h"
#include "ui/texts/SetupDialogsPage.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <filesystem>

namespace fs = std::filesystem;
using vx::TWizardStep;

class ShellSnapshotsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        vx::RegisterRuntimeImages();
        vx::MessageBoxes::SetAnswerUnqueuedWithDefault(true);
    }

    void everyPageOfTheMainWindow() {
        QTemporaryDir dir;
        const std::string vxp = vxtest::CopyExample(dir);
        vx::ProjectState project = vx::NewProjectState();
        vx::TVeltrixMainForm form(project, false);
        form.show();
        form.StartInteractive(vxp);
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const std::pair<TWizardStep, const char*> pages[] = {
            {TWizardStep::MainInformation, "main-window-1-main-information"},
            {TWizardStep::SetupMessages, "main-window-2-setup-messages"},
            {TWizardStep::SetupDialogs, "main-window-3-setup-dialogs"},
            {TWizardStep::Packages, "main-window-5-windows-ce-packages"},
            {TWizardStep::BuildInformation, "main-window-6-build-information"},
        };
        for (const auto& [step, name] : pages) {
            form.NavigateTo(step, true);
            QCOMPARE(form.CurrentStep(), step);
            vxtest::SaveWindowSnapshot(&form, name);
        }
        // The tutorial's picture of the packages page, with the example's own packages.
        form.NavigateTo(TWizardStep::Packages, true);
        QCOMPARE(form.pgPackages->lvPackages->topLevelItemCount(), 3);
        vxtest::SaveWindowSnapshot(form.pgPackages, "example-page-packages");
        form.NavigateTo(TWizardStep::SetupDialogs, true);
        emit form.pgSetupDialogs->EditDialog(vx::kPageWelcome, "Welcome dialog");
        QCOMPARE(form.ntbWizard->currentWidget(), form.pgDialogEditor);
        vxtest::SaveWindowSnapshot(&form, "main-window-4-dialog-editor");
        form.mnuBuild->trigger();
        QCOMPARE(form.CurrentStep(), TWizardStep::SetupInformation);
        vxtest::SaveWindowSnapshot(&form, "main-window-8-setup-information");
        vxtest::SaveWindowSnapshot(form.pgSetupInfo, "example-page-setup-information");
        // The build page as it looks in the middle of a build.
        form.ntbWizard->setCurrentWidget(form.pgBuildSetup);
        using Look = vx::TBuildSetupPage::RowLook;
        form.pgBuildSetup->SetRow(vx::TBuildStep::SavingMessages, Look::Running);
        form.pgBuildSetup->SetRow(vx::TBuildStep::Compressing, Look::Waiting);
        form.pgBuildSetup->SetRow(vx::TBuildStep::Closing, Look::Waiting);
        vxtest::SaveWindowSnapshot(&form, "main-window-7-build-setup");
        form.NavigateTo(TWizardStep::MainInformation, true);

        // The project manager hidden, and its other group.
        form.mnuProjectManager->trigger();
        vxtest::SaveWindowSnapshot(&form, "main-window-without-project-manager");
        form.mnuProjectManager->trigger();
        form.barManager->SetGroup(1);
        vxtest::SaveWindowSnapshot(&form, "main-window-build-group");

        // Every menu of the menu bar.
        for (QMenu* menu :
             form.menuBar()->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (menu->objectName().isEmpty())
                continue; // the bar's own overflow menu
            menu->popup(form.mapToGlobal(QPoint(0, 0)));
            vxtest::SaveWindowSnapshot(menu, "menu-" + menu->objectName());
            menu->hide();
        }
    }

    void dialogs() {
        vx::TAboutVXForm about(nullptr);
        vxtest::SaveWindowSnapshot(&about, "about-box");
        vx::TFilesNotFoundErrorForm missing(
            {"/home/author/packages/alpha.cab", "/home/author/packages/Beta.cab"}, nullptr);
        vxtest::SaveWindowSnapshot(&missing, "files-not-found");
    }
};

int main(int argc, char** argv) {
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QApplication app(argc, argv);
    vx::SetPaintMessagesHook(
        [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    ShellSnapshotsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ShellSnapshotsTest.moc"
