#include "device/emulator/DeviceImages.h"

#include "format/ExeLayout.h"
#include "runtimes/RuntimeImage.h"

#include <QByteArray>
#include <QImage>

namespace vx::device {

namespace {

constexpr int kCheckBoxSide = 16;

std::uint32_t U32At(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b.size() < at + 4 ? 0
                             : b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
                                   (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

void Put16(QByteArray& bytes, std::uint32_t v) {
    bytes.append(static_cast<char>(v & 0xFF)).append(static_cast<char>((v >> 8) & 0xFF));
}

void Put32(QByteArray& bytes, std::uint32_t v) {
    Put16(bytes, v & 0xFFFF);
    Put16(bytes, v >> 16);
}

// A stored bitmap resource (information header, palette, bits) as a BMP file
// for Qt's reader: the file header in front, pointing at the bits.
QImage DecodeDib(const std::vector<std::uint8_t>& dib) {
    const std::uint32_t header = U32At(dib, 0);
    const std::uint32_t bits = U32At(dib, 14) & 0xFFFF;
    std::uint32_t colours = U32At(dib, 32);
    if (header < 40 || header > dib.size() || bits == 0 || bits > 32)
        return {};
    if (colours == 0 && bits <= 8)
        colours = 1u << bits;
    const std::uint64_t bitsOffset = 14ull + header + 4ull * colours;
    if (bitsOffset > 14ull + dib.size())
        return {};
    QByteArray file("BM");
    Put32(file, static_cast<std::uint32_t>(14 + dib.size()));
    Put32(file, 0);
    Put32(file, static_cast<std::uint32_t>(bitsOffset));
    file.append(reinterpret_cast<const char*>(dib.data()), static_cast<qsizetype>(dib.size()));
    return QImage::fromData(file, "BMP");
}

QPixmap WhiteTransparent(const QImage& image) {
    QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            if ((argb.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF)
                argb.setPixel(x, y, 0);
    return QPixmap::fromImage(argb);
}

} // namespace

QIcon SetupIcon(const std::vector<std::uint8_t>& runtimeImage, std::ostream& out) {
    std::vector<std::vector<std::uint8_t>> images;
    QIcon icon;
    if (!runtimes::ReadGroupIconImages(runtimeImage.data(), runtimeImage.size(), images))
        return icon;
    for (const auto& image : images) {
        // Each image wrapped as a one-image icon file for Qt's reader.
        const std::uint32_t width = U32At(image, 4), height = U32At(image, 8) / 2;
        const std::uint32_t bits = U32At(image, 14) & 0xFFFF;
        if (width == 0 || width > 256 || height == 0 || height > 256)
            continue;
        const auto header =
            exe::OneImageIconHeader(width, height, bits, static_cast<std::uint32_t>(image.size()));
        QByteArray ico(reinterpret_cast<const char*>(header.data()),
                       static_cast<qsizetype>(header.size()));
        ico.append(reinterpret_cast<const char*>(image.data()),
                   static_cast<qsizetype>(image.size()));
        const QImage decoded = QImage::fromData(ico, "ICO");
        if (decoded.isNull())
            continue;
        icon.addPixmap(QPixmap::fromImage(decoded));
        out << "[icon] " << decoded.width() << "x" << decoded.height() << "\n";
    }
    return icon;
}

bool ReadCheckBoxImages(const std::vector<std::uint8_t>& runtimeImage, CheckBoxImages& images) {
    std::vector<std::uint8_t> dib;
    if (!runtimes::ReadCheckBoxBitmap(runtimeImage.data(), runtimeImage.size(), dib))
        return false;
    const QImage strip = DecodeDib(dib);
    if (strip.width() < 2 * kCheckBoxSide || strip.height() < kCheckBoxSide)
        return false;
    images.Unticked = WhiteTransparent(strip.copy(0, 0, kCheckBoxSide, kCheckBoxSide));
    images.Ticked = WhiteTransparent(strip.copy(kCheckBoxSide, 0, kCheckBoxSide, kCheckBoxSide));
    return true;
}

} // namespace vx::device
