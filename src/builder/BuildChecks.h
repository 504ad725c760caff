#pragma once
// Checks before a build, and the queries on the package list that the
// packages page and the build share.

#include "builder/BuildProgress.h"
#include "project/Sinks.h"
#include "project/VeltrixData.h"

#include <functional>
#include <string>

namespace vx {

// True when some package's FileName equals path. POSIX paths compare
// exactly (the file system tells letter case apart); drive and server paths
// of a Windows project compare without regard to ASCII letter case.
bool IsPackageInProject(const ProjectState& project, const std::string& path);

// True when some package's Processor equals code exactly (0 matches only
// "All" packages).
bool HasPackagesFor(const ProjectState& project, TPackageProcessor code);

// Reads the name and processor of the package's file into DetectedName and
// DetectedProcessor, and marks it identified. A file that is no package gets
// its file name and ppInvalid, and false.
bool IdentifyPackageFile(TPACKAGEFILE& package);

// Identifies the package again when forced or not yet identified, then
// adopts the detected processor unless the author fixed it. True when
// Processor changed.
bool RefreshPackage(TPACKAGEFILE& package, bool force);

// What CheckBuildSettings found; the values are its result codes.
enum class SettingsResult : int {
    Ok = 0,          // packages and an output directory are present
    NoOutputDir = 1, // no output directory
    NoPackages = 2,  // no package (looked at first)
};

// The warning the user is shown for a missing setting; empty for Ok.
const char16_t* SettingsResultText(SettingsResult result);

// The first missing setting, or Ok. Shows its warning through messages when
// one is given.
SettingsResult CheckBuildSettings(const ProjectState& project, UserMessages* messages);

// The packages whose file no longer exists, sorted alphabetically without
// regard to letter case.
std::vector<std::string> MissingPackageFiles(const ProjectState& project,
                                             ProgressSink* progress = nullptr);

// Shows the "Files not found" list (sorted) to the author.
using ShowFilesNotFound = std::function<void(const std::vector<std::string>& missing)>;

// True when at least one package file is missing; the "Files not found"
// list has then been shown, by showMissing when given, else through messages.
bool CheckPackageFiles(const ProjectState& project, UserMessages* messages,
                       ProgressSink* progress = nullptr, StatusSink* status = nullptr,
                       const ShowFilesNotFound& showMissing = {});

// What the gate before the Build Setup step found. The settings' message or
// the "Files not found" list has been shown for each but Ready.
enum class BuildGate {
    Ready,
    NoOutputDir, // the window goes to the Build Information step
    NoPackages,  // the window goes to the Packages step
    FilesMissing,
};

// The gate before the Build Setup step: the settings, then the package files
// (the list of missing ones shown by showMissing when given, else through
// messages).
BuildGate CheckBeforeBuild(const ProjectState& project, UserMessages* messages,
                           ProgressSink* progress = nullptr, StatusSink* status = nullptr,
                           const ShowFilesNotFound& showMissing = {});

// The status text shown when no operation runs.
inline constexpr char16_t kIdleStatusText[] = u"Veltrix";

} // namespace vx
