// Identification and the setup model of the real cabinets, checked against
// EXPECTED.json (facts read independently from the bytes).

#include "packages/CECAB.h"
#include "packages/PackageIdentification.h"
#include "project/CodePage.h"
#include "project/PathFuncs.h"
#include "tests/packages/MiniJson.h"
#include "tests/packages/PackagesTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vxtest;
using namespace vx;

namespace {

const Json& Expected() {
    static const Json json = ParseJson(ReadTextFile(FixturesDir() / "EXPECTED.json"));
    return json;
}

std::string Path(const Json& cabinet) {
    return (FixturesDir() / cabinet["file"].string).string();
}

class PackagesRealWorld : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveFixtures())
            GTEST_SKIP() << "no real-world fixtures beside the repository";
    }
};

TEST_F(PackagesRealWorld, IdentificationMatchesEveryCabinet) {
    const Json& cabinets = Expected()["cabinets"];
    ASSERT_GE(cabinets.size(), 60u);
    for (const Json& c : cabinets.array) {
        SCOPED_TRACE(c["file"].string);
        const Json& e = c["expected"];
        std::u16string name = u"untouched";
        TPackageProcessor processor = 99;
        const bool ok = IdentifyPackage(Path(c), name, processor);
        ASSERT_EQ(ok, e["success"].boolean);
        if (!ok) {
            EXPECT_EQ(name, u"untouched");
            EXPECT_EQ(processor, 99);
            continue;
        }
        EXPECT_EQ(WideToUtf8(name), e["name"].string);
        EXPECT_EQ(processor, e["processor_code"].integer());
    }
}

// The model of a binary package: header fields and the files with the
// cabinet entries that hold them (the entry whose extension number is the
// file's id), which is what an installer needs.
void CheckBinaryModel(const Json& c, const TCESetup& s, const TCABFileContents& entries) {
    const Json& h = c["binary_header"];
    EXPECT_EQ(s.ReaderKind, TCESetup::rkBinary);
    EXPECT_EQ(s.Project.AppName, h["appname"].string);
    EXPECT_EQ(s.Project.HeaderAppName, h["appname"].string);
    EXPECT_EQ(s.Project.Provider, h["provider"].string);
    EXPECT_EQ(s.Project.ProcessorType, h["processor"].integer());
    EXPECT_EQ(s.Project.MinOSVersion, h["min_os"].string);
    EXPECT_EQ(s.Project.MaxOSVersion, h["max_os"].string);
    std::string unsupported;
    for (const Json& u : h["unsupported"].array)
        unsupported += (unsupported.empty() ? "" : ", ") + u.string;
    EXPECT_EQ(s.Project.UnsupportedPlatforms, unsupported);
    EXPECT_EQ(s.Project.ExtendedFormat, h["signature"].string == "CE4+" ? 1 : 0);
    const Json& n = h["counts"];
    EXPECT_EQ(s.Files.size(), static_cast<std::size_t>(n["files"].integer()));
    EXPECT_EQ(s.RegPaths.size(), static_cast<std::size_t>(n["regkeys"].integer()));
    EXPECT_EQ(s.RegValues.size(), static_cast<std::size_t>(n["regvals"].integer()));
    EXPECT_EQ(s.Shortcuts.size(), static_cast<std::size_t>(n["shortcuts"].integer()));

    for (const Json& f : c["install_files"].array) {
        SCOPED_TRACE(f["dest_name"].string);
        const auto id = static_cast<std::uint16_t>(f["file_id"].integer());
        const TCEINFFile* file = nullptr;
        for (const auto& m : s.Files)
            if (m.Id == id)
                file = &m;
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->FileName, f["dest_name"].string);
        EXPECT_EQ(file->FileNumber, f["file_number_field"].integer());
        EXPECT_EQ(static_cast<std::uint32_t>(file->Flags),
                  std::stoul(f["flags"].string, nullptr, 16));
        EXPECT_EQ(cecab::ExtensionNumber(f["source_entry"].string), file->Id);
        EXPECT_EQ(SourceEntryOf(s, static_cast<std::size_t>(file - s.Files.data()), entries),
                  f["source_entry"].string);
        // The directory as written, in macro form (its strings, then the path).
        std::string dir =
            s.ToMacroForm(s.ToMacroForm(f["dest_dir"].string, false, false), false, false);
        if (!dir.empty() &&
            EqualsAsciiNoCase(dir, cecab::RemoveBackslash(s.Project.DefaultInstallDir)))
            dir = "%InstallDir%";
        EXPECT_EQ(file->DestDir, dir);
    }
    for (const Json& l : c["shortcuts"].array) {
        SCOPED_TRACE(l["name"].string);
        // Without a folder the shortcut goes to the folder that string 1 names.
        const std::string dir = s.ToMacroForm(l["dir"].string, true, false);
        bool found = false;
        for (const auto& m : s.Shortcuts)
            found = found || (m.LinkName == cecab::RemoveExtension(l["name"].string) &&
                              m.Target == l["target"].string &&
                              (l["dir"].string.empty() ? !m.Dir.empty() : m.Dir == dir));
        EXPECT_TRUE(found);
    }
}

void CheckXmlModel(const Json& c, const TCESetup& s, const TCABFileContents& entries) {
    const Json& x = c["xml"];
    EXPECT_EQ(s.ReaderKind, TCESetup::rkXML);
    EXPECT_EQ(s.Project.ProcessorType, -1);
    EXPECT_EQ(s.Project.AppName, c["expected"]["name"].string);
    const Json& installDir = x["InstallDir_value"];
    EXPECT_EQ(s.Project.DefaultInstallDir,
              installDir.isNull() ? "" : ToMacroForm(installDir.string, false, true, "", ""));
    const auto& files = c["install_files"].array;
    ASSERT_EQ(s.Files.size(), files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i]["dest_name"].string);
        EXPECT_EQ(s.Files[i].FileName, files[i]["dest_name"].string);
        EXPECT_EQ(s.Files[i].Id, cecab::ExtensionNumber(files[i]["source_entry"].string));
        EXPECT_EQ(s.Files[i].Flags, 1);
        // The rebuilt XML-only cabinets hold only some of the files they name.
        const std::string source = SourceEntryOf(s, i, entries);
        EXPECT_TRUE(source.empty() || source == files[i]["source_entry"].string);
        const std::string once = s.ToMacroForm(files[i]["dest_dir"].string, false, true);
        EXPECT_EQ(s.Files[i].DestDir, s.ToMacroForm(once, false, true));
    }
    const auto& links = c["shortcuts"].array;
    ASSERT_EQ(s.Shortcuts.size(), links.size());
    for (std::size_t i = 0; i < links.size(); ++i) {
        EXPECT_EQ(s.Shortcuts[i].LinkName, cecab::RemoveExtension(links[i]["name"].string));
        EXPECT_EQ(s.Shortcuts[i].Target, vx::ExtractFileName(links[i]["target"].string));
    }
}

TEST_F(PackagesRealWorld, SetupModelMatchesEveryCabinet) {
    for (const Json& c : Expected()["cabinets"].array) {
        SCOPED_TRACE(c["file"].string);
        TCABFile cabinet;
        TCESetup setup;
        setup.Cabinet = &cabinet;
        const bool ok = setup.ReadCabinet(Path(c));
        ASSERT_EQ(ok, c["expected"]["success"].boolean);
        if (!ok)
            continue;
        cabinet.ListContents();
        if (c["expected"]["reader"].string == "binary")
            CheckBinaryModel(c, setup, cabinet.CABFileContents);
        else
            CheckXmlModel(c, setup, cabinet.CABFileContents);
    }
}

// Every file an installer would copy can be read from the cabinet at its
// listed size.
TEST_F(PackagesRealWorld, EveryInstalledFileCanBeExtracted) {
    for (const char* file : {"cabs/App.WM.CAB", "cabs/fdj-FlashSMS.cab",
                             "cabs/NETCFv35.Messages.EN.wm.cab", "cabs/Sample.HPC_SH3.CAB"}) {
        SCOPED_TRACE(file);
        TCABFile cabinet;
        TCESetup setup;
        setup.Cabinet = &cabinet;
        ASSERT_TRUE(setup.ReadCabinet((FixturesDir() / file).string()));
        ASSERT_FALSE(setup.Files.empty());
        cabinet.ListContents();
        for (std::size_t i = 0; i < setup.Files.size(); ++i) {
            const std::string source = SourceEntryOf(setup, i, cabinet.CABFileContents);
            const TCABFileEntry* entry = nullptr;
            for (const auto& e : cabinet.CABFileContents)
                if (e.Name == source)
                    entry = &e;
            ASSERT_NE(entry, nullptr) << setup.Files[i].FileName;
            TByteStream bytes;
            EXPECT_TRUE(cabinet.ExtractToStream(bytes, entry->Name));
            EXPECT_EQ(bytes.size(), static_cast<std::size_t>(entry->Size));
        }
    }
}

TEST_F(PackagesRealWorld, DamagedVariants) {
    struct Case {
        const char* file;
        bool ok;
        const char16_t* name;
    } cases[] = {
        {"hostile/trunc000-NETCFv35.Messages.EN.wm.cab", false, nullptr},
        {"hostile/strtab-at-eof-Sample.HPC_SH3.CAB", false, nullptr},
        {"hostile/strtab-wrap-Sample.HPC_SH3.CAB", false, nullptr},
        {"hostile/appname-past-end-Sample.HPC_SH3.CAB", false, nullptr},
        {"hostile/x.cab", false, nullptr},
        {"hostile/xml-cut-in-appname-tag-fdj.cab", true, u""},
        {"hostile/xml-cut-after-install-fdj.cab", true, u"Stickler FlashSMS"},
    };
    ASSERT_EQ(Expected()["hostile"].size(), std::size(cases));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::u16string name = u"untouched";
        TPackageProcessor processor = 99;
        EXPECT_EQ(IdentifyPackage((FixturesDir() / c.file).string(), name, processor), c.ok);
        EXPECT_EQ(name, c.ok ? c.name : u"untouched");
        EXPECT_EQ(processor, c.ok ? ppInvalid : 99);
    }
}

} // namespace
