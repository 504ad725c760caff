#pragma once
// Runs a Windows CE runtime image for ARM or MIPS in a CPU emulator
// (unicorn) and answers its COREDLL and COMMCTRL calls the way a device
// would: each import slot points at a trap address of its own; when the
// processor gets there, the call's arguments are read by the processor's
// calling convention and the call is carried out here. Files live in a host
// folder standing for the device's "\", the registry is a map, starting a
// program is recorded (with a copy of "\eCABFILE.cab" as it is then), and
// message boxes and debug output are logged. Window calls are answered
// trivially: a run with /noui shows none.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace vxtest {

struct StartedProgram {
    std::u16string Program, CommandLine;
    std::vector<std::uint8_t> Cabinet; // "\eCABFILE.cab" when the program started
    bool HadCabinet = false;
};

struct CeRunResult {
    bool Finished = false; // WinMain returned or the process ended itself
    int ExitCode = -1;
    std::string Fault; // why the emulation stopped, when it did not finish
    std::vector<StartedProgram> Started;
    std::vector<std::u16string> MessageBoxes, DebugOutput;
    std::map<std::string, int> Calls; // imported name → times called
    std::map<std::u16string, std::vector<std::uint8_t>>
        Registry;                   // "KEY\\VALUE" (upper case) → data
    std::uint64_t HeapPeak = 0;     // the most heap in use at once
    std::uint64_t Instructions = 0; // executed, about
};

struct CeRunOptions {
    std::filesystem::path DeviceRoot;    // the device's "\"
    std::u16string OwnPath;              // the image's own file on the device, e.g. u"\\Setup.exe"
    std::u16string CommandLine;          // WinMain's (the text after the program name)
    std::uint32_t LoadBase = 0x00400000; // where the image is put (its own base is 0x10000)
};

// Loads the image (a setup package: runtime image plus setup data) and runs
// its entry point with WinMain's arguments.
CeRunResult RunCeImage(const std::vector<std::uint8_t>& file, const CeRunOptions& options);

} // namespace vxtest
