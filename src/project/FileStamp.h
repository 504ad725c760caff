#pragma once
// What a file on disk looked like when the program last read or wrote it, so
// that a save can tell whether someone else (another window, another
// program) changed, removed or replaced it since.

#include <cstdint>
#include <string>

namespace vx {

struct FileStamp {
    bool exists = false;
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t modifiedSec = 0, modifiedNsec = 0;
};

enum class FileChange {
    None,     // as it was
    Modified, // the same file with other content
    Removed,  // no file there any more
    Replaced, // another file took its place (a program that saves by renaming)
};

// The file at path as it is now (exists false when there is none).
FileStamp StampOf(const std::string& path);

// How the file at path differs from the stamp taken earlier.
FileChange ChangeSince(const FileStamp& earlier, const std::string& path);

} // namespace vx
