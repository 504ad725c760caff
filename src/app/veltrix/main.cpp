// veltrix: the authoring program. With "/build PROJECT.vxp" (also "/BUILD"
// and "--build") it builds the project's setup packages without a window and
// without a display; otherwise it opens the program window: a new project, or
// the project named by the first argument.

#include "app/veltrix/ConsoleBuildProgress.h"
#include "app/veltrix/UnattendedBuild.h"
#include "app/veltrix/VeltrixOptions.h"
#include "project/ConsoleMessages.h"
#include "project/SystemFuncs.h"
#include "runtimes/EmbeddedRuntimeImages.h"
#include "ui/shell/VeltrixMain.h"

#include <QApplication>
#include <QDesktopServices>
#include <QUrl>

#include <cstdio>
#include <unistd.h>

namespace {

int RunConsoleBuild(const std::string& project, vx::ProgressDetail detail) {
    vx::ConsoleMessages messages;
    vx::ConsoleBuildProgress progress(stdout, stderr, messages,
                                      {detail, isatty(STDERR_FILENO) != 0});
    return vx::RunUnattendedBuild(project, progress, messages);
}

int RunWindow(int argc, char** argv, const std::vector<std::string>& args) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Orlin"));
    QApplication::setApplicationName(QStringLiteral("Veltrix"));
    // Long operations repaint the window but take no input until they end.
    vx::SetPaintMessagesHook(
        [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    vx::SetOpenInShellHook([](const std::string& target) {
        const QString text = QString::fromStdString(target);
        QDesktopServices::openUrl(text.startsWith('/') ? QUrl::fromLocalFile(text) : QUrl(text));
    });
    vx::ProjectState project = vx::NewProjectState();
    vx::TVeltrixMainForm form(project, false);
    form.show();
    // "/build" without a project is taken as a project path, like any other
    // first argument: opening it fails with its message and a new project starts.
    form.StartInteractive(args.empty() ? std::string() : args.front());
    return app.exec();
}

} // namespace

static int ProgramMain(int argc, char** argv) {
    vx::ProgressDetail detail = vx::ProgressDetail::Normal;
    if (const auto done = vx::TakeVeltrixOptions(argc, argv, detail))
        return *done;
    const std::vector<std::string> args(argv + 1, argv + argc);
    vx::RegisterRuntimeImages();
    const std::string project = vx::UnattendedBuildPath(args);
    if (!project.empty())
        return RunConsoleBuild(project, detail);
    return RunWindow(argc, argv, args);
}

int main(int argc, char** argv) {
    return vx::RunProgramMain("veltrix", [&] { return ProgramMain(argc, argv); });
}
