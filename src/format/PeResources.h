#pragma once
// The resources of a 32-bit PE executable: its ".rsrc" section and a walk of
// the resource tree. The builder writes the author's icon over the slots found
// here; the emulator image maker reads the tree of the images it makes.

#include <cstddef>
#include <cstdint>

namespace vx {

// The ".rsrc" section of a PE32 executable and its resource directory.
struct TResourceSection {
    std::uint32_t VirtualAddress = 0;
    std::uint32_t Extent = 0; // the larger of the virtual and the raw size
    std::uint32_t RawOffset = 0;
    std::uint32_t DirectoryRva = 0; // data directory entry 2
    // File offset of the byte at rva, assuming it lies in this section; may be
    // negative or past the end on a damaged file.
    std::int64_t FileOffsetOf(std::uint32_t rva) const {
        return std::int64_t(rva) - VirtualAddress + RawOffset;
    }
};

// True when the bytes are a Windows executable ("MZ", the "PE"
// signature at the offset stored at byte 60) with a ".rsrc" section that holds
// the resource directory. The section table is taken 248 bytes after the
// signature (the 32-bit header layout).
bool FindResourceSection(const std::uint8_t* exe, std::size_t size, TResourceSection& section);

// The RVA of the first data entry of imageSize bytes in a depth-first walk
// of the resource tree that follows only the numeric type 3 (icon) at the top
// and skips named entries at every level; false when there is none. Entries
// that lie outside the file are passed over, and damaged trees (loops, bombs)
// end the walk.
bool FindIconImageEntry(const std::uint8_t* exe, std::size_t size, const TResourceSection& section,
                        std::uint32_t imageSize, std::uint32_t& dataRva);

} // namespace vx
