// The vxtool commands of the setup texts, run as a script would run them.

#include "project/CodePage.h"
#include "project/ProjectFile.h"
#include "project/VeltrixData.h"
#include "tests/support/TestSupport.h"
#include "texts/MessagesFile.h"
#include "texts/RTF2HTML.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

using vxtest::ReadBytes;
using vxtest::TempDir;
using vxtest::WriteText;

struct ToolRun {
    int status;
    std::string out;
};

ToolRun Vxtool(const std::string& args) {
    const std::string command = std::string("'") + VXTOOL + "' " + args + " 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return {-1, {}};
    std::string out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

std::string Q(const vxtest::fs::path& path) {
    return "'" + path.string() + "'";
}

TEST(VxtoolRtf2Html, PrintsTheHtmlAsUtf8) {
    TempDir dir;
    WriteText(dir / "t.rtf", "{\\rtf1\\ansi\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil Tahoma;}}"
                             "\\pard caf\\'e9 www.x.org\\par}");
    const std::string font = "<font face=\"Tahoma\" size=\"2\">";
    const ToolRun links = Vxtool("rtf2html " + Q(dir / "t.rtf"));
    EXPECT_EQ(links.status, 0);
    EXPECT_EQ(links.out,
              "<p>" + font + "caf\xC3\xA9 <a href=\"www.x.org\">www.x.org</a></font></p>\r\n");
    const ToolRun noLinks = Vxtool("rtf2html --no-links " + Q(dir / "t.rtf"));
    EXPECT_EQ(noLinks.status, 0);
    EXPECT_EQ(noLinks.out, "<p>" + font + "caf\xC3\xA9 www.x.org</font></p>\r\n");

    EXPECT_NE(Vxtool("rtf2html " + Q(dir / "missing.rtf")).status, 0);
    EXPECT_EQ(Vxtool("rtf2html").status, 2);
    EXPECT_EQ(Vxtool("rtf2html --bold " + Q(dir / "t.rtf")).status, 2);
}

class VxtoolMessages : public ::testing::Test {
protected:
    void SetUp() override {
        auto project = vx::NewProjectState();
        project.Messages[1] = u"Weiter \u20ac";
        ASSERT_TRUE(vx::SaveProjectFile(project, projectPath()));
    }
    std::string projectPath() const { return (dir_ / "p.vxp").string(); }
    TempDir dir_;
};

TEST_F(VxtoolMessages, ExportWritesTheFileOfTheProject) {
    auto project = vx::NewProjectState();
    ASSERT_EQ(vx::LoadProjectFile(project, projectPath()), vx::LoadResult::Ok);
    ASSERT_TRUE(vx::ExportMessagesAnsi((dir_ / "expected.txt").string(), project));
    ASSERT_TRUE(vx::ExportMessagesUnicode((dir_ / "expected-u.txt").string(), project));

    EXPECT_EQ(Vxtool("export-messages " + Q(projectPath()) + " " + Q(dir_ / "a.txt")).status, 0);
    EXPECT_EQ(ReadBytes(dir_ / "a.txt"), ReadBytes(dir_ / "expected.txt"));
    EXPECT_EQ(
        Vxtool("export-messages --unicode " + Q(projectPath()) + " " + Q(dir_ / "u.txt")).status,
        0);
    EXPECT_EQ(ReadBytes(dir_ / "u.txt"), ReadBytes(dir_ / "expected-u.txt"));

    EXPECT_NE(Vxtool("export-messages " + Q(dir_ / "none.vxp") + " " + Q(dir_ / "b.txt")).status,
              0);
    EXPECT_FALSE(vxtest::fs::exists(dir_ / "b.txt"));
    EXPECT_NE(Vxtool("export-messages " + Q(projectPath()) + " " + Q(dir_ / "no" / "c.txt")).status,
              0);
    EXPECT_EQ(Vxtool("export-messages " + Q(projectPath())).status, 2);
}

TEST_F(VxtoolMessages, ImportSavesTheProject) {
    WriteText(dir_ / "in.txt",
              "<msg.5>\r\nAbbrechen\r\n</msg.5>\r\n\r\n<msg.7>\r\nHallo\r\n</msg.7>");
    ASSERT_EQ(Vxtool("import-messages " + Q(projectPath()) + " " + Q(dir_ / "in.txt")).status, 0);
    auto project = vx::NewProjectState();
    ASSERT_EQ(vx::LoadProjectFile(project, projectPath()), vx::LoadResult::Ok);
    EXPECT_EQ(project.Messages[1], u"Weiter \u20ac");
    EXPECT_EQ(project.Messages[4], u"Abbrechen");
    EXPECT_EQ(project.Messages[6], vx::PlainTextToRichText(u"Hallo"));
}

TEST_F(VxtoolMessages, FailedImportLeavesTheProjectFile) {
    const auto before = ReadBytes(projectPath());
    EXPECT_NE(Vxtool("import-messages " + Q(projectPath()) + " " + Q(dir_ / "none.txt")).status, 0);
    EXPECT_EQ(ReadBytes(projectPath()), before);

    WriteText(dir_ / "bad.vxp", "not a project");
    WriteText(dir_ / "in.txt", "<msg.5>\r\nX\r\n</msg.5>");
    EXPECT_NE(Vxtool("import-messages " + Q(dir_ / "bad.vxp") + " " + Q(dir_ / "in.txt")).status,
              0);
    EXPECT_EQ(ReadBytes(dir_ / "bad.vxp"),
              std::vector<std::uint8_t>(
                  {'n', 'o', 't', ' ', 'a', ' ', 'p', 'r', 'o', 'j', 'e', 'c', 't'}));
    EXPECT_EQ(Vxtool("import-messages " + Q(projectPath())).status, 2);
}

} // namespace
