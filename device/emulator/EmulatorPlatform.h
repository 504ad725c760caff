#pragma once
// The substitute Windows CE platform's files, free space, registry and
// processes: shared by the headless and the window front ends, which add the
// windows.

#include "device/DevicePlatform.h"
#include "device/emulator/DeviceFolder.h"
#include "device/emulator/DeviceRegistry.h"
#include "device/emulator/EmulatedInstaller.h"

#include <filesystem>
#include <optional>

namespace vx::device {

class EmulatorPlatform : public DevicePlatform {
public:
    EmulatorPlatform(std::filesystem::path ownFile, DeviceFolder& device, DeviceRegistry& registry,
                     EmulatedInstaller& installer, std::optional<std::uint64_t> freeSpace)
        : ownFile_(std::move(ownFile)), device_(device), registry_(registry), installer_(installer),
          freeSpace_(freeSpace) {}

    std::unique_ptr<format::ByteSource> OpenOwnFile() override;
    std::unique_ptr<DeviceFile> CreateFile(const std::u16string& path) override;
    bool DeleteFile(const std::u16string& path) override;
    bool PathExists(const std::u16string& path) override;
    std::vector<FolderEntry> ListFolder(const std::u16string& path) override;
    bool FreeBytes(const std::u16string& folder, std::uint64_t& bytes) override;
    bool ReadRegistryDword(const std::u16string& key, const std::u16string& name,
                           std::uint32_t& value) override;
    bool WriteRegistryDword(const std::u16string& key, const std::u16string& name,
                            std::uint32_t value) override;
    bool WriteRegistryText(const std::u16string& key, const std::u16string& name,
                           const std::u16string& value) override;
    bool RunProgram(const std::u16string& program, const std::u16string& commandLine) override;
    std::uint32_t ButtonFaceColour() override { return 0xC0C0C0; }

protected:
    // Called before the application installer runs.
    virtual void InstallerStarting(const std::u16string& commandLine) { (void)commandLine; }

    std::filesystem::path ownFile_;
    DeviceFolder& device_;
    DeviceRegistry& registry_;
    EmulatedInstaller& installer_;
    std::optional<std::uint64_t> freeSpace_;
};

} // namespace vx::device
