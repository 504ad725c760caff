#pragma once
// The headless emulator's script: a comma-separated list of button presses
// and choices.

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
        Yes,
        No,
        Auto,
    };
    Kind What = Kind::Next;
    std::u16string Argument; // Untick, Tick, Dest
    std::string Text;        // as written
};

// False with a reason on an unknown action or a missing argument.
bool ParseScript(const std::string& text, std::vector<ScriptAction>& actions, std::string& error);

} // namespace vx::device
