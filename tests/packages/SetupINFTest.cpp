// The binary setup-information reader, on files built from a description.

#include "packages/CECAB.h"
#include "tests/packages/PackagesTestSupport.h"

#include <gtest/gtest.h>

using namespace vxtest;
using namespace vx;

namespace {

// The iterator pair copies as many bytes as the string holds, zeros included. Data with embedded
// zeros therefore needs a string built with an explicit length, as in std::string("x\0", 2); from
// a plain literal the copy would stop at the first zero.
Bytes B(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// A small but complete package: install directory "\Program Files\Tool"
// (string 1), a file in it and one in \Windows, registry values of each
// type and two shortcuts.
InfRecipe Typical() {
    // The tables are linked by id: a directory lists string ids, a file names a directory, a value
    // names a key and a shortcut names a file. Changing one id here changes what the checks see in
    // the tables that refer to it.
    InfRecipe s;
    s.strings = {{1, "\\Program Files\\Tool"},
                 {2, "%CE2%"},
                 {3, "Software"},
                 {4, "Maker"},
                 {5, "Tool.lnk"},
                 {6, "%CE1%"},
                 {7, "Tool"}};
    // Directory 3 joins strings 6 and 7, "%CE1%" and "Tool", and so is expected to read as
    // "%ProgramFilesDir%\Tool".
    s.dirs = {{1, {1}}, {2, {2}}, {3, {6, 7}}};
    // The fields are id, directory id, file number, flags and name. File 2 carries number 7, so a
    // reader that mixed up id and number would be noticed.
    s.files = {{1, 1, 1, 0x40000000, "tool.exe"}, {2, 2, 7, 0, "tool.dll"}};
    // Key 1 has root 3, expected as rrLocalMachine, and joins strings 3 and 4. Key 2 has root 1,
    // expected as rrClassesRoot.
    s.keys = {{1, 3, {3, 4}}, {2, 1, {}}};
    // The third field decides the type: 0x00000000 gives text, 0x00000001 binary, 0x00010000 a
    // multi-string and 0x00010001 a number. Value 5 has only 0x00000002 set and still reads as
    // text. The lengths passed to std::string count the zeros: "%CE1%\Tool" has 10 characters, and
    // its zero makes 11.
    s.values = {
        {1, 1, 0x00000000, "Path", B(std::string("%CE1%\\Tool\0", 11))},
        {2, 1, 0x00010001, "Count", {7, 1, 0, 0}},
        {3, 1, 0x00000001, "Blob", {0x0A, 0xFF}},
        {4, 1, 0x00010000, "List", B(std::string("a\0%CE2%\0\0", 9))},
        {5, 2, 0x00000002, "Keep", B(std::string("x\0", 2))},
        {6, 1, 0x00000000, "Empty", {}},
    };
    // The first shortcut holds 0 and then 11 and is expected in "%ProgramsDir%"; the second holds
    // 3 and then 0 and is expected in the path of directory 3. The next field is the id of the
    // target file, the last one the string with the link's name.
    s.shortcuts = {{1, 0, 11, 1, 5}, {2, 3, 0, 2, 5}};
    return s;
}

TEST(PackagesSetupINF, ReadsHeaderAndTables) {
    InfRecipe recipe = Typical();
    // The empty last entry must add nothing to the joined text: the result is "HPC, PSPC" with no
    // separator after it.
    recipe.unsupported = {"HPC", "PSPC", ""};
    TSetupINF r;
    ASSERT_TRUE(r.LoadSetupFile(BuildInf(recipe)));
    const TCEINFProject& p = r.Project;
    EXPECT_EQ(p.ExtendedFormat, 0);
    // Typical() sets no names, provider, processor or versions, so the expected values down to
    // MaxOSVersion rest on the defaults of InfRecipe.
    EXPECT_EQ(p.AppName, "Tool");
    EXPECT_EQ(p.HeaderAppName, "Tool");
    EXPECT_EQ(p.Provider, "Maker");
    EXPECT_EQ(p.ProcessorType, 2577);
    EXPECT_EQ(p.MinOSVersion, "4.20.0");
    EXPECT_EQ(p.MaxOSVersion, "5.1.0");
    EXPECT_EQ(p.UnsupportedPlatforms, "HPC, PSPC");
    EXPECT_EQ(p.DefaultInstallDir, "\\Program Files\\Tool");
    EXPECT_EQ(p.ExtraText, "");

    // String 1 reads as "%InstallDir%" once the install directory is known,
    // so it no longer equals it and stays in the table.
    ASSERT_EQ(r.Strings.size(), 8u);
    EXPECT_EQ(r.Strings[0].Id, 0);
    EXPECT_EQ(r.Strings[0].Text, "%InstallDir%");
    EXPECT_EQ(r.Strings[1].Id, 1);
    EXPECT_EQ(r.Strings[1].Text, "%InstallDir%");
    EXPECT_EQ(r.Strings[2].Text, "%WinDir%");
    EXPECT_EQ(r.Strings[6].Text, "%ProgramFilesDir%");

    // The install directory is put in front as element 0, ahead of the three stored directories,
    // so in this package directory id n sits at index n.
    ASSERT_EQ(r.Dirs.size(), 4u);
    EXPECT_EQ(r.Dirs[0].Id, 0);
    EXPECT_EQ(r.Dirs[1].Path, "%InstallDir%");
    EXPECT_EQ(r.Dirs[2].Path, "%WinDir%");
    EXPECT_EQ(r.Dirs[3].Path, "%ProgramFilesDir%\\Tool");

    // Files get no such extra element: id 1 sits at index 0. The same holds for the keys, values
    // and shortcuts below.
    ASSERT_EQ(r.Files.size(), 2u);
    EXPECT_EQ(r.Files[0].DestDir, "%InstallDir%");
    EXPECT_EQ(r.Files[0].FileName, "tool.exe");
    EXPECT_EQ(r.Files[0].Flags, 0x40000000);
    EXPECT_EQ(r.Files[1].DestDir, "%WinDir%");
    EXPECT_EQ(r.Files[1].FileNumber, 7);
    EXPECT_EQ(r.Files[1].Id, 2);

    ASSERT_EQ(r.RegPaths.size(), 2u);
    EXPECT_EQ(r.RegPaths[0].Root, rrLocalMachine);
    EXPECT_EQ(r.RegPaths[0].Path, "Software\\Maker");
    EXPECT_EQ(r.RegPaths[1].Root, rrClassesRoot);
    EXPECT_EQ(r.RegPaths[1].Path, ""); // no ids: an empty path

    ASSERT_EQ(r.RegValues.size(), 6u);
    // One row for each value of Typical(), in the same order. The number is stored low byte first,
    // so 7, 1, 0, 0 gives 7 + 1 * 256 = 263. Binary data becomes hex pairs with blanks between
    // them, and the zeros that part a multi-string become semicolons without one at the end.
    struct Value {
        std::int32_t type;
        const char* data;
    } values[] = {{rdString, "%ProgramFilesDir%\\Tool"}, {rdNumber, "263"}, {rdBinary, "0A FF"},
                  {rdMultiString, "a;%WinDir%"},         {rdString, "x"},   {rdString, ""}};
    for (std::size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.RegValues[i].DataType, values[i].type);
        EXPECT_EQ(r.RegValues[i].Data, values[i].data);
    }
    // The value stores only key id 1; its root and path are copied from that key, so they must
    // agree with RegPaths[0].
    EXPECT_EQ(r.RegValues[0].ValueName, "Path");
    EXPECT_EQ(r.RegValues[0].KeyPath, "Software\\Maker");
    EXPECT_EQ(r.RegValues[0].Root, rrLocalMachine);

    ASSERT_EQ(r.Shortcuts.size(), 2u);
    EXPECT_EQ(r.Shortcuts[0].Dir, "%ProgramsDir%");
    // The target is the bare name of the file with that id, without its directory, and the link
    // name "Tool.lnk" loses its extension.
    EXPECT_EQ(r.Shortcuts[0].Target, "tool.exe");
    EXPECT_EQ(r.Shortcuts[0].LinkName, "Tool");
    EXPECT_EQ(r.Shortcuts[1].Dir, "%ProgramFilesDir%\\Tool");
    EXPECT_EQ(r.Shortcuts[1].Target, "tool.dll");
}

TEST(PackagesSetupINF, MinimalFileAndSignatures) {
    InfRecipe recipe;
    recipe.hasUnsupported = false;
    // The signature is compared with regard to case, so "msce" fails although "MSCE" passes.
    for (const char* sig : {"MSCE", "CE4+", "msce", "MSCF", "CE4-"}) {
        SCOPED_TRACE(sig);
        recipe.signature = sig;
        TSetupINF r;
        // A value set beforehand shows whether a rejected file touches the project: after a wrong
        // signature it must still be there.
        r.Project.AppName = "previous";
        const bool ok = r.LoadSetupFile(BuildInf(recipe));
        const bool good = std::string(sig) == "MSCE" || std::string(sig) == "CE4+";
        EXPECT_EQ(ok, good);
        if (!good) {
            EXPECT_EQ(r.Project.AppName, "previous");
            continue;
        }
        // Even with no tables in the recipe, Strings and Dirs each hold the element for the
        // install directory; the other lists stay empty.
        ASSERT_EQ(r.Strings.size(), 1u);
        EXPECT_EQ(r.Strings[0].Text, "%InstallDir%");
        ASSERT_EQ(r.Dirs.size(), 1u);
        EXPECT_EQ(r.Dirs[0].Path, "%InstallDir%");
        EXPECT_TRUE(r.Files.empty() && r.RegPaths.empty() && r.RegValues.empty() &&
                    r.Shortcuts.empty());
    }
    TSetupINF r;
    // Three bytes are too short to hold a signature, and an empty buffer must fail in the same
    // way.
    EXPECT_FALSE(r.LoadSetupFile(B("MSC")));
    EXPECT_FALSE(r.LoadSetupFile({}));
}

TEST(PackagesSetupINF, ExtendedFormatTrailer) {
    InfRecipe recipe = Typical();
    recipe.signature = "CE4+";
    // The four numbers form two versions, 5.2 and 4294967295.1. The third has its bits all set, so
    // formatting it as signed would give -1.
    recipe.trailer = {5, 2, 0xFFFFFFFF, 1};
    recipe.trailerText = "Pocket PC 2003";
    TSetupINF r;
    ASSERT_TRUE(r.LoadSetupFile(BuildInf(recipe)));
    EXPECT_EQ(r.Project.ExtendedFormat, 1);
    EXPECT_EQ(r.Project.ExtraVersion1, "5.2");
    EXPECT_EQ(r.Project.ExtraVersion2, "4294967295.1");
    EXPECT_EQ(r.Project.ExtraText, "Pocket PC 2003");
    // Reading an "MSCE" file afterwards empties them.
    ASSERT_TRUE(r.LoadSetupFile(BuildInf(Typical())));
    EXPECT_EQ(r.Project.ExtendedFormat, 0);
    EXPECT_EQ(r.Project.ExtraText, "");
    EXPECT_EQ(r.Project.ExtraVersion1, "");
}

TEST(PackagesSetupINF, HeaderEdgeCases) {
    InfRecipe recipe;
    recipe.processor = 0;
    // The order is minimum major and minor, maximum major and minor, then the two builds. That is
    // why 7 ends the minimum version and 0xE0000000, which is 3758096384, ends the maximum. Three
    // of the numbers have the top bit set and must print as unsigned.
    recipe.os = {0x80000000u, 0, 0xFFFFFFFFu, 1, 7, 0xE0000000u};
    recipe.appName = "%CE1%";
    recipe.hasUnsupported = false;
    recipe.word04 = 2; // the install directory is string 2 when the list offset is 0
    recipe.strings = {{1, "a"}, {2, "\\Apps\\X\\"}};
    TSetupINF r;
    ASSERT_TRUE(r.LoadSetupFile(BuildInf(recipe)));
    EXPECT_EQ(r.Project.ProcessorType, 0);
    EXPECT_EQ(r.Project.MinOSVersion, "2147483648.0.7");
    EXPECT_EQ(r.Project.MaxOSVersion, "4294967295.1.3758096384");
    EXPECT_EQ(r.Project.AppName, "%CE1%"); // taken as stored
    // The closing backslash of the stored string is removed.
    EXPECT_EQ(r.Project.DefaultInstallDir, "\\Apps\\X");
    EXPECT_EQ(r.Project.UnsupportedPlatforms, "");
}

TEST(PackagesSetupINF, StringsEqualToTheInstallDirectoryAreFolded) {
    InfRecipe recipe;
    // The install directory "%CE1%" reads as "%ProgramFilesDir%", which the
    // macro form leaves as it is: such strings are folded into element 0.
    recipe.strings = {{1, "%CE1%"}, {2, "other"}, {3, "%ce1%"}};
    TSetupINF r;
    ASSERT_TRUE(r.LoadSetupFile(BuildInf(recipe)));
    EXPECT_EQ(r.Project.DefaultInstallDir, "%ProgramFilesDir%");
    // Strings 1 and 3 both match the directory, the second in spite of its lower case, and only
    // "other" gets an element of its own. After folding, an index no longer equals an id: string 2
    // sits at index 1.
    ASSERT_EQ(r.Strings.size(), 2u);
    EXPECT_EQ(r.Strings[0].Id, 3); // the last equal string wins
    EXPECT_EQ(r.Strings[1].Id, 2);
}

TEST(PackagesSetupINF, ValueWithoutDataAndOddTypeBytes) {
    InfRecipe recipe;
    recipe.strings = {{1, "k"}};
    recipe.keys = {{1, 2, {1}}};
    // The first value is marked as a number but has no bytes, and falls back to empty text. The
    // second has four bytes, but its unknown type drops them; key 9 does not exist, so its root
    // stays 0 and its path empty.
    recipe.values = {{1, 1, 0x00010001, "NoData", {}},
                     {2, 9, 0x00030001, "Odd", {1, 2, 3, 4}}}; // unknown type, unknown key
    TSetupINF r;
    ASSERT_TRUE(r.LoadSetupFile(BuildInf(recipe)));
    ASSERT_EQ(r.RegValues.size(), 2u);
    EXPECT_EQ(r.RegValues[0].DataType, rdString);
    EXPECT_EQ(r.RegValues[0].Data, "");
    EXPECT_EQ(r.RegValues[1].DataType, rdString);
    EXPECT_EQ(r.RegValues[1].Data, "");
    EXPECT_EQ(r.RegValues[1].Root, 0);
    EXPECT_EQ(r.RegValues[1].KeyPath, "");
}

TEST(PackagesSetupINF, MissingIdsLeaveEmptyElements) {
    InfRecipe recipe;
    recipe.strings = {{1, "d"}};
    recipe.files = {{2, 0, 2, 0, "two.exe"}, {5, 0, 5, 0, "five.exe"}};
    TSetupINF r;
    ASSERT_TRUE(r.LoadSetupFile(BuildInf(recipe)));
    // The list is as long as the number of entries and an entry goes to index id - 1. Id 2 lands
    // at index 1, id 5 would need index 4 and is left out, and index 0 keeps its defaults.
    ASSERT_EQ(r.Files.size(), 2u);
    EXPECT_EQ(r.Files[0].FileName, "");
    EXPECT_EQ(r.Files[0].Id, 0);
    EXPECT_EQ(r.Files[1].FileName, "two.exe");
}

// Offsets and lengths that leave the file fail the read; none is followed
// outside the buffer (the sanitizer build checks that).
TEST(PackagesSetupINF, DamagedFilesFail) {
    InfRecipe recipe = Typical();
    recipe.unsupported = {"HPC"};
    const Bytes good = BuildInf(recipe);
    // Each call patches a fresh copy of the good file, so a case holds one fault only. The bytes
    // go in low first: 0xFFFFFFFE is written as FE FF FF FF.
    const auto with32 = [&](std::size_t at, std::uint32_t v) {
        Bytes b = good;
        for (int i = 0; i < 4; ++i)
            b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
        return b;
    };
    const auto with16 = [&](std::size_t at, std::uint16_t v) {
        Bytes b = good;
        b[at] = static_cast<std::uint8_t>(v);
        b[at + 1] = static_cast<std::uint8_t>(v >> 8);
        return b;
    };
    const auto size = static_cast<std::uint32_t>(good.size());
    // Cutting at 60 drops the string table offset at 0x3C; cutting at 0x55 leaves one byte of the
    // 16-bit offset at 0x54. An offset equal to the size is already outside, and size - 3 leaves
    // three bytes for an entry. With 0xFFFFFFFE, adding even 2 in 32 bits gives 0, so a check of
    // the sum alone could be passed.
    struct Case {
        const char* name;
        Bytes file;
    } cases[] = {
        {"header cut before counts", Bytes(good.begin(), good.begin() + 60)},
        {"header cut before name offsets", Bytes(good.begin(), good.begin() + 0x55)},
        {"name offset past end", with16(0x54, 0xFFF0)},
        {"string table at end", with32(0x3C, size)},
        {"string table offset wraps", with32(0x3C, 0xFFFFFFFE)},
        {"file table past end", with32(0x44, 0x7FFFFFFF)},
        {"value table past end", with32(0x4C, size + 1)},
        {"shortcut table past end", with32(0x50, size - 3)},
        {"huge string count", with16(0x30, 0xFFFF)},
        {"huge file count", with16(0x34, 0xFFFF)},
        {"unsupported list offset past end", with16(0x5C, 0xFFFF)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TSetupINF r;
        EXPECT_FALSE(r.LoadSetupFile(c.file));
    }
}

TEST(PackagesSetupINF, TrailerAndTextsMustEndInsideTheFile) {
    InfRecipe recipe = Typical();
    // The trailer is read for "CE4+" files, so this signature is needed for the cuts at the end to
    // matter.
    recipe.signature = "CE4+";
    Bytes b = BuildInf(recipe);
    Bytes cut(b.begin(), b.end() - 1); // trailer text without its zero
    TSetupINF r;
    EXPECT_FALSE(r.LoadSetupFile(cut));
    Bytes noTrailer(b.begin(), b.end() - 30);
    EXPECT_FALSE(r.LoadSetupFile(noTrailer));
}

} // namespace
