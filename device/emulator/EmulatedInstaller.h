#pragma once
// The emulated "\windows\wceload.exe": installs a Windows CE cabinet into the
// device folder as its setup information says, honouring the install folder
// and "fAskDest" the setup runtime leaves in the registry.

#include "device/emulator/DeviceFolder.h"
#include "device/emulator/DeviceRegistry.h"
#include "device/emulator/InstallPlan.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace vx::device {

// Reads a cabinet's setup information into a plan; false with a reason when
// the cabinet or its setup information cannot be read.
using CabinetReader = std::function<bool(const std::filesystem::path& cabinet, InstallPlan& plan,
                                         std::string& error)>;

// A device folder text with its macros resolved: "%InstallDir%" (any case)
// and "%CE1%".."%CE17%".
std::u16string ResolveFolderMacros(std::u16string_view text, std::u16string_view installDir);

class EmulatedInstaller {
public:
    EmulatedInstaller(DeviceFolder& device, DeviceRegistry& registry, CabinetReader reader,
                      std::ostream& log)
        : device_(device), registry_(registry), reader_(std::move(reader)), log_(log) {}

    // Runs the installer with its command line; true when it installed.
    // Without a command line it installs every cabinet listed under the
    // Install key (value name: the cabinet, data: its install folder).
    bool Run(const std::u16string& commandLine);
    // Installs one cabinet (a device path) into installDir, or into the
    // cabinet's own folder when installDir is empty.
    bool InstallCabinet(const std::u16string& cabinet, const std::u16string& installDir);
    // What the installer refused or could not do so far, and why.
    const std::vector<std::string>& Refusals() const { return refusals_; }

private:
    bool Fail(const std::string& why);
    // Streams the plan's files to their destinations; on failure the files it
    // created are removed.
    // hosts: the destination of each of the plan's files.
    bool WriteFiles(const InstallPlan& plan, const std::vector<std::string>& hosts);
    std::optional<std::filesystem::path> Destination(const std::u16string& folder,
                                                     const std::u16string& name,
                                                     const std::u16string& installDir,
                                                     DeviceFolder::Listings& listings);

    DeviceFolder& device_;
    DeviceRegistry& registry_;
    CabinetReader reader_;
    std::ostream& log_;
    std::vector<std::string> refusals_;
};

// A new host file (an existing one is emptied) written through a buffer;
// null when it cannot be created.
std::unique_ptr<DeviceFile> CreateHostFile(const std::filesystem::path& path);

// The Windows CE shortcut text: the length of the quoted target, "#", the
// quoted target.
std::string ShortcutText(const std::u16string& target);

} // namespace vx::device
