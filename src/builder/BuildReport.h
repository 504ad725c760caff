#pragma once
// The lines of the build report and the causes of a failed build, as English
// formats. The window words each in the user's language by its format; every
// one of them is in AllReportFormats, so a test can prove none is missed.

#include <span>

namespace vx::report {

// The report.
inline constexpr char16_t kHeading[] = u"%1 SETUP PACKAGES INFORMATION";
inline constexpr char16_t kPackageHeading[] = u"%1 PACKAGE'S INFORMATION:";
inline constexpr char16_t kPackagePath[] = u"Final setup package path: %1";
inline constexpr char16_t kPackageCount[] = u"Number of Windows CE packages: %1";
inline constexpr char16_t kUncompressedSize[] = u"Uncompressed Windows CE packages' size: %1 bytes";
inline constexpr char16_t kFinalSize[] = u"Final setup package size: %1 bytes";
inline constexpr char16_t kCompressionRate[] = u"Compression rate: %1%";
inline constexpr char16_t kSucceeded[] = u"The packages were built successfully.";
// The error message's line; its argument is the build result's message.
inline constexpr char16_t kErrorLine[] = u"ERROR: %1";
inline constexpr char16_t kFailed[] =
    u"An error occorred during the last build, the packages were not built successfully.";
inline constexpr char16_t kStoppedKept[] =
    u"The build was stopped. The %1 setup package was not written; the setup packages built "
    u"before it are complete.";
inline constexpr char16_t kStoppedNothingKept[] =
    u"The build was stopped. The %1 setup package was not written.";
inline constexpr char16_t kStoppedKeptLine[] =
    u"STOPPED: The build was stopped. The %1 setup package was not written; the setup packages "
    u"built before it are complete.";
inline constexpr char16_t kStoppedNothingKeptLine[] =
    u"STOPPED: The build was stopped. The %1 setup package was not written.";
inline constexpr char16_t kNotAllBuilt[] =
    u"The build was stopped, the packages were not all built.";
// The status line while a setup package is written.
inline constexpr char16_t kBuilding[] = u"Building %1 setup package (%2 of %3)...";

// The causes of a failure, the line beneath its message.
inline constexpr char16_t kFolderRemoved[] =
    u"The output folder \"%1\" was removed during the build";
inline constexpr char16_t kCannotCreateFolder[] = u"Cannot create the folder \"%1\": %2";
inline constexpr char16_t kCannotOpenForWriting[] = u"Cannot open \"%1\" for writing: %2";
inline constexpr char16_t kTooLarge[] =
    u"\"%1\" would pass 4 GiB, which its offsets cannot describe";
inline constexpr char16_t kInstallDirNotCompressed[] = u"Cannot compress the installation folder";
inline constexpr char16_t kComponentNotCompressed[] = u"Cannot compress the component name \"%1\"";
inline constexpr char16_t kTextNotCompressed[] = u"Cannot compress the setup text at position %1";
inline constexpr char16_t kPackageRemoved[] = u"\"%1\" was removed during the build";
inline constexpr char16_t kPackageGrew[] = u"\"%1\" grew from %2 to %3 bytes during the build";
inline constexpr char16_t kPackageShrank[] = u"\"%1\" shrank from %2 to %3 bytes during the build";
inline constexpr char16_t kPackageChanged[] = u"\"%1\" was changed during the build";
inline constexpr char16_t kPackageNotCopied[] =
    u"Cannot copy the compressed \"%1\" from \"%2\" to \"%3\"";
inline constexpr char16_t kPackageUnreadable[] =
    u"\"%1\": the package file cannot be read or changed while it was read";
inline constexpr char16_t kBlockNotCompressed[] =
    u"\"%1\": a block could not be compressed or written";
inline constexpr char16_t kSlashInName[] =
    u"The software name holds \"/\", which a file name cannot hold.";
inline constexpr char16_t kZeroInName[] =
    u"The software name holds a zero character, which a file name cannot hold.";
inline constexpr char16_t kRuntimeNotWritten[] = u"Cannot write the device runtime %1 for \"%2\"";
inline constexpr char16_t kRuntimeNotWrittenBecause[] =
    u"Cannot write the device runtime %1 for \"%2\": %3";

// Every format above and those of a file replacement's failure.
std::span<const char16_t* const> AllReportFormats();

} // namespace vx::report
