#include "texts/RTF2HTML.h"
#include "project/CodePage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using vx::IsSetupVariable;
using vx::RichTextToHTML;
using vx::RichTextToPlainText;

const std::string kHead = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033"
                          "{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}}";
const std::string kRed = "{\\colortbl ;\\red255\\green0\\blue0;}";
// The tag every paragraph of a document in kHead opens with.
const std::string kF = "<font face=\"Tahoma\" size=\"2\">";

std::string Doc(const std::string& body) {
    return kHead + body + "}";
}

std::string Html(const std::string& rtf, bool links = true) {
    return vx::WideToUtf8(RichTextToHTML(rtf, links, IsSetupVariable));
}

std::string Plain(const std::string& rtf) {
    return vx::WideToUtf8(RichTextToPlainText(rtf));
}

struct HtmlCase {
    const char* what;
    std::string rtf;
    std::string html;
};

TEST(RichTextToHTML, ProducesTheExactTagSequence) {
    const HtmlCase cases[] = {
        {"one paragraph", Doc("\\pard A\\par"), "<p>" + kF + "A</font></p>\r\n"},
        {"empty paragraph holds the font tag and a blank", Doc("\\pard A\\par\\par B\\par"),
         "<p>" + kF + "A</font></p>\r\n<p>" + kF + "&nbsp;</font></p>\r\n<p>" + kF +
             "B</font></p>\r\n"},
        {"two blanks between words", Doc("\\pard A  B\\par"),
         "<p>" + kF + "A &nbsp;B</font></p>\r\n"},
        {"blank at paragraph start", Doc("\\pard  A\\par"), "<p>" + kF + "&nbsp;A</font></p>\r\n"},
        {"blank after a formatting change", Doc("\\pard A\\b  B\\par"),
         "<p>" + kF + "A<b>&nbsp;B</b></font></p>\r\n"},
        {"bold reopened, then closed after the next font tag", Doc("\\pard\\b A\\par\\b0 B\\par"),
         "<p>" + kF + "<b>A</b></font></p>\r\n<p>" + kF + "</b>B</font></p>\r\n"},
        {"bold kept over a paragraph", Doc("\\pard\\b A\\par B\\par"),
         "<p>" + kF + "<b>A</b></font></p>\r\n<p><b>" + kF + "B</b></font></p>\r\n"},
        {"styles open and close in bold, italic, underline order", Doc("\\pard\\ul\\i\\b A\\par"),
         "<p>" + kF + "<b><i><u>A</b></i></u></font></p>\r\n"},
        {"ulnone", Doc("\\pard\\ul A\\ulnone B\\par"), "<p>" + kF + "<u>A</u>B</font></p>\r\n"},
        {"plain closes styles at once", Doc("\\pard\\b A\\plain B\\par"),
         "<p>" + kF + "<b>A</b>B</font></p>\r\n"},
        {"colour changes open further font tags, all closed at par",
         Doc(kRed + "\\pard A\\cf1 B\\cf0 C\\par"),
         "<p><font face=\"Tahoma\" color=\"#000000\" size=\"2\">A<font color=\"#FF0000\">B"
         "<font color=\"#000000\">C</font></font></font></p>\r\n"},
        {"no colour table: no colour attribute", Doc("\\pard A\\cf2 B\\par"),
         "<p>" + kF + "A<font>B</font></font></p>\r\n"},
        {"colour without table entry leaves out only that attribute",
         Doc(kRed + "\\pard\\cf5 A\\cf1 B\\par"),
         "<p>" + kF + "A<font color=\"#FF0000\">B</font></font></p>\r\n"},
        {"font change",
         "{\\rtf1\\ansi\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}"
         "{\\f1\\fswiss\\fcharset0 Arial;}}\\pard A\\f1 B\\par}",
         "<p>" + kF + "A<font face=\"Arial\">B</font></font></p>\r\n"},
        {"font without table entry leaves out only the face", Doc("\\pard\\f3 A\\par"),
         "<p><font size=\"2\">A</font></p>\r\n"},
        {"font name cut at 63 characters",
         "{\\rtf1\\deflang1033{\\fonttbl{\\f0\\fnil " + std::string(70, 'x') + ";}}\\pard A\\par}",
         "<p><font face=\"" + std::string(63, 'x') + "\" size=\"2\">A</font></p>\r\n"},
        {"alignment", Doc("\\pard\\qc A\\par\\pard\\qr B\\par\\pard C\\par"),
         "<p align=center>" + kF + "A</font></p>\r\n<p align=right>" + kF + "B</font></p>\r\n<p>" +
             kF + "C</font></p>\r\n"},
        {"bullet list, then a normal paragraph",
         Doc("\\pard{\\pntext\\f0\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf0\\pnindent0{\\pntxtb\\'B7}}"
             "\\fi-720\\li720 One\\par{\\pntext\\f0\\'B7\\tab}Two\\par\\pard Three\\par"),
         "<ul>\r\n<li>" + kF + "One</font></li>\r\n<li>" + kF + "Two</font></li>\r\n</ul>\r\n<p>" +
             kF + "Three</font></p>\r\n"},
        {"list at the end of the text", Doc("\\pard{\\pntext\\f0\\'B7\\tab}\\fi-720 One\\par"),
         "<ul>\r\n<li>" + kF + "One</font></li>\r\n</ul>"},
        {"markup characters", Doc("\\pard a<b & c>d \"q\"\\par"),
         "<p>" + kF + "a&lt;b & c&gt;d \"q\"</font></p>\r\n"},
        {"escaped characters", Doc("\\pard \\\\\\{\\}\\par"), "<p>" + kF + "\\{}</font></p>\r\n"},
        {"hex and unicode characters", Doc("\\pard caf\\'e9 \\u8364?\\'80\\par"),
         "<p>" + kF + "caf\u00e9 \u20ac\u20ac</font></p>\r\n"},
        {"negative unicode parameter", Doc("\\pard \\u-3?\\par"),
         "<p>" + kF + "\ufffd</font></p>\r\n"},
        {"tab", Doc("\\pard A\\tab B\\par"), "<p>" + kF + "A\tB</font></p>\r\n"},
        {"text after the last par stays open", Doc("\\pard A\\par B"),
         "<p>" + kF + "A</font></p>\r\n<p>" + kF + "B"},
        {"web link stops before the full stop", Doc("\\pard Visit www.example.com.\\par"),
         "<p>" + kF + "Visit <a href=\"www.example.com\">www.example.com</a>.</font></p>\r\n"},
        {"mail link", Doc("\\pard Mail me@example.com.\\par"),
         "<p>" + kF + "Mail <a href=\"mailto:me@example.com\">me@example.com</a>.</font></p>\r\n"},
        {"closing quote of the code page ends a mail link", Doc("\\pard \\'91me@x.org\\'92\\par"),
         "<p>" + kF + "<a href=\"mailto:\u2018me@x.org\">\u2018me@x.org</a>\u2019</font></p>\r\n"},
        {"http link keeps its slash", Doc("\\pard See HTTP://example.com/ now\\par"),
         "<p>" + kF +
             "See <a href=\"HTTP://example.com/\">HTTP://example.com/</a> now</font></p>\r\n"},
        {"link closed at the paragraph end", Doc("\\pard www.a.b\\par"),
         "<p>" + kF + "<a href=\"www.a.b\">www.a.b</a></font></p>\r\n"},
        {"variable kept whole across a formatting change",
         Doc("\\pard\\b %Software\\b0 Name% x\\par"),
         "<p>" + kF + "<b>%SoftwareName%</b>&nbsp;x</font></p>\r\n"},
        {"variable names ignore case", Doc("\\pard\\b %companyNAME\\b0 % x\\par"),
         "<p>" + kF + "<b>%companyNAME%</b>&nbsp;x</font></p>\r\n"},
        {"an unknown name is split", Doc("\\pard\\b %Other\\b0 Name% x\\par"),
         "<p>" + kF + "<b>%Other</b>Name% x</font></p>\r\n"},
        {"markup in an unknown name is escaped", Doc("\\pard %a<b>%\\par"),
         "<p>" + kF + "%a&lt;b&gt;%</font></p>\r\n"},
        {"size selects the HTML size",
         Doc("\\pard\\fs24 A\\fs26 B\\fs0 C\\fs D\\fs-4 E\\fs16 F\\par"),
         "<p><font face=\"Tahoma\" size=\"6\">A<font size=\"7\">BC<font size=\"1\">D"
         "<font size=\"7\">E<font size=\"2\">F</font></font></font></font></font></p>\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Html(c.rtf), c.html) << c.what;
}

// Readings of rules that could be taken either way; these are the decided ones.
TEST(RichTextToHTML, FollowsTheDecidedReadings) {
    const HtmlCase cases[] = {
        {"a tab ends the word of a link", Doc("\\pard www.ab\\tab .com x\\par"),
         "<p>" + kF + "<a href=\"www.ab\">www.ab</a>\t.com x</font></p>\r\n"},
        {"a tab is no blank: the word after it is no link", Doc("\\pard a\\tab www.ab.com\\par"),
         "<p>" + kF + "a\twww.ab.com</font></p>\r\n"},
        {"only the parameter \"0\" turns bold off", Doc("\\pard\\b00 A\\par"),
         "<p>" + kF + "<b>A</b></font></p>\r\n"},
        {"ul with any parameter underlines", Doc("\\pard\\ul0 A\\par"),
         "<p>" + kF + "<u>A</u></font></p>\r\n"},
        {"plain resets the colour without a font tag",
         Doc(kRed + "\\pard\\cf1 A\\plain B\\cf1 C\\par"),
         "<p><font face=\"Tahoma\" color=\"#FF0000\" size=\"2\">AB<font color=\"#FF0000\">C</font>"
         "</font></p>\r\n"},
        {"a parameter beyond 32 bits takes the default", Doc("\\pard\\fs4294967312 A\\par"),
         "<p><font face=\"Tahoma\" size=\"1\">A</font></p>\r\n"},
        {"a hex byte cut short at the end counts as 0", kHead + "\\pard A\\'3", "<p>" + kF + "A0"},
        {"deflang resets the formatting", Doc("\\pard\\qc\\b\\fs24 A\\par\\deflang1033 B\\par"),
         "<p align=center><font face=\"Tahoma\" size=\"6\"><b>A</b></font></p>\r\n<p>" + kF +
             "B</font></p>\r\n"},
        // An alignment inside a list item (the rich edit control writes it
        // after "\fi") adds nothing: items are drawn left-aligned.
        {"an item's alignment after its indent opens no second list",
         Doc("\\pard{\\pntext\\f0\\'B7\\tab}\\fi-720\\qc One\\par{\\pntext\\f0\\'B7\\tab}\\qr "
             "Two\\par"
             "\\pard\\qc Three\\par"),
         "<ul>\r\n<li>" + kF + "One</font></li>\r\n<li>" + kF +
             "Two</font></li>\r\n</ul>\r\n"
             "<p align=center>" +
             kF + "Three</font></p>\r\n"},
        {"deflang in capitals is another word", Doc("\\pard\\b A\\par\\DEFLANG1033 B\\par"),
         "<p>" + kF + "<b>A</b></font></p>\r\n<p><b>" + kF + "B</b></font></p>\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Html(c.rtf), c.html) << c.what;
}

TEST(RichTextToHTML, FrameOfPlainTextMakesOneParagraphPerLine) {
    const HtmlCase cases[] = {
        {"one line", "Hello world", "<p>" + kF + "Hello world</font></p>\r\n"},
        {"two lines", "A\r\nB", "<p>" + kF + "A</font></p>\r\n<p>" + kF + "B</font></p>\r\n"},
        // The frame ends with "\f1", which its font table lacks.
        {"empty text", "", "<p><font size=\"2\">&nbsp;</font></p>\r\n"},
        {"text ending in an empty line", "A\r\n",
         "<p>" + kF + "A</font></p>\r\n<p><font size=\"2\">&nbsp;</font></p>\r\n"},
        {"link at the end of the sentence", "Visit www.example.com.",
         "<p>" + kF + "Visit <a href=\"www.example.com\">www.example.com</a>.</font></p>\r\n"},
    };
    for (const auto& c : cases) {
        const std::u16string rtf = vx::PlainTextToRichText(vx::Utf8ToWide(c.rtf));
        EXPECT_EQ(vx::WideToUtf8(RichTextToHTML(std::u16string_view(rtf), true, IsSetupVariable)),
                  c.html)
            << c.what;
    }
}

TEST(RichTextToHTML, NoAnchorWithLinksOff) {
    for (const char* text : {"www.example.com.", "me@example.com", "http://x.org/ y"}) {
        const std::string html = Html(Doc(std::string("\\pard ") + text + "\\par"), false);
        EXPECT_EQ(html.find("<a"), std::string::npos) << html;
        EXPECT_EQ(html.find("</a>"), std::string::npos) << html;
    }
}

TEST(RichTextToHTML, WithoutVariableCheckVariablesSplit) {
    const auto html =
        vx::WideToUtf8(RichTextToHTML(Doc("\\pard\\b %Software\\b0 Name%\\par"), true, {}));
    EXPECT_EQ(html, "<p>" + kF + "<b>%Software</b>Name%</font></p>\r\n");
}

TEST(RichTextToHTML, MarkupInsideAKeptVariableIsWrittenAsIs) {
    const auto html = vx::WideToUtf8(RichTextToHTML(Doc("\\pard %a<b>% <c>\\par"), true,
                                                    [](std::u16string_view) { return true; }));
    EXPECT_EQ(html, "<p>" + kF + "%a<b>% &lt;c&gt;</font></p>\r\n");
}

TEST(RichTextToHTML, CandidateVariableNamesReachTheCheck) {
    std::vector<std::u16string> names;
    const vx::TVariableCheckEvent record = [&](std::u16string_view name) {
        names.emplace_back(name);
        return false;
    };
    RichTextToHTML(Doc("\\pard 50% of %A% and %B\\par"), true, record);
    EXPECT_EQ(names, (std::vector<std::u16string>{u"% of %", u"%A%", u"% and %", u"%B"}));
}

struct PlainCase {
    const char* what;
    std::string rtf;
    std::string plain;
};

TEST(RichTextToPlainText, KeepsTextAndParagraphBreaks) {
    const PlainCase cases[] = {
        {"last par adds nothing", Doc("\\pard A\\par"), "A"},
        {"each par separates", Doc("\\pard A\\par B\\par"), "A\r\nB"},
        {"empty paragraphs", Doc("\\pard A\\par\\par\\par B\\par"), "A\r\n\r\n\r\nB"},
        {"leading empty paragraph", Doc("\\pard\\par A"), "\r\nA"},
        {"font table, bullets and destinations add nothing; a tab is a tab",
         Doc("{\\*\\generator X 1.0;}\\pard{\\pntext\\f0\\'B7\\tab}A\\tab B\\par"), "A\tB"},
        {"characters", Doc("\\pard \\'e9\\u8364?\\\\\\{\\}x\\par"), "\u00e9\u20ac\\{}x"},
        {"unicode after a paragraph break", Doc("\\pard A\\par\\u8364?"), "A\r\n\u20ac"},
        {"CR LF between RTF lines is dropped", Doc("\\pard A\r\nB\r\n\\par"), "AB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Plain(c.rtf), c.plain) << c.what;
}

TEST(PlainTextToRichText, WritesTheFixedFrame) {
    EXPECT_EQ(vx::PlainTextToRichText(u"One\r\nTwo"),
              u"{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 "
              u"Tahoma;}}\\viewkind4\\uc1\\pard\\lang1046\\f0\\fs16 One\\par Two"
              u"\\lang1033\\f1\\par}");
}

TEST(PlainTextToRichText, TextSurvivesTheRoundTrip) {
    // Markup characters are escaped, tabs written as "\tab", characters
    // outside the code page as "\u", lone line breaks of other systems count
    // as breaks.
    const std::u16string texts[] = {
        u"C:\\Program Files\\{App}",
        u"caf\u00e9 \u20ac \u2019quoted\u2019",
        u"\u041f\u0440\u0438\u0432\u0435\u0442 \U0001F600",
        u"a\r\n\r\nb",
        u"\tName:\tvalue\t",
        u"%SoftwareName% <1> & \"2\"",
    };
    for (const auto& text : texts)
        EXPECT_EQ(RichTextToPlainText(vx::PlainTextToRichText(text)), text) << vx::WideToUtf8(text);
    EXPECT_EQ(RichTextToPlainText(vx::PlainTextToRichText(u"a\nb\rc")), u"a\r\nb\r\nc");
    // The RTF itself stays within the code page, as the 8-bit conversion needs.
    const std::u16string rtf = vx::PlainTextToRichText(u"\u041f\u20ac");
    EXPECT_EQ(vx::AnsiToWide(vx::WideToAnsi(rtf)), rtf);
}

TEST(IsSetupVariable, KnowsTheTwoNames) {
    EXPECT_TRUE(IsSetupVariable(u"%SoftwareName%"));
    EXPECT_TRUE(IsSetupVariable(u"%COMPANYNAME%"));
    EXPECT_FALSE(IsSetupVariable(u"%SoftwareName"));
    EXPECT_FALSE(IsSetupVariable(u"%Software Name%"));
    EXPECT_FALSE(IsSetupVariable(u""));
    // Only ASCII letters fold: a dotless capital I is another letter.
    EXPECT_FALSE(IsSetupVariable(u"%\u0130%"));
    EXPECT_FALSE(IsSetupVariable(u"%softwaren\u0130me%"));
}

} // namespace
