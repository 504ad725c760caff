// TCABFile: listing, extraction into memory, refusing what is not a cabinet.

#include "packages/CECAB.h"
#include "packages/PackageIdentification.h"
#include "tests/packages/PackagesTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vxtest;
using vx::TByteStream;
using vx::TCABFile;

namespace {

Bytes B(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

class PackagesCabFiles : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const Bytes& bytes) {
        WriteBytes(dir_ / name, bytes);
        return (dir_ / name).string();
    }
    TempDir dir_;
};

TEST_F(PackagesCabFiles, ListsNamesAsStoredWithSizesAndDecodedDates) {
    const auto cab = Write("a.cab", BuildCabinet({{"APP.000", B("MSCE"), 0x5A3F, 0x8B7D},
                                                  {"sub\\Data.TXT", B("hello"), 0x0021, 0x0000}}));
    TCABFile c;
    c.CABFile = cab;
    c.ListContents();
    ASSERT_EQ(c.CABFileContents.size(), 2u);
    const auto& a = c.CABFileContents[0];
    EXPECT_EQ(a.Name, "APP.000");
    EXPECT_EQ(a.Size, 4);
    // 0x5A3F: 2025-01-31; 0x8B7D: 17:27:58.
    EXPECT_EQ(a.DateTime.Year, 2025);
    EXPECT_EQ(a.DateTime.Month, 1);
    EXPECT_EQ(a.DateTime.Day, 31);
    EXPECT_EQ(a.DateTime.Hour, 17);
    EXPECT_EQ(a.DateTime.Minute, 27);
    EXPECT_EQ(a.DateTime.Second, 58);
    EXPECT_EQ(c.CABFileContents[1].Name, "sub\\Data.TXT");
    EXPECT_EQ(c.CABFileContents[1].Size, 5);
    EXPECT_EQ(c.CABFileContents[1].DateTime.Year, 1980);
}

TEST_F(PackagesCabFiles, ExtractsWholeNamesIgnoringAsciiCaseAndAppendsEveryMatch) {
    const auto cab = Write("a.cab", BuildCabinet({{"_setup.xml", B("first")},
                                                  {"other.xml", B("-")},
                                                  {"_SETUP.XML", B("second")},
                                                  {"x_setup.xml", B("no")}}));
    TCABFile c;
    c.CABFile = cab;
    TByteStream s = B(">");
    EXPECT_TRUE(c.ExtractToStream(s, "_Setup.Xml"));
    EXPECT_EQ(std::string(s.begin(), s.end()), ">firstsecond");

    TByteStream none = B("keep");
    EXPECT_TRUE(c.ExtractToStream(none, "missing.txt"));
    EXPECT_EQ(none, B("keep"));
    EXPECT_TRUE(c.ExtractToStream(none, "_setup")); // a prefix is not the name
    EXPECT_EQ(none, B("keep"));
}

TEST_F(PackagesCabFiles, ReadsEveryCompressionMethodItCanBeGiven) {
    const Bytes payload = PseudoRandomBytes(20000, 7);
    struct Case {
        const char* name;
        std::string cab;
    } cases[] = {
        {"stored", Write("none.cab", BuildCabinet({{"p.001", payload}}))},
        {"lzx", Write("lzx.cab", BuildCabinet({{"p.001", payload}}, RawCompression::LzxStored))},
        {"mszip (gcab)", MakeCabinet(dir_.path(), "zip.cab", {{"p.001", payload}}).string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TCABFile cab;
        EXPECT_TRUE(cab.IsCabinet(c.cab));
        cab.CABFile = c.cab;
        TByteStream s;
        EXPECT_TRUE(cab.ExtractToStream(s, "P.001"));
        EXPECT_EQ(s, payload);
    }
}

TEST_F(PackagesCabFiles, WhatIsNotACabinetIsRefusedQuietly) {
    const Bytes good = BuildCabinet({{"a.000", B("MSCE....")}});
    Bytes badSignature = good;
    badSignature[0] = 'X';
    struct Case {
        const char* name;
        std::string path;
    } cases[] = {
        {"missing", (dir_ / "missing.cab").string()},
        {"folder", dir_.path().string()},
        {"text", Write("text.cab", B("just some text\r\nsecond line\r\n"))},
        {"empty", Write("empty.cab", {})},
        {"cut header", Write("cut.cab", Bytes(good.begin(), good.begin() + 20))},
        {"bad signature", Write("sig.cab", badSignature)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TCABFile cab;
        EXPECT_FALSE(cab.IsCabinet(c.path));
        cab.CABFile = c.path;
        cab.CABFileContents.push_back({"stale", 1, {}});
        cab.ListContents();
        EXPECT_TRUE(cab.CABFileContents.empty());
        TByteStream s;
        EXPECT_FALSE(cab.ExtractToStream(s, "a.000"));
        EXPECT_TRUE(s.empty());
    }
}

TEST_F(PackagesCabFiles, DamagedDataFailsTheExtraction) {
    Bytes cab = MakeCabinet(dir_.path(), "zip.cab", {{"p.001", PseudoRandomBytes(5000, 3)}}).empty()
                    ? Bytes{}
                    : ReadBytes(dir_ / "zip.cab");
    // Flip bytes inside the compressed data (after the headers).
    for (std::size_t i = cab.size() - 200; i < cab.size() - 100; ++i)
        cab[i] ^= 0x5A;
    const auto path = Write("bad.cab", cab);
    TCABFile c;
    c.CABFile = path;
    TByteStream s;
    EXPECT_FALSE(c.ExtractToStream(s, "p.001"));
    EXPECT_LE(s.size(), 5000u);
}

TEST_F(PackagesCabFiles, AnEntryLargerThanTheLimitIsNotExtracted) {
    const auto cab = Write("a.cab", BuildCabinet({{"big.000", Bytes(3000, 'x')}}));
    TCABFile c;
    c.CABFile = cab;
    c.MaxExtractSize = 2999;
    TByteStream s;
    EXPECT_FALSE(c.ExtractToStream(s, "big.000"));
    EXPECT_TRUE(s.empty());
    c.MaxExtractSize = 3000;
    EXPECT_TRUE(c.ExtractToStream(s, "big.000"));
    EXPECT_EQ(s.size(), 3000u);
}

TEST_F(PackagesCabFiles, NoticesWhenTheCabinetFileChanges) {
    const auto cab = Write("a.cab", BuildCabinet({{"one.txt", B("1")}}));
    TCABFile c;
    c.CABFile = cab;
    c.ListContents();
    ASSERT_EQ(c.CABFileContents.size(), 1u);
    TByteStream s;
    ASSERT_TRUE(c.ExtractToStream(s, "one.txt"));
    Write("a.cab", BuildCabinet({{"one.txt", B("22")}, {"two.txt", B("3")}}));
    c.ListContents();
    EXPECT_EQ(c.CABFileContents.size(), 2u);
    s.clear();
    ASSERT_TRUE(c.ExtractToStream(s, "one.txt"));
    EXPECT_EQ(s, B("22"));
}

TEST_F(PackagesCabFiles, FindEntryGivesTheFirstMatchInCabinetOrderWithoutListing) {
    const auto cab =
        Write("a.cab", BuildCabinet({{"b.001", B("1")}, {"A.000", B("2")}, {"c.000", B("3")}}));
    const auto endsWith000 = [](const std::string& n) { return n.ends_with(".000"); };
    TCABFile c;
    c.CABFile = cab;
    EXPECT_EQ(c.FindEntry(endsWith000), std::optional<std::string>("A.000"));
    EXPECT_EQ(c.FindEntry([](const std::string& n) { return n == "none"; }), std::nullopt);
    EXPECT_TRUE(c.CABFileContents.empty());
    c.CABFile = Write("not.cab", B("not a cabinet"));
    EXPECT_EQ(c.FindEntry(endsWith000), std::nullopt);
}

TEST_F(PackagesCabFiles, AnIdentificationOpensOnceAndDecompressesOnce) {
    InfRecipe recipe;
    recipe.strings = {{1, "%CE1%\\Tool"}};
    const auto cab = Write("p.cab", BuildCabinet({{"TOOL.000", BuildInf(recipe)},
                                                  {"tool.001", B("exe")},
                                                  {"_setup.xml", B("<x/>")}}));
    const auto before = vx::CABRunCounters();
    std::u16string name;
    vx::TPackageProcessor processor = 0;
    ASSERT_TRUE(vx::IdentifyPackage(cab, name, processor));
    const auto after = vx::CABRunCounters();
    EXPECT_EQ(after.Opens - before.Opens, 1u);
    EXPECT_EQ(after.Decompressions - before.Decompressions, 1u);
}

} // namespace
