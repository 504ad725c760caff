#include "format/SetupPackageFormat.h"

#include <gtest/gtest.h>

using namespace vx::format;

namespace {

std::vector<std::uint8_t> Bytes(std::initializer_list<int> list) {
    std::vector<std::uint8_t> out;
    for (int b : list)
        out.push_back(static_cast<std::uint8_t>(b));
    return out;
}

} // namespace

TEST(WideText, EncodesCountThenUnitsWithoutTerminator) {
    MemorySink sink;
    ASSERT_TRUE(WriteWideText(sink, u"A\u00E9"));
    EXPECT_EQ(sink.Bytes(), Bytes({2, 0, 0, 0, 'A', 0, 0xE9, 0}));

    MemorySink empty;
    ASSERT_TRUE(WriteWideText(empty, u""));
    EXPECT_EQ(empty.Bytes(), Bytes({0, 0, 0, 0}));
}

TEST(WideText, ReadingCopesWithDamagedLengths) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        bool ok;
        std::u16string text;
        std::uint64_t endPos;
    };
    const Case cases[] = {
        {"whole", Bytes({2, 0, 0, 0, 'h', 0, 'i', 0}), true, u"hi", 8},
        {"length beyond the end consumes the rest", Bytes({0xFF, 0xFF, 0xFF, 0x7F, 'h', 0, 'i', 0}),
         true, u"hi", 8},
        {"half a unit at the end is dropped", Bytes({9, 0, 0, 0, 'h', 0, 'i'}), true, u"h", 7},
        {"ends at the first zero unit", Bytes({3, 0, 0, 0, 'a', 0, 0, 0, 'b', 0}), true, u"a", 10},
        {"no length", Bytes({1, 0}), false, u"", 2},
    };
    for (const auto& c : cases) {
        MemorySource source(c.bytes);
        std::u16string text;
        EXPECT_EQ(ReadWideText(source, text), c.ok) << c.what;
        EXPECT_EQ(text, c.text) << c.what;
        EXPECT_EQ(source.Position(), c.endPos) << c.what;
    }
}

TEST(CompressedString, EmptyTextHoldsTwoZeroBytes) {
    MemorySink sink;
    ASSERT_TRUE(WriteCompressedText(sink, u""));
    const auto& b = sink.Bytes();
    ASSERT_GE(b.size(), 9u);
    EXPECT_EQ(b[0], 1);                           // zlib flag
    EXPECT_EQ(b[5] | (b[6] << 8), 2);             // UnpackedSize
    EXPECT_EQ(b[1] | (b[2] << 8), b.size() - 9u); // StoredSize covers the rest
    MemorySource source(b);
    std::u16string text = u"x";
    EXPECT_EQ(ReadCompressedText(source, text), FormatError::None);
    EXPECT_EQ(text, u"");
}

TEST(CompressedString, RoundTripsAndReadsRawFlag) {
    MemorySink sink;
    const std::u16string text = u"\\Program Files\\%SoftwareName% \u4E2D";
    ASSERT_TRUE(WriteCompressedText(sink, text));
    MemorySource source(sink.Bytes());
    std::u16string back;
    EXPECT_EQ(ReadCompressedText(source, back), FormatError::None);
    EXPECT_EQ(back, text);
    EXPECT_EQ(source.Remaining(), 0u);

    // Flag 0: the stored bytes are the content.
    const auto raw = Bytes({0, 4, 0, 0, 0, 'o', 0, 0, 0});
    MemorySource rawSource(raw);
    EXPECT_EQ(ReadCompressedText(rawSource, back), FormatError::None);
    EXPECT_EQ(back, u"o");
}

TEST(CompressedString, ACompressorFailureWritesNothing) {
    MemorySink sink;
    const Compressor failing = [](const std::uint8_t*, std::size_t, std::vector<std::uint8_t>&) {
        return false;
    };
    EXPECT_FALSE(WriteCompressedText(sink, u"text", failing));
    EXPECT_TRUE(sink.Bytes().empty());
}

// The inflate buffer is UnpackedSize bytes (0: the stored size rounded up to
// 256): a content that fits is read whatever its length, one that does not is damage.
TEST(CompressedString, TheUnpackedSizeIsTheBufferTheContentMustFit) {
    MemorySink good;
    ASSERT_TRUE(WriteCompressedText(good, u"hello hello hello"));
    struct Case {
        std::uint8_t unpacked;
        FormatError expected;
    };
    for (const Case c : {Case{36, FormatError::None}, Case{200, FormatError::None},
                         Case{0, FormatError::None}, Case{35, FormatError::InflateFailed}}) {
        auto bytes = good.Bytes();
        bytes[5] = c.unpacked;
        MemorySource source(bytes);
        std::u16string text;
        EXPECT_EQ(ReadCompressedText(source, text), c.expected) << int(c.unpacked);
        if (c.expected == FormatError::None) {
            EXPECT_EQ(text, u"hello hello hello") << int(c.unpacked);
        }
    }
}

TEST(CompressedString, DamagedFieldsGiveTheirError) {
    MemorySink good;
    ASSERT_TRUE(WriteCompressedText(good, u"hello hello hello"));
    auto withByte = [&](std::size_t at, std::uint8_t value) {
        auto b = good.Bytes();
        b[at] = value;
        return b;
    };
    auto cut = [&](std::size_t size) {
        auto b = good.Bytes();
        b.resize(size);
        return b;
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        FormatError expected;
    };
    const Case cases[] = {
        {"cut inside the header", cut(3), FormatError::Truncated},
        {"cut before UnpackedSize", cut(7), FormatError::Truncated},
        {"unknown flag", withByte(0, 2), FormatError::BadFlag},
        {"stored size beyond the file", withByte(4, 0x7F), FormatError::SizeBeyondFile},
        {"cut inside the data", cut(good.Bytes().size() - 1), FormatError::SizeBeyondFile},
        {"unpacked size beyond any inflate", withByte(8, 0x7F), FormatError::TooLarge},
        {"unpacked size differs", withByte(5, 30), FormatError::InflateFailed},
        {"damaged stream", withByte(good.Bytes().size() - 1, 0x55), FormatError::InflateFailed},
    };
    for (const auto& c : cases) {
        MemorySource source(c.bytes);
        std::u16string text;
        EXPECT_EQ(ReadCompressedText(source, text), c.expected) << c.what;
    }
}
