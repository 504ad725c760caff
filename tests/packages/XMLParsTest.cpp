// TXMLParser: the flat item list and the splitting of tags.

#include "packages/XMLPars.h"

#include <gtest/gtest.h>

using namespace vx;

namespace {

// Marks that make a document look like a provisioning document, so that it
// is split at all.
const std::string kMarks = "<characteristic type='x'><parm name='y'/>";

// A new parser for each call, so LastTagName, which Parse does not reset, cannot carry over from
// one case to another.
std::vector<TXMLItem> Parse(const std::string& text) {
    TXMLParser p;
    p.Source = text;
    p.Parse();
    return p.Items;
}

// The letters are picked by the numeric value of the kind: T for text, C for comment, S for
// script, G for tag. Changing the order of TXMLItemKind would break these strings without a
// compile error.
std::string Kinds(const std::vector<TXMLItem>& items) {
    std::string s;
    for (const auto& i : items)
        s += "TCSG"[static_cast<int>(i.Kind)];
    return s;
}

TEST(PackagesXMLParser, OnlyProvisioningDocumentsAreSplit) {
    // There is a characteristic tag but no parm tag, and one mark alone is not enough: the whole
    // document comes back as a single text item.
    const auto items = Parse("<a><b>text</b><characteristic type='x'></a>");
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].Kind, TXMLItemKind::Text);
    EXPECT_EQ(items[0].Text, "<a><b>text</b><characteristic type='x'></a>");
    EXPECT_TRUE(Parse("").empty());
    EXPECT_EQ(Kinds(Parse("<CHARACTERISTIC><PARM/>")), "GG"); // marks found ignoring case
}

TEST(PackagesXMLParser, SplitsTagsAndAttributes) {
    // A slash before the closing bracket makes IsOpen false; after a blank it is also listed as a
    // parameter, but at the end of an unquoted value it is cut off. A closing tag keeps its slash
    // in the name and still has IsOpen true, so it must be told by its name. "=x" has no key and
    // is dropped, and a ">" inside quotes does not end the tag.
    struct Case {
        const char* tag;
        const char* name;
        bool open;
        std::vector<std::pair<std::string, std::string>> params;
    } cases[] = {
        {"<parm name='AppName' value='Hello World' />",
         "parm",
         false,
         {{"name", "AppName"}, {"value", "Hello World"}, {"/", ""}}},
        {"<parm name=\"AppName\" value=\"Hello World\" />",
         "parm",
         false,
         {{"name", "AppName"}, {"value", "Hello World"}, {"/", ""}}},
        {"<characteristic type='Install'>", "characteristic", true, {{"type", "Install"}}},
        {"<a =x b='1'>", "a", true, {{"b", "1"}}},
        {"<parm name=x/>", "parm", false, {{"name", "x"}}},
        {"</characteristic>", "/characteristic", true, {}},
        {"<?xml version=\"1.0\"?>", "?xml", true, {{"version", "1.0\"?"}}},
        {"<a b = 'v' c>", "a", true, {{"b", "v"}, {"c", ""}}},
        {"<a b='x>y'>", "a", true, {{"b", "x>y"}}},
        {"<a\tb='1'>", "a", true, {{"b", "1"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        const auto items = Parse(kMarks + c.tag);
        // The two marks take items 0 and 1, so the tag under test is item 2.
        ASSERT_EQ(items.size(), 3u);
        const TXMLTag& t = items[2].Tag;
        ASSERT_EQ(items[2].Kind, TXMLItemKind::Tag);
        EXPECT_EQ(t.TagName, c.name);
        EXPECT_EQ(t.IsOpen, c.open);
        ASSERT_EQ(t.Params.size(), c.params.size());
        for (std::size_t i = 0; i < c.params.size(); ++i) {
            EXPECT_EQ(t.Params[i].Key, c.params[i].first);
            EXPECT_EQ(t.Params[i].Value, c.params[i].second);
        }
    }
}

TEST(PackagesXMLParser, LineBreaksInsideTagsBecomeOneBlankOutsideDoubleQuotes) {
    TXMLParser p;
    // The break and two blanks after "parm" shrink to one blank, and so do the two breaks in a row
    // before "value".
    p.Source = kMarks + "<parm\r\n  name=\"a\r\nb\"\r\n\r\nvalue='c\r\nd'/>\r\n";
    p.Parse();
    ASSERT_EQ(p.Items.size(), 4u);
    const TXMLTag& t = p.Items[2].Tag;
    EXPECT_EQ(t.Text, "parm name=\"a\r\nb\" value='c d'/");
    EXPECT_EQ(t.Params[0].Value, "a\r\nb");
    EXPECT_EQ(t.Params[1].Value, "c d"); // single quotes do not protect
    EXPECT_EQ(p.Items[3].Kind, TXMLItemKind::Text);
    EXPECT_EQ(p.Items[3].Text, "\r\n"); // text between tags is kept as it is
}

TEST(PackagesXMLParser, CommentsScriptsAndTexts) {
    // The delimiters are removed but the blanks inside them stay. An empty comment still gives an
    // item, with empty text.
    const auto items = Parse(kMarks + "<!-- a <b> -->x<% code %><!---->");
    ASSERT_EQ(Kinds(items), "GGCTSC");
    EXPECT_EQ(items[2].Text, " a <b> ");
    EXPECT_EQ(items[3].Text, "x");
    EXPECT_EQ(items[4].Text, " code ");
    EXPECT_EQ(items[5].Text, "");
}

TEST(PackagesXMLParser, ScriptAndStyleContentIsText) {
    // After a script tag the parser looks only for its closing tag, so "a<b" and the ">" in the
    // code do not start or end a tag.
    const auto items = Parse(kMarks + "<script>if (a<b) x='>';</script><p>");
    ASSERT_EQ(Kinds(items), "GGGTGG");
    EXPECT_EQ(items[3].Text, "if (a<b) x='>';");
    EXPECT_EQ(items[4].Tag.TagName, "/script");
    EXPECT_EQ(Kinds(Parse(kMarks + "<style>a<b")), "GGG"); // unterminated: the rest is dropped
}

TEST(PackagesXMLParser, ADocumentEndingInsideATagKeepsWhatCameBefore) {
    // An unfinished tag, comment or script gives no item, but text in front of it is kept. Plain
    // text needs no end mark, so "tail text" survives.
    struct Case {
        const char* tail;
        const char* kinds;
    } cases[] = {
        {"<parm name='AppName' value='Stickler Fl", "GG"},
        {"text<parm name=\"x", "GGT"},
        {"<!-- open comment", "GG"},
        {"<% open script", "GG"},
        {"<", "GG"},
        {"tail text", "GGT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tail);
        EXPECT_EQ(Kinds(Parse(kMarks + c.tail)), c.kinds);
    }
}

TEST(PackagesXMLParser, ParseReplacesThePreviousItems) {
    TXMLParser p;
    p.Source = kMarks + "<a>";
    p.Parse();
    EXPECT_EQ(p.Items.size(), 3u);
    EXPECT_EQ(p.LastTagName, "a");
    // An empty source must clear the list too; otherwise the items of the previous document would
    // be taken for this one.
    p.Source = "";
    p.Parse();
    EXPECT_TRUE(p.Items.empty());
    EXPECT_EQ(p.LastTagName, "a"); // not reset between documents
}

} // namespace
