#include "app/veltrix/VeltrixOptions.h"

#include "app/common/CommandLine.h"

namespace vx {
namespace {

constexpr char kHelp[] =
    "Usage: veltrix [OPTION]... [PROJECT.vxp]\n"
    "  or:  veltrix [OPTION]... /build PROJECT.vxp\n"
    "Author setup packages that install Windows CE software on a handheld device.\n"
    "\n"
    "With no PROJECT the window starts a new project; with PROJECT it opens it.\n"
    "/build PROJECT.vxp (also /BUILD or --build) builds the project's setup\n"
    "packages without a window: the progress and the messages on standard error,\n"
    "the build report on standard output.\n"
    "\n"
    "  -q, --quiet     show no progress while building (messages and report still)\n"
    "  -v, --verbose   show every build step on a line of its own\n"
    "      --help      display this help and exit\n"
    "      --version   output version information and exit\n"
    "\n"
    "Exit status of a build:\n"
    "  0  every setup package was written\n"
    "  1  the project cannot be opened or is not a project\n"
    "  2  the project has no packages or no output folder, or a wrong option\n"
    "  3  the build stopped at an error\n"
    "\n"
    "The tutorial is Tutorial.pdf in the documentation folder (share/doc/veltrix).\n";

} // namespace

std::optional<int> TakeVeltrixOptions(int& argc, char** argv, ProgressDetail& detail) {
    bool quiet = false;
    bool verbose = false;
    const cli::Program program{"veltrix", kHelp};
    if (auto done = cli::TakeFlags(program,
                                   {{"--quiet", "-q", &quiet},
                                    {"--verbose", "-v", &verbose},
                                    {"--build", nullptr, nullptr}},
                                   argc, argv))
        return done;
    detail = quiet     ? ProgressDetail::Quiet
             : verbose ? ProgressDetail::Verbose
                       : ProgressDetail::Normal;
    return std::nullopt;
}

} // namespace vx
