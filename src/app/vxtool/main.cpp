#include "app/vxtool/VxTool.h"
#include "project/SystemFuncs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace vx::tool {
namespace {

std::vector<Command>& Commands() {
    static std::vector<Command> commands;
    return commands;
}

void PrintUsage(std::FILE* out) {
    std::fprintf(out, "usage: vxtool COMMAND [ARGS]\n\ncommands:\n");
    auto commands = Commands();
    std::sort(commands.begin(), commands.end(),
              [](const Command& a, const Command& b) { return std::strcmp(a.name, b.name) < 0; });
    for (const auto& c : commands)
        std::fprintf(out, "  vxtool %s\n", c.usage);
}

} // namespace

bool RegisterCommand(const Command& command) {
    Commands().push_back(command);
    return true;
}

} // namespace vx::tool

static int ProgramMain(int argc, char** argv) {
    using namespace vx::tool;
    if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
        PrintUsage(argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    for (const auto& c : Commands())
        if (!std::strcmp(c.name, argv[1]))
            return c.run(std::vector<std::string>(argv + 2, argv + argc));
    std::fprintf(stderr, "vxtool: unknown command \"%s\"\n\n", argv[1]);
    PrintUsage(stderr);
    return 2;
}

int main(int argc, char** argv) {
    return vx::RunProgramMain("vxtool", [&] { return ProgramMain(argc, argv); });
}
