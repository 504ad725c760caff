#include "device/TextCase.h"

#include <algorithm>

namespace vx::device {

char16_t UpperChar(char16_t c) {
    if (c >= u'a' && c <= u'z')
        return static_cast<char16_t>(c - 0x20);
    // Latin-1 small letters à..þ except the division sign.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return static_cast<char16_t>(c - 0x20);
    return c;
}

std::u16string UpperText(std::u16string_view text) {
    std::u16string out(text);
    for (auto& c : out)
        c = UpperChar(c);
    return out;
}

bool EqualNoCase(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char16_t x, char16_t y) { return UpperChar(x) == UpperChar(y); });
}

bool LessNoCase(std::u16string_view a, std::u16string_view b) {
    return std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(),
        [](char16_t x, char16_t y) { return UpperChar(x) < UpperChar(y); });
}

} // namespace vx::device
