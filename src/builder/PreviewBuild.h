#pragma once
// Preview on the device: the setup package of one processor, built from a
// copy of the project into a folder of its own, and the device emulator's
// command line that runs it on a device folder of its own. The project, its
// output folder and its built state stay as they are.

#include "builder/BuildSetup.h"

#include <string>
#include <vector>

namespace vx {

// The processor a preview offers first: the first one a build writes;
// ppInvalid when a build would write nothing.
TPackageProcessor DefaultPreviewProcessor(const ProjectState& project);

// Builds the processor's setup package into folder (which must exist) and
// gives its path. Returns the build's result; the progress gets the build's
// report and error as in a build.
BuildResult BuildPreviewPackage(const ProjectState& project, TPackageProcessor processor,
                                const std::string& folder, BuildProgress& progress,
                                std::string& setupPackage);

// A new folder for one preview under the temporary folder ($TMPDIR or /tmp),
// holding "setup" (the setup package) and "device" (the emulated device).
// False when it cannot be made.
struct PreviewFolders {
    std::string root, setup, device;
};
bool MakePreviewFolders(PreviewFolders& folders);

// The device emulator beside the running program: bin/ of the build folder
// or of the installation.
std::string DeviceEmulatorPath();

// The arguments of the device emulator that shows the setup package in its
// window, on the device kept in deviceFolder.
std::vector<std::string> PreviewDeviceArguments(const std::string& setupPackage,
                                                const std::string& deviceFolder);

} // namespace vx
