// The text helpers of the setup-information readers.

#include "packages/CECAB.h"

#include <gtest/gtest.h>

using namespace vx;
using namespace vx::cecab;

namespace {

TEST(PackagesText, ToMacroForm) {
    struct Case {
        const char* text;
        bool folder, quote;
        const char* installDir;
        const char* programGroup;
        const char* expected;
    } cases[] = {
        {"%CE1%\\Tools", false, false, "", "", "%ProgramFilesDir%\\Tools"},
        {"%CE14%", false, false, "", "", "%CE14%"},
        {"%CE14%", true, false, "", "", "%GamesDir%"},
        {"%CE8%", true, false, "", "", "%CE8%"},
        {"%CE8%", false, false, "", "", "%GamesDir%"},
        {"", false, false, "", "", "%InstallDir%"},
        {"storage card", false, false, "", "", "%StorageCard%"},
        {"Storage Card\\Data", false, false, "", "", "%StorageCard%\\Data"},
        {"\\program files\\tool\\bin", false, false, "\\Program Files\\Tool", "",
         "%InstallDir%\\bin"},
        {"\\Program Files\\Tool", false, false, "\\Program Files\\Tool\\", "", "%InstallDir%"},
        {"Say &quot;hi&QUOT;", false, true, "x", "", "Say \"hi\""},
        {"Say &quot;hi&quot;", false, false, "x", "", "Say &quot;hi&quot;"},
        {"%windir%\\help", false, false, "x", "", "%HelpDir%"},
        {"%WINDIR%\\Help\\a.htm", false, false, "x", "", "%HelpDir%\\a.htm"},
        {"%ProgramsDir%\\Games", false, false, "x", "Games", "%ProgramGroupDir%"},
        {"%programsdir%\\games\\x.lnk", false, false, "x", "Games", "%ProgramGroupDir%\\x.lnk"},
        // An install directory already in macro form is not replaced inside texts.
        {"%InstallDir%\\a", false, false, "%InstallDir%", "", "%InstallDir%\\a"},
        {"%CE10%;%CE1%;%CE19%;%CE20%", false, false, "x", "",
         "%OfficeDir%;%ProgramFilesDir%;%AppDataDir%;%CE20%"},
        // Only A-Z fold: a non-ASCII letter must match exactly.
        {"\xC9t\xE9", false, false, "\xE9T\xE9", "", "\xC9t\xE9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ToMacroForm(c.text, c.folder, c.quote, c.installDir, c.programGroup), c.expected);
    }
}

TEST(PackagesText, CEDirMacroCoversTheNineteenFolders) {
    EXPECT_EQ(CEDirMacro(1), "%ProgramFilesDir%");
    EXPECT_EQ(CEDirMacro(12), "%ProgramsDir%\\Accessories");
    EXPECT_EQ(CEDirMacro(14), "%GamesDir%");
    EXPECT_EQ(CEDirMacro(16), "%WinDir%\\Recent");
    EXPECT_EQ(CEDirMacro(19), "%AppDataDir%");
    for (int n : {-1, 0, 20, 65535})
        EXPECT_EQ(CEDirMacro(n), "") << n;
}

TEST(PackagesText, ReplaceTextAllNeverRescansWhatItInserted) {
    EXPECT_EQ(ReplaceTextAll("a", "a", "aa"), "aa");
    EXPECT_EQ(ReplaceTextAll("AbAB", "ab", "x"), "xx");
    EXPECT_EQ(ReplaceTextAll("abc", "", "x"), "abc");
    EXPECT_EQ(ReplaceTextAll("ab", "abc", "x"), "ab");
}

TEST(PackagesText, SmallPathHelpers) {
    EXPECT_EQ(AppendBackslash(""), "");
    EXPECT_EQ(AppendBackslash("a"), "a\\");
    EXPECT_EQ(AppendBackslash("a\\"), "a\\");
    EXPECT_EQ(RemoveBackslash(""), "");
    EXPECT_EQ(RemoveBackslash("a\\\\"), "a\\");
    EXPECT_EQ(RemoveExtension("My App.lnk"), "My App");
    EXPECT_EQ(RemoveExtension("a.b.c"), "a.b");
    EXPECT_EQ(RemoveExtension("noext"), "noext");
}

TEST(PackagesText, ExtensionNumber) {
    struct Case {
        const char* name;
        std::int32_t expected;
    } cases[] = {
        {"FILE.001", 1},      {"SETUP.999", 999},    {"README", -1},
        {"a.b1c2", 12},       {"dir.7\\file", -1},   {"x.", -1},
        {"x.abc", -1},        {"DATA.000", 0},       {"n.2147483647", 2147483647},
        {"n.2147483648", -1}, {"dir\\TOOL.012", 12},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExtensionNumber(c.name), c.expected) << c.name;
}

} // namespace
