#pragma once
// Runs an X86 device runtime image in a CPU emulator (unicorn) on a device
// made of a host folder: the image is loaded at a base other than its own
// (so its base relocations are applied), its COREDLL imports are answered
// here with the __cdecl convention of Windows CE, and the application
// installer's start is recorded instead of run. Enough of COREDLL for a run
// without pages; any other call ends the run with its name.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vxtest {

struct InstallerCall {
    std::string Program;
    std::string CommandLine;
    std::vector<std::uint8_t> Cabinet; // the temporary cabinet when it started
};

struct X86Run {
    bool Finished = false; // the entry point returned or the process ended itself
    std::string Error;     // why the emulation stopped otherwise
    std::uint32_t ExitCode = 0;
    std::vector<InstallerCall> Installer;
    std::vector<std::string> DebugOutput;
    std::uint64_t PeakHeapBytes = 0; // the most heap memory in use at once
    std::uint32_t LoadBase = 0;
};

// The device's root is deviceRoot; the runtime's own file is
// "\setup.exe" there. commandLine is what Windows CE passes (the arguments).
X86Run RunX86Image(const std::vector<std::uint8_t>& image, const std::filesystem::path& deviceRoot,
                   const std::u16string& commandLine);

} // namespace vxtest
