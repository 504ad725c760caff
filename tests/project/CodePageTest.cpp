#include "project/CodePage.h"

#include <gtest/gtest.h>

using namespace vx;

TEST(CodePage, AnsiRoundTripsEveryByte) {
    std::string all;
    for (int c = 1; c < 256; ++c)
        all += static_cast<char>(c);
    EXPECT_EQ(WideToAnsi(AnsiToWide(all)), all);
}

TEST(CodePage, HighRangeFollowsWindows1252) {
    EXPECT_EQ(AnsiToWide("\x80\x99\xE9"), u"\u20AC\u2122\u00E9");
    EXPECT_EQ(WideToAnsi(u"\u20AC\u0152"), "\x80\x8C");
}

TEST(CodePage, UnrepresentableBecomesQuestionMark) {
    EXPECT_EQ(WideToAnsi(u"a\u4E2Db"), "a?b");
    EXPECT_EQ(WideToAnsi(u"\U0001F600"), "?"); // one surrogate pair, one "?"
}
