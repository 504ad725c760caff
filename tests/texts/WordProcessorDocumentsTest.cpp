// Whole documents as word processors write them: every word of the text
// reaches the device's HTML and the plain text, and nothing else does (no
// style names, titles, footnotes or drawn bullets). The documents are typed
// in each writer's manner; where the writer itself is installed, it writes
// one from a text of ours as well.

#include "project/CodePage.h"
#include "tests/support/TestSupport.h"
#include "texts/RTF2HTML.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Words = std::vector<std::u16string>;

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\u00a0';
}

Words SplitWords(std::u16string_view text) {
    Words words;
    std::u16string word;
    for (char16_t c : text) {
        if (!IsBlank(c)) {
            word += c;
        } else if (!word.empty()) {
            words.push_back(std::move(word));
            word.clear();
        }
    }
    if (!word.empty())
        words.push_back(std::move(word));
    return words;
}

// The text the device shows: paragraph, item and line tags part words,
// font, style and link tags do not.
std::u16string ShownText(std::u16string_view html) {
    static const std::u16string_view kParting[] = {u"p",   u"/p", u"br", u"li",
                                                   u"/li", u"ul", u"/ul"};
    std::u16string text;
    for (std::size_t i = 0; i < html.size(); ++i) {
        if (html[i] == u'<') {
            const std::size_t end = std::min(html.find(u'>', i), html.size() - 1);
            const std::u16string_view tag = html.substr(i + 1, end - i - 1);
            const std::u16string_view name = tag.substr(0, tag.find(u' '));
            for (std::u16string_view parting : kParting)
                if (name == parting)
                    text += u' ';
            i = end;
        } else if (html.substr(i, 6) == u"&nbsp;") {
            text += u' ';
            i += 5;
        } else if (html.substr(i, 4) == u"&lt;" || html.substr(i, 4) == u"&gt;") {
            text += html[i + 1] == u'l' ? u'<' : u'>';
            i += 3;
        } else {
            text += html[i];
        }
    }
    return text;
}

void ExpectAllWords(const std::string& rtf, const std::string& expected, const char* writer) {
    const Words want = SplitWords(vx::Utf8ToWide(expected));
    const std::u16string html = vx::RichTextToHTML(rtf, true, vx::IsSetupVariable);
    EXPECT_EQ(SplitWords(ShownText(html)), want) << writer << " HTML:\n" << vx::WideToUtf8(html);
    EXPECT_EQ(SplitWords(vx::RichTextToPlainText(rtf)), want) << writer << " plain text";
}

// The words of the documents below.
const std::string kText =
    "Welcome to Müller’s tool "
    "This is the first paragraph – with “curly quotes” and don’t. A no-break space: three words. "
    "Price: 5 € and ½. ";
const std::string kItems = "First item Second item with italic and bold ";
const std::string kLink = "Visit http://www.example.com/ or write to me@example.org. ";
const std::string kLines = "Line one line two.";

const char kLibreOffice[] =
    "{\\rtf1\\ansi\\deff4\\adeflang1025\r\n"
    "{\\fonttbl{\\f0\\froman\\fprq2\\fcharset0 Times New Roman;}{\\f4\\froman\\fprq2\\fcharset0 "
    "Liberation Serif{\\*\\falt Times New Roman};}{\\f5\\fswiss\\fprq2\\fcharset0 Liberation "
    "Sans;}}\r\n"
    "{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue128;}\r\n"
    "{\\stylesheet{\\s0\\snext0\\rtlch\\af9\\afs24\\alang255 \\ltrch\\lang1033\\hich\\af4\\loch"
    "\\f4\\fs24 Normal;}\r\n"
    "{\\s1\\sbasedon32\\snext33\\rtlch\\af9\\afs32\\ab \\ltrch\\hich\\af5\\loch\\sb240\\f5\\fs32"
    "\\b Heading 1;}\r\n"
    "{\\*\\cs16\\snext16 Numbering Symbols;}\r\n"
    "}{\\*\\listtable{\\list\\listtemplateid1\r\n"
    "{\\listlevel\\levelnfc23\\leveljc0\\levelstartat1\\levelfollow0{\\leveltext \\'01\\u8226 ?;}"
    "{\\levelnumbers;}\\f7\\fi-360\\li720}\\listid1}\r\n"
    "}{\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}{\\*\\generator "
    "LibreOffice/7.4.7.2$Linux_X86_64}{\\info{\\creatim\\yr2026\\mo12\\dy18}{\\revtim\\yr2026"
    "\\mo12\\dy18}}{\\*\\userprops}\\deftab709\r\n"
    "\\hyphauto1\\viewscale100\r\n"
    "{\\*\\pgdsctbl\r\n"
    "{\\pgdsc0\\pgdscuse451\\pgwsxn12240{\\footer\\pard\\plain \\s49\\qc\\ltrpar{\r\n"
    "{\\field{\\*\\fldinst  PAGE }{\\fldrslt 1}}}{\r\n"
    " }\r\n"
    "\\par }\\pgdscnxt0 Default Page Style;}}\r\n"
    "\\formshade\\paperh15840\\paperw12240\\sectd\\sbknone{\\footer\\pard\\plain \\s49\\qc\\ltrpar{"
    "\r\n{\\field{\\*\\fldinst  PAGE }{\\fldrslt 1}}}{\r\n"
    " }\r\n"
    "\\par }\\ftnbj\\ftnstart1\r\n"
    "{\\*\\ftnsep\\chftnsep}\\pgndec\\pard\\plain \\s1\\rtlch\\af9\\afs32\\ab \\ltrch\\hich\\af5"
    "\\loch\\ilvl0\\outlinelevel0\\sb240\\f5\\fs32\\b{\\listtext\\pard\\plain \\tab}\\ls1 \\li0"
    "\\fi0\\ql\\ltrpar{\\loch\r\n"
    "{\\*\\bkmkstart welcome}Welcome to M\\u252\\'fcller\\u8217\\'92s tool{\\*\\bkmkend "
    "welcome}}\r\n"
    "\\par \\pard\\plain \\s53\\loch\\sb86\\sa86\\ql\\ltrpar{\\loch\r\n"
    "This is the first paragraph \\u8211\\'96 with \\u8220\\'93curly quotes\\u8221\\'94 and "
    "don\\u8217\\'92t. A no-break space:\\u160\\'a0three words. Price: 5 \\u8364\\'80 and "
    "\\u189\\'bd.}\r\n"
    "\\par \\pard\\plain \\s33\\loch\\sb86\\sa86{\\listtext\\pard\\plain \\rtlch\\af7\\afs18 "
    "\\ltrch\\hich\\af7\\loch\\f7\\fs18 \\u8226\\'95\\tab}\\ilvl0\\ls2 \\li720\\ri0\\lin720\\rin0"
    "\\fi-360\\ql\\sb0\\sa0\\ltrpar{\\loch\r\n"
    "First item}\r\n"
    "\\par \\pard\\plain \\s33\\loch\\sb86\\sa86{\\listtext\\pard\\plain \\rtlch\\af7\\afs18 "
    "\\ltrch\\hich\\af7\\loch\\f7\\fs18 \\u8226\\'95\\tab}\\ilvl0\\ls2 \\li720\\ri0\\lin720\\rin0"
    "\\fi-360\\ql\\sb0\\sa0\\ltrpar{\\loch\r\n"
    "Second item with }{\\rtlch\\ai \\ltrch\\loch\\i\\loch\r\n"
    "italic}{\\loch\r\n"
    " and }{\\rtlch\\ab \\ltrch\\loch\\b\\loch\r\n"
    "bold}\r\n"
    "\\par \\pard\\plain \\s53\\loch\\sb86\\sa86\\ql\\ltrpar{\\loch\r\n"
    "Visit }{{\\field{\\*\\fldinst HYPERLINK \"http://www.example.com/\" }{\\fldrslt {\\loch\\loch"
    "\\cf2\\ul\\ulc0\\loch\r\n"
    "http://www.example.com/}{}}}\\loch\r\n"
    " or write to me@example.org.}\r\n"
    "\\par \\pard\\plain \\s53\\loch\\sb86\\sa86\\ql\\ltrpar{\\loch\r\n"
    "Line one\\line line two.}\r\n"
    "\\par }";

const char kAbiWord[] =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n"
    "{\\fonttbl\n"
    "{\\f0\\fnil\\fcharset0\\fprq0\\fttruetype Nimbus Sans;}\n"
    "{\\f1\\fnil\\fcharset0\\fprq0\\fttruetype Nimbus Roman;}}\n"
    "{\\colortbl\n"
    "\\red0\\green0\\blue0;\n"
    "\\red255\\green255\\blue255;}\n"
    "{\\stylesheet\n"
    "{\\s1\\fi-431\\li720 Arrowhead List;}\n"
    "{\\s20\\sb440\\sa60\\f0\\fs34\\b\\sbasedon28\\snext28 Heading 1;}\n"
    "{\\*\\cs17\\fs20\\super Footnote Reference;}\n"
    "{\\s28\\f1\\fs24 Normal;}}\n"
    "{\\*\\listtable\n"
    "{\\list\\listtemplateid1000\\listsimple{\\listlevel\\levelnfc23\\levelstartat0\\levelspace0"
    "\\levelfollow0{\\leveltext\\'01\\u8226 ;}{\\levelnumbers;}}\\listid1}}\n"
    "{\\*\\listoverridetable\n"
    "{\\listoverride\\listoverridecount0\\listid1\\levelnfc23{\\leveltext\\'01\\u8226 ;}"
    "{\\levelnumbers;}\\ls1}}\n"
    "\n"
    "\\kerning0\\cf0\\ftnbj\\fet2\\ftnstart1\\revprop3{\\*\\rdf}{\\info\\uc1{\\title "
    "Welcome}}\\deftab720\\viewkind1\\paperw11905\\paperh16837\\widowctrl\n"
    "\\sectd\\sbknone\\colsx360\\headery0\\footery0\\pgncont\\ltrsect\n"
    "\\pard\\plain\\ltrpar\\ql\\sb440\\sa60\\s20\\itap0{\\s20\\f0\\fs34\\b\\lang1024{\\*\\listtag0}"
    "Welcome to M\\'fcller\\uc1\\u8217\\'92s tool}{\\s20\\f0\\fs34\\b\\lang1024{\\*\\listtag0}"
    "\\par}\n"
    "\\pard\\plain\\ltrpar\\ql\\s28\\itap0{\\s28\\f1\\fs24\\lang1024{\\*\\listtag0}This is the "
    "first paragraph \\uc1\\u8211\\'96 with \\uc1\\u8220\\'93curly quotes\\uc1\\u8221\\'94 and "
    "don\\uc1\\u8217\\'92t. A no-break space:\\'a0three words. Price: 5 \\uc1\\u8364\\'80 and "
    "\\'bd.}{\\s28\\f1\\fs24\\lang1024{\\*\\listtag0}\\par}\n"
    "{\\listtext\\pard\\fi-431\\li720\\bullet \t}\\pard\\plain{\\ltrpar\\ql\\fi-431\\li720\\s28"
    "{\\*\\abilist\\abilistid1\\abilistparentid0\\abilistlevel1\\abistartat0{\\abifieldfont "
    "NULL}{\\abiliststyle Bullet List}}{\\*\\pn\\pnql\\pnstart0\\pnlvlblt{\\pntxtb\\bullet}}\\ls1"
    "\\ilvl0\\itap0{\\s28\\f1\\fs24\\lang1024{\\*\\listtag0}First item}{\\s28\\f1\\fs24\\lang1024"
    "{\\*\\listtag0}\\par}\n"
    "}{\\listtext\\pard\\fi-431\\li720\\bullet \t}\\pard\\plain{\\ltrpar\\ql\\fi-431\\li720\\s28"
    "{\\*\\abilist\\abilistid1\\abilistparentid0\\abilistlevel1\\abistartat0{\\abifieldfont "
    "NULL}{\\abiliststyle Bullet List}}{\\*\\pn\\pnql\\pnstart0\\pnlvlblt{\\pntxtb\\bullet}}\\ls1"
    "\\ilvl0\\itap0{\\s28\\f1\\fs24\\lang1024{\\*\\listtag0}Second item with }{\\s28\\f1\\fs24\\i"
    "\\lang1024{\\*\\listtag0}italic}{\\s28\\f1\\fs24\\lang1024{\\*\\listtag0} and }{\\s28\\f1"
    "\\fs24\\b\\lang1024{\\*\\listtag0}bold}{\\s28\\f1\\fs24\\lang1024{\\*\\listtag0}\\par}\n"
    "}\\pard\\plain\\ltrpar\\ql\\s28\\itap0{\\s28\\f1\\fs24\\lang1024{\\*\\listtag0}Visit }"
    "{\\field{\\*\\fldinst {\\f1\\fs24\\lang1024{\\*\\listtag0} HYPERLINK "
    "\"http://www.example.com/\"}}{\\*\\fldrslt{\\s28\\f1\\fs24\\lang1024{\\*\\listtag0}"
    "http://www.example.com/}}}{\\s28\\f1\\fs24\\lang1024{\\*\\listtag0} or write to "
    "me@example.org.}{\\s28\\f1\\fs24\\lang1024{\\*\\listtag0}\\par}\n"
    "\\pard\\plain\\ltrpar\\ql\\s28\\itap0{\\s28\\f1\\fs24\\lang1024{\\*\\listtag0}Line one\\line"
    "  line two.}{\\s28\\f1\\fs24\\lang1024{\\*\\listtag0}\\par}\n"
    "\\pard\\plain\\ltrpar\\ql\\s28\\itap0\n"
    "\\sect\\sectd\\sbknone\\colsx360\\headery0\\footery0\\pgncont\\ltrsect\n"
    "\\pard\\plain\\ltrpar\\ql\\s28\\itap0{\\s28\\f1\\fs24\\lang1024{\\*\\listtag0}\\par}}";

const char kPandoc[] =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 \\fswiss Helvetica;}{\\f1 \\fmodern Courier;}}\n"
    "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\n"
    "\\widowctrl\\hyphauto\n"
    "\n"
    "{\\pard \\ql \\f0 \\sa180 \\li0 \\fi0 \\outlinelevel0 \\b \\fs36 Welcome to M\\u252?ller"
    "\\u8217's tool\\par}\n"
    "{\\pard \\ql \\f0 \\sa180 \\li0 \\fi0 This is the first paragraph \\u8211- with "
    "\\u8220\"curly "
    "quotes\\u8221\" and don\\u8217't. A no-break space:\\u160?three words. Price: 5 \\u8364? and "
    "\\u189?.\\par}\n"
    "{\\pard \\ql \\f0 \\sa0 \\li360 \\fi-360 \\bullet \\tx360\\tab First item\\par}\n"
    "{\\pard \\ql \\f0 \\sa0 \\li360 \\fi-360 \\bullet \\tx360\\tab Second item with {\\i italic} "
    "and {\\b bold}\\sa180\\par}\n"
    "{\\pard \\ql \\f0 \\sa180 \\li0 \\fi0 Visit {\\field{\\*\\fldinst{HYPERLINK "
    "\"http://www.example.com/\"}}{\\fldrslt{\\ul\n"
    "http://www.example.com/\n"
    "}}}\n"
    " or write to me@example.org.\\par}\n"
    "{\\pard \\ql \\f0 \\sa180 \\li0 \\fi0 Line one\\line line two.\\par}\n"
    "}\n";

const char kLatex2rtf[] =
    "{\\rtf1\\ansi\\uc1\\deff0\\deflang1024\n"
    "{\\fonttbl{\\f0\\fnil\\fcharset0 Times New Roman;}\n"
    "{\\f1\\fnil\\fcharset0 Arial;}\n"
    "}\n"
    "{\\colortbl;\n"
    "\\red0\\green0\\blue0;\n"
    "}\n"
    "{\\stylesheet\n"
    "{\\s0\\qj\\widctlpar\\f0\\fs20 \\snext0 Normal;}\n"
    "{\\cs10 \\additive\\ssemihidden Default Paragraph Font;}\n"
    "{\\s46\\ql\\fi-283\\li283\\lin283\\sb0\\sa120\\widctlpar\\tql\\tx283\\f0\\fs20 \\sbasedon0"
    "\\snext46 List;}\n"
    "{\\s65\\ql\\fi-113\\li397\\lin397\\f0\\fs20 \\sbasedon0\\snext65 footnote text;}\n"
    "}\n"
    "{\\info\n"
    "{\\title Original file was doc.tex}\n"
    "{\\doccomm Created using latex2rtf\n"
    "}\n"
    "}\n"
    "{\\footer\\pard\\plain\\f0\\fs20\\qc\\chpgn\\par}\n"
    "\\paperw12280\\paperh15900\\margl2680\\margr2700\\pgnstart0\\widowctrl\\qj\\ftnbj\\f0"
    "\\aftnnar\n"
    "{\\pard\\plain\\s0\\qj\\widctlpar\\f0\\fs20\\sl240\\slmult1 \\fi0 Welcome to M\\'fcller"
    "\\rquote s tool\\par\n"
    "\\pard\\plain\\s0\\qj\\widctlpar\\f0\\fs20\\sl240\\slmult1 \\fi0 This is the first paragraph "
    "\\endash  with \\ldblquote curly quotes\\rdblquote  and don\\rquote t. A no-break "
    "space:\\~three words. Price: 5 \\u8364? and \\'bd.\\par\n"
    "{\\pard\\plain\\s46\\ql\\fi-283\\li283\\lin283\\sb0\\sa120\\widctlpar\\tql\\tx283\\f0\\fs20"
    "\\sl240\\slmult1 \\sb50 \\li600\\fi-300 \\bullet\\tab\n"
    "First item \\par\n"
    "\\pard\\plain\\s46\\ql\\fi-283\\li283\\lin283\\sb0\\sa120\\widctlpar\\tql\\tx283\\f0\\fs20"
    "\\sl240\\slmult1 \\sb50 \\li600\\fi-300 \\bullet\\tab\n"
    "Second item with {\\i italic} and {\\b bold} \\par\n"
    "}\\pard\\plain\\s0\\qj\\widctlpar\\f0\\fs20\\sl240\\slmult1 \\sb60 \\fi300 Visit "
    "{\\field{\\*\\fldinst{ HYPERLINK \"http://www.example.com/\" }}{{\\fldrslt{\\ul "
    "http://www.example.com/}}}} or write to me@example.org{\\cs62\\super\\chftn}\n"
    "{\\*\\footnote\\pard \\s65\\ql\\fi-113\\li397\\lin397\\f0\\fs20{\\cs62\\super\\chftn} Hidden "
    "note.}\n"
    ".\\par\n"
    "\\pard\\plain\\s0\\qj\\widctlpar\\f0\\fs20\\sl240\\slmult1 \\fi0 Line one\\line\n"
    "line two.\\par\n"
    "}}\n";

// The rich edit control: named quotes and dashes, "\~", "\line", "\pntext".
const char kRichEdit[] =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}"
    "{\\f1\\fnil\\fcharset2 Symbol;}}\r\n"
    "{\\colortbl ;\\red0\\green0\\blue255;}\r\n"
    "{\\*\\generator Msftedit 5.41.21.2510;}\\viewkind4\\uc1\\pard\\lang1033\\b\\f0\\fs20 Welcome "
    "to M\\'fcller\\rquote s tool\\b0\\par\r\n"
    "This is the first paragraph \\endash  with \\ldblquote curly quotes\\rdblquote  and "
    "don\\rquote t. A no-break space:\\~three words. Price: 5 \\'80 and \\'bd.\\par\r\n"
    "\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}\\fi-720"
    "\\li720 First item\\par\r\n"
    "{\\pntext\\f1\\'B7\\tab}Second item with \\i italic\\i0  and \\b bold\\b0\\par\r\n"
    "\\pard Visit \\cf1\\ul http://www.example.com/\\cf0\\ulnone  or write to "
    "me@example.org.\\par\r\n"
    "Line one\\line line two.\\par\r\n"
    "}\r\n";

TEST(WordProcessorDocuments, EveryWordReachesTheDevice) {
    const std::string bulleted = "• First item • Second item with italic and bold ";
    ExpectAllWords(kLibreOffice, kText + kItems + kLink + kLines, "LibreOffice");
    // AbiWord hides a link's text in an ignorable "{\*\fldrslt}" group.
    ExpectAllWords(kAbiWord, kText + kItems + "Visit or write to me@example.org. " + kLines,
                   "AbiWord");
    // pandoc and latex2rtf draw the bullet as text of the item.
    ExpectAllWords(kPandoc, kText + bulleted + kLink + kLines, "pandoc");
    ExpectAllWords(kLatex2rtf, kText + bulleted + kLink + kLines, "latex2rtf");
    ExpectAllWords(kRichEdit, kText + kItems + kLink + kLines, "rich edit control");
}

TEST(WordProcessorDocuments, ListsStayOneListWithoutDrawnBullets) {
    for (const char* rtf : {kLibreOffice, kAbiWord, kPandoc, kLatex2rtf, kRichEdit}) {
        const std::string html = vx::WideToUtf8(vx::RichTextToHTML(rtf, true, vx::IsSetupVariable));
        const auto count = [&](const std::string& what) {
            std::size_t n = 0;
            for (std::size_t at = html.find(what); at != std::string::npos;
                 at = html.find(what, at + 1))
                ++n;
            return n;
        };
        EXPECT_EQ(count("<ul>"), 1u) << html;
        EXPECT_EQ(count("</ul>"), 1u) << html;
        EXPECT_EQ(count("<li>"), 2u) << html;
        EXPECT_EQ(count("<br>"), 1u) << html;
        EXPECT_EQ(html.find("\u00b7"), std::string::npos) << html;
    }
}

// --- The writers themselves, where installed.

bool Installed(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

std::string Quoted(const vxtest::fs::path& path) {
    return "'" + path.string() + "'";
}

std::string Written(const vxtest::fs::path& rtf) {
    const std::vector<std::uint8_t> bytes = vxtest::ReadBytes(rtf);
    return std::string(bytes.begin(), bytes.end());
}

TEST(WordProcessorDocuments, PandocWritesAllWords) {
    if (!Installed("pandoc"))
        GTEST_SKIP() << "pandoc is not installed";
    vxtest::TempDir dir;
    vxtest::WriteText(dir / "in.md", "# Welcome to Müller's tool\n\n"
                                     "This is the first paragraph -- with \"curly quotes\" and "
                                     "don't. Price: 5 € and ½.\n\n"
                                     "* First item\n* Second item with *italic* and **bold**\n\n"
                                     "Visit <http://www.example.com/> or write to "
                                     "me@example.org.\n\n"
                                     "Line one\\\nline two.\n");
    ASSERT_EQ(std::system(("pandoc -s -f markdown -t rtf -o " + Quoted(dir / "out.rtf") + " " +
                           Quoted(dir / "in.md"))
                              .c_str()),
              0);
    ExpectAllWords(Written(dir / "out.rtf"),
                   "Welcome to Müller’s tool This is the first paragraph – with “curly quotes” "
                   "and don’t. Price: 5 € and ½. • First item • Second item with italic and bold " +
                       kLink + kLines,
                   "pandoc");
}

TEST(WordProcessorDocuments, Latex2rtfWritesAllWords) {
    if (!Installed("latex2rtf"))
        GTEST_SKIP() << "latex2rtf is not installed";
    vxtest::TempDir dir;
    vxtest::WriteText(dir / "in.tex",
                      "\\documentclass{article}\n\\begin{document}\n"
                      "Welcome to M\\\"uller's tool\n\n"
                      "This is the first paragraph -- with ``curly quotes'' and don't~stop.\n\n"
                      "\\begin{itemize}\n\\item First item\n\\item Second item with "
                      "\\emph{italic}\n\\end{itemize}\n\n"
                      "Last one with a note\\footnote{Hidden note.} and end.\\\\\nline two.\n"
                      "\\end{document}\n");
    ASSERT_EQ(
        std::system(("cd " + Quoted(dir.path()) + " && latex2rtf in.tex >/dev/null 2>&1").c_str()),
        0);
    ExpectAllWords(Written(dir / "in.rtf"),
                   "Welcome to Müller’s tool This is the first paragraph – with “curly quotes” "
                   "and don’t stop. • First item • Second item with italic "
                   "Last one with a note and end. line two.",
                   "latex2rtf");
}

TEST(WordProcessorDocuments, AbiWordWritesAllWords) {
    if (!Installed("abiword"))
        GTEST_SKIP() << "abiword is not installed";
    vxtest::TempDir dir;
    vxtest::WriteText(dir / "in.html",
                      "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                      "charset=utf-8\"><title>Title words</title></head><body>"
                      "<h1>Welcome to Müller’s tool</h1>"
                      "<p>This is the first paragraph – with “curly quotes” and don’t. Price: "
                      "5 € and ½.</p><ul><li>First item</li><li>Second item with <i>italic</i> "
                      "and <b>bold</b></li></ul>"
                      "<p>Visit <a href=\"http://www.example.com/\">our site</a> or write to "
                      "me@example.org.</p><p>Line one<br>line two.</p></body></html>");
    ASSERT_EQ(
        std::system(("HOME=" + Quoted(dir.path()) + " abiword --to=rtf -o " +
                     Quoted(dir / "out.rtf") + " " + Quoted(dir / "in.html") + " >/dev/null 2>&1")
                        .c_str()),
        0);
    // The link's text is in "{\*\fldrslt}", which a reader may ignore.
    ExpectAllWords(Written(dir / "out.rtf"),
                   "Welcome to Müller’s tool This is the first paragraph – with “curly quotes” "
                   "and don’t. Price: 5 € and ½. " +
                       kItems + "Visit or write to me@example.org. " + kLines,
                   "AbiWord");
}

} // namespace
