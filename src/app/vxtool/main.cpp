#include "app/common/CommandLine.h"
#include "app/vxtool/VxTool.h"
#include "project/SystemFuncs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace vx::tool {
namespace {

constexpr char kName[] = "vxtool";

std::vector<Command>& Commands() {
    static std::vector<Command> commands;
    return commands;
}

const Command* FindCommand(const char* name) {
    for (const auto& c : Commands())
        if (!std::strcmp(c.name, name))
            return &c;
    return nullptr;
}

void PrintUsage(std::FILE* out) {
    std::fprintf(out, "Usage: vxtool COMMAND [ARGS]...\n"
                      "  or:  vxtool help COMMAND\n"
                      "Look into Windows CE packages, setup packages and setup texts.\n\n"
                      "Commands:\n");
    auto commands = Commands();
    std::sort(commands.begin(), commands.end(),
              [](const Command& a, const Command& b) { return std::strcmp(a.name, b.name) < 0; });
    for (const auto& c : commands)
        std::fprintf(out, "  vxtool %s\n", c.usage);
    std::fprintf(out, "\n"
                      "  --help      display this help and exit\n"
                      "  --version   output version information and exit\n\n"
                      "'vxtool help COMMAND' or 'vxtool COMMAND --help' tells about one command.\n"
                      "Exit status: 0 done, 1 a file cannot be read or is not valid,\n"
                      "2 a wrong command line.\n");
}

int PrintCommandHelp(const Command& c) {
    std::printf("Usage: vxtool %s\n%s\n", c.usage, c.summary);
    return cli::kExitHelp;
}

int UnknownCommand(const char* name) {
    std::fprintf(stderr, "vxtool: unknown command '%s'; see 'vxtool --help'\n", name);
    return cli::kExitBadOption;
}

// "vxtool help" and "vxtool help COMMAND".
int RunHelp(const std::vector<std::string>& args) {
    if (args.empty()) {
        PrintUsage(stdout);
        return cli::kExitHelp;
    }
    const Command* c = FindCommand(args[0].c_str());
    return c ? PrintCommandHelp(*c) : UnknownCommand(args[0].c_str());
}

} // namespace

bool RegisterCommand(const Command& command) {
    Commands().push_back(command);
    return true;
}

VX_TOOL_COMMAND(helpRegistered, "help", "help [COMMAND]", "Tell how to use vxtool or one command.",
                RunHelp);

} // namespace vx::tool

static int ProgramMain(int argc, char** argv) {
    using namespace vx::tool;
    if (argc < 2) {
        PrintUsage(stderr);
        return vx::cli::kExitBadOption;
    }
    if (!std::strcmp(argv[1], "--help")) {
        PrintUsage(stdout);
        return vx::cli::kExitHelp;
    }
    if (!std::strcmp(argv[1], "--version")) {
        vx::cli::PrintVersion(kName, stdout);
        return vx::cli::kExitHelp;
    }
    if (argv[1][0] == '-')
        return vx::cli::ReportUnknownOption(kName, argv[1], stderr);
    const Command* c = FindCommand(argv[1]);
    if (!c)
        return UnknownCommand(argv[1]);
    if (argc > 2 && !std::strcmp(argv[2], "--help"))
        return PrintCommandHelp(*c);
    return c->run(std::vector<std::string>(argv + 2, argv + argc));
}

int main(int argc, char** argv) {
    return vx::RunProgramMain("vxtool", [&] { return ProgramMain(argc, argv); });
}
