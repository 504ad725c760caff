// Our inflater's speed next to zlib's inflate on the same streams: 64 KiB
// pieces each compressed to its own zlib stream (what a setup package holds:
// zlib level 9 and the build's libdeflate levels), inflated in one call each
// as the device does; and one long stream inflated in 64 KiB pieces of
// output through the window. Output megabytes per CPU second, median of 7 runs.
// The goal: ours at least 0.75 times zlib's.

#include "SystemData.h"
#include "format/Inflater.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using vxbench::Bytes;
constexpr std::size_t kPiece = 65536;
constexpr std::size_t kDataSize = 8u << 20;

Bytes TextData(std::size_t size) {
    static const char* words[] = {"setup ",   "package ", "the ",     "device ",
                                  "install ", "\r\n",     "Windows ", "folder ",
                                  "a ",       "of ",      "file ",    "component "};
    std::mt19937 rng(7);
    Bytes b;
    while (b.size() < size) {
        const std::string w = words[rng() % std::size(words)];
        b.insert(b.end(), w.begin(), w.end());
    }
    b.resize(size);
    return b;
}

Bytes RandomData(std::size_t size) {
    std::mt19937 rng(9);
    Bytes b(size);
    for (auto& c : b)
        c = static_cast<std::uint8_t>(rng());
    return b;
}

Bytes ZlibCompress(const std::uint8_t* data, std::size_t size, int level) {
    uLongf n = compressBound(static_cast<uLong>(size));
    Bytes out(n);
    compress2(out.data(), &n, data, static_cast<uLong>(size), level);
    out.resize(n);
    return out;
}

Bytes LibdeflateCompress(const std::uint8_t* data, std::size_t size, int level) {
    libdeflate_compressor* c = libdeflate_alloc_compressor(level);
    Bytes out(libdeflate_zlib_compress_bound(c, size));
    out.resize(libdeflate_zlib_compress(c, data, size, out.data(), out.size()));
    libdeflate_free_compressor(c);
    return out;
}

// CPU time of this thread: the machine may be busy with other work.
double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

template <typename F> double MedianSeconds(F&& run) {
    std::vector<double> times;
    for (int i = 0; i < 7; ++i) {
        const double start = CpuSeconds();
        run();
        times.push_back(CpuSeconds() - start);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

struct Figures {
    double ours, zlib; // MB/s of output
};

// Each stream into its own 64 KiB buffer in one call.
Figures Pieces(const std::vector<Bytes>& streams, std::size_t total) {
    Bytes out(kPiece);
    auto inflater = std::make_unique<vx::format::Inflater>();
    std::size_t check = 0;
    const double ours = MedianSeconds([&] {
        for (const auto& s : streams)
            check += static_cast<std::size_t>(
                vx::format::InflateBuffer(*inflater, s.data(), s.size(), out.data(), out.size()));
    });
    z_stream zs{};
    inflateInit(&zs);
    const double zlib = MedianSeconds([&] {
        for (const auto& s : streams) {
            inflateReset(&zs);
            zs.next_in = const_cast<Bytef*>(s.data());
            zs.avail_in = static_cast<uInt>(s.size());
            zs.next_out = out.data();
            zs.avail_out = static_cast<uInt>(out.size());
            if (inflate(&zs, Z_FINISH) == Z_STREAM_END)
                check -= zs.total_out;
        }
    });
    inflateEnd(&zs);
    if (check != 0)
        std::printf("  (the two disagree on the content sizes)\n");
    return {total / ours / 1e6, total / zlib / 1e6};
}

// One stream, output in 64 KiB pieces.
Figures Long(const Bytes& stream, std::size_t total) {
    Bytes out(kPiece);
    auto window = std::make_unique<std::uint8_t[]>(vx::format::kInflateWindowSize);
    auto inflater = std::make_unique<vx::format::Inflater>(window.get());
    const double ours = MedianSeconds([&] {
        inflater->Reset();
        std::size_t at = 0;
        for (;;) {
            std::size_t used = 0, made = 0;
            const auto st = inflater->Inflate(stream.data() + at, stream.size() - at, used,
                                              out.data(), out.size(), made);
            at += used;
            if (st != vx::format::InflateStatus::NeedOutput)
                break;
        }
    });
    z_stream zs{};
    inflateInit(&zs);
    const double zlib = MedianSeconds([&] {
        inflateReset(&zs);
        zs.next_in = const_cast<Bytef*>(stream.data());
        zs.avail_in = static_cast<uInt>(stream.size());
        int rc = Z_OK;
        while (rc == Z_OK) {
            zs.next_out = out.data();
            zs.avail_out = static_cast<uInt>(out.size());
            rc = inflate(&zs, Z_NO_FLUSH);
        }
    });
    inflateEnd(&zs);
    return {total / ours / 1e6, total / zlib / 1e6};
}

void Row(const char* what, Figures f) {
    std::printf("%-44s %9.1f %9.1f %7.2fx\n", what, f.ours, f.zlib, f.ours / f.zlib);
}

} // namespace

int main() {
    const Bytes binaries = vxbench::Concatenate(vxbench::SystemBinaries(kDataSize), kDataSize);
    struct Kind {
        const char* name;
        Bytes data;
    };
    const Kind kinds[] = {{"executables", binaries},
                          {"text", TextData(kDataSize)},
                          {"random", RandomData(kDataSize / 4)}};
    std::printf("%-44s %9s %9s %8s\n", "MB/s of output", "ours", "zlib", "ratio");
    double worst = 1e9;
    for (const auto& kind : kinds) {
        struct Compressor {
            const char* name;
            Bytes (*compress)(const std::uint8_t*, std::size_t, int);
            int level;
        };
        for (const Compressor c : {Compressor{"zlib 9", ZlibCompress, 9},
                                   Compressor{"libdeflate 2", LibdeflateCompress, 2},
                                   Compressor{"libdeflate 8", LibdeflateCompress, 8}}) {
            std::vector<Bytes> streams;
            for (std::size_t at = 0; at < kind.data.size(); at += kPiece)
                streams.push_back(c.compress(kind.data.data() + at,
                                             std::min(kPiece, kind.data.size() - at), c.level));
            const std::string what = std::string(kind.name) + ", 64 KiB pieces, " + c.name;
            const Figures f = Pieces(streams, kind.data.size());
            Row(what.c_str(), f);
            worst = std::min(worst, f.ours / f.zlib);
        }
        const Bytes whole = ZlibCompress(kind.data.data(), kind.data.size(), 6);
        const std::string what = std::string(kind.name) + ", one stream, zlib 6";
        const Figures f = Long(whole, kind.data.size());
        Row(what.c_str(), f);
        worst = std::min(worst, f.ours / f.zlib);
    }
    std::printf("lowest ratio: %.2fx (goal: at least 0.75x)\n", worst);
    return 0;
}
