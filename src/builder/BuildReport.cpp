#include "builder/BuildReport.h"

#include "project/SystemFuncs.h"

namespace vx::report {

std::span<const char16_t* const> AllReportFormats() {
    static const char16_t* const formats[] = {kHeading,
                                              kPackageHeading,
                                              kPackagePath,
                                              kPackageCount,
                                              kUncompressedSize,
                                              kFinalSize,
                                              kCompressionRate,
                                              kSucceeded,
                                              kErrorLine,
                                              kFailed,
                                              kStoppedKept,
                                              kStoppedNothingKept,
                                              kStoppedKeptLine,
                                              kStoppedNothingKeptLine,
                                              kNotAllBuilt,
                                              kBuilding,
                                              kFolderRemoved,
                                              kCannotCreateFolder,
                                              kCannotOpenForWriting,
                                              kTooLarge,
                                              kInstallDirNotCompressed,
                                              kComponentNotCompressed,
                                              kTextNotCompressed,
                                              kPackageRemoved,
                                              kPackageGrew,
                                              kPackageShrank,
                                              kPackageChanged,
                                              kPackageNotCopied,
                                              kPackageUnreadable,
                                              kBlockNotCompressed,
                                              kSlashInName,
                                              kZeroInName,
                                              kRuntimeNotWritten,
                                              kRuntimeNotWrittenBecause,
                                              kCannotReachFile,
                                              kNotARegularFile,
                                              kCannotWriteFile,
                                              kCannotCreateBeside,
                                              kCannotKeepOldContent,
                                              kCannotRewriteFile};
    return formats;
}

} // namespace vx::report
