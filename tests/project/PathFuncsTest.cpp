#include "project/PathFuncs.h"

#include <gtest/gtest.h>

#include <string>

using namespace vx;

namespace {

TEST(PathFuncs, Backslashes) {
    EXPECT_EQ(AddBackslash(""), "/");
    EXPECT_EQ(AddBackslash("/a"), "/a/");
    EXPECT_EQ(AddBackslash("/a/"), "/a/");
    EXPECT_EQ(RemoveBackslash("/a/"), "/a");
    EXPECT_EQ(RemoveBackslash("/a//"), "/a/");
    EXPECT_EQ(RemoveBackslash("/"), "");
    EXPECT_EQ(RemoveBackslash(""), "");
}

TEST(PathFuncs, OutputFolderBesideProject) {
    struct Case {
        const char* project;
        const char* output;
        const char* expected;
    };
    const Case cases[] = {
        {"/p/Hello.vxp", "output", "/p/output"},
        {"/p/Hello.vxp", "..\\out", "/p/..\\out"},
        {"/p/Hello.vxp", "/abs/out", "/abs/out"},
        {"/p/Hello.vxp", "\\out", "\\out"},
        {"/p/Hello.vxp", "C:\\Out", "C:\\Out"}, // a drive: absolute, not under /p
        {"/p/Hello.vxp", "", ""},
        {"", "output", "output"}, // not saved yet: nothing to lie beside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.project) + " + " + c.output);
        EXPECT_EQ(OutputFolderBesideProject(c.project, c.output), c.expected);
    }
}

// One rule for native and Windows paths: the folder part and the file-name
// part always put the path back together.
TEST(PathFuncs, FileNameAndFolderParts) {
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
    };
    const Case cases[] = {
        {"/a/b.vxp", "/a/", "b.vxp"},
        {"b.vxp", "", "b.vxp"},
        {"/a/", "/a/", ""},
        {"", "", ""},
        {"%CE1%\\Dir\\file.exe", "%CE1%\\Dir\\", "file.exe"},
        {"C:\\Setup\\a.cab", "C:\\Setup\\", "a.cab"},
        {"\\\\server\\share\\a.cab", "\\\\server\\share\\", "a.cab"},
        {"c:file", "c:", "file"},
        {"a:b.cab", "a:", "b.cab"},         // a drive, as when the package was added
        {"/x/a:b.cab", "/x/", "a:b.cab"},   // a colon inside a POSIX name
        {"/x/y\\a.cab", "/x/y\\", "a.cab"}, // a Windows folder kept in a native path
        {"ab:c.cab", "", "ab:c.cab"},       // no drive: two letters before the colon
        {"1:c.cab", "", "1:c.cab"},         // no drive: not a letter
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ExtractFilePath(c.path), c.folder);
        EXPECT_EQ(ExtractFileName(c.path), c.name);
    }
}

struct RelativeCase {
    const char* what;
    const char* folder;
    const char* path;
    const char* stored;
};

const RelativeCase kRelativeCases[] = {
    {"same folder", "/home/u/P/", "/home/u/P/a.ico", "a.ico"},
    {"subfolder", "/home/u/P/", "/home/u/P/Icons/a.ico", "Icons\\a.ico"},
    {"deeper subfolder", "/home/u/P/", "/home/u/P/i/j/a.ico", "i\\j\\a.ico"},
    {"sibling folder", "/home/u/P/", "/home/u/Icons/a.ico", "..\\Icons\\a.ico"},
    {"other branch", "/home/u/P/Q/", "/srv/x/p.cab", "..\\..\\..\\..\\srv\\x\\p.cab"},
    {"file at the root", "/home/u/P/", "/p.cab", "..\\..\\..\\p.cab"},
    {"folder at the root", "/", "/a/p.cab", "a\\p.cab"},
    {"folder without its separator", "/home/u/P", "/home/u/P/a.ico", "a.ico"},
    {"POSIX components compare exactly", "/home/u/p/", "/home/u/P/a.ico", "..\\P\\a.ico"},
    {"Windows drive path kept verbatim", "/home/u/P/", "D:\\a.ico", "D:\\a.ico"},
    {"network path kept verbatim", "/home/u/P/", "\\\\srv\\share\\a.ico", "\\\\srv\\share\\a.ico"},
    {"relative path kept verbatim", "/home/u/P/", "a.ico", "a.ico"},
    {"empty path kept verbatim", "/home/u/P/", "", ""},
    {"Windows: other drive", "C:\\P\\", "D:\\a.ico", "D:\\a.ico"},
    {"Windows: drive letter ignores case", "c:\\P\\", "C:\\P\\i\\a.ico", "i\\a.ico"},
    {"Windows: sibling", "C:\\P\\", "C:\\Other\\p.cab", "..\\Other\\p.cab"},
    {"Windows: server ignores case", "\\\\SRV\\Share\\P\\", "\\\\srv\\share\\P\\a.ico", "a.ico"},
    {"Windows: other share", "\\\\srv\\a\\P\\", "\\\\srv\\b\\P\\a.ico", "\\\\srv\\b\\P\\a.ico"},
};

TEST(PathFuncs, ExtractRelativePath) {
    for (const auto& c : kRelativeCases)
        EXPECT_EQ(ExtractRelativePath(c.folder, c.path), c.stored) << c.what;
}

struct ExpandCase {
    const char* what;
    const char* folder;
    const char* stored;
    const char* path;
};

const ExpandCase kExpandCases[] = {
    {"bare name", "/home/u/P/", "a.ico", "/home/u/P/a.ico"},
    {"subfolder", "/home/u/P/", "Icons\\a.ico", "/home/u/P/Icons/a.ico"},
    {"sibling", "/home/u/P/", "..\\Other\\p.cab", "/home/u/Other/p.cab"},
    {"two up", "/home/u/P/", "..\\..\\x\\p.cab", "/home/x/p.cab"},
    {"climbing stops at the root", "/home/", "..\\..\\..\\p.cab", "/p.cab"},
    {"hand-written forward slashes", "/home/u/P/", "../x/p.cab", "/home/u/x/p.cab"},
    {"empty text gives the folder", "/home/u/P/", "", "/home/u/P/"},
    {"POSIX absolute kept", "/home/u/P/", "/opt/a.ico", "/opt/a.ico"},
    {"Windows drive kept", "/home/u/P/", "D:\\a.ico", "D:\\a.ico"},
    {"lower-case drive kept", "/home/u/P/", "c:a.ico", "c:a.ico"},
    {"root-relative kept", "/home/u/P/", "\\x\\a.ico", "\\x\\a.ico"},
    {"network path kept", "/home/u/P/", "\\\\srv\\s\\a.ico", "\\\\srv\\s\\a.ico"},
};

TEST(PathFuncs, ExpandRelativePath) {
    for (const auto& c : kExpandCases)
        EXPECT_EQ(ExpandRelativePath(c.folder, c.stored), c.path) << c.what;
}

// What is written near the project reads back to the same path, also after
// the project folder moved with its files.
TEST(PathFuncs, StoredPathsFollowAMovedProjectFolder) {
    const char* paths[] = {"/data/P/a.ico", "/data/P/i/a.ico", "/data/Other/p.cab", "/x.cab"};
    for (const char* path : paths) {
        const std::string stored = ExtractRelativePath("/data/P/", path);
        EXPECT_EQ(ExpandRelativePath("/data/P/", stored), path);
    }
    const std::string icon = ExtractRelativePath("/data/P/", "/data/P/i/a.ico");
    EXPECT_EQ(ExpandRelativePath("/media/usb/Q/", icon), "/media/usb/Q/i/a.ico");
}

TEST(PathFuncs, ProjectFolderIsAbsolute) {
    EXPECT_EQ(ProjectFolderOf("/home/u/P/x.vxp"), "/home/u/P/");
    const std::string relative = ProjectFolderOf("x.vxp");
    ASSERT_FALSE(relative.empty());
    EXPECT_EQ(relative.front(), '/');
    EXPECT_EQ(relative.back(), '/');
}

TEST(PathFuncs, SamePathByTheLetterCaseRule) {
    EXPECT_TRUE(SamePath("/a/b.cab", "/a/b.cab"));
    EXPECT_TRUE(SamePath("/a//b.cab", "/a/b.cab"));
    EXPECT_FALSE(SamePath("/a/B.cab", "/a/b.cab"));
    EXPECT_TRUE(SamePath("c:\\a\\b.cab", "C:\\a\\b.cab"));
    EXPECT_FALSE(SamePath("C:\\a\\B.cab", "C:\\a\\b.cab"));
    EXPECT_FALSE(SamePath("/a/b.cab", "C:/a/b.cab"));
}

} // namespace
