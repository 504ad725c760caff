// Picks the libdeflate level of the build: for each level, the speed and the
// output size on 64 KiB pieces of executables, text and already-compressed
// data, next to zlib at level 9. The build uses the fastest level whose output
// is no larger than zlib level 9's on every kind of data.

#include <libdeflate.h>
#include <zlib.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
constexpr std::size_t kPiece = 65536;

Bytes ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Concatenates files of a folder whose names pass the filter, up to limit bytes.
Bytes Gather(const fs::path& dir, bool (*keep)(const fs::path&), std::size_t limit) {
    Bytes out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec);
         !ec && it != fs::recursive_directory_iterator() && out.size() < limit; it.increment(ec)) {
        if (!it->is_regular_file(ec) || !keep(it->path()))
            continue;
        const Bytes b = ReadFile(it->path());
        out.insert(out.end(), b.begin(), b.end());
    }
    if (out.size() > limit)
        out.resize(limit);
    return out;
}

struct Result {
    double seconds = 0;
    std::size_t bytes = 0;
};

Result Zlib9(const Bytes& data) {
    Result r;
    Bytes out(compressBound(kPiece));
    const auto t0 = std::chrono::steady_clock::now();
    for (std::size_t pos = 0; pos < data.size(); pos += kPiece) {
        const std::size_t n = std::min(kPiece, data.size() - pos);
        uLongf size = out.size();
        compress2(out.data(), &size, data.data() + pos, n, 9);
        r.bytes += size;
    }
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return r;
}

Result Deflate(const Bytes& data, int level) {
    Result r;
    libdeflate_compressor* c = libdeflate_alloc_compressor(level);
    Bytes out(libdeflate_zlib_compress_bound(c, kPiece));
    const auto t0 = std::chrono::steady_clock::now();
    for (std::size_t pos = 0; pos < data.size(); pos += kPiece) {
        const std::size_t n = std::min(kPiece, data.size() - pos);
        r.bytes += libdeflate_zlib_compress(c, data.data() + pos, n, out.data(), out.size());
    }
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    libdeflate_free_compressor(c);
    return r;
}

bool IsBinary(const fs::path& p) {
    const auto e = p.extension().string();
    return e.empty() || e == ".so" || p.string().find(".so.") != std::string::npos;
}
bool IsText(const fs::path& p) {
    const auto e = p.extension().string();
    return e == ".h" || e == ".txt" || e == ".html" || e == ".py" || e == ".pl";
}
bool IsCompressed(const fs::path& p) {
    const auto e = p.extension().string();
    return e == ".gz" || e == ".xz" || e == ".bz2";
}

} // namespace

int main() {
    constexpr std::size_t kLimit = 16u << 20;
    const struct {
        const char* name;
        Bytes data;
    } kinds[] = {
        {"executables", Gather("/usr/bin", IsBinary, kLimit)},
        {"text", Gather("/usr/include", IsText, kLimit)},
        {"compressed", Gather("/usr/share/doc", IsCompressed, kLimit)},
    };
    int chosen = 0;
    std::printf("%-12s %6s %10s %12s %8s\n", "data", "level", "MB/s", "bytes", "vs zlib9");
    std::vector<bool> fits(13, true);
    for (const auto& k : kinds) {
        if (k.data.empty())
            continue;
        const double mb = k.data.size() / 1e6;
        const Result z = Zlib9(k.data);
        std::printf("%-12s %6s %10.1f %12zu %8s\n", k.name, "zlib9", mb / z.seconds, z.bytes, "");
        for (int level = 1; level <= 12; ++level) {
            const Result d = Deflate(k.data, level);
            const bool ok = d.bytes <= z.bytes;
            fits[level] = fits[level] && ok;
            std::printf("%-12s %6d %10.1f %12zu %8s\n", k.name, level, mb / d.seconds, d.bytes,
                        ok ? "ok" : "larger");
        }
    }
    // Higher levels are slower, so the fastest fitting level is the lowest one.
    for (int level = 1; level <= 12 && !chosen; ++level)
        if (fits[level])
            chosen = level;
    std::printf("fastest libdeflate level no larger than zlib level 9: %d\n", chosen);
    return 0;
}
