#pragma once
// Text encodings of the desktop side: 8-bit text in the system code page
// (Windows-1252, as the rich-text frames declare), UTF-16 wide text, and
// UTF-8, the encoding of native paths and of what the tools print.

#include "format/Utf8.h"

#include <string>
#include <string_view>

namespace vx {

// Windows-1252 bytes to UTF-16. The five bytes the code page leaves
// undefined map to the control characters of the same value.
std::u16string AnsiToWide(std::string_view ansi);

// UTF-16 to Windows-1252; a character the code page cannot hold (a
// surrogate pair counts as one) becomes "?".
std::string WideToAnsi(std::u16string_view wide);

// UTF-8 to UTF-16 and back: the format module's, shared with the device.
using format::Utf8ToWide;
using format::WideToUtf8;

// Compares two texts folding the ASCII letters only.
bool EqualsAsciiNoCase(std::u16string_view a, std::u16string_view b);
bool EqualsAsciiNoCase(std::string_view a, std::string_view b);

// Windows-1252 to UTF-8 (for printing 8-bit texts).
std::string AnsiToUtf8(std::string_view ansi);

} // namespace vx
