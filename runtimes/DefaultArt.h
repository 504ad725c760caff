#pragma once
// The product's own pictures, drawn in code: the default setup icon (a yellow
// "V" on a blue rounded square) and the two check-box images of the device
// runtime. All are 16-colour device-independent bitmaps on the standard
// 16-colour palette.

#include <cstdint>
#include <vector>

namespace vx::runtimes {

// One icon image as stored in an ".ico" file and as an icon resource:
// bitmap information header (stored height twice the side), 16-colour
// palette, XOR bits and AND mask, rows bottom-up. side is 16 (296 bytes) or
// 32 (744 bytes).
std::vector<std::uint8_t> DrawDefaultIconImage(int side);

// The check-box bitmap: two 16x16 boxes side by side, unchecked then checked
// (bitmap information header, palette, bits; 360 bytes).
std::vector<std::uint8_t> DrawCheckBoxBitmap();

// "DefIcon.ico": the 32x32 then the 16x16 default icon image.
std::vector<std::uint8_t> MakeDefaultIconFile();

} // namespace vx::runtimes
