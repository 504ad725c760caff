#pragma once
// The emulated device's file system: a host folder is the device's "\".
// Device paths use "\" (a "/" is taken as one too) and ignore letter case, as
// Windows CE does; a path that would leave the folder maps to nothing.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vx::device {

class DeviceFolder {
public:
    explicit DeviceFolder(std::filesystem::path root);

    // The host path of a device path: existing entries are matched without
    // regard to case, the rest keep the given spelling. Nothing for a path
    // with "..", a drive, or one that goes through a symbolic link.
    std::optional<std::filesystem::path> Map(std::u16string_view devicePath) const;

private:
    std::filesystem::path root_;
    std::filesystem::path canonicalRoot_;
};

// Joins device paths with one "\" between them.
std::u16string JoinDevicePath(std::u16string_view folder, std::u16string_view name);

} // namespace vx::device
