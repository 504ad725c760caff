// The device HTML read as the device's viewer reads it: tags are switches,
// not a tree, so formatting ends exactly where its tags say.
#include "texts/DeviceView.h"
#include "project/CodePage.h"
#include "texts/RTF2HTML.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string View(const std::u16string& html) {
    return vx::DescribeDeviceView(vx::ReadDeviceHtml(html));
}

struct Case {
    const char* name;
    const char16_t* html;
    const char* view;
};

const Case kCases[] = {
    {"font tags stack and pop",
     u"<p><font face=\"Arial\" color=\"#FF0000\" size=\"2\">a<font "
     u"size=\"6\">b</font>c</font>d</p>",
     "p left level 0: [Arial 2 #FF0000] \"a\" [Arial 6 #FF0000] \"b\" [Arial 2 #FF0000] \"c\" "
     "[ 3 #000000] \"d\"\n"},
    // The conversion may close a style after a later font tag; it still ends there.
    {"styles switch regardless of nesting",
     u"<p><font size=\"2\"><b>bold<font size=\"6\">big</b>plain big</font>small</font></p>",
     "p left level 0: [ 2 #000000 b] \"bold\" [ 6 #000000 b] \"big\" [ 6 #000000] \"plain big\" "
     "[ 2 #000000] \"small\"\n"},
    {"alignment and entities",
     u"<p align=center>a&nbsp;&lt;&amp;&gt;&quot;&#8364;&bogus; &x</p>\r\n<p align=right>r",
     "p centre level 0: [ 3 #000000] \"a <&>\"\xE2\x82\xAC&bogus; &x\"\n"
     "p right level 0: [ 3 #000000] \"r\"\n"},
    {"lists", u"<p>x</p>\r\n<ul>\r\n<li>one</li>\r\n<li></li>\r\n</li>cont</ul>\r\n<p>y</p>",
     "p left level 0: [ 3 #000000] \"x\"\n"
     "li left level 1: [ 3 #000000] \"one\"\n"
     "li left level 1:\n"
     "in-list left level 1: [ 3 #000000] \"cont\"\n"
     "p left level 0: [ 3 #000000] \"y\"\n"},
    {"empty paragraphs are not shown", u"<p><font size=\"2\"></font></p><p><b></b></p>", ""},
    {"links and breaks", u"<p>see <a href=\"www.x.org\">www.x.org</a>.<br>next</p>",
     "p left level 0: [ 3 #000000] \"see \" [ 3 #000000 link www.x.org] \"www.x.org\" "
     "[ 3 #000000] \".\nnext\"\n"},
    {"unreadable attributes keep the current look",
     u"<font size=\"9\" color=\"#1000000FF\"><font size=\"x\" color=\"red\">a</font></font>"
     u"<font size=\"-1\">b<font size=\"+9\">c",
     "p left level 0: [ 7 #000000] \"a\" [ 2 #000000] \"b\" [ 7 #000000] \"c\"\n"},
    {"broken markup", u"a < b <b c", "p left level 0: [ 3 #000000] \"a < b <b c\"\n"},
    {"unmatched closings", u"</font></font></ul></ul></b>x",
     "p left level 0: [ 3 #000000] \"x\"\n"},
};

TEST(DeviceView, ReadsTagsAsSwitches) {
    for (const Case& c : kCases)
        EXPECT_EQ(View(c.html), c.view) << c.name;
}

TEST(DeviceView, LastParagraphClosedOrNot) {
    EXPECT_TRUE(vx::ReadDeviceHtml(u"<p>a</p>\r\n").LastClosed);
    EXPECT_TRUE(vx::ReadDeviceHtml(u"<ul>\r\n<li>a</li>\r\n</ul>").LastClosed);
    EXPECT_FALSE(vx::ReadDeviceHtml(u"<p>a</p>\r\n<p>b").LastClosed);
    EXPECT_FALSE(vx::ReadDeviceHtml(u"<ul>\r\n<li>a</ul>").LastClosed);
}

// The rest of a paragraph after a size-6 word comes out at its own size.
TEST(DeviceView, ConvertedTextEndsFormattingWhereTheRtfDoes) {
    const std::string rtf = "{\\rtf1\\ansi\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil Tahoma;}}"
                            "\\pard\\f0\\fs16 a \\b\\fs24 big\\b0\\fs16  rest\\par}";
    const auto html = vx::RichTextToHTML(rtf, true, vx::IsSetupVariable);
    EXPECT_EQ(View(html), "p left level 0: [Tahoma 2 #000000] \"a \" [Tahoma 6 #000000 b] \"big\" "
                          "[Tahoma 2 #000000] \" rest\"\n")
        << vx::WideToUtf8(html);
}

TEST(DeviceView, SizeScale) {
    const int pixels[] = {9, 11, 12, 13, 15, 16, 17};
    for (int size = 1; size <= 7; ++size) {
        EXPECT_EQ(vx::DeviceHtmlSizePixels(size), pixels[size - 1]);
        EXPECT_EQ(vx::DeviceHtmlSizeOfPixels(pixels[size - 1]), size);
    }
    EXPECT_EQ(vx::DeviceHtmlSizePixels(0), 9);
    EXPECT_EQ(vx::DeviceHtmlSizePixels(99), 17);
    EXPECT_EQ(vx::DeviceHtmlSizeOfPixels(40), 7);
}

} // namespace
