#include "project/Wording.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vx;

namespace {

TEST(Wording, FillsEachPlaceOnce) {
    struct Case {
        std::u16string format;
        std::vector<std::u16string> args;
        std::u16string english;
    };
    const Case cases[] = {
        {u"Compression rate: %1%", {u"42"}, u"Compression rate: 42%"},
        {u"\"%1\" grew from %2 to %3", {u"a", u"1", u"2"}, u"\"a\" grew from 1 to 2"},
        // Arguments are not read again: a path holding "%2" stays as it is.
        {u"%1 and %2", {u"/x/%2.cab", u"b"}, u"/x/%2.cab and b"},
        {u"%2 before %1", {u"a", u"b"}, u"b before a"},
        // A place without its argument, and a lone or final %, stay.
        {u"%1 of %3", {u"a"}, u"a of %3"},
        {u"100% %", {}, u"100% %"},
        {u"%", {u"a"}, u"%"},
        {u"", {}, u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Wording(c.format, c.args).English(), c.english);
}

TEST(Wording, ATextWithoutArgumentsIsItsOwnEnglish) {
    const Wording line(u"Number %1 stays when nothing fills it");
    EXPECT_EQ(line.English(), u"Number %1 stays when nothing fills it");
    EXPECT_TRUE(Wording(u"").empty());
}

} // namespace
