#pragma once
// Every page, menu and dialog of the window, shown one after the other with
// the example project loaded, for tests that look at all of them (the
// language of the captions, the accessible names). The visit gets each
// screen's name and its top widget while it is shown.

#include "runtimes/EmbeddedRuntimeImages.h"
#include "tests/ui/ExampleProject.h"
#include "ui/common/MessageBoxes.h"
#include "ui/information/IconErrorForm.h"
#include "ui/information/OpenPictureForm.h"
#include "ui/information/SelectFolder.h"
#include "ui/packages/InvalidPackageErrorForm.h"
#include "ui/packages/PackagesEditor.h"
#include "ui/packages/ProcessorErrorForm.h"
#include "ui/shell/AboutVXForm.h"
#include "ui/shell/BuildSetupPage.h"
#include "ui/shell/FilesNotFoundErrorForm.h"
#include "ui/shell/NavigationBar.h"
#include "ui/shell/VeltrixMain.h"
#include "ui/texts/DialogEditorForm.h"
#include "ui/texts/FloatingWindow.h"
#include "ui/texts/SetupDialogsPage.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

#include <filesystem>
#include <functional>

namespace vxtest {

using ScreenVisit = std::function<void(const QString& name, QWidget* screen)>;

inline void ShowAndVisit(QWidget* screen, const QString& name, const ScreenVisit& visit) {
    if (!screen->isVisible())
        screen->show();
    QCoreApplication::processEvents();
    visit(name, screen);
}

// The menus of the menu bar and their submenus, each popped up.
inline void VisitMenus(QMenu* menu, const ScreenVisit& visit) {
    menu->popup(QPoint(0, 0));
    QCoreApplication::processEvents();
    visit(QStringLiteral("menu ") + menu->objectName(), menu);
    for (QAction* action : menu->actions())
        if (action->menu())
            VisitMenus(action->menu(), visit);
    menu->hide();
}

inline void VisitMainWindow(const ScreenVisit& visit) {
    namespace fs = std::filesystem;
    using vx::TWizardStep;
    QTemporaryDir dir;
    const std::string vxp = CopyExample(dir);
    vx::ProjectState project = vx::NewProjectState();
    vx::TVeltrixMainForm form(project, false);
    form.show();
    form.StartInteractive(vxp);
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const std::pair<TWizardStep, const char*> pages[] = {
        {TWizardStep::MainInformation, "main information"},
        {TWizardStep::SetupMessages, "setup messages"},
        {TWizardStep::SetupDialogs, "setup dialogs"},
        {TWizardStep::Packages, "packages"},
        {TWizardStep::BuildInformation, "build information"},
    };
    for (const auto& [step, name] : pages) {
        form.NavigateTo(step, true);
        ShowAndVisit(&form, QString::fromLatin1(name), visit);
    }
    form.NavigateTo(TWizardStep::SetupDialogs, true);
    emit form.pgSetupDialogs->EditDialog(
        vx::kPageLicence, QCoreApplication::translate("CoreTexts", "End-user license agreement "
                                                                   "dialog"));
    ShowAndVisit(&form, QStringLiteral("dialog editor"), visit);
    form.mnuBuild->trigger();
    ShowAndVisit(&form, QStringLiteral("setup information"), visit);
    form.ntbWizard->setCurrentWidget(form.pgBuildSetup);
    ShowAndVisit(&form, QStringLiteral("build setup"), visit);
    form.NavigateTo(TWizardStep::MainInformation, true);
    form.barManager->SetGroup(1);
    ShowAndVisit(&form, QStringLiteral("build group of the bar"), visit);
    for (QMenu* menu : form.menuBar()->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly))
        if (!menu->objectName().isEmpty())
            VisitMenus(menu, visit);
}

inline void VisitDialogs(const ScreenVisit& visit) {
    vx::ProjectState project = vx::NewProjectState();
    {
        vx::TAboutVXForm about(nullptr);
        ShowAndVisit(&about, QStringLiteral("about box"), visit);
    }
    {
        vx::TFilesNotFoundErrorForm missing({"/home/author/packages/alpha.cab"}, nullptr);
        ShowAndVisit(&missing, QStringLiteral("files not found"), visit);
    }
    {
        vx::TIconErrorForm form(nullptr);
        ShowAndVisit(&form, QStringLiteral("incompatible icon"), visit);
    }
    {
        vx::TInvalidPackageErrorForm invalid(nullptr);
        invalid.SetFileName(QStringLiteral("/home/author/broken.cab"));
        ShowAndVisit(&invalid, QStringLiteral("invalid package"), visit);
        vx::TProcessorErrorForm unsupported(nullptr);
        unsupported.SetFileName(QStringLiteral("/home/author/other.cab"));
        ShowAndVisit(&unsupported, QStringLiteral("processor not supported"), visit);
    }
    {
        vx::MessageBoxes boxes(nullptr);
        vx::TPackagesEditorForm form(nullptr, boxes);
        form.SetDefaults(u"Hello for ARM", vx::ppARM);
        form.SetLayout(false);
        ShowAndVisit(&form, QStringLiteral("package properties"), visit);
        form.hide();
        form.SetLayout(true);
        ShowAndVisit(&form, QStringLiteral("packages' properties"), visit);
    }
    {
        vx::TSelectFolderForm form(nullptr);
        ShowAndVisit(&form, QStringLiteral("select folder"), visit);
    }
    {
        QWidget owner;
        auto* editor = new vx::TDialogEditorForm(project, &owner);
        auto* preview = new QTextEdit(&owner);
        auto* label = new QLabel(&owner);
        editor->SetPreviewEdit(preview);
        editor->SetTargetLabel(label);
        editor->LoadCaption(vx::kMsgWelcomeBody);
        ShowAndVisit(editor, QStringLiteral("caption editor"), visit);
        editor->hide();
        vx::TFloatingVariables* palette = vx::CreateVariablesPalette(&owner);
        ShowAndVisit(palette, QStringLiteral("variables palette"), visit);
        palette->hide();
    }
    {
        vx::TOpenPictureForm dialog(
            nullptr, QCoreApplication::translate("vx::TMainInfoPage", "Select Icon"),
            QCoreApplication::translate("vx::TMainInfoPage", "Icon Files (*.ico)"));
        ShowAndVisit(&dialog, QStringLiteral("open picture"), visit);
    }
}

// The main window's screens, then the dialogs.
inline void VisitEveryScreen(const ScreenVisit& visit) {
    vx::MessageBoxes::ResetSeam();
    vx::MessageBoxes::SetAnswerUnqueuedWithDefault(true);
    VisitMainWindow(visit);
    VisitDialogs(visit);
    vx::MessageBoxes::ResetSeam();
}

} // namespace vxtest
