#pragma once
// The build pipeline: one setup package per processor that the project's
// packages need, each a device runtime image with the project's icon, the
// setup data, the 30 setup texts, the packages' block streams and the
// trailer, plus the plain-text build report.

#include "builder/BuildProgress.h"
#include "builder/PackageCompression.h"
#include "project/VeltrixData.h"

#include <atomic>
#include <string>
#include <vector>

namespace vx {

// How a build ended: Ok, or the error it stopped at. The values 1 to 5 are
// the numbers of the build's error messages E1 to E5.
enum class BuildResult : int {
    Ok = 0,
    CannotSave = 1,         // the setup package cannot be made, written or kept
    CannotOpen = 2,         // the setup package cannot be opened for writing
    TextNotCompressed = 3,  // a setup text cannot be compressed
    BlockNotCompressed = 4, // a package block cannot be compressed
    PackageUnreadable = 5,  // a package file cannot be read
    BadSoftwareName = 6,    // the software name cannot be part of a file name
    Stopped = 7,            // the author stopped the build
};

// The message the user is shown for a failed build; empty for Ok. What
// exactly went wrong is the detail line the build reports beneath it.
const char16_t* BuildResultText(BuildResult result);

struct BuildOptions {
    CompressSettings compression;
    // A package that goes into several setup packages is compressed once: the
    // later ones copy its block stream from the first.
    bool reuseBlockStreams = true;
    // ppAll: every setup package; a processor: only that one's.
    TPackageProcessor onlyProcessor = ppAll;
    // Set (from anywhere, a signal handler too) to stop the build at its next
    // piece of work: a package refreshed, a text written, a 64 KiB piece
    // compressed. Setup packages finished before stay; the one being written
    // is not left behind.
    const std::atomic<bool>* stop = nullptr;
};

// "_PPC", "_HPC", "_PSPC" or "_PPC4"; any other platform gives "_PSPC".
std::u16string PlatformSuffix(TDevicePlatform platform);

// Whether a device runtime exists for the processor (1-5) on the platform.
bool RuntimeExists(TPackageProcessor processor, TDevicePlatform platform);

// The processors whose setup packages a build writes, in the order it writes
// them: those the packages need and the platform has a runtime for.
std::vector<TPackageProcessor> PlannedProcessors(const ProjectState& project);

// The path of the setup package for the processor.
std::string SetupPackagePath(const ProjectState& project, TPackageProcessor processor);

// Builds every setup package; stops at the first error, reports it (the
// message, then a line with its cause) and removes the partly written file.
// A stop asked for through options.stop ends the same way, but is no error:
// it is reported through BuildProgress::BuildStopped, not ReportError.
// Sets SetupBuilt on success.
BuildResult BuildSetup(ProjectState& project, BuildProgress& progress, bool showSummary,
                       const BuildOptions& options = {});

} // namespace vx
