#pragma once
// The project: one record holding everything an author edits, the package
// records it owns, and the operations on the record itself.

#include "format/SetupCatalogue.h"
#include "project/Sinks.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vx {

// One byte; a value read from a file is kept whatever it is.
using TPackageProcessor = std::uint8_t;
inline constexpr TPackageProcessor ppAll = 0;
inline constexpr TPackageProcessor ppARM = 1;
inline constexpr TPackageProcessor ppMIPS = 2;
inline constexpr TPackageProcessor ppSH3 = 3;
inline constexpr TPackageProcessor ppSH4 = 4;
inline constexpr TPackageProcessor ppX86 = 5;
inline constexpr TPackageProcessor ppInvalid = 6;

// The Platform option.
using TDevicePlatform = std::uint8_t;
inline constexpr TDevicePlatform dpPocketPC = 0;   // "_PPC"
inline constexpr TDevicePlatform dpHorizontal = 1; // "_HPC"
inline constexpr TDevicePlatform dpVertical = 2;   // "_PSPC"
inline constexpr TDevicePlatform dpPocketPC4 = 3;  // "_PPC4"

// IncludedDialogs holds the page bits (kPageWelcome...) of format/SetupCatalogue.h.

struct TPACKAGEFILE {
    std::string FileName; // native absolute path (UTF-8)
    std::u16string ComponentName;
    TPackageProcessor Processor = ppInvalid;
    std::uint8_t ManualProcessor = 0;
    std::uint8_t UseSetupDir = 1;
    std::uint8_t InstallByDefault = 1;
    std::u16string DetectedName;
    TPackageProcessor DetectedProcessor = 0;
    std::uint8_t Identified = 0;
    // Scratch fields of the build, valid while one setup package is written.
    std::uint32_t FileSize = 0;
    std::uint32_t RecordPos = 0;
    std::uint32_t DataOffset = 0;
};

struct ProjectState {
    std::u16string SoftwareName;
    std::u16string CompanyName;
    std::u16string InstallDir;
    std::string IconFile;  // native path (UTF-8)
    std::string OutputDir; // native path (UTF-8); empty: none chosen
    std::uint8_t UseDefaultLocation = 1;
    std::uint8_t AllowLinks = 1;
    std::uint8_t AutoRun = 0;
    std::uint8_t IncludedDialogs = kAllPages;
    TDevicePlatform Platform = dpPocketPC;
    std::vector<std::unique_ptr<TPACKAGEFILE>> Packages;
    std::vector<std::u16string> Messages; // may hold fewer than 30 after a damaged file
    std::vector<std::u16string> DefaultTexts;
    std::string ProjectFile;
    std::uint8_t ProjectReadOnly = 0;
    std::uint8_t SetupBuilt = 0;
};

// A new project state: DefaultTexts built, then ResetProject.
ProjectState NewProjectState();

// Frees every package record, leaving the list empty.
void ClearPackages(ProjectState& project);

// "All", "ARM", "MIPS", "SH3", "SH4", "X86" or "Invalid" for codes 0-6; any
// other code leaves text unchanged.
void ProcessorName(std::uint8_t code, std::u16string& text);
std::u16string ProcessorName(std::uint8_t code); // "" for codes above 6

// The data half of a new project (packages cleared, defaults, Messages copied
// from DefaultTexts, IconFile beside the program).
void ResetProject(ProjectState& project);

// Sets the sink's position when there is one, then ProcessPaintMessages.
void SetProgress(ProgressSink* progress, std::uint32_t position);

} // namespace vx
