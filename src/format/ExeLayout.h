#pragma once
// Field positions and flags of the executable and icon layouts that the
// builder, the emulator image maker and the emulator window read and write:
// one place for each number. Offsets of the executable's headers count from
// the "PE\0\0" signature; resource directory offsets from the directory.

#include <array>
#include <cstdint>

namespace vx::exe {

// ---- the executable ----
inline constexpr std::uint32_t kPeOffsetField = 60; // in the MS-DOS header
inline constexpr std::uint32_t kMachineField = 4;
inline constexpr std::uint32_t kSectionCountField = 6;
inline constexpr std::uint32_t kOptionalHeaderField = 24;
inline constexpr std::uint16_t kOptionalHeaderSize = 224;
inline constexpr std::uint32_t kSubsystemField = kOptionalHeaderField + 68;
inline constexpr std::uint32_t kResourceDirectoryField = kOptionalHeaderField + 96 + 2 * 8;
inline constexpr std::uint32_t kSectionTableField = kOptionalHeaderField + kOptionalHeaderSize;
inline constexpr std::uint32_t kSectionHeaderSize = 40;
inline constexpr std::uint16_t kSubsystemWindowsCeGui = 9;

// ---- the resource directory ----
inline constexpr std::uint32_t kDirectoryHeaderSize = 16;
inline constexpr std::uint32_t kDirectoryEntrySize = 8;
inline constexpr std::uint32_t kDataEntrySize = 16;
// Set in an entry's target when it names a subdirectory, in its name when
// the name is a string.
inline constexpr std::uint32_t kSubdirectoryBit = 0x80000000u;

// Resource types.
inline constexpr std::uint16_t kRtBitmap = 2;
inline constexpr std::uint16_t kRtIcon = 3;
inline constexpr std::uint16_t kRtRcData = 10;
inline constexpr std::uint16_t kRtGroupIcon = 14;

// ---- icons ----
// An ".ico" file and an icon group resource share the 6-byte header
// (reserved 0, type 1, count); their entries differ in the last field: the
// file's holds a u32 offset of the image, the group's a u16 resource id.
inline constexpr std::uint32_t kIconHeaderSize = 6;
inline constexpr std::uint16_t kIconType = 1;
inline constexpr std::uint32_t kIconFileEntrySize = 16;
inline constexpr std::uint32_t kIconGroupEntrySize = 14;

// The header and entry of an ".ico" file holding one image right behind them.
inline std::array<std::uint8_t, kIconHeaderSize + kIconFileEntrySize>
OneImageIconHeader(std::uint32_t width, std::uint32_t height, std::uint32_t bits,
                   std::uint32_t imageSize) {
    std::array<std::uint8_t, kIconHeaderSize + kIconFileEntrySize> h{};
    const auto put16 = [&h](std::size_t at, std::uint32_t v) {
        h[at] = std::uint8_t(v);
        h[at + 1] = std::uint8_t(v >> 8);
    };
    put16(2, kIconType);
    put16(4, 1);
    h[6] = std::uint8_t(width);
    h[7] = std::uint8_t(height);
    h[8] = std::uint8_t(bits <= 8 ? 1u << bits : 0); // colours; 0 for 256 and above
    put16(10, 1);                                    // planes
    put16(12, bits);
    put16(14, imageSize);
    put16(16, imageSize >> 16);
    put16(18, kIconHeaderSize + kIconFileEntrySize);
    return h;
}

// value rounded up to a multiple of alignment (a section or file alignment,
// a power of two in every PE image).
inline constexpr std::uint32_t AlignUp(std::uint32_t value, std::uint32_t alignment) {
    return (value + alignment - 1) / alignment * alignment;
}

} // namespace vx::exe
