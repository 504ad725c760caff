#pragma once
// The icon-file reader: the images of a Windows ".ico" file with the few
// header fields the icon tests look at.
//
//   header     6 bytes   u16 reserved (0), u16 type (1), u16 image count
//   directory 16 bytes   per image; u32 bytes at +8, u32 file offset at +12
//   image      bitmap information header (width +4, stored height +8, planes
//              +12, bit count +14), palette, XOR bits, AND mask

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vx {

struct TIconImage {
    std::uint32_t Offset = 0; // of the image bytes inside TIconFile::Data
    std::uint32_t Size = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;        // half the stored height (XOR and AND masks)
    std::uint32_t BitsPerPixel = 0; // planes x bit count
};

// The images of one icon file, in directory order. The images' bytes are
// slices of Data (the file's bytes), so overlapping directory entries cost
// no extra memory.
struct TIconFile {
    std::vector<std::uint8_t> Data;
    std::vector<TIconImage> Images;

    const std::uint8_t* Bytes(const TIconImage& image) const { return Data.data() + image.Offset; }
};

// Icon test kinds.
inline constexpr int itSmallOrLarge4Bit = 0;  // a 32x32 or 16x16 image of 4 bits per pixel
inline constexpr int itSmallOrLarge8Bit = 4;  // a 32x32 or 16x16 image of 8 bits per pixel
inline constexpr int itSmallAndLarge8Bit = 7; // both a 32x32 and a 16x16 image of 8 bits

// Reads icon-file bytes. False when the header is not an icon's (reserved 0,
// type 1) or the directory or an image runs past the end.
bool ParseIconFile(const std::uint8_t* data, std::size_t size, TIconFile& icon);

// Reads an icon file from disk; false when it cannot be read or parsed.
bool ReadIconFile(const std::string& path, TIconFile& icon);

// The icon test of a kind; false for kinds other than 0, 4 and 7.
bool IconPassesTest(const TIconFile& icon, int kind);

} // namespace vx
