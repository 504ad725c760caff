#pragma once
// The emulated device's file system: a host folder is the device's "\".
// Device paths use "\" (a "/" is taken as one too) and ignore letter case, as
// Windows CE does; a path that would leave the folder maps to nothing.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vx::device {

class DeviceFolder {
public:
    class Listings;

    explicit DeviceFolder(std::filesystem::path root);

    // The host path of a device path: existing entries are matched without
    // regard to case, the rest keep the given spelling. Nothing for a path
    // with "..", a drive, or one that goes through a symbolic link.
    std::optional<std::filesystem::path> Map(std::u16string_view devicePath) const;
    // The same, for one of many paths mapped at once (an installation's
    // plan): folders already listed in listings are not listed again.
    std::optional<std::filesystem::path> Map(std::u16string_view devicePath,
                                             Listings& listings) const;

private:
    std::filesystem::path root_;
    std::filesystem::path canonicalRoot_;
};

// Folder listings kept while many paths are mapped at once, so that the time
// of mapping stays linear in their number. A name that does not exist yet is
// added as first spelled: the caller is about to create it, and every later
// spelling of it then maps to the same entry, as on the device.
class DeviceFolder::Listings {
public:
    struct Entry {
        std::filesystem::path path;
        bool link = false;
    };
    const Entry& Find(const std::filesystem::path& folder, const std::u16string& name);
    // Whether folder, its links resolved, lies within root (resolved).
    bool ResolvesInside(const std::filesystem::path& folder, const std::filesystem::path& root);

private:
    using Folder = std::unordered_map<std::u16string, Entry>; // by upper-case name
    Folder& List(const std::filesystem::path& folder);

    std::unordered_map<std::string, Folder> folders_;
    std::unordered_map<std::string, bool> inside_;
};

// Joins device paths with one "\" between them.
std::u16string JoinDevicePath(std::u16string_view folder, std::u16string_view name);

} // namespace vx::device
