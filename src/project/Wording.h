#pragma once
// A line the core words for people (a line of the build report, the cause of
// a failure), kept as its English format and the arguments that fill it. The
// console prints the English; the window knows the line by its format and
// shows its own wording of it with the same arguments. A format marks the
// place of each argument with %1 to %9.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vx {

struct Wording {
    std::u16string format;
    std::vector<std::u16string> args;

    Wording() = default;
    // A line with nothing to fill in, which is its own English.
    Wording(std::u16string text) : format(std::move(text)) {}
    Wording(const char16_t* text) : format(text) {}
    Wording(std::u16string_view formatText, std::vector<std::u16string> arguments)
        : format(formatText), args(std::move(arguments)) {}

    std::u16string English() const;
    bool empty() const { return format.empty(); }
};

// The format with each %n replaced by the n-th argument, in one pass: an
// argument that holds "%2" stays as it is. A %n without its argument stays.
std::u16string Filled(std::u16string_view format, const std::vector<std::u16string>& args);

} // namespace vx
