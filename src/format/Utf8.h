#pragma once
// UTF-8 to UTF-16 and back, for the desktop side and the device side alike.

#include <string>
#include <string_view>

namespace vx::format {

// Malformed input yields U+FFFD per bad sequence: an overlong form, an
// encoded surrogate, a value past U+10FFFF, a stray or missing continuation
// byte. A lone surrogate is written as U+FFFD. Nothing is dropped silently.
std::u16string Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::u16string_view wide);

} // namespace vx::format
