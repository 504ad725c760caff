#pragma once
// Text work of the setup runtime that needs no state: variable replacement and
// the size text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vx::device {

// No text of a setup package comes near this many characters once expanded;
// longer ones are cut here, so no variable table can make a memory bomb.
inline constexpr std::size_t kMaxExpandedText = 64 * 1024;

// Replaces every occurrence of name (letter case ignored) by value, searching
// again from the start after each replacement; a value holding the name
// replaces each occurrence of the text once. An empty name changes nothing.
// The result is at most kMaxExpandedText characters; the work is linear in it.
std::u16string ReplaceNoCase(std::u16string_view text, std::u16string_view name,
                             std::u16string_view value);

// "1023 bytes", "1 Kb", "1023 Kb", "1 Mb", "2 Gb": whole units, truncated.
std::u16string FormatSpace(std::uint64_t bytes);

} // namespace vx::device
