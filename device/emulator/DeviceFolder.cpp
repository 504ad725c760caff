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

// The entry of folder whose name equals name without regard to case.
std::optional<fs::path> FindNoCase(const fs::path& folder, const std::u16string& name) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::u16string entry = FromUtf8(it->path().filename().string());
        if (EqualNoCase(entry, name))
            return it->path();
    }
    return std::nullopt;
}

bool IsInside(const fs::path& path, const fs::path& root) {
    auto p = path.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++p)
        if (p == path.end() || *p != *r)
            return false;
    return true;
}

} // namespace

std::optional<fs::path> DeviceFolder::Map(std::u16string_view devicePath) const {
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
        if (auto found = FindNoCase(host, part))
            host = *found;
        else
            host /= ToUtf8(part);
        // A link in the device is never followed: even one that dangles could
        // take a write anywhere.
        std::error_code ec;
        if (fs::is_symlink(fs::symlink_status(host, ec)))
            return std::nullopt;
    }
    std::error_code ec;
    const fs::path resolved = fs::weakly_canonical(host, ec);
    if (ec || !IsInside(resolved, canonicalRoot_))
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
