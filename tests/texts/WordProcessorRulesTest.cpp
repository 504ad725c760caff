// RTF as word processors write it, rule by rule, through both conversions:
// the HTML the device shows and the plain text the messages file carries.

#include "project/CodePage.h"
#include "texts/RTF2HTML.h"
#include "texts/RtfTokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kHead = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033"
                          "{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}}";
// The tag every paragraph of a document in kHead opens with.
const std::string kF = "<font face=\"Tahoma\" size=\"2\">";

std::string Doc(const std::string& body) {
    return kHead + body + "}";
}

// One paragraph of the document, as the device gets it.
std::string P(const std::string& inner) {
    return "<p>" + kF + inner + "</font></p>\r\n";
}

struct Case {
    const char* what;
    std::string rtf;
    std::string html;
    std::string plain;
};

void Check(const Case& c) {
    EXPECT_EQ(vx::WideToUtf8(vx::RichTextToHTML(c.rtf, true, vx::IsSetupVariable)), c.html)
        << c.what;
    EXPECT_EQ(vx::WideToUtf8(vx::RichTextToPlainText(c.rtf)), c.plain) << c.what;
}

TEST(WordProcessorRtf, ControlWordsAreLettersWithANumber) {
    const Case cases[] = {
        {"pandoc's dash: the substitute follows the number", Doc("\\pard pre\\u8211-dash\\par"),
         P("pre\u2013dash"), "pre\u2013dash"},
        {"letters after the number are text", Doc("\\pard\\fs24abc\\par"),
         "<p><font face=\"Tahoma\" size=\"6\">abc</font></p>\r\n", "abc"},
        {"punctuation ends the name", Doc("\\pard A\\par.B\\par"), P("A") + P(".B"), "A\r\n.B"},
        {"a minus without digits is text", Doc("\\pard\\b-A\\par"), P("<b>-A</b>"), "-A"},
        {"a run of ; { } after a word is still consumed", Doc("\\pard\\b;A\\par"), P("<b>A</b>"),
         "A"},
    };
    for (const auto& c : cases)
        Check(c);
}

TEST(WordProcessorRtf, ControlSymbolsAreTwoBytes) {
    const Case cases[] = {
        {"no-break space keeps the next word", Doc("\\pard one\\~two\\~three\\par"),
         P("one\u00a0two\u00a0three"), "one\u00a0two\u00a0three"},
        {"no-break hyphen", Doc("\\pard non\\_breaking\\par"), P("non-breaking"), "non-breaking"},
        {"optional hyphen and others are nothing", Doc("\\pard hy\\-phen \\|a\\:b\\par"),
         P("hyphen ab"), "hyphen ab"},
        {"a symbol takes no delimiter", Doc("\\pard a\\- b\\par"), P("a b"), "a b"},
        {"a backslash at the very end", kHead + "\\pard A\\", "<p>" + kF + "A", "A"},
    };
    for (const auto& c : cases)
        Check(c);
}

TEST(WordProcessorRtf, UnicodeSubstitutesFollowTheCountOfTheirGroup) {
    const Case cases[] = {
        {"LibreOffice: one hex substitute", Doc("\\pard M\\u252\\'fcller\\par"), P("M\u00fcller"),
         "M\u00fcller"},
        {"AbiWord: count set before each character", Doc("\\pard don\\uc1\\u8217\\'92t\\par"),
         P("don\u2019t"), "don\u2019t"},
        {"a group's count ends with it", Doc("\\pard{\\uc2 \\u8364\\'80\\'80A}\\u8364?B\\par"),
         P("\u20acA\u20acB"), "\u20acA\u20acB"},
        {"no substitutes", Doc("\\pard\\uc0\\u8364 A\\par"), P("\u20acA"), "\u20acA"},
        {"a count below 0 is 0", Doc("\\pard\\uc-1\\u8364 A\\par"), P("\u20acA"), "\u20acA"},
        {"a control word ends the substitutes", Doc("\\pard\\uc3\\u8364?\\b B\\par"),
         P("\u20ac<b>B</b>"), "\u20acB"},
        {"a brace ends the substitutes", Doc("\\pard\\uc2\\u8364?{A}\\par"), P("\u20acA"),
         "\u20acA"},
        {"an escaped brace ends them too", Doc("\\pard\\u8364\\{A\\par"), P("\u20ac{A"),
         "\u20ac{A"},
        {"line ends between the substitutes do not count",
         Doc("\\pard\\uc2\\u8364\r\n?\r\n?A\\par"), P("\u20acA"), "\u20acA"},
    };
    for (const auto& c : cases)
        Check(c);
}

TEST(WordProcessorRtf, TextlessDestinationsAreSkippedWhole) {
    const std::string names[] = {"stylesheet",
                                 "info",
                                 "listtable",
                                 "listoverridetable",
                                 "revtbl",
                                 "rsidtbl",
                                 "filetbl",
                                 "pict",
                                 "object",
                                 "header",
                                 "headerl",
                                 "headerr",
                                 "headerf",
                                 "footer",
                                 "footerl",
                                 "footerr",
                                 "footerf",
                                 "footnote",
                                 "fldinst",
                                 "themedata",
                                 "colorschememapping",
                                 "latentstyles",
                                 "datastore",
                                 "xmlnstbl",
                                 "pgdsctbl",
                                 "generator",
                                 "userprops"};
    for (const std::string& name : names) {
        // The brace right after the word counts, though the word swallowed it.
        Check({name.c_str(),
               Doc("\\pard A{\\" + name + "{\\s1\\b Hidden;}{\\i words}\\par more}B\\par"), P("AB"),
               "AB"});
        Check({name.c_str(), Doc("\\pard A{\\" + name + " hidden \\'e9}B\\par"), P("AB"), "AB"});
    }
    const Case cases[] = {
        {"LibreOffice's style sheet and information",
         Doc("{\\stylesheet{\\s0\\snext0\\ltrch\\f0 Normal;}\r\n{\\s1\\sbasedon0 Heading 1;}}"
             "{\\*\\generator LibreOffice/7.4}{\\info{\\creatim\\yr2024}}\\pard Text\\par"),
         P("Text"), "Text"},
        {"latex2rtf's footer and title",
         Doc("{\\info\r\n{\\title Original file was doc.tex}\r\n}\r\n{\\footer\\pard\\plain\\f0"
             "\\fs20\\qc\\chpgn\\par}\\pard Text\\par"),
         P("Text"), "Text"},
        {"a field shows its result",
         Doc("\\pard Visit {\\field{\\fldinst{HYPERLINK \"http://x.org/\"}}{\\fldrslt{\\ul "
             "site}}} now\\par"),
         P("Visit <u>site now</u>"), "Visit site now"},
        {"a picture's data", Doc("\\pard A{\\pict\\pngblip\\picw10 89504e470d0a}B\\par"), P("AB"),
         "AB"},
    };
    for (const auto& c : cases)
        Check(c);
}

TEST(WordProcessorRtf, LineBreaksStayInTheParagraph) {
    const Case cases[] = {
        {"a break between lines", Doc("\\pard one\\line two\\par"), P("one<br>two"), "one\r\ntwo"},
        {"a blank after the break starts the line", Doc("\\pard one\\line  two\\par"),
         P("one<br>&nbsp;two"), "one\r\n two"},
        {"a break at a paragraph's start", Doc("\\pard A\\par\\line B\\par"), P("A") + P("<br>B"),
         "A\r\n\r\nB"},
        {"two breaks", Doc("\\pard A\\line\\line B\\par"), P("A<br><br>B"), "A\r\n\r\nB"},
        {"a link after a break", Doc("\\pard mail\\line me@x.org now\\par"),
         P("mail<br><a href=\"mailto:me@x.org\">me@x.org</a> now"), "mail\r\nme@x.org now"},
        {"a break ends a link", Doc("\\pard www.a.b\\line c\\par"),
         P("<a href=\"www.a.b\">www.a.b</a><br>c"), "www.a.b\r\nc"},
        {"an empty line between two links",
         Doc("\\pard Mail me@x.org\\line\\line or me@y.org\\par"),
         P("Mail <a href=\"mailto:me@x.org\">me@x.org</a><br><br>or "
           "<a href=\"mailto:me@y.org\">me@y.org</a>"),
         "Mail me@x.org\r\n\r\nor me@y.org"},
    };
    for (const auto& c : cases)
        Check(c);
}

TEST(WordProcessorRtf, TabsReachThePlainText) {
    const Case cases[] = {
        {"between words", Doc("\\pard A\\tab B\\par"), P("A\tB"), "A\tB"},
        {"after a paragraph break", Doc("\\pard A\\par\\tab B\\par"), P("A") + P("\tB"),
         "A\r\n\tB"},
        {"a link after a leading tab", Doc("\\pard\\tab www.a.b\\par"),
         P("\t<a href=\"www.a.b\">www.a.b</a>"), "\twww.a.b"},
    };
    for (const auto& c : cases)
        Check(c);
}

TEST(WordProcessorRtf, NamedCharactersAreCharacters) {
    const Case cases[] = {
        {"the rich edit control's quotes and dashes",
         Doc("\\pard Don\\rquote t \\ldblquote go\\rdblquote  \\endash  a\\emdash b \\bullet  "
             "\\lquote x\\rquote\\par"),
         P("Don\u2019t \u201cgo\u201d \u2013 a\u2014b \u2022 \u2018x\u2019"),
         "Don\u2019t \u201cgo\u201d \u2013 a\u2014b \u2022 \u2018x\u2019"},
        {"a closing quote ends a mail link", Doc("\\pard \\lquote me@x.org\\rquote\\par"),
         P("<a href=\"mailto:\u2018me@x.org\">\u2018me@x.org</a>\u2019"), "\u2018me@x.org\u2019"},
        {"a quote keeps a variable whole", Doc("\\pard\\ldblquote %SoftwareName%\\rdblquote\\par"),
         P("\u201c%SoftwareName%\u201d"), "\u201c%SoftwareName%\u201d"},
    };
    for (const auto& c : cases)
        Check(c);
}

TEST(WordProcessorRtf, OnlyAHangingIndentStartsAList) {
    const std::string item = "<font face=\"Tahoma\" size=\"2\">";
    const Case cases[] = {
        {"pandoc's paragraphs",
         Doc("{\\pard \\ql \\f0 \\sa180 \\li0 \\fi0 One\\par}\r\n{\\pard \\ql \\f0 \\sa180 \\li0 "
             "\\fi0 Two\\par}"),
         P("One") + P("Two"), "One\r\nTwo"},
        {"pandoc's bullets, then a paragraph",
         Doc("{\\pard \\ql \\f0 \\sa0 \\li360 \\fi-360 \\bullet \\tx360\\tab One\\par}\r\n"
             "{\\pard \\ql \\f0 \\sa0 \\li360 \\fi-360 \\bullet \\tx360\\tab Two\\sa180\\par}\r\n"
             "{\\pard \\ql \\f0 \\sa180 \\li0 \\fi0 After\\par}"),
         "<ul>\r\n<li>" + item + "\u2022\tOne</font></li>\r\n<li>" + item +
             "\u2022\tTwo</font></li>\r\n</ul>\r\n" + P("After"),
         "\u2022\tOne\r\n\u2022\tTwo\r\nAfter"},
        {"latex2rtf repeats the indent within an item",
         Doc("\\pard\\plain\\s46\\ql\\fi-283\\li283 \\sb50 \\li600\\fi-300 \\bullet\\tab\r\nOne "
             "\\par\r\n\\pard\\plain\\s46\\ql\\fi-283\\li283 \\sb50 \\li600\\fi-300 "
             "\\bullet\\tab\r\nTwo \\par\r\n"),
         "<ul>\r\n<li>" + item + "\u2022\tOne </font></li>\r\n<li>" + item +
             "\u2022\tTwo </font></li>\r\n</ul>",
         "\u2022\tOne \r\n\u2022\tTwo "},
        {"a positive indent is an indent", Doc("\\pard\\fi720 Indented\\par"), P("Indented"),
         "Indented"},
        {"an indent without a number", Doc("\\pard\\fi Plain\\par"), P("Plain"), "Plain"},
        {"the rich edit control's bullets, as before",
         Doc("\\pard{\\pntext\\f0\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf0\\pnindent0{\\pntxtb\\'B7}}"
             "\\fi-720\\li720 One\\par{\\pntext\\f0\\'B7\\tab}Two\\par\\pard Three\\par"),
         "<ul>\r\n<li>" + kF + "One</font></li>\r\n<li>" + kF + "Two</font></li>\r\n</ul>\r\n" +
             P("Three"),
         "One\r\nTwo\r\nThree"},
    };
    for (const auto& c : cases)
        Check(c);
}

TEST(WordProcessorRtf, ListTextLosesOnlyTheDrawnBullet) {
    const std::string li = "<li>" + kF;
    const Case cases[] = {
        {"LibreOffice's items",
         Doc("\\pard\\plain{\\listtext\\pard\\plain \\u8226\\'95\\tab}\\ilvl0\\ls1 \\li720\\fi-360"
             "\\ql{\\loch\r\nOne}\r\n\\par \\pard\\plain{\\listtext\\pard\\plain \\u8226\\'95\\tab}"
             "\\ilvl0\\ls1 \\li720\\fi-360\\ql{\\loch\r\nTwo}\r\n\\par \\pard\\plain After\\par"),
         "<ul>\r\n" + li + "One</font></li>\r\n" + li + "Two</font></li>\r\n</ul>\r\n" + P("After"),
         "One\r\nTwo\r\nAfter"},
        {"AbiWord's bullet group has no tab word: all of it goes",
         Doc("{\\listtext\\pard\\fi-431\\li720\\bullet \t}\\pard\\plain{\\ltrpar\\fi-431\\li720 "
             "One\\par}"),
         "<ul>\r\n" + li + "One</font></li>\r\n</ul>", "One"},
        {"text after the bullet's tab is the item's",
         Doc("\\pard{\\listtext \\bullet\\tab Item text}\\par"), P("Item text"), "Item text"},
        {"an escaped backslash before tab is text",
         Doc("\\pard{\\listtext 1.\\\\tab\\tab}Item\\par"), P("Item"), "Item"},
        {"the tab of a group inside counts", Doc("\\pard{\\listtext{\\f0 1.\\tab}x}Item\\par"),
         P("xItem"), "xItem"},
        {"no list without an indent", Doc("\\pard{\\listtext 1.\\tab}Item\\par"), P("Item"),
         "Item"},
    };
    for (const auto& c : cases)
        Check(c);
}

TEST(RtfTokenizer, ReadsOnAfterTheBulletsTab) {
    using vx::rtf::TokenKind;
    // The "}" right after the tab is read as the end of the bullet's group.
    vx::rtf::Tokenizer tokens("{{\\listtext{x}\\tab}A}");
    EXPECT_EQ(tokens.Next().kind, TokenKind::GroupOpen);
    EXPECT_EQ(tokens.Next().kind, TokenKind::GroupOpen);
    ASSERT_TRUE(vx::rtf::WordIs(tokens.Next(), "listtext"));
    EXPECT_TRUE(tokens.SkipGroupThrough("tab"));
    EXPECT_EQ(tokens.Depth(), 2);
    EXPECT_EQ(tokens.Next().kind, TokenKind::GroupClose);
    EXPECT_EQ(tokens.Next().ch, u'A');
    EXPECT_EQ(tokens.Depth(), 1);
}

TEST(RtfTokenizer, SubstituteCountBelongsToItsGroup) {
    // A brace right after a word is consumed with it, so letters stand between.
    vx::rtf::Tokenizer tokens("\\uc2 a{\\uc0 b{\\uc3 c}d}e");
    std::vector<std::int32_t> counts;
    for (auto t = tokens.Next(); t.kind != vx::rtf::TokenKind::End; t = tokens.Next())
        counts.push_back(tokens.SubstituteCount());
    // \uc2 a { \uc0 b { \uc3 c } d } e
    EXPECT_EQ(counts, (std::vector<std::int32_t>{2, 2, 2, 0, 0, 0, 3, 3, 0, 0, 2, 2}));
}

} // namespace
