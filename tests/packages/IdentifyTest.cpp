// IdentifyPackage on cabinets made at test time: the processors and
// signatures no real sample has, reader choice and failures.

#include "packages/CECAB.h"
#include "packages/PackageIdentification.h"
#include "tests/packages/PackagesTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vxtest;
using namespace vx;

namespace {

Bytes B(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

const char* kXml = "<wap-provisioningdoc><characteristic type=\"Install\">"
                   "<parm name=\"AppName\" value=\"Xml Name\"/></characteristic>"
                   "</wap-provisioningdoc>";

class PackagesIdentify : public ::testing::Test {
protected:
    std::string Cab(const std::string& name, const std::vector<CabEntry>& entries) {
        return MakeCabinet(dir_.path(), name, entries).string();
    }
    TempDir dir_;
};

TEST(PackagesIdentifyTable, ProcessorNumbers) {
    struct Case {
        std::int32_t type;
        TPackageProcessor code;
    } cases[] = {{0, ppAll},      {386, ppX86},       {486, ppX86},           {586, ppX86},
                 {686, ppX86},    {1824, ppARM},      {2080, ppARM},          {2336, ppARM},
                 {2577, ppARM},   {2000, ppMIPS},     {3000, ppMIPS},         {4000, ppMIPS},
                 {5000, ppMIPS},  {10003, ppSH3},     {10005, ppSH4},         {7, ppInvalid},
                 {-1, ppInvalid}, {10004, ppInvalid}, {0x7FFFFFFF, ppInvalid}};
    for (const auto& c : cases)
        EXPECT_EQ(ProcessorFromCEProcessorType(c.type), c.code) << c.type;
}

TEST_F(PackagesIdentify, BinaryPackagesOfEveryProcessor) {
    struct Case {
        const char* signature;
        std::uint32_t processor;
        std::string appName;
        TPackageProcessor code;
        std::u16string name;
    } cases[] = {
        {"MSCE", 10005, "Tool SH4", ppSH4, u"Tool SH4"},
        {"MSCE", 686, "Tool x86", ppX86, u"Tool x86"},
        {"MSCE", 386, "Tool 386", ppX86, u"Tool 386"},
        {"CE4+", 2577, "Tool CE4", ppARM, u"Tool CE4"},
        {"MSCE", 7, "Odd", ppInvalid, u"Odd"},
        {"MSCE", 0, "Caf\xE9 \x80", ppAll, u"Caf\u00e9 \u20ac"}, // Windows-1252
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.appName);
        InfRecipe recipe;
        recipe.signature = c.signature;
        recipe.processor = c.processor;
        recipe.appName = c.appName;
        recipe.strings = {{1, "%CE1%\\Tool"}};
        const auto cab = Cab("p" + std::to_string(n++) + ".cab",
                             {{"TOOL.000", BuildInf(recipe)}, {"tool.001", B("exe")}});
        std::u16string name;
        TPackageProcessor processor = 99;
        ASSERT_TRUE(IdentifyPackage(cab, name, processor));
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(processor, c.code);
    }
}

TEST_F(PackagesIdentify, BinaryEntryWinsOverXmlAndIsNotFallenBackFrom) {
    InfRecipe recipe;
    recipe.appName = "Binary Name";
    const auto both = Cab("both.cab", {{"_setup.xml", B(kXml)}, {"APP.000", BuildInf(recipe)}});
    std::u16string name;
    TPackageProcessor processor = 0;
    ASSERT_TRUE(IdentifyPackage(both, name, processor));
    EXPECT_EQ(name, u"Binary Name");
    EXPECT_EQ(processor, ppARM);

    // A damaged .000 fails the identification even with a good _setup.xml.
    const auto broken = Cab("broken.cab", {{"APP.000", B("MSCE-short")}, {"_setup.xml", B(kXml)}});
    name = u"untouched";
    processor = 42;
    EXPECT_FALSE(IdentifyPackage(broken, name, processor));
    EXPECT_EQ(name, u"untouched");
    EXPECT_EQ(processor, 42);
}

TEST_F(PackagesIdentify, XmlOnlyPackagesNameNoProcessor) {
    struct Case {
        const char* entry;
        std::string doc;
        std::u16string name;
    } cases[] = {
        {"_setup.xml", kXml, u"Xml Name"},
        {"_SETUP.XML", kXml, u"Xml Name"},
        {"_setup.xml", "<wap-provisioningdoc></wap-provisioningdoc>", u""},
        {"_setup.xml", "", u""},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry + (" " + c.doc));
        const auto cab = Cab("x" + std::to_string(n++) + ".cab", {{c.entry, B(c.doc)}});
        std::u16string name = u"untouched";
        TPackageProcessor processor = 0;
        ASSERT_TRUE(IdentifyPackage(cab, name, processor));
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(processor, ppInvalid);
    }
}

TEST_F(PackagesIdentify, PackagesWithoutSetupInformationFail) {
    WriteText(dir_ / "text.cab", "not a cabinet\r\n");
    const std::string cases[] = {
        Cab("none.cab", {{"readme.txt", B("hello")}, {"APP.0001", B("MSCE")}}),
        (dir_ / "text.cab").string(),
        (dir_ / "missing.cab").string(),
        dir_.path().string(),
    };
    for (const auto& path : cases) {
        SCOPED_TRACE(path);
        std::u16string name = u"untouched";
        TPackageProcessor processor = 42;
        EXPECT_FALSE(IdentifyPackage(path, name, processor));
        EXPECT_EQ(name, u"untouched");
        EXPECT_EQ(processor, 42);
    }
}

TEST_F(PackagesIdentify, ReaderFrame) {
    InfRecipe recipe;
    const auto cab = Cab("p.cab", {{"APP.000", BuildInf(recipe)}, {"_setup.xml", B(kXml)}});
    TSetupINF binary;
    TSetupXML xml;
    EXPECT_TRUE(binary.CanRead(cab));
    EXPECT_TRUE(xml.CanRead(cab));
    EXPECT_FALSE(binary.ReadCabinet(cab)); // no Cabinet set
    TCABFile cabinet;
    xml.Cabinet = &cabinet;
    ASSERT_TRUE(xml.ReadCabinet(cab)); // a caller may pick the XML reader itself
    EXPECT_EQ(xml.Project.AppName, "Xml Name");
    EXPECT_EQ(cabinet.CABFile, cab);

    TCESetup facade;
    facade.Cabinet = &cabinet;
    EXPECT_FALSE(facade.ReadCabinet((dir_ / "missing.cab").string()));
    EXPECT_EQ(facade.ReaderKind, TCESetup::rkNone);
    ASSERT_TRUE(facade.ReadCabinet(cab));
    EXPECT_EQ(facade.ReaderKind, TCESetup::rkBinary);
    EXPECT_EQ(facade.Project.AppName, "Tool");
}

// An entry that claims more bytes than a setup file may have is not
// extracted: the binary reader then finds no signature.
TEST_F(PackagesIdentify, OversizedSetupEntryIsNotAllocated) {
    Bytes big = BuildInf(InfRecipe{});
    big.resize(kMaxSetupFileSize + 1, 0);
    const auto cab = Cab("big.cab", {{"APP.000", big}});
    std::u16string name;
    TPackageProcessor processor = 0;
    EXPECT_FALSE(IdentifyPackage(cab, name, processor));
}

} // namespace
