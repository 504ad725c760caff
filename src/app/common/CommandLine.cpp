#include "app/common/CommandLine.h"

#include <cstring>

namespace vx::cli {
namespace {

bool Is(const char* arg, const char* name) {
    return name && std::strcmp(arg, name) == 0;
}

const Flag* FindFlag(std::initializer_list<Flag> flags, const char* arg) {
    for (const Flag& f : flags)
        if (Is(arg, f.longName) || Is(arg, f.shortName))
            return &f;
    return nullptr;
}

// "-" alone names standard input or output, not an option.
bool LooksLikeOption(const char* arg) {
    return arg[0] == '-' && arg[1] != '\0';
}

} // namespace

void PrintVersion(const char* name, std::FILE* out) {
    std::fprintf(out,
                 "%s (Veltrix) %s\n"
                 "Copyright (C) 2026 Orlin.\n"
                 "Authoring tool for Windows CE setup packages.\n",
                 name, VX_VERSION);
}

int ReportUnknownOption(const char* name, const std::string& option, std::FILE* err) {
    std::fprintf(err, "%s: unknown option '%s'; see '%s --help'\n", name, option.c_str(), name);
    return kExitBadOption;
}

std::optional<int> HandleHelpOrVersion(const Program& program, int argc, char** argv,
                                       std::FILE* out) {
    for (int i = 1; i < argc && !Is(argv[i], "--"); ++i) {
        if (Is(argv[i], "--help")) {
            std::fputs(program.help, out);
            return kExitHelp;
        }
        if (Is(argv[i], "--version")) {
            PrintVersion(program.name, out);
            return kExitHelp;
        }
    }
    return std::nullopt;
}

std::optional<int> TakeFlags(const Program& program, std::initializer_list<Flag> flags, int& argc,
                             char** argv, std::FILE* out, std::FILE* err) {
    int kept = 1;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        char* arg = argv[i];
        if (!optionsEnded && Is(arg, "--")) {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && LooksLikeOption(arg)) {
            char* single[] = {argv[0], arg};
            if (auto done = HandleHelpOrVersion(program, 2, single, out))
                return done;
            const Flag* flag = FindFlag(flags, arg);
            if (!flag)
                return ReportUnknownOption(program.name, arg, err);
            if (flag->target) {
                *flag->target = true;
                continue;
            }
        }
        argv[kept++] = arg;
    }
    argc = kept;
    argv[argc] = nullptr;
    return std::nullopt;
}

} // namespace vx::cli
