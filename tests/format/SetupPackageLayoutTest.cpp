#include "format/SetupPackageFormat.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <random>

using namespace vx::format;

namespace {

struct Package {
    PackageRecord record;
    std::vector<std::uint8_t> bytes;
};

// Writes a setup package the way the builder lays it out.
std::vector<std::uint8_t> WriteSetupPackage(const std::vector<std::uint8_t>& runtime,
                                            std::vector<Package>& packages,
                                            const std::vector<std::u16string>& messages) {
    MemorySink sink;
    sink.Write(runtime.data(), runtime.size());
    const auto setupDataOffset = static_cast<std::uint32_t>(sink.Position());
    WriteWideText(sink, u"Soft");
    WriteWideText(sink, u"Co");
    WriteCompressedText(sink, u"\\Program Files\\%SoftwareName%");
    WriteU8(sink, 1);
    WriteU8(sink, 0);
    WriteU8(sink, 63);
    WriteU32(sink, 0);
    WriteU32(sink, static_cast<std::uint32_t>(packages.size()));
    std::vector<std::uint32_t> recordPos(packages.size());
    for (std::size_t i = 0; i < packages.size(); ++i)
        WritePackageRecord(sink, packages[i].record, recordPos[i]);
    WriteU32(sink, static_cast<std::uint32_t>(messages.size()));
    for (const auto& m : messages)
        WriteCompressedText(sink, m);
    for (std::size_t i = 0; i < packages.size(); ++i) {
        packages[i].record.DataOffset = static_cast<std::uint32_t>(sink.Position());
        BlockStreamWriter writer(sink);
        writer.Begin();
        const auto& b = packages[i].bytes;
        for (std::size_t at = 0; at < b.size(); at += kBlockSize)
            writer.AddPiece(b.data() + at, std::min<std::size_t>(kBlockSize, b.size() - at),
                            ZlibCompress);
        writer.End();
    }
    WriteTrailer(sink, setupDataOffset);
    for (std::size_t i = 0; i < packages.size(); ++i) {
        sink.Seek(recordPos[i]);
        WriteU32(sink, packages[i].record.DataOffset);
    }
    return sink.Bytes();
}

Package MakePackage(std::size_t size, std::uint32_t seed, const char16_t* name) {
    Package p;
    p.record.FileSize = static_cast<std::uint32_t>(size);
    p.record.ComponentName = name;
    p.record.UseSetupDir = static_cast<std::uint8_t>(seed & 1);
    p.bytes = vxtest::PseudoRandomBytes(size, seed);
    return p;
}

std::vector<std::u16string> ThirtyMessages() {
    std::vector<std::u16string> m(30);
    m[0] = u"Installing %SoftwareName%";
    m[16] = u"<space>";
    return m;
}

} // namespace

TEST(SetupPackageLayout, WalksBackEveryPackageByteForByte) {
    std::vector<Package> packages = {MakePackage(0, 1, u"empty"), MakePackage(65536, 2, u"one"),
                                     MakePackage(65537, 3, u"two"), MakePackage(200000, 4, u"big")};
    const std::vector<std::uint8_t> runtime(1000, 0xAB);
    const auto file = WriteSetupPackage(runtime, packages, ThirtyMessages());

    MemorySource source(file);
    SetupData data;
    ASSERT_EQ(ReadSetupData(source, data), FormatError::None);
    EXPECT_EQ(data.SetupDataOffset, 1000u);
    EXPECT_EQ(data.SoftwareName, u"Soft");
    EXPECT_EQ(data.CompanyName, u"Co");
    EXPECT_EQ(data.InstallDir, u"\\Program Files\\%SoftwareName%");
    EXPECT_EQ(data.Dialogs, 63);
    EXPECT_EQ(data.Messages, ThirtyMessages());
    ASSERT_EQ(data.Packages.size(), packages.size());

    const std::uint32_t expectedBlocks[] = {0, 1, 2, 4};
    for (std::size_t i = 0; i < packages.size(); ++i) {
        const auto& r = data.Packages[i];
        EXPECT_EQ(r.ComponentName, packages[i].record.ComponentName);
        EXPECT_EQ(r.UseSetupDir, packages[i].record.UseSetupDir);
        std::vector<std::uint8_t> back;
        ASSERT_EQ(WalkBlockStream(source, r.DataOffset, r.FileSize,
                                  [&](const auto& block) {
                                      back.insert(back.end(), block.begin(), block.end());
                                  }),
                  FormatError::None);
        EXPECT_EQ(back, packages[i].bytes) << i;
        BlockStreamReader reader(source);
        ASSERT_EQ(reader.Open(r.DataOffset), FormatError::None);
        EXPECT_EQ(reader.BlockCount(), expectedBlocks[i]);
    }
}

TEST(SetupPackageLayout, TrailerIsLastEightBytesWithoutPackages) {
    std::vector<Package> none;
    const auto file = WriteSetupPackage({'M', 'Z'}, none, ThirtyMessages());
    ASSERT_GE(file.size(), 8u);
    EXPECT_EQ(std::string(file.end() - 4, file.end()), "kVX1");
    EXPECT_EQ(file[file.size() - 8], 2); // the setup data starts after the 2-byte image
    MemorySource source(file);
    SetupData data;
    EXPECT_EQ(ReadSetupData(source, data), FormatError::None);
    EXPECT_TRUE(data.Packages.empty());
    EXPECT_EQ(data.Messages.size(), 30u);
}

TEST(SetupPackageLayout, TrailerFaults) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        FormatError expected;
    };
    const Case cases[] = {
        {"shorter than a trailer", {'k', 'V', 'X', '1'}, FormatError::NotSetupPackage},
        {"wrong magic", {0, 0, 0, 0, 'k', 'V', 'X', '2'}, FormatError::NotSetupPackage},
        {"offset beyond the file",
         {9, 0, 0, 0, 'k', 'V', 'X', '1'},
         FormatError::OffsetOutsideFile},
        {"setup data cut short", {0, 0, 0, 0, 'k', 'V', 'X', '1'}, FormatError::Truncated},
    };
    for (const auto& c : cases) {
        MemorySource source(c.bytes);
        SetupData data;
        EXPECT_EQ(ReadSetupData(source, data), c.expected) << c.what;
    }
}

TEST(SetupPackageLayout, DamagedBlocksAreReported) {
    std::vector<Package> packages = {MakePackage(70000, 9, u"p")};
    auto file = WriteSetupPackage({'M', 'Z'}, packages, ThirtyMessages());
    MemorySource source(file);
    SetupData data;
    ASSERT_EQ(ReadSetupData(source, data), FormatError::None);
    const auto offset = data.Packages[0].DataOffset;

    // Wrong FileSize claimed by the record.
    EXPECT_EQ(WalkBlockStream(source, offset, 69999), FormatError::SizeMismatch);
    EXPECT_EQ(WalkBlockStream(source, offset, 70001), FormatError::SizeMismatch);

    // A byte flipped inside the first block's data.
    auto damaged = file;
    damaged[offset + 4 + 9 + 100] ^= 0xFF;
    MemorySource damagedSource(damaged);
    EXPECT_EQ(WalkBlockStream(damagedSource, offset, 70000), FormatError::InflateFailed);

    // A block count that the file cannot hold is refused before any allocation.
    auto counted = file;
    counted[offset + 3] = 0x7F;
    MemorySource countedSource(counted);
    EXPECT_EQ(WalkBlockStream(countedSource, offset, 70000), FormatError::SizeBeyondFile);
}

TEST(SetupPackageLayout, MutatedPackagesNeverCrash) {
    std::vector<Package> packages = {MakePackage(3000, 5, u"a"), MakePackage(70000, 6, u"b")};
    const auto file =
        WriteSetupPackage(std::vector<std::uint8_t>(64, 0), packages, ThirtyMessages());
    std::mt19937 gen(42);
    for (int round = 0; round < 1500; ++round) {
        auto bytes = file;
        const int flips = 1 + static_cast<int>(gen() % 4);
        for (int f = 0; f < flips; ++f)
            bytes[gen() % bytes.size()] ^= static_cast<std::uint8_t>(1u << (gen() % 8));
        if (round % 5 == 0)
            bytes.resize(gen() % bytes.size());
        MemorySource source(bytes);
        SetupData data;
        if (ReadSetupData(source, data) != FormatError::None)
            continue;
        for (const auto& r : data.Packages)
            (void)WalkBlockStream(source, r.DataOffset, r.FileSize);
    }
}
