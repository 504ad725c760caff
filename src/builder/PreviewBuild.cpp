#include "builder/PreviewBuild.h"

#include "project/SystemFuncs.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdlib.h>

namespace vx {
namespace {

// Everything a build reads, with the packages' records copied, so that the
// build's refresh of them and its SetupBuilt leave the author's project alone.
ProjectState CopyForBuild(const ProjectState& project, const std::string& outputDir) {
    ProjectState copy;
    copy.SoftwareName = project.SoftwareName;
    copy.CompanyName = project.CompanyName;
    copy.InstallDir = project.InstallDir;
    copy.IconFile = project.IconFile;
    copy.OutputDir = outputDir;
    copy.UseDefaultLocation = project.UseDefaultLocation;
    copy.AllowLinks = project.AllowLinks;
    copy.AutoRun = project.AutoRun;
    copy.IncludedDialogs = project.IncludedDialogs;
    copy.Platform = project.Platform;
    for (const auto& package : project.Packages)
        copy.Packages.push_back(std::make_unique<TPACKAGEFILE>(*package));
    copy.Messages = project.Messages;
    copy.DefaultTexts = project.DefaultTexts;
    copy.ProjectFile = project.ProjectFile;
    return copy;
}

} // namespace

TPackageProcessor DefaultPreviewProcessor(const ProjectState& project) {
    const std::vector<TPackageProcessor> planned = PlannedProcessors(project);
    return planned.empty() ? ppInvalid : planned.front();
}

BuildResult BuildPreviewPackage(const ProjectState& project, TPackageProcessor processor,
                                const std::string& folder, BuildProgress& progress,
                                std::string& setupPackage) {
    ProjectState copy = CopyForBuild(project, folder);
    BuildOptions options;
    options.onlyProcessor = processor;
    const BuildResult result = BuildSetup(copy, progress, false, options);
    setupPackage = result == BuildResult::Ok ? SetupPackagePath(copy, processor) : std::string();
    return result;
}

bool MakePreviewFolders(PreviewFolders& folders) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/veltrix-preview-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        return false;
    folders = {pattern, pattern + "/setup", pattern + "/device"};
    std::error_code ec;
    return std::filesystem::create_directory(folders.setup, ec) &&
           std::filesystem::create_directory(folders.device, ec);
}

std::string DeviceEmulatorPath() {
    return ProgramDir() + "veltrix-device";
}

std::vector<std::string> PreviewDeviceArguments(const std::string& setupPackage,
                                                const std::string& deviceFolder) {
    return {"run", setupPackage, "--device", deviceFolder, "--gui"};
}

} // namespace vx
