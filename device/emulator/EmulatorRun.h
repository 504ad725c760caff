#pragma once
// The emulator's command line and its run: checks the image against the
// device's processor, prepares the device folder and its registry, and runs
// the setup runtime headless or in a window.

#include "device/emulator/EmulatedInstaller.h"
#include "device/emulator/ScriptDriver.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

namespace vx::device {

struct EmulatorOptions {
    std::filesystem::path SetupFile;
    std::filesystem::path DeviceDir;
    std::string Cpu; // empty: the image's own
    std::optional<std::uint64_t> FreeSpace;
    std::string Args;
    std::string Script;
    bool Gui = false;
};

inline constexpr char kEmulatorHelp[] =
    "Usage: veltrix-device run SETUP.exe --device DIR [--cpu ARM|MIPS|SH3|SH4|X86]\n"
    "                      [--free-space BYTES] [--args TEXT] [--script ACTIONS] [--gui]\n"
    "Run a setup package on an emulated Windows CE device kept in a folder.\n"
    "\n"
    "  --device DIR        the device's root folder (made when missing)\n"
    "  --cpu NAME          the device's processor (default: the setup package's own)\n"
    "  --free-space BYTES  the free space the device reports (default: the host's)\n"
    "  --args TEXT         the command line the setup package is started with\n"
    "  --script ACTIONS    answer the pages without a window and print them\n"
    "  --gui               show the device in a window\n"
    "  --help              display this help and exit\n"
    "  --version           output version information and exit\n"
    "\n"
    "Script actions (comma-separated): next, back, cancel, accept, decline,\n"
    "  default-location, custom-location, tick:NAME, untick:NAME, dest:PATH (may be\n"
    "  empty), expand:PATH, select:PATH, link:TARGET, cancel:package N [block M],\n"
    "  yes, no, auto (accept the defaults, accept the licence and install);\n"
    "  a value in double quotes may hold commas (\"\" for a quote)\n";

bool ParseEmulatorArgs(int argc, char** argv, EmulatorOptions& options, std::string& error);

// The registry file inside the device folder.
inline constexpr char kRegistryFileName[] = "registry.reg";

// The window front end, given by the program when it has one; image is the
// runtime image part of the setup file, already read. Returns the outcome.
using GuiRunner = std::function<Outcome(
    const EmulatorOptions& options, const std::vector<std::uint8_t>& image,
    const std::string& platform, DeviceFolder& device, DeviceRegistry& registry,
    EmulatedInstaller& installer, ScriptDriver& script, Transcript& transcript)>;

// The exit status when the runtime ended but the installer refused or could
// not read a cabinet.
inline constexpr int kExitInstallerRefused = 4;

// Exit status: 0 the installation ran to its end; 1 it did not; 2 bad
// arguments or script; 3 the program cannot run on this device; 4
// (kExitInstallerRefused) the installer refused a cabinet.
int RunEmulator(const EmulatorOptions& options, const CabinetReader& reader, std::ostream& out,
                std::ostream& err, const GuiRunner& gui = nullptr);

} // namespace vx::device
