#pragma once
// Text work of the setup runtime that needs no state: variable replacement and
// the size text.

#include <cstdint>
#include <string>
#include <string_view>

namespace vx::device {

// Replaces every occurrence of name (letter case ignored) by value, searching
// again from the start after each replacement. An empty name changes nothing.
std::u16string ReplaceNoCase(std::u16string_view text, std::u16string_view name,
                             std::u16string_view value);

// "1023 bytes", "1 Kb", "1023 Kb", "1 Mb", "2 Gb": whole units, truncated.
std::u16string FormatSpace(std::uint64_t bytes);

} // namespace vx::device
