#pragma once
// Runs an X86 device runtime image in a CPU emulator (unicorn) on a device
// made of a host folder: the image is loaded at a base other than its own
// (so its base relocations are applied), its COREDLL imports are answered
// here with the __cdecl convention of Windows CE, and the application
// installer's start is recorded instead of run. The windows are records: the
// controls the runtime creates, the texts it gives them and the HTML it adds
// to the HTML viewer; button presses are played from a list of control ids,
// each delivered to the main window as WM_COMMAND through the message loop.
// Any call this device does not answer ends the run with its name.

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

struct WindowRecord {
    std::uint32_t Handle = 0;
    std::string ClassName;
    std::string Text;
    std::uint32_t Style = 0;
    std::uint32_t Id = 0;
    bool Destroyed = false;
    bool Enabled = true;
};

struct X86Run {
    std::vector<WindowRecord> Windows; // in the order created
    std::vector<std::string> Html;     // each text added to an HTML view
    std::vector<std::string> TreeItems;
    std::vector<std::string> MessageBoxes;
    // Registry values written, "KEY\NAME" to the text (a text value) or the number.
    std::vector<std::pair<std::string, std::string>> RegistryWrites;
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
                   const std::u16string& commandLine,
                   const std::vector<std::uint32_t>& presses = {});

} // namespace vxtest
