#pragma once
// vxtool: the command-line companion for authors and scripts. Each command
// group lives in its own file and registers itself here.

#include <string>
#include <vector>

namespace vx::tool {

struct Command {
    const char* name;
    const char* usage;                                // one line, e.g. "identify [--json] CAB..."
    const char* summary;                              // what it does, for "vxtool help COMMAND"
    int (*run)(const std::vector<std::string>& args); // args after the command name
};

// Called from a static initialiser in each command file.
bool RegisterCommand(const Command& command);

} // namespace vx::tool

#define VX_TOOL_COMMAND(var, ...)                                                                  \
    static const bool var = ::vx::tool::RegisterCommand(::vx::tool::Command{__VA_ARGS__})
