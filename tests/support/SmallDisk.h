#pragma once
// A small file system of its own (tmpfs) that a test can fill to the last
// few bytes, to see what every writer does when the disk is full. Mounting
// needs root (as in CI); where it is refused, Mounted() is false and Why()
// says why, for the test's skip.

#include <cstdint>
#include <filesystem>
#include <string>

namespace vxtest {

class SmallDisk {
public:
    explicit SmallDisk(const std::filesystem::path& mountPoint, std::uint64_t size = 4u << 20);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& Why() const { return why_; }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

    // Room left for files now, in bytes.
    std::uint64_t Free() const;
    // Fills the disk with a filler file of its own so that free bytes are
    // left (rounded down to the file system's pages); Unfill removes it.
    // False when that much is not free.
    bool LeaveFree(std::uint64_t bytes);
    void Unfill();
    // The files of the disk but the filler, with their sizes, for checks
    // that nothing was left behind ("name:size", sorted, folders with "/").
    std::string Listing() const;

private:
    std::filesystem::path path_, filler_;
    bool mounted_ = false;
    std::string why_;
};

} // namespace vxtest
