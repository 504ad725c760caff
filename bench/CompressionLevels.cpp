// Picks the libdeflate levels of the build: for each level, the speed and the
// output size on 64 KiB pieces of executables, ASCII text, UTF-16 text and
// already-compressed data, next to zlib at level 9. The build sorts pieces
// into text and other data (LooksLikeText); for each of the two the build
// should use the fastest level whose output is no larger than zlib level 9's
// on every kind of data whose pieces land there. The pieces are measured in
// the class the build puts them in.

#include "SystemData.h"
#include "builder/PackageCompression.h"

#include <libdeflate.h>
#include <zlib.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using vxbench::Bytes;
namespace fs = vxbench::fs;
constexpr std::size_t kPiece = 65536;
constexpr int kLevels = 12;

// Files of a folder whose names pass the filter, in name order.
std::vector<fs::path> FilesIn(const fs::path& dir, bool (*keep)(const fs::path&)) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec) && keep(it->path()))
            files.push_back(it->path());
    std::sort(files.begin(), files.end());
    return files;
}

bool IsText(const fs::path& p) {
    const auto e = p.extension().string();
    return e == ".h" || e == ".txt" || e == ".html" || e == ".py" || e == ".pl";
}
bool IsCompressed(const fs::path& p) {
    const auto e = p.extension().string();
    return e == ".gz" || e == ".xz" || e == ".bz2";
}

// Latin-1 text as UTF-16LE: what Windows CE programs keep their strings in.
Bytes Utf16(const Bytes& text) {
    Bytes out;
    out.reserve(text.size() * 2);
    for (std::uint8_t c : text) {
        out.push_back(c);
        out.push_back(0);
    }
    return out;
}

// A sample of one kind of data, as the pieces the build would cut it into.
struct Kind {
    const char* name;
    std::vector<Bytes> pieces;
};

std::vector<Bytes> Pieces(const Bytes& data) {
    std::vector<Bytes> pieces;
    for (std::size_t pos = 0; pos < data.size(); pos += kPiece)
        pieces.emplace_back(data.begin() + static_cast<std::ptrdiff_t>(pos),
                            data.begin() +
                                static_cast<std::ptrdiff_t>(std::min(data.size(), pos + kPiece)));
    return pieces;
}

// The pieces of a kind that the build compresses as text (or as other data).
std::vector<Bytes> InClass(const Kind& kind, bool text) {
    std::vector<Bytes> out;
    for (const Bytes& p : kind.pieces)
        if (vx::LooksLikeText(p.data(), p.size()) == text)
            out.push_back(p);
    return out;
}

struct Result {
    double seconds = 0;
    std::size_t bytes = 0;
    std::size_t input = 0;
};

template <class Compress> Result Measure(const std::vector<Bytes>& pieces, Compress compress) {
    Result r;
    const auto t0 = std::chrono::steady_clock::now();
    for (const Bytes& p : pieces) {
        r.bytes += compress(p);
        r.input += p.size();
    }
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return r;
}

Result Zlib9(const std::vector<Bytes>& pieces) {
    Bytes out(compressBound(kPiece));
    return Measure(pieces, [&](const Bytes& p) {
        uLongf size = out.size();
        compress2(out.data(), &size, p.data(), p.size(), 9);
        return std::size_t{size};
    });
}

Result Deflate(const std::vector<Bytes>& pieces, int level) {
    libdeflate_compressor* c = libdeflate_alloc_compressor(level);
    Bytes out(libdeflate_zlib_compress_bound(c, kPiece));
    const Result r = Measure(pieces, [&](const Bytes& p) {
        return libdeflate_zlib_compress(c, p.data(), p.size(), out.data(), out.size());
    });
    libdeflate_free_compressor(c);
    return r;
}

// Prints every level on the kind's pieces of one class; fits[level] stays
// true where the level is no larger than zlib level 9.
void MeasureClass(const Kind& kind, bool text, std::vector<bool>& fits) {
    const std::vector<Bytes> pieces = InClass(kind, text);
    if (pieces.empty())
        return;
    const std::string name = std::string(kind.name) + (text ? " (text)" : " (data)");
    const Result z = Zlib9(pieces);
    const double mb = z.input / 1e6;
    std::printf("%-24s %4zu pieces %6s %8.1f MB/s %12zu\n", name.c_str(), pieces.size(), "zlib9",
                mb / z.seconds, z.bytes);
    for (int level = 1; level <= kLevels; ++level) {
        const Result d = Deflate(pieces, level);
        const bool ok = d.bytes <= z.bytes;
        fits[level] = fits[level] && ok;
        std::printf("%-24s %4s %6s %6d %8.1f MB/s %12zu %s\n", name.c_str(), "", "", level,
                    mb / d.seconds, d.bytes, ok ? "ok" : "larger");
    }
}

// Higher levels are slower, so the fastest fitting level is the lowest one.
int Fastest(const std::vector<bool>& fits) {
    for (int level = 1; level <= kLevels; ++level)
        if (fits[level])
            return level;
    return 0;
}

} // namespace

int main() {
    constexpr std::size_t kLimit = 16u << 20;
    const Bytes text = vxbench::Concatenate(FilesIn("/usr/include", IsText), kLimit);
    const Kind kinds[] = {
        {"executables", Pieces(vxbench::Concatenate(vxbench::SystemBinaries(kLimit), kLimit))},
        {"text", Pieces(text)},
        {"UTF-16 text", Pieces(Utf16(Bytes(text.begin(), text.begin() + text.size() / 2)))},
        {"compressed",
         Pieces(vxbench::Concatenate(FilesIn("/usr/share/doc", IsCompressed), kLimit))},
    };
    std::vector<bool> textFits(kLevels + 1, true), dataFits(kLevels + 1, true);
    for (const Kind& k : kinds) {
        MeasureClass(k, true, textFits);
        MeasureClass(k, false, dataFits);
    }
    std::printf("fastest libdeflate level no larger than zlib level 9 on text pieces: %d "
                "(the build uses %d)\n",
                Fastest(textFits), vx::kTextDeflateLevel);
    std::printf("fastest libdeflate level no larger than zlib level 9 on other pieces: %d "
                "(the build uses %d)\n",
                Fastest(dataFits), vx::kDataDeflateLevel);
    return 0;
}
