#include "format/Utf8.h"

#include <gtest/gtest.h>

using namespace vx::format;

TEST(Utf8, RoundTripsEveryPlane) {
    const std::u16string text = u"Caf\u00E9 \u4E2D \U0001F600";
    EXPECT_EQ(Utf8ToWide(WideToUtf8(text)), text);
}

// Each bad sequence costs one U+FFFD per byte it leaves unread, never a
// character it does not encode (an overlong "/" must not become a "/").
TEST(Utf8, MalformedInputBecomesReplacementCharacters) {
    struct Case {
        const char* what;
        std::string utf8;
        std::u16string wide;
    };
    const Case cases[] = {
        {"cut short", "a\xC3", u"a\uFFFD"},
        {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"encoded high surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"stray continuation", "\x80z", u"\uFFFDz"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8ToWide(c.utf8), c.wide) << c.what;
}

TEST(Utf8, LoneSurrogateIsWrittenAsReplacementCharacter) {
    EXPECT_EQ(WideToUtf8(u"\xD800x"), "\xEF\xBF\xBDx");
    EXPECT_EQ(WideToUtf8(u"x\xDC00"), "x\xEF\xBF\xBD");
}
