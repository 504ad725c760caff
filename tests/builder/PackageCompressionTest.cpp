#include "builder/PackageCompression.h"

#include "format/SetupPackageFormat.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

namespace {

using vx::format::MemorySink;
using vx::format::MemorySource;
using Bytes = std::vector<std::uint8_t>;

// Text-like, compressible payload.
Bytes TextBytes(std::size_t size) {
    Bytes out(size);
    const std::string words = "setup package device runtime cabinet block ";
    for (std::size_t i = 0; i < size; ++i)
        out[i] = static_cast<std::uint8_t>(words[(i * 7 + i / 13) % words.size()]);
    return out;
}

vx::TPACKAGEFILE PackageFile(const vxtest::fs::path& path, const Bytes& bytes) {
    vxtest::WriteBytes(path, bytes);
    vx::TPACKAGEFILE p;
    p.FileName = path.string();
    p.FileSize = static_cast<std::uint32_t>(bytes.size());
    return p;
}

struct Written {
    vx::CompressResult code = vx::CompressResult::Ok;
    Bytes stream;
    std::vector<std::uint32_t> percents;
    std::uint64_t done = 0;
};

Written Compress(const vx::TPACKAGEFILE& p, unsigned threads, std::uint64_t total,
                 vx::format::Compressor compress = vx::DeflateCompress) {
    Written w;
    MemorySink sink;
    w.code =
        vx::CompressPackage(sink, p, w.done, [&](std::uint32_t pc) { w.percents.push_back(pc); },
                            total, {std::move(compress), threads});
    w.stream = sink.Bytes();
    return w;
}

Bytes WalkBack(const Bytes& stream, std::uint32_t fileSize, std::uint32_t& blocks) {
    MemorySource source(stream);
    Bytes out;
    vx::format::BlockStreamReader reader(source);
    EXPECT_EQ(reader.Open(0), vx::format::FormatError::None);
    blocks = reader.BlockCount();
    EXPECT_EQ(vx::format::WalkBlockStream(
                  source, 0, fileSize,
                  [&](const Bytes& b) { out.insert(out.end(), b.begin(), b.end()); }),
              vx::format::FormatError::None);
    return out;
}

Bytes Utf16Bytes(const Bytes& text, bool oddStart) {
    Bytes out(oddStart ? 1 : 0, 0x41);
    for (std::uint8_t c : text) {
        out.push_back(c);
        out.push_back(0);
    }
    return out;
}

// Machine code: mostly bytes outside printable ASCII, some zero runs.
Bytes CodeLikeBytes(std::size_t size) {
    Bytes out = vxtest::PseudoRandomBytes(size, 7);
    for (std::size_t i = 0; i < size; i += 16)
        std::fill_n(out.begin() + static_cast<std::ptrdiff_t>(i),
                    std::min<std::size_t>(4, size - i), 0);
    return out;
}

// What a Windows CE cabinet holds: deflated machine code.
Bytes DeflatedBytes(std::size_t size) {
    Bytes out;
    for (std::uint32_t seed = 1; out.size() < size; ++seed) {
        Bytes code = CodeLikeBytes(65536 * 3), stored;
        code[0] = static_cast<std::uint8_t>(seed);
        std::rotate(code.begin(), code.begin() + seed * 977 % code.size(), code.end());
        EXPECT_TRUE(vx::format::ZlibCompress(code.data(), code.size(), stored));
        out.insert(out.end(), stored.begin(), stored.end());
    }
    out.resize(size);
    return out;
}

// Compressed data with 2 KiB that occur again 10000 bytes on: deflate saves
// those bytes, more than storing may give away.
Bytes WithRepeatedString(Bytes piece) {
    std::copy_n(piece.begin() + 1000, 2048, piece.begin() + 11001);
    return piece;
}

// Compressed data with a stretch of 6 KiB that uses only 16 byte values, as
// a small file a cabinet keeps uncompressed may: a Huffman code saves on it.
Bytes WithSkewedStretch(Bytes piece) {
    for (std::size_t i = 20000; i < 26144; ++i)
        piece[i] = static_cast<std::uint8_t>(piece[i] & 0x0F);
    return piece;
}

TEST(DeflateLevel, TextPiecesGetTheTextLevelAndTheRestTheDataLevel) {
    Bytes mostlyText = TextBytes(1000);
    std::fill_n(mostlyText.begin(), 250, 0xE9); // exactly three quarters text
    Bytes lessText = mostlyText;
    lessText[300] = 0x00;
    const struct {
        const char* name;
        Bytes piece;
        bool text;
        int level;
    } cases[] = {
        {"ASCII text", TextBytes(65536), true, vx::kTextDeflateLevel},
        {"text with CR LF and tabs", Bytes{'a', '\t', 'b', '\r', '\n'}, true,
         vx::kTextDeflateLevel},
        {"three quarters text", mostlyText, true, vx::kTextDeflateLevel},
        {"just under three quarters", lessText, false, vx::kDataDeflateLevel},
        {"UTF-16LE text", Utf16Bytes(TextBytes(30000), false), true, vx::kTextDeflateLevel},
        {"UTF-16LE text at an odd offset", Utf16Bytes(TextBytes(30000), true), true,
         vx::kTextDeflateLevel},
        {"random bytes", vxtest::PseudoRandomBytes(65536, 5), false, vx::kStoredDeflateLevel},
        {"deflated machine code", DeflatedBytes(65536), false, vx::kStoredDeflateLevel},
        {"deflated, a string repeated", WithRepeatedString(DeflatedBytes(65536)), false,
         vx::kCompressedDeflateLevel},
        {"deflated, a skewed stretch", WithSkewedStretch(DeflatedBytes(65536)), false,
         vx::kCompressedDeflateLevel},
        {"machine code", CodeLikeBytes(65536), false, vx::kDataDeflateLevel},
        {"zeros", Bytes(65536, 0), false, vx::kDataDeflateLevel},
        {"nothing", Bytes{}, true, vx::kTextDeflateLevel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(vx::LooksLikeText(c.piece.data(), c.piece.size()), c.text);
        EXPECT_EQ(vx::LooksCompressed(c.piece.data(), c.piece.size()),
                  c.level == vx::kCompressedDeflateLevel || c.level == vx::kStoredDeflateLevel);
        EXPECT_EQ(vx::DeflateLevelFor(c.piece.data(), c.piece.size()), c.level);
        Bytes stored, back;
        ASSERT_TRUE(vx::DeflateCompress(c.piece.data(), c.piece.size(), stored));
        ASSERT_TRUE(vx::format::InflateExact(stored.data(), stored.size(),
                                            static_cast<std::uint32_t>(c.piece.size()), back));
        EXPECT_EQ(back, c.piece);
    }
}

// Already compressed data goes fast and may come out a little larger than
// zlib level 9 would make it: within 0.1% over a package, here one of text,
// code, MSZIP-like pieces, some with repeated strings or a skewed stretch,
// and noise.
TEST(DeflateLevel, MixedPackageWithinATenthOfAPercentOfZlibLevel9) {
    vxtest::TempDir dir;
    Bytes package;
    const auto add = [&](const Bytes& piece) {
        package.insert(package.end(), piece.begin(), piece.end());
    };
    add(DeflatedBytes(65536 * 12 + 1000));
    add(TextBytes(65536 * 2));
    add(CodeLikeBytes(65536 * 2));
    for (int i = 0; i < 3; ++i) {
        add(WithRepeatedString(DeflatedBytes(65536)));
        add(WithSkewedStretch(DeflatedBytes(65536)));
    }
    add(vxtest::PseudoRandomBytes(65536 * 3 + 17, 4));
    const auto p = PackageFile(dir / "p.cab", package);
    const Written shipped = Compress(p, 2, p.FileSize);
    const Written plain = Compress(p, 1, p.FileSize, vx::format::ZlibCompress);
    ASSERT_EQ(shipped.code, vx::CompressResult::Ok);
    ASSERT_EQ(plain.code, vx::CompressResult::Ok);
    EXPECT_LE(static_cast<double>(shipped.stream.size()),
              static_cast<double>(plain.stream.size()) * 1.001);
    std::uint32_t blocks = 0;
    EXPECT_EQ(WalkBack(shipped.stream, p.FileSize, blocks), package);
}

// A piece that does not shrink is still a zlib stream (flag 1), whose check
// value lets the runtime see damage; it costs a few bytes over the piece.
TEST(CompressPackage, PiecesThatDoNotShrinkStayCheckedZlibStreams) {
    vxtest::TempDir dir;
    const Bytes bytes = vxtest::PseudoRandomBytes(65536, 11);
    const auto p = PackageFile(dir / "p.cab", bytes);
    const Written w = Compress(p, 2, p.FileSize);
    ASSERT_EQ(w.code, vx::CompressResult::Ok);
    ASSERT_GT(w.stream.size(), 9u);
    EXPECT_EQ(w.stream[4], 1) << "flag";
    EXPECT_LE(w.stream.size(), 4u + 9u + bytes.size() + 32u);
    std::uint32_t blocks = 0;
    EXPECT_EQ(WalkBack(w.stream, p.FileSize, blocks), bytes);
}

TEST(DeflateLevel, NeverLargerThanZlibLevel9OnCompressibleData) {
    const Bytes content = TextBytes(65536);
    Bytes fast, plain;
    ASSERT_TRUE(vx::DeflateCompress(content.data(), content.size(), fast));
    ASSERT_TRUE(vx::format::ZlibCompress(content.data(), content.size(), plain));
    EXPECT_LE(fast.size(), plain.size());
}

// Piece boundaries, on one thread and on several: the stream walks back to
// the file, has the expected block count and is the same whatever the
// number of threads.
TEST(CompressPackage, BlockStreamsWalkBackAndDoNotDependOnThreads) {
    vxtest::TempDir dir;
    const struct {
        std::size_t size;
        std::uint32_t blocks;
    } cases[] = {{0, 0}, {1, 1}, {65536, 1}, {65537, 2}, {65536 * 13 + 5, 14}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        Bytes bytes = TextBytes(c.size);
        if (c.size > 200000) { // mix in zeros and pieces that do not compress
            std::fill_n(bytes.begin() + 100000, 100000, 0xAB);
            const Bytes noise = vxtest::PseudoRandomBytes(150000, 3);
            std::copy(noise.begin(), noise.end(), bytes.begin() + 300000);
        }
        const auto p = PackageFile(dir / "p.cab", bytes);
        const Written one = Compress(p, 1, c.size);
        ASSERT_EQ(one.code, vx::CompressResult::Ok);
        EXPECT_EQ(one.done, c.size);
        std::uint32_t blocks = 0;
        EXPECT_EQ(WalkBack(one.stream, p.FileSize, blocks), bytes);
        EXPECT_EQ(blocks, c.blocks);
        for (unsigned threads : {2u, 3u, 8u}) {
            const Written many = Compress(p, threads, c.size);
            ASSERT_EQ(many.code, vx::CompressResult::Ok);
            EXPECT_EQ(many.stream, one.stream) << threads << " threads";
            EXPECT_EQ(many.percents, one.percents);
        }
    }
}

TEST(CompressPackage, ProgressIsInOrderAndCountsAgainstTheTotal) {
    vxtest::TempDir dir;
    const auto p = PackageFile(dir / "p.cab", TextBytes(65536 * 4));
    // The package is half of what this setup package holds.
    const Written w = Compress(p, 4, 65536 * 8);
    ASSERT_EQ(w.code, vx::CompressResult::Ok);
    EXPECT_EQ(w.percents, (std::vector<std::uint32_t>{12, 25, 37, 50}));
}

TEST(CompressPackage, MissingOrChangedFileIsNoPackage) {
    vxtest::TempDir dir;
    vx::TPACKAGEFILE missing;
    missing.FileName = (dir / "gone.cab").string();
    missing.FileSize = 10;
    const Written w = Compress(missing, 2, 10);
    EXPECT_EQ(w.code, vx::CompressResult::NoPackage);
    EXPECT_EQ(w.stream, (Bytes{0, 0, 0, 0})); // the placeholder only

    auto changed = PackageFile(dir / "p.cab", TextBytes(70000));
    changed.FileSize = 65536; // measured before the file grew
    EXPECT_EQ(Compress(changed, 2, 70000).code, vx::CompressResult::NoPackage);
}

TEST(CompressPackage, CompressorFailureIsReported) {
    vxtest::TempDir dir;
    const auto p = PackageFile(dir / "p.cab", TextBytes(65536 * 6));
    for (unsigned threads : {1u, 4u}) {
        std::atomic<int> calls{0};
        auto failsOnThird = [&](const std::uint8_t* d, std::size_t n, Bytes& out) {
            return ++calls != 3 && vx::DeflateCompress(d, n, out);
        };
        EXPECT_EQ(Compress(p, threads, p.FileSize, failsOnThird).code,
                  vx::CompressResult::CompressorFailed)
            << threads;
    }
}

TEST(CopyBlockStream, CopiesTheBytesAndAdvancesDone) {
    const Bytes earlier = {9, 9, 1, 2, 3, 4, 5, 9};
    MemorySource source(earlier);
    MemorySink sink;
    std::uint64_t done = 100;
    std::vector<std::uint32_t> percents;
    ASSERT_TRUE(vx::CopyBlockStream(
        source, 2, 5, sink, 100, done, [&](std::uint32_t p) { percents.push_back(p); }, 200));
    EXPECT_EQ(sink.Bytes(), (Bytes{1, 2, 3, 4, 5}));
    EXPECT_EQ(done, 200u);
    EXPECT_EQ(percents.back(), 100u);
    MemorySource shortSource(earlier);
    EXPECT_FALSE(vx::CopyBlockStream(shortSource, 4, 5, sink, 1, done, nullptr, 1));
}

TEST(Percent, IntegerPercentWithoutOverflow) {
    const struct {
        std::uint64_t done, total;
        std::uint32_t percent;
    } cases[] = {{0, 0, 0},
                 {5, 0, 0},
                 {1, 3, 33},
                 {2, 3, 66},
                 {3, 3, 100},
                 {4, 3, 100},
                 {UINT64_MAX / 2, UINT64_MAX, 49},
                 {0xFFFFFFFFull, 0x1FFFFFFFEull, 50}};
    for (const auto& c : cases)
        EXPECT_EQ(vx::Percent(c.done, c.total), c.percent) << c.done << "/" << c.total;
}

} // namespace
