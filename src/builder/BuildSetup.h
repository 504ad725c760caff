#pragma once
// The build pipeline: one setup package per processor that the project's
// packages need, each a device runtime image with the project's icon, the
// setup data, the 30 setup texts, the packages' block streams and the
// trailer, plus the plain-text build report.

#include "builder/BuildProgress.h"
#include "builder/PackageCompression.h"
#include "project/VeltrixData.h"

#include <string>
#include <vector>

namespace vx {

// Result codes of BuildSetup: 0, or the error the build stopped at.
inline constexpr int kBuildOk = 0;
inline constexpr int kBuildE1 = 1; // the runtime image cannot be saved (or the package written)
inline constexpr int kBuildE2 = 2; // the setup package cannot be opened for writing
inline constexpr int kBuildE3 = 3; // a setup text cannot be compressed
inline constexpr int kBuildE4 = 4; // a package block cannot be compressed
inline constexpr int kBuildE5 = 5; // a package file cannot be read

struct BuildOptions {
    CompressSettings compression;
    // A package that goes into several setup packages is compressed once: the
    // later ones copy its block stream from the first.
    bool reuseBlockStreams = true;
    // ppAll: every setup package; a processor: only that one's.
    TPackageProcessor onlyProcessor = ppAll;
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

// Builds every setup package; stops at the first error, reports it and
// removes the partly written file. Sets SetupBuilt on success.
int BuildSetup(ProjectState& project, BuildProgress& progress, bool showSummary,
               const BuildOptions& options = {});

} // namespace vx
