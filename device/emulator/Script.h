#pragma once
// The emulator's script: a comma-separated list of button presses and
// choices. A value may be written in double quotes; then commas and blanks
// are part of it and two double quotes stand for one:
// tick:"Tools, extras",dest:"\My ""Apps""".

#include <cstdint>
#include <string>
#include <vector>

namespace vx::device {

struct ScriptAction {
    enum class Kind {
        Next,
        Back,
        Cancel,
        Accept,
        Decline,
        DefaultLocation,
        CustomLocation,
        Untick,
        Tick,
        Dest,
        Select,
        Expand,
        Link,
        Yes,
        No,
        Auto,
    };
    Kind What = Kind::Next;
    std::u16string Argument; // Untick, Tick, Dest, Select, Expand, Link
    // Cancel on the Installing page: the package (counted from 1 among those
    // installed) and the number of its blocks unpacked; 0 for any.
    std::uint32_t Package = 0;
    std::uint32_t Block = 0;
    std::string Text; // as written
};

// A PATH value (expand, select) split into its folder names: backslashes and
// slashes separate them and empty names are dropped, so the root has none.
std::vector<std::u16string> SplitDevicePath(const std::u16string& path);

// False with a reason on an unknown action, a missing or malformed value.
bool ParseScript(const std::string& text, std::vector<ScriptAction>& actions, std::string& error);

} // namespace vx::device
