#include "tests/support/SmallDisk.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace vxtest {

namespace fs = std::filesystem;

SmallDisk::SmallDisk(const fs::path& mountPoint, std::uint64_t size)
    : path_(mountPoint), filler_(mountPoint / ".filler") {
    std::error_code ec;
    fs::create_directories(path_, ec);
    const std::string options = "size=" + std::to_string(size) + ",mode=0755";
    if (::mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        why_ = std::string("cannot mount a small tmpfs (needs root): ") + std::strerror(errno);
        return;
    }
    mounted_ = true;
}

SmallDisk::~SmallDisk() {
    if (mounted_)
        ::umount2(path_.c_str(), MNT_DETACH);
}

std::uint64_t SmallDisk::Free() const {
    struct statvfs st {};
    if (::statvfs(path_.c_str(), &st) != 0)
        return 0;
    return static_cast<std::uint64_t>(st.f_bavail) * st.f_frsize;
}

bool SmallDisk::LeaveFree(std::uint64_t bytes) {
    Unfill();
    const std::uint64_t free = Free();
    if (free < bytes)
        return false;
    if (free == bytes)
        return true;
    const int fd = ::open(filler_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool ok = ::posix_fallocate(fd, 0, static_cast<off_t>(free - bytes)) == 0;
    ::close(fd);
    return ok;
}

void SmallDisk::Unfill() {
    ::unlink(filler_.c_str());
}

std::string SmallDisk::Listing() const {
    std::vector<std::string> entries;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(path_, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->path() == filler_)
            continue;
        const std::string name = fs::relative(it->path(), path_, ec).string();
        if (it->is_directory(ec))
            entries.push_back(name + "/");
        else
            entries.push_back(name + ":" + std::to_string(it->file_size(ec)));
    }
    std::sort(entries.begin(), entries.end());
    std::string text;
    for (const auto& e : entries)
        text += e + "\n";
    return text;
}

} // namespace vxtest
