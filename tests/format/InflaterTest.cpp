// Our inflater against zlib's: the same content from every stream zlib takes,
// a refusal wherever zlib refuses. The streams come from the project's own
// setup packages, from zlib at every level and libdeflate over several kinds
// of data, and from hand-made streams with one fault each.

#include "format/Inflater.h"
#include "format/SetupPackageFormat.h"

#include "builder/BuildSetup.h"
#include "project/ProjectFile.h"
#include "project/VeltrixData.h"
#include "runtimes/EmbeddedRuntimeImages.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <libdeflate.h>
#include <zlib.h>

#include <memory>
#include <optional>
#include <random>

namespace {

namespace fs = std::filesystem;
namespace fmt = vx::format;
using Bytes = std::vector<std::uint8_t>;
using Answer = std::optional<Bytes>; // the content, or none for a refusal

// zlib's answer: one finishing inflate call into capacity bytes.
Answer ZlibAnswer(const Bytes& in, std::size_t capacity) {
    Bytes out(capacity + 1);
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        return std::nullopt;
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(capacity);
    const int rc = inflate(&zs, Z_FINISH);
    const std::size_t made = zs.total_out;
    inflateEnd(&zs);
    if (rc != Z_STREAM_END)
        return std::nullopt;
    out.resize(made);
    return out;
}

Answer OurAnswer(const Bytes& in, std::size_t capacity) {
    Bytes out(capacity + 1);
    auto inflater = std::make_unique<fmt::Inflater>();
    const std::ptrdiff_t made =
        fmt::InflateBuffer(*inflater, in.data(), in.size(), out.data(), capacity);
    if (made < 0)
        return std::nullopt;
    out.resize(static_cast<std::size_t>(made));
    return out;
}

// Ours fed in pieces: inPiece bytes of input and room for outPiece bytes at a time.
Answer OurAnswerInPieces(const Bytes& in, std::size_t inPiece, std::size_t outPiece) {
    auto window = std::make_unique<std::uint8_t[]>(fmt::kInflateWindowSize);
    auto inflater = std::make_unique<fmt::Inflater>(window.get());
    Bytes content, piece(outPiece);
    std::size_t at = 0;
    for (;;) {
        const std::size_t give = std::min(inPiece, in.size() - at);
        std::size_t used = 0, made = 0;
        const auto status =
            inflater->Inflate(in.data() + at, give, used, piece.data(), piece.size(), made);
        at += used;
        content.insert(content.end(), piece.begin(), piece.begin() + made);
        if (status == fmt::InflateStatus::StreamEnd)
            return content;
        if (status == fmt::InflateStatus::Failed)
            return std::nullopt;
        if (status == fmt::InflateStatus::NeedInput && at == in.size())
            return std::nullopt;
    }
}

void ExpectSameAnswer(const Bytes& stream, std::size_t capacity, const std::string& what) {
    const Answer theirs = ZlibAnswer(stream, capacity);
    const Answer ours = OurAnswer(stream, capacity);
    ASSERT_EQ(ours.has_value(), theirs.has_value()) << what;
    if (ours) {
        ASSERT_EQ(*ours, *theirs) << what;
    }
}

// ---- data to compress ----

Bytes RandomBytes(std::mt19937& rng, std::size_t size) {
    Bytes b(size);
    for (auto& c : b)
        c = static_cast<std::uint8_t>(rng());
    return b;
}

Bytes TextLike(std::mt19937& rng, std::size_t size) {
    static const char* words[] = {"setup ",   "package ", "the ", "device ", "install ", "\r\n",
                                  "Windows ", "folder ",  "a ",   "of ",     "file ",    "%CE1%\\"};
    Bytes b;
    while (b.size() < size) {
        const std::string w = words[rng() % std::size(words)];
        b.insert(b.end(), w.begin(), w.end());
    }
    b.resize(size);
    return b;
}

// Long runs, short periods and repeats from far back (up to the whole window).
Bytes Repeats(std::mt19937& rng, std::size_t size) {
    Bytes b = RandomBytes(rng, std::min<std::size_t>(size, 300));
    while (b.size() < size) {
        const std::size_t dist =
            std::min<std::size_t>(b.size(), 1 + rng() % (rng() % 2 ? 8 : 32768));
        const std::size_t len = std::min<std::size_t>(size - b.size(), 3 + rng() % 600);
        for (std::size_t i = 0; i < len; ++i)
            b.push_back(b[b.size() - dist]);
        if (rng() % 4 == 0)
            b.push_back(static_cast<std::uint8_t>(rng()));
    }
    b.resize(size);
    return b;
}

struct Sample {
    std::string name;
    Bytes content;
};

std::vector<Sample> Samples() {
    std::mt19937 rng(22);
    std::vector<Sample> s;
    s.push_back({"empty", {}});
    s.push_back({"one byte", {0x41}});
    for (std::size_t size : {1000u, 70000u}) {
        const std::string n = std::to_string(size);
        s.push_back({"random " + n, RandomBytes(rng, size)});
        s.push_back({"text " + n, TextLike(rng, size)});
        s.push_back({"repeats " + n, Repeats(rng, size)});
    }
    Bytes mixed = TextLike(rng, 40000);
    const Bytes noise = RandomBytes(rng, 20000), runs = Repeats(rng, 50000);
    mixed.insert(mixed.end(), noise.begin(), noise.end());
    mixed.insert(mixed.end(), runs.begin(), runs.end());
    s.push_back({"mixed", mixed});
    return s;
}

Bytes ZlibStream(const Bytes& content, int level, int strategy = Z_DEFAULT_STRATEGY) {
    z_stream zs{};
    EXPECT_EQ(deflateInit2(&zs, level, Z_DEFLATED, 15, 8, strategy), Z_OK);
    Bytes out(deflateBound(&zs, content.size()));
    zs.next_in = const_cast<Bytef*>(content.data());
    zs.avail_in = static_cast<uInt>(content.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

Bytes LibdeflateStream(const Bytes& content, int level) {
    libdeflate_compressor* c = libdeflate_alloc_compressor(level);
    Bytes out(libdeflate_zlib_compress_bound(c, content.size()));
    out.resize(libdeflate_zlib_compress(c, content.data(), content.size(), out.data(), out.size()));
    libdeflate_free_compressor(c);
    return out;
}

struct Stream {
    std::string name;
    Bytes content;
    Bytes stream;
};

std::vector<Stream> Streams() {
    std::vector<Stream> all;
    for (const auto& s : Samples()) {
        for (int level = 0; level <= 9; ++level)
            all.push_back({s.name + ", zlib " + std::to_string(level), s.content,
                           ZlibStream(s.content, level)});
        all.push_back({s.name + ", zlib fixed", s.content, ZlibStream(s.content, 6, Z_FIXED)});
        all.push_back({s.name + ", zlib rle", s.content, ZlibStream(s.content, 6, Z_RLE)});
        all.push_back(
            {s.name + ", zlib huffman", s.content, ZlibStream(s.content, 6, Z_HUFFMAN_ONLY)});
        for (int level : {0, 1, 6, 12})
            all.push_back({s.name + ", libdeflate " + std::to_string(level), s.content,
                           LibdeflateStream(s.content, level)});
    }
    return all;
}

const std::vector<Stream>& AllStreams() {
    static const std::vector<Stream> streams = Streams();
    return streams;
}

TEST(Inflater, EveryLevelOfZlibAndLibdeflateGivesTheContent) {
    for (const auto& s : AllStreams()) {
        const Answer ours = OurAnswer(s.stream, s.content.size());
        ASSERT_TRUE(ours) << s.name;
        ASSERT_EQ(*ours, s.content) << s.name;
    }
}

TEST(Inflater, PiecesOfInputAndOutputGiveTheSameContent) {
    struct Pieces {
        std::size_t in, out;
    };
    for (const auto& s : AllStreams()) {
        // Byte by byte through the small ones; the large ones in pieces
        // that still cut through matches and stored blocks everywhere.
        const bool small = s.content.size() <= 1000;
        const auto pieces = small ? std::vector<Pieces>{{1, 65536}, {7, 100}, {4096, 1}, {1, 1}}
                                  : std::vector<Pieces>{{13, 65536}, {65536, 777}, {3001, 65536}};
        for (const Pieces p : pieces) {
            const Answer ours = OurAnswerInPieces(s.stream, p.in, p.out);
            ASSERT_TRUE(ours) << s.name << " in " << p.in << "/" << p.out;
            ASSERT_EQ(*ours, s.content) << s.name << " in " << p.in << "/" << p.out;
        }
    }
}

TEST(Inflater, BufferSizesAndTrailingBytesAreTakenAsZlibTakesThem) {
    for (const auto& s : AllStreams()) {
        const std::size_t size = s.content.size();
        ExpectSameAnswer(s.stream, size + 300, s.name + ", room to spare");
        if (size > 0)
            ExpectSameAnswer(s.stream, size - 1, s.name + ", one byte short");
        Bytes trailing = s.stream;
        trailing.insert(trailing.end(), {'x', 'y', 'z', 0, 0xFF});
        ExpectSameAnswer(trailing, size, s.name + ", bytes after the stream");
    }
}

TEST(Inflater, DamagedStreamsAreRefusedWhereZlibRefusesThem) {
    std::mt19937 rng(1950);
    for (const auto& s : AllStreams()) {
        const std::size_t size = s.content.size();
        // Cut at every length of the small ones, at some of the others.
        const bool small = s.stream.size() < 2000;
        const std::size_t step = small ? 1 : s.stream.size() / 11;
        for (std::size_t cut = 0; cut < s.stream.size(); cut += step)
            ExpectSameAnswer(Bytes(s.stream.begin(), s.stream.begin() + cut), size,
                             s.name + ", cut at " + std::to_string(cut));
        for (int i = 0; i < (small ? 60 : 6); ++i) {
            Bytes flipped = s.stream;
            const std::size_t bit = rng() % (flipped.size() * 8);
            flipped[bit / 8] ^= static_cast<std::uint8_t>(1u << (bit % 8));
            ExpectSameAnswer(flipped, size, s.name + ", bit " + std::to_string(bit) + " flipped");
        }
        Bytes wrongCheck = s.stream;
        wrongCheck.back() ^= 1;
        ExpectSameAnswer(wrongCheck, size, s.name + ", wrong Adler-32");
        EXPECT_FALSE(OurAnswer(wrongCheck, size)) << s.name;
    }
}

// ---- hand-made streams ----

// Writes deflate bits: values first bit lowest, Huffman codes first bit highest.
class BitWriter {
public:
    void Bits(std::uint32_t value, unsigned count) {
        for (unsigned i = 0; i < count; ++i)
            Bit((value >> i) & 1);
    }
    void Code(std::uint32_t code, unsigned length) {
        for (unsigned i = length; i-- > 0;)
            Bit((code >> i) & 1);
    }
    void Align() {
        while (count_ != 0)
            Bit(0);
    }
    // The zlib stream: header, these bits, the Adler-32 of content.
    Bytes Zlib(const Bytes& content, std::uint8_t cmf = 0x78, std::uint8_t flg = 0x9C) {
        Align();
        Bytes out{cmf, flg};
        out.insert(out.end(), bytes_.begin(), bytes_.end());
        const std::uint32_t adler = adler32(1, content.data(), static_cast<uInt>(content.size()));
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<std::uint8_t>(adler >> shift));
        return out;
    }

private:
    void Bit(unsigned b) {
        if (count_ == 0)
            bytes_.push_back(0);
        bytes_.back() |= static_cast<std::uint8_t>(b << count_);
        count_ = (count_ + 1) % 8;
    }
    Bytes bytes_;
    unsigned count_ = 0;
};

// Canonical codes for code lengths (what the stream would use).
std::vector<std::uint32_t> CanonicalCodes(const std::vector<std::uint8_t>& lengths) {
    unsigned count[16] = {}, next[16] = {};
    for (auto l : lengths)
        ++count[l];
    count[0] = 0;
    for (unsigned len = 1, code = 0; len < 16; ++len) {
        code = (code + count[len - 1]) << 1;
        next[len] = code;
    }
    std::vector<std::uint32_t> codes(lengths.size());
    for (std::size_t s = 0; s < lengths.size(); ++s)
        if (lengths[s])
            codes[s] = next[lengths[s]]++;
    return codes;
}

void FixedLiteral(BitWriter& w, unsigned symbol) {
    if (symbol < 144)
        w.Code(0x30 + symbol, 8);
    else if (symbol < 256)
        w.Code(0x190 + symbol - 144, 9);
    else if (symbol < 280)
        w.Code(symbol - 256, 7);
    else
        w.Code(0xC0 + symbol - 280, 8);
}

// A dynamic block header. The code-length code gives 4-bit codes to the
// lengths 0-14 and to 16 (complete), or to 0-14 only (incomplete) when asked.
struct DynamicBlock {
    std::vector<std::uint8_t> lit, dist;
    bool incompleteLengthCode = false;
    bool startWithRepeat = false;
    unsigned extraLitCount = 0; // codes announced beyond lit.size()
};

std::vector<std::uint32_t> WriteDynamicHeader(BitWriter& w, const DynamicBlock& b) {
    w.Bits(1, 1); // final
    w.Bits(2, 2);
    w.Bits(static_cast<unsigned>(b.lit.size() + b.extraLitCount - 257), 5);
    w.Bits(static_cast<unsigned>(b.dist.size() - 1), 5);
    w.Bits(19 - 4, 4);
    static const unsigned order[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                       11, 4,  12, 3, 13, 2, 14, 1, 15};
    std::vector<std::uint8_t> clLengths(19, 0);
    for (unsigned s = 0; s <= 14; ++s)
        clLengths[s] = 4;
    if (!b.incompleteLengthCode)
        clLengths[16] = 4;
    for (unsigned i = 0; i < 19; ++i)
        w.Bits(clLengths[order[i]], 3);
    const auto cl = CanonicalCodes(clLengths);
    if (b.startWithRepeat) {
        w.Code(cl[16], 4);
        w.Bits(0, 2);
    }
    std::vector<std::uint8_t> all = b.lit;
    all.resize(b.lit.size() + b.extraLitCount, 0);
    all.insert(all.end(), b.dist.begin(), b.dist.end());
    for (auto l : all)
        w.Code(cl[l], 4);
    return CanonicalCodes(b.lit);
}

std::vector<std::uint8_t> LitLengths(std::initializer_list<std::pair<unsigned, std::uint8_t>> set,
                                     std::size_t count = 257) {
    std::vector<std::uint8_t> l(count, 0);
    for (auto [symbol, length] : set)
        l[symbol] = length;
    return l;
}

struct Crafted {
    const char* what;
    Bytes stream;
    bool accepted;
};

std::vector<Crafted> CraftedStreams() {
    std::vector<Crafted> c;
    auto fixed = [](std::initializer_list<unsigned> symbols, const Bytes& content) {
        BitWriter w;
        w.Bits(1, 1);
        w.Bits(1, 2);
        for (unsigned s : symbols)
            FixedLiteral(w, s);
        return w.Zlib(content);
    };
    // Fixed codes: 257 is length 3; distance codes are 5 bits written as symbols < 32 here.
    {
        BitWriter w;
        w.Bits(1, 1);
        w.Bits(1, 2);
        FixedLiteral(w, 'a');
        FixedLiteral(w, 257);
        w.Code(1, 5); // distance 2, one byte back is all there is
        FixedLiteral(w, 256);
        c.push_back({"a match reaching before the first byte", w.Zlib({'a'}), false});
    }
    {
        BitWriter w;
        w.Bits(1, 1);
        w.Bits(1, 2);
        FixedLiteral(w, 'a');
        FixedLiteral(w, 257);
        w.Code(0, 5); // distance 1
        FixedLiteral(w, 256);
        c.push_back({"a match of the byte before", w.Zlib({'a', 'a', 'a', 'a'}), true});
    }
    {
        BitWriter w;
        w.Bits(1, 1);
        w.Bits(1, 2);
        FixedLiteral(w, 'a');
        FixedLiteral(w, 257);
        w.Code(30, 5);
        FixedLiteral(w, 256);
        c.push_back({"distance code 30", w.Zlib({'a', 'a', 'a', 'a'}), false});
    }
    c.push_back({"literal/length code 286", fixed({'a', 286, 256}, {'a'}), false});
    c.push_back({"fixed codes, nothing but the end", fixed({256}, {}), true});
    {
        BitWriter w;
        w.Bits(1, 1);
        w.Bits(3, 2);
        c.push_back({"block type 3", w.Zlib({}), false});
    }
    {
        BitWriter w;
        w.Bits(1, 1);
        w.Bits(0, 2);
        w.Align();
        w.Bits(1, 16);
        w.Bits(0, 16);
        w.Bits('a', 8);
        c.push_back({"stored length and complement disagree", w.Zlib({'a'}), false});
    }
    {
        BitWriter w;
        w.Bits(1, 1);
        w.Bits(0, 2);
        w.Align();
        w.Bits(1, 16);
        w.Bits(0xFFFE, 16);
        w.Bits('a', 8);
        c.push_back({"stored block", w.Zlib({'a'}), true});
    }
    auto dynamic = [](const DynamicBlock& b, std::initializer_list<unsigned> symbols,
                      const Bytes& content) {
        BitWriter w;
        const auto codes = WriteDynamicHeader(w, b);
        for (unsigned s : symbols)
            w.Code(codes[s], b.lit[s]);
        return w.Zlib(content);
    };
    c.push_back({"over-subscribed literal/length code",
                 dynamic({LitLengths({{'a', 1}, {'b', 1}, {256, 1}}), {1}}, {256}, {}), false});
    c.push_back({"incomplete literal/length code",
                 dynamic({LitLengths({{'a', 2}, {256, 2}}), {1}}, {'a', 256}, {'a'}), false});
    c.push_back({"complete literal/length code",
                 dynamic({LitLengths({{'a', 1}, {256, 1}}), {1}}, {'a', 256}, {'a'}), true});
    c.push_back({"a single 1-bit end-of-block code and no distance code",
                 dynamic({LitLengths({{256, 1}}), {0}}, {256}, {}), true});
    c.push_back({"no end-of-block code",
                 dynamic({LitLengths({{'a', 1}, {'b', 1}}), {1}}, {'a'}, {'a'}), false});
    c.push_back({"over-subscribed distance code",
                 dynamic({LitLengths({{'a', 1}, {256, 1}}), {1, 1, 1}}, {'a', 256}, {'a'}), false});
    c.push_back({"incomplete distance code",
                 dynamic({LitLengths({{'a', 1}, {256, 1}}), {2, 2}}, {'a', 256}, {'a'}), false});
    {
        // A single 1-bit distance code may leave the other half unused.
        DynamicBlock b{LitLengths({{'a', 2}, {256, 2}, {257, 1}}, 258), {1}};
        BitWriter w;
        const auto codes = WriteDynamicHeader(w, b);
        w.Code(codes['a'], 2);
        w.Code(codes[257], 1);
        w.Code(0, 1); // distance 1
        w.Code(codes[256], 2);
        c.push_back({"a single distance code", w.Zlib({'a', 'a', 'a', 'a'}), true});
    }
    {
        DynamicBlock b{LitLengths({{'a', 1}, {256, 1}}), {1}};
        b.extraLitCount = 30; // 287 literal/length codes
        c.push_back({"too many literal/length codes", dynamic(b, {'a', 256}, {'a'}), false});
    }
    {
        DynamicBlock b{LitLengths({{'a', 1}, {256, 1}}), {1}};
        b.startWithRepeat = true;
        c.push_back({"a repeat with nothing before it", dynamic(b, {'a', 256}, {'a'}), false});
    }
    {
        DynamicBlock b{LitLengths({{'a', 1}, {256, 1}}), {1}};
        b.incompleteLengthCode = true;
        c.push_back({"incomplete code-length code", dynamic(b, {'a', 256}, {'a'}), false});
    }
    const Bytes good = ZlibStream({'h', 'i'}, 9);
    auto header = [&](std::uint8_t cmf, std::uint8_t flg) {
        Bytes b = good;
        b[0] = cmf;
        b[1] = flg;
        return b;
    };
    // FLG is chosen so the two bytes are a multiple of 31 unless noted.
    c.push_back({"header check bits wrong", header(0x78, 0x9D), false});
    c.push_back({"method 7", header(0x77, 0x01 + (31 - (0x7701 % 31)) % 31), false});
    c.push_back({"window of 64 KiB", header(0x88, 0x01 + (31 - (0x8801 % 31)) % 31), false});
    c.push_back({"window of 256 bytes", header(0x08, 0x01 + (31 - (0x0801 % 31)) % 31), true});
    c.push_back({"preset dictionary", header(0x78, 0xBB), false});
    return c;
}

TEST(Inflater, HandMadeStreamsAreTakenOrRefusedAsZlibDoes) {
    for (const auto& c : CraftedStreams()) {
        const Answer theirs = ZlibAnswer(c.stream, 1000);
        const Answer ours = OurAnswer(c.stream, 1000);
        EXPECT_EQ(theirs.has_value(), c.accepted) << c.what << " (zlib)";
        EXPECT_EQ(ours.has_value(), c.accepted) << c.what;
        if (ours && theirs) {
            EXPECT_EQ(*ours, *theirs) << c.what;
        }
        // In pieces the answer is the same.
        const Answer pieces = OurAnswerInPieces(c.stream, 1, 1);
        EXPECT_EQ(pieces.has_value(), c.accepted) << c.what << " in pieces";
    }
}

TEST(Inflater, RefusalsSayWhy) {
    const Bytes good = ZlibStream({'h', 'i'}, 9);
    Bytes badCheck = good;
    badCheck.back() ^= 1;
    fmt::Inflater inflater;
    std::uint8_t out[16];
    std::size_t used = 0, made = 0;
    ASSERT_EQ(inflater.Inflate(badCheck.data(), badCheck.size(), used, out, sizeof out, made),
              fmt::InflateStatus::Failed);
    EXPECT_EQ(inflater.Error(), fmt::InflateError::BadCheck);
    inflater.Reset();
    ASSERT_EQ(inflater.Inflate(good.data(), good.size(), used, out, 1, made),
              fmt::InflateStatus::NeedOutput);
    EXPECT_EQ(made, 1u);
    inflater.Reset();
    ASSERT_EQ(inflater.Inflate(good.data(), good.size() - 2, used, out, sizeof out, made),
              fmt::InflateStatus::NeedInput);
    EXPECT_EQ(used, good.size() - 2);
}

TEST(Inflater, AdlerMatchesZlibs) {
    std::mt19937 rng(5552);
    for (std::size_t size : {0u, 1u, 7u, 5551u, 5552u, 5553u, 100000u}) {
        const Bytes b = RandomBytes(rng, size);
        EXPECT_EQ(fmt::Adler32(1, b.data(), b.size()),
                  adler32(1, b.data(), static_cast<uInt>(size)));
        Bytes ff(size, 0xFF); // the largest sums
        EXPECT_EQ(fmt::Adler32(1, ff.data(), ff.size()),
                  adler32(1, ff.data(), static_cast<uInt>(size)));
    }
}

// ---- the project's own setup packages ----

struct Field {
    std::uint8_t flag = 0;
    std::uint32_t unpacked = 0;
    Bytes stored;
};

bool ReadField(fmt::ByteSource& source, Field& f) {
    std::uint32_t storedSize = 0;
    if (!fmt::ReadU8(source, f.flag) || !fmt::ReadU32(source, storedSize))
        return false;
    if (f.flag == 1 && !fmt::ReadU32(source, f.unpacked))
        return false;
    f.stored.resize(storedSize);
    return source.ReadExact(f.stored.data(), storedSize);
}

// Every compressed string and block of a setup package, in file order.
std::vector<Field> CompressedFields(const Bytes& setup) {
    std::vector<Field> fields;
    fmt::MemorySource source(setup);
    std::uint32_t offset = 0;
    EXPECT_EQ(fmt::ReadTrailer(source, offset), fmt::FormatError::None);
    source.Seek(offset);
    std::u16string text;
    fmt::ReadWideText(source, text);
    fmt::ReadWideText(source, text);
    auto field = [&] {
        Field f;
        EXPECT_TRUE(ReadField(source, f));
        fields.push_back(f);
    };
    field(); // InstallDir
    std::uint8_t option = 0;
    std::uint32_t count = 0;
    for (int i = 0; i < 3; ++i)
        fmt::ReadU8(source, option);
    fmt::ReadU32(source, count);
    for (std::uint32_t i = 0; i < 2 * count; ++i)
        field();
    fmt::ReadU32(source, count);
    std::vector<std::uint32_t> dataOffsets;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t dataOffset = 0, size = 0;
        fmt::ReadU8(source, option);
        fmt::ReadU8(source, option);
        fmt::ReadU32(source, dataOffset);
        fmt::ReadU32(source, size);
        dataOffsets.push_back(dataOffset);
        field();
    }
    fmt::ReadU32(source, count);
    for (std::uint32_t i = 0; i < count; ++i)
        field();
    for (std::uint32_t at : dataOffsets) {
        source.Seek(at);
        fmt::ReadU32(source, count);
        for (std::uint32_t i = 0; i < count; ++i)
            field();
    }
    return fields;
}

TEST(Inflater, TheExamplesSetupPackagesReadAlikeWithZlib) {
    static const bool registered = (vx::RegisterRuntimeImages(), true);
    (void)registered;
    vxtest::TempDir dir;
    vx::ProjectState project = vx::NewProjectState();
    ASSERT_EQ(vx::LoadProjectFile(project, VX_EXAMPLES_DIR "/hello/Hello.vxp"), vx::LoadResult::Ok);
    project.OutputDir = dir.path().string();
    vx::BuildProgress progress;
    ASSERT_EQ(vx::BuildSetup(project, progress, false), vx::BuildResult::Ok);
    std::size_t setups = 0, fields = 0;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        ++setups;
        for (const Field& f : CompressedFields(vxtest::ReadBytes(entry.path()))) {
            ASSERT_EQ(f.flag, 1);
            ++fields;
            const std::string what =
                entry.path().filename().string() + " field " + std::to_string(fields);
            const Answer ours = OurAnswer(f.stored, f.unpacked);
            ASSERT_TRUE(ours) << what;
            ASSERT_EQ(ours->size(), f.unpacked) << what;
            ASSERT_EQ(ours, ZlibAnswer(f.stored, f.unpacked)) << what;
        }
    }
    EXPECT_GE(setups, 4u);
    EXPECT_GT(fields, 30 * setups);
}

} // namespace
