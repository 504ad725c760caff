#include "builder/IconsFuncs.h"
#include "format/ExeLayout.h"
#include "format/LittleEndian.h"
#include "project/SystemFuncs.h"

namespace vx {

using namespace exe;

// Icons are kilobytes; a file far larger is no icon worth reading.
constexpr std::uint64_t kMaxIconFileSize = 16u << 20;

namespace {

// A header field that lies past the end of a short image reads as 0.
std::uint32_t ImageU16(const std::uint8_t* image, std::uint32_t size, std::uint32_t at) {
    return at + 2 <= size ? U16At(image + at) : 0;
}

std::uint32_t ImageU32(const std::uint8_t* image, std::uint32_t size, std::uint32_t at) {
    return at + 4 <= size ? U32At(image + at) : 0;
}

void TakeImageHeader(const std::uint8_t* image, TIconImage& out) {
    out.Width = static_cast<std::int32_t>(ImageU32(image, out.Size, 4));
    // Division truncates toward zero, as the stored height may be negative.
    out.Height = static_cast<std::int32_t>(ImageU32(image, out.Size, 8)) / 2;
    out.BitsPerPixel = ImageU16(image, out.Size, 12) * ImageU16(image, out.Size, 14);
}

bool HasImage(const TIconFile& icon, std::int32_t side, std::uint32_t bits) {
    for (const TIconImage& image : icon.Images)
        if (image.Width == side && image.Height == side && image.BitsPerPixel == bits)
            return true;
    return false;
}

// Parses icon.Data in place; on failure the icon is left empty.
bool ParseIconData(TIconFile& icon) {
    const std::uint8_t* data = icon.Data.data();
    const std::size_t size = icon.Data.size();
    bool ok = size >= kIconHeaderSize && U16At(data) == 0 && U16At(data + 2) == 1;
    const std::size_t count = ok ? U16At(data + 4) : 0;
    ok = ok && count * kIconFileEntrySize <= size - kIconHeaderSize;
    for (std::size_t i = 0; ok && i < count; ++i) {
        const std::uint8_t* entry = data + kIconHeaderSize + i * kIconFileEntrySize;
        TIconImage image;
        image.Size = U32At(entry + 8);
        image.Offset = U32At(entry + 12);
        ok = image.Offset <= size && image.Size <= size - image.Offset;
        if (ok) {
            TakeImageHeader(data + image.Offset, image);
            icon.Images.push_back(image);
        }
    }
    if (!ok) {
        icon.Data.clear();
        icon.Images.clear();
    }
    return ok;
}

} // namespace

bool ParseIconFile(const std::uint8_t* data, std::size_t size, TIconFile& icon) {
    icon.Images.clear();
    icon.Data.assign(data, data + size);
    return ParseIconData(icon);
}

bool ReadIconFile(const std::string& path, TIconFile& icon) {
    icon.Data.clear();
    icon.Images.clear();
    if (ReadWholeFile(path, kMaxIconFileSize, icon.Data) != format::InputError::None)
        return false;
    return ParseIconData(icon);
}

bool IconPassesTest(const TIconFile& icon, int kind) {
    switch (kind) {
    case itSmallOrLarge4Bit:
        return HasImage(icon, 32, 4) || HasImage(icon, 16, 4);
    case itSmallOrLarge8Bit:
        return HasImage(icon, 32, 8) || HasImage(icon, 16, 8);
    case itSmallAndLarge8Bit:
        return HasImage(icon, 32, 8) && HasImage(icon, 16, 8);
    default:
        return false;
    }
}

} // namespace vx
