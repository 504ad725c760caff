#include "builder/BuildChecks.h"

#include "packages/PackageIdentification.h"
#include "project/CodePage.h"
#include "project/PathFuncs.h"
#include "project/SystemFuncs.h"

#include <algorithm>
#include <filesystem>

namespace vx {
namespace {

// A path of a Windows project: a drive ("X:") or a server ("\\server").
bool IsWindowsPath(const std::string& path) {
    return (path.size() >= 2 && path[1] == ':') || path.rfind("\\\\", 0) == 0;
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

char FoldAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Alphabetical order without regard to ASCII letter case; paths that differ
// only in case keep a fixed order among themselves.
bool LessIgnoringCase(const std::string& a, const std::string& b) {
    const bool less =
        std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                     [](char x, char y) { return FoldAscii(x) < FoldAscii(y); });
    if (less || !EqualsAsciiNoCase(a, b))
        return less;
    return a < b;
}

} // namespace

bool IsPackageInProject(const ProjectState& project, const std::string& path) {
    return std::any_of(project.Packages.begin(), project.Packages.end(), [&](const auto& p) {
        if (IsWindowsPath(path) && IsWindowsPath(p->FileName))
            return EqualsAsciiNoCase(p->FileName, path);
        return p->FileName == path;
    });
}

bool HasPackagesFor(const ProjectState& project, TPackageProcessor code) {
    return std::any_of(project.Packages.begin(), project.Packages.end(),
                       [&](const auto& p) { return p->Processor == code; });
}

bool IdentifyPackageFile(TPACKAGEFILE& package) {
    std::u16string name;
    TPackageProcessor processor = ppInvalid;
    const bool identified = IdentifyPackage(package.FileName, name, processor);
    package.DetectedName = identified ? name : Utf8ToWide(ExtractFileName(package.FileName));
    package.DetectedProcessor = identified ? processor : ppInvalid;
    package.Identified = 1;
    return identified;
}

bool RefreshPackage(TPACKAGEFILE& package, bool force) {
    if (force || package.Identified == 0)
        IdentifyPackageFile(package);
    if (package.ManualProcessor != 0)
        return false;
    if (package.DetectedProcessor != ppInvalid && package.DetectedProcessor != package.Processor) {
        package.Processor = package.DetectedProcessor;
        return true;
    }
    return false;
}

const char16_t* SettingsResultText(SettingsResult result) {
    switch (result) {
    case SettingsResult::Ok:
        break;
    case SettingsResult::NoOutputDir:
        return u"You need to select an output directory to build the setup packages.";
    case SettingsResult::NoPackages:
        return u"You need to include at least one Windows CE package in your project to "
               u"generate the setup packages.";
    }
    return u"";
}

SettingsResult CheckBuildSettings(const ProjectState& project, UserMessages* messages) {
    const SettingsResult result = project.Packages.empty()    ? SettingsResult::NoPackages
                                  : project.OutputDir.empty() ? SettingsResult::NoOutputDir
                                                              : SettingsResult::Ok;
    if (result != SettingsResult::Ok && messages)
        messages->Show(SettingsResultText(result), MsgIcon::Warning);
    return result;
}

std::vector<std::string> MissingPackageFiles(const ProjectState& project, ProgressSink* progress) {
    std::vector<std::string> missing;
    if (progress) {
        progress->SetMax(static_cast<std::uint32_t>(project.Packages.size()));
        progress->SetPosition(0);
    }
    std::uint32_t looked = 0;
    for (const auto& p : project.Packages) {
        if (!FileExists(p->FileName))
            missing.push_back(p->FileName);
        SetProgress(progress, ++looked);
    }
    std::sort(missing.begin(), missing.end(), LessIgnoringCase);
    return missing;
}

bool CheckPackageFiles(const ProjectState& project, UserMessages* messages, ProgressSink* progress,
                       StatusSink* status, const ShowFilesNotFound& showMissing) {
    if (status)
        status->SetStatus(u"Checking included packages...");
    ProcessPaintMessages();
    const auto missing = MissingPackageFiles(project, progress);
    if (status)
        status->SetStatus(kIdleStatusText);
    if (missing.empty())
        return false;
    if (showMissing) {
        showMissing(missing);
        return true;
    }
    // The "Files not found" window: its texts and list in one message.
    std::u16string text = u"You have included in your project files that do not exist any more. "
                          u"Veltrix cannot continue building your project.\n\nFiles not found";
    for (const auto& path : missing)
        text += u"\n" + Utf8ToWide(path);
    if (messages)
        messages->Show(text, MsgIcon::Error);
    return true;
}

BuildGate CheckBeforeBuild(const ProjectState& project, UserMessages* messages,
                           ProgressSink* progress, StatusSink* status,
                           const ShowFilesNotFound& showMissing) {
    switch (CheckBuildSettings(project, messages)) {
    case SettingsResult::NoOutputDir:
        return BuildGate::NoOutputDir;
    case SettingsResult::NoPackages:
        return BuildGate::NoPackages;
    case SettingsResult::Ok:
        break;
    }
    return CheckPackageFiles(project, messages, progress, status, showMissing)
               ? BuildGate::FilesMissing
               : BuildGate::Ready;
}

} // namespace vx
