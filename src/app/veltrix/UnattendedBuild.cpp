#include "app/veltrix/UnattendedBuild.h"

#include "project/CodePage.h"
#include "project/PathFuncs.h"
#include "project/ProjectFile.h"
#include "project/VeltrixData.h"

namespace vx {
namespace {

bool IsBuildSwitch(const std::string& arg) {
    return EqualsAsciiNoCase(arg, "/build") || EqualsAsciiNoCase(arg, "--build");
}

} // namespace

std::string UnattendedBuildPath(const std::vector<std::string>& args) {
    if (args.size() >= 2 && IsBuildSwitch(args[0]))
        return args[1];
    return {};
}

int RunUnattendedBuild(const std::string& projectPath, BuildProgress& progress,
                       UserMessages& messages, const BuildOptions& options) {
    ProjectState project = NewProjectState();
    if (const LoadResult result = LoadProjectFile(project, projectPath); result != LoadResult::Ok) {
        ShowLoadFailure(messages, result);
        return kExitCannotOpen;
    }
    project.ProjectFile = projectPath;
    // Only the presence of packages and an output directory is checked here;
    // a vanished package file surfaces as the build's own error.
    if (project.Packages.empty() || project.OutputDir.empty()) {
        messages.Show(u"Veltrix cannot build your setup packages. Open it and try to build to "
                      u"know the problem of your project.",
                      MsgIcon::Warning);
        return kExitNothingToBuild;
    }
    project.OutputDir = OutputFolderBesideProject(projectPath, project.OutputDir);
    progress.ShowBuildPage();
    return BuildSetup(project, progress, false, options) == BuildResult::Ok ? kExitBuilt
                                                                            : kExitBuildFailed;
}

} // namespace vx
