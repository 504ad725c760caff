#include "device/emulator/DeviceFolder.h"

#include "device/TextCase.h"

#include <system_error>

namespace vx::device {

namespace fs = std::filesystem;

DeviceFolder::DeviceFolder(fs::path root) : root_(std::move(root)) {
    std::error_code ec;
    canonicalRoot_ = fs::weakly_canonical(root_, ec);
    if (ec)
        canonicalRoot_ = root_;
}

namespace {

bool IsInside(const fs::path& path, const fs::path& root) {
    auto p = path.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++p)
        if (p == path.end() || *p != *r)
            return false;
    return true;
}

} // namespace

DeviceFolder::Listings::Folder& DeviceFolder::Listings::List(const fs::path& folder) {
    const auto [at, added] = folders_.try_emplace(folder.string());
    if (!added)
        return at->second;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code linkError;
        const bool link = it->is_symlink(linkError);
        at->second.try_emplace(UpperText(FromUtf8(it->path().filename().string())),
                               Entry{it->path(), link});
    }
    return at->second;
}

const DeviceFolder::Listings::Entry& DeviceFolder::Listings::Find(const fs::path& folder,
                                                                  const std::u16string& name) {
    const auto [at, added] = List(folder).try_emplace(UpperText(name));
    if (added)
        at->second = Entry{folder / ToUtf8(name), false};
    return at->second;
}

bool DeviceFolder::Listings::ResolvesInside(const fs::path& folder, const fs::path& root) {
    const auto [at, added] = inside_.try_emplace(folder.string(), false);
    if (added) {
        std::error_code ec;
        const fs::path resolved = fs::weakly_canonical(folder, ec);
        at->second = !ec && IsInside(resolved, root);
    }
    return at->second;
}

std::optional<fs::path> DeviceFolder::Map(std::u16string_view devicePath) const {
    Listings listings;
    return Map(devicePath, listings);
}

std::optional<fs::path> DeviceFolder::Map(std::u16string_view devicePath,
                                          Listings& listings) const {
    fs::path host = root_;
    std::size_t at = 0;
    while (at <= devicePath.size()) {
        std::size_t end = devicePath.find_first_of(u"\\/", at);
        if (end == std::u16string_view::npos)
            end = devicePath.size();
        const std::u16string part(devicePath.substr(at, end - at));
        at = end + 1;
        if (part.empty() || part == u".")
            continue;
        if (part == u".." || part.find_first_of(u":\0", 0, 2) != std::u16string::npos)
            return std::nullopt;
        const Listings::Entry& entry = listings.Find(host, part);
        // A link in the device is never followed: even one that dangles could
        // take a write anywhere.
        if (entry.link)
            return std::nullopt;
        host = entry.path;
    }
    // The last name is neither a link nor "..", so the path resolves inside
    // the device exactly when its folder does.
    const fs::path folder = host == root_ ? host : host.parent_path();
    if (!listings.ResolvesInside(folder, canonicalRoot_))
        return std::nullopt;
    return host;
}

std::u16string JoinDevicePath(std::u16string_view folder, std::u16string_view name) {
    std::u16string path(folder);
    if (path.empty() || path.back() != u'\\')
        path += u'\\';
    while (!name.empty() && name.front() == u'\\')
        name.remove_prefix(1);
    path += name;
    return path;
}

} // namespace vx::device
