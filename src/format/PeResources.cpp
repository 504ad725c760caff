#include "format/PeResources.h"
#include "format/ExeLayout.h"
#include "format/LittleEndian.h"

#include <algorithm>
#include <cstring>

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

} // namespace

bool FindResourceSection(const std::uint8_t* exe, std::size_t size, TResourceSection& section) {
    if (!Fits(size, 0, kPeOffsetField + 4) || exe[0] != 'M' || exe[1] != 'Z')
        return false;
    const std::uint64_t pe = U32At(exe + kPeOffsetField);
    if (!Fits(size, pe, kResourceDirectoryField + 4) || std::memcmp(exe + pe, "PE\0\0", 4) != 0)
        return false;
    const std::uint32_t sections = U16At(exe + pe + kSectionCountField);
    const std::uint32_t directoryRva = U32At(exe + pe + kResourceDirectoryField);
    for (std::uint32_t i = 0; i < sections; ++i) {
        const std::uint64_t header =
            pe + kSectionTableField + std::uint64_t(i) * kSectionHeaderSize;
        if (!Fits(size, header, kSectionHeaderSize))
            return false;
        const std::uint8_t* h = exe + header;
        if (std::memcmp(h, ".rsrc\0\0\0", 8) != 0)
            continue;
        section.VirtualAddress = U32At(h + 12);
        section.Extent = std::max(U32At(h + 8), U32At(h + 16));
        section.RawOffset = U32At(h + 20);
        section.DirectoryRva = directoryRva;
        const bool inside = directoryRva >= section.VirtualAddress &&
                            directoryRva - section.VirtualAddress < section.Extent;
        return inside;
    }
    return false;
}

bool FindIconImageEntry(const std::uint8_t* exe, std::size_t size, const TResourceSection& section,
                        std::uint32_t imageSize, std::uint32_t& dataRva) {
    const std::int64_t root = section.FileOffsetOf(section.DirectoryRva);
    if (root < 0)
        return false;
    IconWalk walk{exe, size, std::uint64_t(root), imageSize};
    return FindSlotIn(walk, 0, 0, dataRva);
}

} // namespace vx
