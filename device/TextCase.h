#pragma once
// Letter case of wide text on the device side, and its UTF-8 conversion.

#include "format/Utf8.h"

#include <string>
#include <string_view>

namespace vx::device {

// Upper case of one UTF-16 unit: ASCII and Latin-1 letters.
char16_t UpperChar(char16_t c);
std::u16string UpperText(std::u16string_view text);
bool EqualNoCase(std::u16string_view a, std::u16string_view b);
// Orders by the upper-cased units.
bool LessNoCase(std::u16string_view a, std::u16string_view b);

// UTF-8 is the format module's, shared with the desktop side.
inline std::string ToUtf8(std::u16string_view text) {
    return format::WideToUtf8(text);
}
inline std::u16string FromUtf8(std::string_view text) {
    return format::Utf8ToWide(text);
}

} // namespace vx::device
