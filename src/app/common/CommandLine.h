#pragma once
// The command-line conventions every program shares: --help and --version in
// the usual GNU form (to stdout, exit 0), a one-line error for an unknown
// option (exit 2), and flags taken out of argv so that the program's own
// parsing sees only what is left.

#include <cstdio>
#include <initializer_list>
#include <optional>
#include <string>

namespace vx::cli {

inline constexpr int kExitHelp = 0;
inline constexpr int kExitBadOption = 2;

struct Program {
    const char* name; // "veltrix"
    const char* help; // the whole --help text, starting with its "Usage:" lines
};

// A flag the program accepts anywhere on its command line. A null target
// leaves the word in argv for the program's own parsing (e.g. "--build").
struct Flag {
    const char* longName;  // "--quiet"
    const char* shortName; // "-q", or nullptr
    bool* target;
};

// "NAME (Veltrix) VERSION" and the copyright lines.
void PrintVersion(const char* name, std::FILE* out);

// "NAME: unknown option 'OPTION'; see 'NAME --help'" on err; returns 2.
int ReportUnknownOption(const char* name, const std::string& option, std::FILE* err);

// When an argument is "--help" or "--version" (the first of them counts):
// prints that and returns 0.
std::optional<int> HandleHelpOrVersion(const Program& program, int argc, char** argv,
                                       std::FILE* out = stdout);

// Walks the whole command line: --help and --version anywhere print and give
// 0; each flag sets its target and leaves argv; a word starting with "-" that
// is none of these is reported and gives 2. After "--" every word is kept as
// it is (a project named "-x.vxp"). Otherwise returns nothing, with argc and
// argv holding the program name and the remaining words in their order.
std::optional<int> TakeFlags(const Program& program, std::initializer_list<Flag> flags, int& argc,
                             char** argv, std::FILE* out = stdout, std::FILE* err = stderr);

} // namespace vx::cli
