#include "texts/MessagesFile.h"
#include "project/CodePage.h"
#include "project/DefaultTexts.h"
#include "project/VeltrixData.h"
#include "tests/support/TestSupport.h"
#include "texts/RTF2HTML.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using vxtest::ReadBytes;
using vxtest::TempDir;
using vxtest::WriteText;

const std::u16string kWelcomePlain =
    u"%SoftwareName%\r\n\r\nWelcome to %SoftwareName%! Veltrix will install %SoftwareName% on "
    u"your device. Click Next to continue or Cancel to exit.\r\n\r\nCopyright (c) %CompanyName%";

std::string ReadString(const vxtest::fs::path& file) {
    const auto bytes = ReadBytes(file);
    return {bytes.begin(), bytes.end()};
}

std::string Utf16Le(std::u16string_view text) {
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

// The entry as the file holds it.
std::string Entry(int n, const std::string& text) {
    const std::string num = std::to_string(n);
    return "<msg." + num + ">\r\n" + text + "\r\n</msg." + num + ">";
}

TEST(ExportMessages, DefaultProjectGivesThirtyEntries) {
    TempDir dir;
    const auto project = vx::NewProjectState();
    vxtest::RecordingProgressSink progress;
    ASSERT_TRUE(vx::ExportMessagesAnsi((dir / "m.txt").string(), project, &progress));
    const std::string file = ReadString(dir / "m.txt");

    EXPECT_EQ(file.rfind(Entry(1, "Installing %SoftwareName%") + "\r\n\r\n" + "<msg.2>", 0), 0u);
    EXPECT_NE(file.find("\r\n\r\n" + Entry(7, vx::WideToAnsi(kWelcomePlain)) + "\r\n\r\n"),
              std::string::npos);
    EXPECT_NE(file.find("\r\n\r\n" + Entry(9, "") + "\r\n\r\n"), std::string::npos);
    const std::string last = Entry(30, "Do you want to cancel the installation?");
    ASSERT_GE(file.size(), last.size());
    EXPECT_EQ(file.substr(file.size() - last.size()), last);
    int entries = 0;
    for (std::size_t at = file.find("<msg."); at != std::string::npos;
         at = file.find("<msg.", at + 1))
        ++entries;
    EXPECT_EQ(entries, 30);

    EXPECT_EQ(progress.max, 30u);
    ASSERT_EQ(progress.positions.size(), 30u);
    EXPECT_EQ(progress.positions.back(), 30u);
}

TEST(ExportMessages, UnicodeKeepsWhatAnsiCannotHold) {
    TempDir dir;
    auto project = vx::NewProjectState();
    project.Messages[1] = u"\u20ac \u041f";
    ASSERT_TRUE(vx::ExportMessagesAnsi((dir / "a.txt").string(), project));
    ASSERT_TRUE(vx::ExportMessagesUnicode((dir / "u.txt").string(), project));
    const std::string ansi = ReadString(dir / "a.txt");
    const std::string unicode = ReadString(dir / "u.txt");

    EXPECT_NE(ansi.find(Entry(2, "\x80 ?")), std::string::npos);
    std::u16string expected = vx::AnsiToWide(ansi);
    expected.replace(expected.find(u"\u20ac ?"), 3, u"\u20ac \u041f");
    EXPECT_EQ(unicode, Utf16Le(expected));
}

TEST(ExportMessages, DamagedProjectWithFewerMessages) {
    TempDir dir;
    auto project = vx::NewProjectState();
    project.Messages.resize(3);
    ASSERT_TRUE(vx::ExportMessagesAnsi((dir / "m.txt").string(), project));
    EXPECT_EQ(ReadString(dir / "m.txt"), Entry(1, "Installing %SoftwareName%") + "\r\n\r\n" +
                                             Entry(2, "&Next >") + "\r\n\r\n" +
                                             Entry(3, "&Install"));
}

TEST(ExportMessages, FailureLeavesTheOldFile) {
    TempDir dir;
    const auto project = vx::NewProjectState();
    EXPECT_FALSE(vx::ExportMessagesAnsi((dir / "no" / "such" / "m.txt").string(), project));
    EXPECT_FALSE(vx::ExportMessagesAnsi(dir.path().string(), project)); // a folder

    WriteText(dir / "old.txt", "old");
    ASSERT_TRUE(vx::ExportMessagesUnicode((dir / "old.txt").string(), project));
    EXPECT_EQ(ReadString(dir / "old.txt").substr(0, 2), "\xFF\xFE");

    vxtest::fs::permissions(dir / "old.txt", vxtest::fs::perms::owner_read,
                            vxtest::fs::perm_options::replace);
    if (::access((dir / "old.txt").c_str(), W_OK) == 0)
        GTEST_SKIP() << "running with rights that ignore the read-only state";
    const std::string before = ReadString(dir / "old.txt");
    EXPECT_FALSE(vx::ExportMessagesAnsi((dir / "old.txt").string(), project));
    EXPECT_EQ(ReadString(dir / "old.txt"), before);
}

TEST(ExportMessages, WriteErrorLeavesTheOldFile) {
    // A file size limit makes the writes fail, whatever rights the test has.
    TempDir dir;
    const auto target = dir / "old.txt";
    WriteText(target, "old");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{100, 100};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::_exit(vx::ExportMessagesAnsi(target.string(), vx::NewProjectState()) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(ReadString(target), "old");
    EXPECT_EQ(std::distance(vxtest::fs::directory_iterator(dir.path()), {}), 1);
}

// Exporting onto a symbolic link writes the file it names; the link stays.
TEST(ExportMessages, KeepsALinkPointingWhereItPointed) {
    TempDir dir;
    WriteText(dir / "real.txt", "old");
    vxtest::fs::create_symlink("real.txt", dir / "link.txt");
    ASSERT_TRUE(vx::ExportMessagesAnsi((dir / "link.txt").string(), vx::NewProjectState()));
    EXPECT_TRUE(vxtest::fs::is_symlink(dir / "link.txt"));
    EXPECT_EQ(ReadString(dir / "real.txt").substr(0, 7), "<msg.1>");
}

TEST(ExportMessages, RichMessagesKeepTabsAndLineBreaks) {
    TempDir dir;
    auto project = vx::NewProjectState();
    // As the rich edit control writes a caption, and as a word processor does.
    project.Messages[6] = u"{\\rtf1\\ansi\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil Tahoma;}}"
                          u"\\pard\\f0\\fs16 Name:\\tab %SoftwareName%\\line Maker:\\tab "
                          u"%CompanyName%\\par Next\\par}";
    project.Messages[12] = u"{\\rtf1\\ansi{\\pard \\ql \\f0 \\fi0 One\\line two\\par}\n"
                           u"{\\pard \\ql \\f0 \\fi0 \\tab Three\\par}}";
    const std::u16string texts[] = {u"Name:\t%SoftwareName%\r\nMaker:\t%CompanyName%\r\nNext",
                                    u"One\r\ntwo\r\n\tThree"};
    const std::string file = (dir / "m.txt").string();
    ASSERT_TRUE(vx::ExportMessagesAnsi(file, project));
    const std::string written = ReadString(dir / "m.txt");
    EXPECT_NE(written.find(Entry(7, vx::WideToUtf8(texts[0]))), std::string::npos) << written;
    EXPECT_NE(written.find(Entry(13, vx::WideToUtf8(texts[1]))), std::string::npos) << written;
    // Read back, a line break becomes a paragraph; the tabs stay tabs.
    ASSERT_EQ(vx::ImportMessages(file, project), vx::ImportResult::Read);
    EXPECT_EQ(vx::RichTextToPlainText(std::u16string_view(project.Messages[6])), texts[0]);
    EXPECT_EQ(vx::RichTextToPlainText(std::u16string_view(project.Messages[12])), texts[1]);
}

TEST(ImportMessages, ExportedFileRestoresEveryMessage) {
    TempDir dir;
    auto original = vx::NewProjectState();
    original.Messages[1] = u"Line one\r\nline two";
    original.Messages[3] = u"ends with a break\r\n";
    original.Messages[4] = u"";
    original.Messages[23] = u"<msg.3> & </msg.24> in the text";
    original.Messages[24] = u"\r\n";
    for (bool unicode : {false, true}) {
        if (unicode)
            original.Messages[2] = u"\u041f\u0440\u0438\u0432\u0435\u0442 \u20ac";
        const std::string file = (dir / "m.txt").string();
        ASSERT_TRUE(unicode ? vx::ExportMessagesUnicode(file, original)
                            : vx::ExportMessagesAnsi(file, original));
        auto project = vx::NewProjectState();
        for (auto& m : project.Messages)
            m = u"changed";
        ASSERT_EQ(vx::ImportMessages(file, project), vx::ImportResult::Read);
        for (int i = 0; i < vx::kMessageCount; ++i) {
            if (vx::kRichTextTable[i])
                EXPECT_EQ(project.Messages[i], vx::PlainTextToRichText(vx::RichTextToPlainText(
                                                   std::u16string_view(original.Messages[i]))))
                    << i;
            else
                EXPECT_EQ(project.Messages[i], original.Messages[i]) << i << " unicode " << unicode;
        }
    }
}

TEST(ImportMessages, RichMessageComesBackAsOneParagraphPerLine) {
    TempDir dir;
    const auto original = vx::NewProjectState();
    ASSERT_TRUE(vx::ExportMessagesAnsi((dir / "m.txt").string(), original));
    auto project = vx::NewProjectState();
    ASSERT_EQ(vx::ImportMessages((dir / "m.txt").string(), project), vx::ImportResult::Read);

    const std::string f = "<font face=\"Tahoma\" size=\"2\">";
    const std::string expected =
        "<p>" + f + "%SoftwareName%</font></p>\r\n<p>" + f + "&nbsp;</font></p>\r\n<p>" + f +
        "Welcome to %SoftwareName%! Veltrix will install %SoftwareName% on your device. Click "
        "Next to continue or Cancel to exit.</font></p>\r\n<p>" +
        f + "&nbsp;</font></p>\r\n<p>" + f + "Copyright (c) %CompanyName%</font></p>\r\n";
    EXPECT_EQ(vx::WideToUtf8(vx::RichTextToHTML(std::u16string_view(project.Messages[6]), true,
                                                vx::IsSetupVariable)),
              expected);
}

struct ImportCase {
    const char* what;
    std::string file;
    std::vector<std::pair<int, std::u16string>> changed; // index, new text
};

TEST(ImportMessages, ReadsEntriesAndSkipsWhatIsMalformed) {
    const ImportCase cases[] = {
        {"capital letters", "<MSG.2>\r\nTwo\r\n</Msg.2>", {{1, u"Two"}}},
        {"a tag inside a line is text",
         "<msg.2>\r\nA <msg.3> B\r\nx</msg.2>\r\n</msg.2>",
         {{1, u"A <msg.3> B\r\nx</msg.2>"}}},
        {"closing number differs", "<msg.4>\r\nX\r\n</msg.5>\r\n<msg.5>\r\nY", {}},
        {"text on the opening line", "<msg.2>Same\r\nline\r\n</msg.2>", {{1, u"Same\r\nline"}}},
        {"UTF-8 byte-order mark hides the first tag",
         "\xEF\xBB\xBF<msg.2>\r\nX\r\n</msg.2>\r\n\r\n<msg.3>\r\nY\r\n</msg.3>",
         {{2, u"Y"}}},
        {"any order, text outside entries ignored",
         "junk\r\n<msg.3>\r\nC\r\n</msg.3>\r\nmore junk\r\n<msg.1>\r\nA\r\n</msg.1>",
         {{2, u"C"}, {0, u"A"}}},
        {"numbers outside the messages",
         "<msg.0>\r\nX\r\n</msg.0>\r\n<msg.31>\r\nX\r\n</msg.31>\r\n<msg.-1>\r\nX\r\n</msg.-1>\r\n"
         "<msg.99999999999999999999>\r\nX\r\n</msg.99999999999999999999>",
         {}},
        {"signs and leading zeros", "<msg.+02>\r\nX\r\n</msg.0002>", {{1, u"X"}}},
        {"entry not closed", "<msg.2>\r\nX\r\n", {}},
        {"empty entries", "<msg.2>\r\n\r\n</msg.2>\r\n<msg.3></msg.3>", {{1, u""}, {2, u""}}},
        {"text ending with a line break", "<msg.2>\r\nA\r\n\r\n</msg.2>", {{1, u"A\r\n"}}},
        {"bad number inside an entry is dropped up to the >",
         "<msg.2>\r\nA\r\n</msg.zz>B\r\n</msg.2>",
         {{1, u"A\r\n>B"}}},
        {"bad number up to the line end", "<msg.2\r\n<msg.3>\r\nC\r\n</msg.3>", {{2, u"C"}}},
        {"bad number at the end of the file stops", "<msg.2>\r\nA\r\n</msg.2", {}},
        {"no dot: an ordinary character", "<msg2>\r\n<msg.2>\r\nB\r\n</msg.2>", {{1, u"B"}}},
        {"lines ending in LF alone",
         "<msg.2>\nA\nB\n</msg.2>\n<msg.3>\n\n</msg.3>",
         {{1, u"A\nB"}, {2, u""}}},
        {"rich entry gets the frame",
         "<msg.7>\r\nHi\r\nthere\r\n</msg.7>",
         {{6, vx::PlainTextToRichText(u"Hi\r\nthere")}}},
        {"Windows-1252 text", "<msg.2>\r\n\x80\xe9\r\n</msg.2>", {{1, u"\u20ac\u00e9"}}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        WriteText(dir / "in.txt", c.file);
        auto project = vx::NewProjectState();
        const auto before = project.Messages;
        ASSERT_EQ(vx::ImportMessages((dir / "in.txt").string(), project), vx::ImportResult::Read)
            << c.what;
        auto expected = before;
        for (const auto& [index, text] : c.changed)
            expected[index] = text;
        EXPECT_EQ(project.Messages, expected) << c.what;
    }
}

TEST(ImportMessages, UnicodeFile) {
    TempDir dir;
    // An odd last byte is no character.
    WriteText(dir / "in.txt", Utf16Le(u"<msg.2>\r\n\u041f\u20ac\r\n</msg.2>") + "x");
    auto project = vx::NewProjectState();
    ASSERT_EQ(vx::ImportMessages((dir / "in.txt").string(), project), vx::ImportResult::Read);
    EXPECT_EQ(project.Messages[1], u"\u041f\u20ac");
}

// A failed import changes no message and tells the user why.
TEST(ImportMessages, FailuresLeaveTheMessages) {
    TempDir dir;
    // A file too large to take into memory; sparse, so it costs no disk.
    std::ofstream((dir / "huge.txt").string()) << "<msg.2>\r\nX\r\n</msg.2>";
    vxtest::fs::resize_file(dir / "huge.txt", vx::kMaxMessagesFileSize + 1);
    const std::u16string cannotOpen = u"Veltrix could not open the messages' text file. This "
                                      u"file must be in use for another application.";
    const struct {
        vxtest::fs::path file;
        vx::ImportResult result;
        std::u16string text;
        vx::MsgIcon icon;
    } cases[] = {
        {dir / "missing.txt", vx::ImportResult::CannotOpen, cannotOpen, vx::MsgIcon::Warning},
        {dir.path(), vx::ImportResult::CannotOpen, cannotOpen, vx::MsgIcon::Warning},
        {dir / "huge.txt", vx::ImportResult::NoMemory,
         u"Out of memory. Veltrix could not open the messages' text file.", vx::MsgIcon::Error},
    };
    auto project = vx::NewProjectState();
    const auto before = project.Messages;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string());
        const vx::ImportResult result = vx::ImportMessages(c.file.string(), project);
        EXPECT_EQ(result, c.result);
        vxtest::RecordingMessages messages;
        vx::ShowImportFailure(messages, result);
        ASSERT_EQ(messages.texts.size(), 1u);
        EXPECT_TRUE(messages.texts[0] == c.text);
        EXPECT_EQ(messages.icons[0], c.icon);
    }
    EXPECT_EQ(project.Messages, before);
}

TEST(ImportMessages, AnyFileImportsWithoutHarm) {
    TempDir dir;
    auto seedProject = vx::NewProjectState();
    ASSERT_TRUE(vx::ExportMessagesAnsi((dir / "seed.txt").string(), seedProject));
    const std::string seed = ReadString(dir / "seed.txt");
    const std::string pieces[] = {"<msg.", "</msg.", ">", "\r\n", "\n",      "<",
                                  ".",     "7",      "-", "31",   "\xFF\xFE"};
    std::mt19937 rng(7);
    auto pick = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n)(rng);
    };
    const std::string path = (dir / "in.txt").string();
    for (int i = 0; i < 400; ++i) {
        std::string file;
        if (i % 3 == 0) {
            file.resize(pick(300));
            for (char& c : file)
                c = static_cast<char>(pick(255));
        } else {
            file = (i % 3 == 1) ? seed : Utf16Le(vx::AnsiToWide(seed));
            for (int e = 0, edits = 1 + static_cast<int>(pick(8)); e < edits; ++e) {
                const std::size_t at = pick(file.size());
                if (pick(2) == 0)
                    file.insert(at, pieces[pick(std::size(pieces) - 1)]);
                else
                    file.erase(at, pick(20));
            }
        }
        WriteText(path, file);
        auto project = vx::NewProjectState();
        ASSERT_EQ(vx::ImportMessages(path, project), vx::ImportResult::Read);
        ASSERT_EQ(project.Messages.size(), 30u);
    }
}

} // namespace
