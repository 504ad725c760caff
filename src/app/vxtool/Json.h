#pragma once
// JSON output of the vxtool commands.

#include <string>
#include <string_view>

namespace vx::tool {

// A JSON string literal of UTF-8 text.
std::string JsonQuote(std::string_view utf8);

} // namespace vx::tool
