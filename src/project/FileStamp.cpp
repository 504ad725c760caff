#include "project/FileStamp.h"

#include <sys/stat.h>

namespace vx {

FileStamp StampOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return {};
    return {true,
            static_cast<std::uint64_t>(st.st_dev),
            static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::uint64_t>(st.st_size),
            static_cast<std::int64_t>(st.st_mtim.tv_sec),
            static_cast<std::int64_t>(st.st_mtim.tv_nsec)};
}

FileChange ChangeSince(const FileStamp& earlier, const std::string& path) {
    const FileStamp now = StampOf(path);
    if (!earlier.exists)
        return FileChange::None; // nothing was there to keep
    if (!now.exists)
        return FileChange::Removed;
    if (now.device != earlier.device || now.inode != earlier.inode)
        return FileChange::Replaced;
    if (now.size != earlier.size || now.modifiedSec != earlier.modifiedSec ||
        now.modifiedNsec != earlier.modifiedNsec)
        return FileChange::Modified;
    return FileChange::None;
}

} // namespace vx
