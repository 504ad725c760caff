#pragma once
// The program's command line and the unattended build: open the project,
// build it without a window, and tell by the exit status whether every setup
// package was written.

#include "builder/BuildSetup.h"
#include "project/Sinks.h"

#include <string>
#include <vector>

namespace vx {

// Exit statuses of the program.
inline constexpr int kExitBuilt = 0;
inline constexpr int kExitCannotOpen = 1;     // the project cannot be opened or is not one
inline constexpr int kExitNothingToBuild = 2; // no packages or no output directory
inline constexpr int kExitBuildFailed = 3;    // the build stopped at an error
inline constexpr int kExitBuildStopped = 4;   // options.stop was set (see RunStoppableBuild)

// The project path of an unattended build ("/build", "/BUILD" or "--build"
// followed by a non-empty path); empty when args ask for something else.
std::string UnattendedBuildPath(const std::vector<std::string>& args);

// Opens the project and builds it. The open-project messages and the
// nothing-to-build warning go to messages.
int RunUnattendedBuild(const std::string& projectPath, BuildProgress& progress,
                       UserMessages& messages, const BuildOptions& options = {});

// The console build: RunUnattendedBuild that SIGINT and SIGTERM stop at the
// next piece of work; it then exits with 130 or 143 (128 + the signal).
int RunStoppableBuild(const std::string& projectPath, BuildProgress& progress,
                      UserMessages& messages);

} // namespace vx
