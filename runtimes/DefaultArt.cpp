#include "runtimes/DefaultArt.h"
#include "format/ExeLayout.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace vx::runtimes {

namespace {

// The standard 16-colour palette, as (red, green, blue).
constexpr std::uint8_t kPalette[16][3] = {
    {0, 0, 0},     {128, 0, 0},     {0, 128, 0},     {128, 128, 0},  {0, 0, 128}, {128, 0, 128},
    {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0},    {0, 255, 0}, {255, 255, 0},
    {0, 0, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};

enum Colour : std::uint8_t {
    cBlack = 0,
    cNavy = 4,
    cGray = 8,
    cYellow = 11,
    cBlue = 12,
    cWhite = 15,
};

constexpr int kTransparent = -1;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr int kCheckBoxSide = 16;

// A picture: colour index per pixel, rows top-down; kTransparent outside the icon.
struct Canvas {
    int width;
    int height;
    std::vector<int> pixels;
    Canvas(int w, int h, int fill) : width(w), height(h), pixels(std::size_t(w * h), fill) {}
    int& at(int x, int y) { return pixels[std::size_t(y * width + x)]; }
};

void PutU16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

std::uint32_t RowBytes(int width, int bits) {
    return std::uint32_t((width * bits + 31) / 32 * 4);
}

void PutInfoHeader(std::vector<std::uint8_t>& out, int width, int storedHeight,
                   std::uint32_t imageBytes) {
    PutU32(out, kInfoHeaderSize);
    PutU32(out, std::uint32_t(width));
    PutU32(out, std::uint32_t(storedHeight));
    PutU16(out, 1); // planes
    PutU16(out, 4); // bits per pixel
    PutU32(out, 0); // no compression
    PutU32(out, imageBytes);
    PutU32(out, 0); // pixels per metre, x and y
    PutU32(out, 0);
    PutU32(out, 0); // colours used: all 16
    PutU32(out, 0);
}

void PutPalette(std::vector<std::uint8_t>& out) {
    for (const auto& rgb : kPalette) {
        out.push_back(rgb[2]);
        out.push_back(rgb[1]);
        out.push_back(rgb[0]);
        out.push_back(0);
    }
}

// 4-bit colour rows, bottom-up; transparent pixels are black in the XOR bits.
void PutColourBits(std::vector<std::uint8_t>& out, Canvas& canvas) {
    for (int y = canvas.height - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(RowBytes(canvas.width, 4), 0);
        for (int x = 0; x < canvas.width; ++x) {
            const int colour = std::max(canvas.at(x, y), 0);
            row[std::size_t(x / 2)] |= std::uint8_t(x % 2 == 0 ? colour << 4 : colour);
        }
        out.insert(out.end(), row.begin(), row.end());
    }
}

// 1-bit AND mask rows, bottom-up: 1 where the screen shows through.
void PutMaskBits(std::vector<std::uint8_t>& out, Canvas& canvas) {
    for (int y = canvas.height - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(RowBytes(canvas.width, 1), 0);
        for (int x = 0; x < canvas.width; ++x)
            if (canvas.at(x, y) == kTransparent)
                row[std::size_t(x / 8)] |= std::uint8_t(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
}

double DistanceToSegment(double px, double py, double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay;
    const double t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// Inside the rounded square from (lo, lo) to (hi, hi) with corner radius r.
bool InRoundedSquare(double u, double v, double lo, double hi, double r) {
    const double cx = std::clamp(u, lo + r, hi - r), cy = std::clamp(v, lo + r, hi - r);
    return std::hypot(u - cx, v - cy) <= r;
}

// The emblem, sampled at pixel centres in unit coordinates so that both sizes
// show the same picture.
Canvas DrawEmblem(int side) {
    Canvas canvas(side, side, kTransparent);
    const double pixel = 1.0 / side;
    const double stroke = 0.085;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const double u = (x + 0.5) * pixel, v = (y + 0.5) * pixel;
            if (!InRoundedSquare(u, v, 0.0, 1.0, 0.2))
                continue;
            // A one-pixel outline in either size.
            const bool edge = !InRoundedSquare(u, v, pixel, 1.0 - pixel, 0.2 - pixel);
            const double toV = std::min(DistanceToSegment(u, v, 0.25, 0.22, 0.5, 0.8),
                                        DistanceToSegment(u, v, 0.75, 0.22, 0.5, 0.8));
            canvas.at(x, y) = edge ? cNavy : toV <= stroke ? cYellow : cBlue;
        }
    }
    return canvas;
}

void DrawBox(Canvas& canvas, int left, bool checked) {
    constexpr int lo = 2, hi = 13; // the box's border, inclusive
    for (int y = lo; y <= hi; ++y)
        for (int x = lo; x <= hi; ++x)
            canvas.at(left + x, y) = (x == lo || x == hi || y == lo || y == hi) ? cGray : cWhite;
    if (!checked)
        return;
    // The tick: down from (4,7) to (6,10), then up to (11,5), two pixels thick.
    for (int y = 0; y < kCheckBoxSide; ++y)
        for (int x = 0; x < kCheckBoxSide; ++x) {
            const double d = std::min(DistanceToSegment(x, y, 4, 7, 6.5, 9.5),
                                      DistanceToSegment(x, y, 6.5, 9.5, 11, 5));
            if (d <= 0.75)
                canvas.at(left + x, y) = cBlack;
        }
}

} // namespace

std::vector<std::uint8_t> DrawDefaultIconImage(int side) {
    Canvas canvas = DrawEmblem(side);
    const std::uint32_t bits = RowBytes(side, 4) * side + RowBytes(side, 1) * side;
    std::vector<std::uint8_t> out;
    PutInfoHeader(out, side, side * 2, bits);
    PutPalette(out);
    PutColourBits(out, canvas);
    PutMaskBits(out, canvas);
    return out;
}

std::vector<std::uint8_t> DrawCheckBoxBitmap() {
    Canvas canvas(2 * kCheckBoxSide, kCheckBoxSide, cWhite);
    DrawBox(canvas, 0, false);
    DrawBox(canvas, kCheckBoxSide, true);
    std::vector<std::uint8_t> out;
    PutInfoHeader(out, canvas.width, canvas.height, RowBytes(canvas.width, 4) * canvas.height);
    PutPalette(out);
    PutColourBits(out, canvas);
    return out;
}

std::vector<std::uint8_t> MakeDefaultIconFile() {
    const std::vector<std::uint8_t> images[] = {DrawDefaultIconImage(32), DrawDefaultIconImage(16)};
    std::vector<std::uint8_t> out;
    PutU16(out, 0); // reserved
    PutU16(out, exe::kIconType);
    PutU16(out, 2);
    std::uint32_t offset = exe::kIconHeaderSize + 2 * exe::kIconFileEntrySize;
    for (const auto& image : images) {
        const std::uint8_t side = image[4];
        out.push_back(side);
        out.push_back(side);
        out.push_back(16); // colours
        out.push_back(0);
        PutU16(out, 1); // planes
        PutU16(out, 4); // bits per pixel
        PutU32(out, std::uint32_t(image.size()));
        PutU32(out, offset);
        offset += std::uint32_t(image.size());
    }
    for (const auto& image : images)
        out.insert(out.end(), image.begin(), image.end());
    return out;
}

} // namespace vx::runtimes
