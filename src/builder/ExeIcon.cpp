#include "builder/ExeIcon.h"
#include "format/ExeLayout.h"
#include "format/LittleEndian.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace vx {

using namespace exe;

namespace {

// A real tree has three levels and a few dozen entries; the limits only stop
// loops and bombs in damaged files.
constexpr int kMaxDepth = 16;
constexpr std::uint32_t kMaxEntries = 1u << 16;

struct IconWalk {
    const std::uint8_t* exe;
    std::size_t size;
    std::uint64_t root; // file offset of the root directory
    std::uint32_t wanted;
    std::uint32_t entriesLeft = kMaxEntries;
};

// Depth-first search for the first data entry of walk.wanted bytes. A
// directory or data entry that is not inside the file is passed over.
bool FindSlotIn(IconWalk& walk, std::uint64_t directory, int level, std::uint32_t& slotRva) {
    const std::uint64_t at = walk.root + directory;
    if (level >= kMaxDepth || !Fits(walk.size, at, 16))
        return false;
    const std::uint32_t count = U16At(walk.exe + at + 12) + U16At(walk.exe + at + 14);
    if (!Fits(walk.size, at + 16, std::uint64_t(count) * 8))
        return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (walk.entriesLeft == 0)
            return false;
        --walk.entriesLeft;
        const std::uint8_t* entry = walk.exe + at + 16 + i * 8;
        const std::uint32_t name = U32At(entry);
        const std::uint32_t target = U32At(entry + 4);
        if ((name & kSubdirectoryBit) != 0 || (level == 0 && name != kRtIcon))
            continue;
        if ((target & kSubdirectoryBit) != 0) {
            if (FindSlotIn(walk, target & ~kSubdirectoryBit, level + 1, slotRva))
                return true;
            continue;
        }
        const std::uint64_t data = walk.root + target;
        if (Fits(walk.size, data, 8) && U32At(walk.exe + data + 4) == walk.wanted) {
            slotRva = U32At(walk.exe + data);
            return true;
        }
    }
    return false;
}

bool ReadWholeFile(int fd, std::vector<std::uint8_t>& bytes) {
    struct stat st {};
    if (fstat(fd, &st) != 0 || st.st_size < 0)
        return false;
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = pread(fd, bytes.data() + done, bytes.size() - done, off_t(done));
        if (got <= 0)
            return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

bool WriteAt(int fd, const std::uint8_t* data, std::size_t size, std::uint64_t offset) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t put = pwrite(fd, data + done, size - done, off_t(offset + done));
        if (put <= 0)
            return false;
        done += static_cast<std::size_t>(put);
    }
    return true;
}

class FileHandle {
public:
    explicit FileHandle(int fd) : fd_(fd) {}
    ~FileHandle() {
        if (fd_ >= 0)
            close(fd_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

IconResult FindResourceSection(const std::uint8_t* exe, std::size_t size,
                               TResourceSection& section) {
    if (!Fits(size, 0, kPeOffsetField + 4) || exe[0] != 'M' || exe[1] != 'Z')
        return IconResult::NoSlot;
    const std::uint64_t pe = U32At(exe + kPeOffsetField);
    if (!Fits(size, pe, kResourceDirectoryField + 4) || std::memcmp(exe + pe, "PE\0\0", 4) != 0)
        return IconResult::NoSlot;
    const std::uint32_t sections = U16At(exe + pe + kSectionCountField);
    const std::uint32_t directoryRva = U32At(exe + pe + kResourceDirectoryField);
    for (std::uint32_t i = 0; i < sections; ++i) {
        const std::uint64_t header =
            pe + kSectionTableField + std::uint64_t(i) * kSectionHeaderSize;
        if (!Fits(size, header, kSectionHeaderSize))
            return IconResult::NoSlot;
        const std::uint8_t* h = exe + header;
        if (std::memcmp(h, ".rsrc\0\0\0", 8) != 0)
            continue;
        section.VirtualAddress = U32At(h + 12);
        section.Extent = std::max(U32At(h + 8), U32At(h + 16));
        section.RawOffset = U32At(h + 20);
        section.DirectoryRva = directoryRva;
        const bool inside = directoryRva >= section.VirtualAddress &&
                            directoryRva - section.VirtualAddress < section.Extent;
        return inside ? IconResult::Written : IconResult::NoSlot;
    }
    return IconResult::NoSlot;
}

IconResult LocateIconSlot(const std::uint8_t* exe, std::size_t size, std::uint32_t imageSize,
                          bool iconCompatible, std::uint64_t& slotOffset) {
    TResourceSection section;
    if (const IconResult code = FindResourceSection(exe, size, section);
        code != IconResult::Written)
        return code;
    const std::int64_t root = section.FileOffsetOf(section.DirectoryRva);
    if (root < 0)
        return IconResult::NoSlot;
    IconWalk walk{exe, size, std::uint64_t(root), imageSize};
    std::uint32_t slotRva = 0;
    if (!FindSlotIn(walk, 0, 0, slotRva))
        return IconResult::NoSlot;
    if (!iconCompatible)
        return IconResult::Incompatible;
    const std::int64_t offset = section.FileOffsetOf(slotRva);
    if (offset < 0 || !Fits(size, std::uint64_t(offset), imageSize))
        return IconResult::IoFailure;
    slotOffset = std::uint64_t(offset);
    return IconResult::Written;
}

IconResult ApplyIconImages(std::vector<std::uint8_t>& exe, const TIconFile& icon,
                           std::vector<TIconSlot>* slots) {
    if (!IconPassesTest(icon, itSmallOrLarge4Bit) && !IconPassesTest(icon, itSmallOrLarge8Bit))
        return IconResult::Written;
    const bool compatible =
        IconPassesTest(icon, itSmallOrLarge4Bit) || IconPassesTest(icon, itSmallAndLarge8Bit);
    IconResult result = IconResult::Written;
    for (const TIconImage& image : icon.Images) {
        std::uint64_t offset = 0;
        result = LocateIconSlot(exe.data(), exe.size(), image.Size, compatible, offset);
        if (result == IconResult::NoSlot)
            continue;
        if (result != IconResult::Written)
            return result;
        std::memcpy(exe.data() + offset, icon.Bytes(image), image.Size);
        if (slots)
            slots->push_back({offset, image.Size});
    }
    return result;
}

bool TExeIcon::IconFits(int kind) const {
    TIconFile icon;
    return ReadIconFile(Icon, icon) && IconPassesTest(icon, kind);
}

IconResult TExeIcon::ApplyIcon(const std::string& source, const std::string& target) const {
    std::error_code ec;
    if (source != target && !std::filesystem::equivalent(source, target, ec)) {
        ec.clear();
        std::filesystem::copy_file(source, target,
                                   std::filesystem::copy_options::overwrite_existing, ec);
        if (ec)
            return IconResult::IoFailure;
    }
    FileHandle file(open(target.c_str(), O_RDWR | O_CLOEXEC));
    std::vector<std::uint8_t> exe;
    if (file.get() < 0 || !ReadWholeFile(file.get(), exe))
        return IconResult::IoFailure;
    TIconFile icon;
    if (!ReadIconFile(Icon, icon))
        return IconResult::Written; // a missing or unreadable icon passes no test: nothing changes
    std::vector<TIconSlot> slots;
    const IconResult result = ApplyIconImages(exe, icon, &slots);
    // Only the slot bytes go back to the file; the size never changes.
    for (const TIconSlot& slot : slots)
        if (!WriteAt(file.get(), exe.data() + slot.Offset, slot.Size, slot.Offset))
            return IconResult::IoFailure;
    return result;
}

} // namespace vx
