#include "app/common/CommandLine.h"
#include "app/veltrix/VeltrixOptions.h"
#include "tests/app/CaptureFile.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using vxtest::CaptureFile;

struct Outcome {
    std::optional<int> exit;
    std::vector<std::string> rest; // the words left after the program name
    bool quiet = false, verbose = false;
    std::string out, err;
};

Outcome Take(std::vector<std::string> words) {
    words.insert(words.begin(), "veltrix");
    std::vector<char*> argv;
    for (auto& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(words.size());
    Outcome o;
    CaptureFile out, err;
    const vx::cli::Program program{"veltrix", "Usage: veltrix [OPTION]...\n"};
    o.exit = vx::cli::TakeFlags(program,
                                {{"--quiet", "-q", &o.quiet},
                                 {"--verbose", "-v", &o.verbose},
                                 {"--build", nullptr, nullptr}},
                                argc, argv.data(), out.get(), err.get());
    o.rest.assign(argv.begin() + 1, argv.begin() + argc);
    o.out = out.Text();
    o.err = err.Text();
    return o;
}

using Words = std::vector<std::string>;

TEST(CommandLine, FlagsLeaveTheProgramsOwnWordsInOrder) {
    const struct {
        Words words;
        Words rest;
        bool quiet, verbose;
    } cases[] = {
        {{"--quiet", "/build", "p.vxp"}, {"/build", "p.vxp"}, true, false},
        {{"/build", "p.vxp", "-v"}, {"/build", "p.vxp"}, false, true},
        {{"-q", "--build", "p.vxp"}, {"--build", "p.vxp"}, true, false},
        {{"--", "-q.vxp"}, {"-q.vxp"}, false, false}, // after "--" a word is a word
        {{"-"}, {"-"}, false, false},                 // "-" is standard input, not an option
        {{}, {}, false, false},
    };
    for (const auto& c : cases) {
        const Outcome o = Take(c.words);
        EXPECT_FALSE(o.exit.has_value());
        EXPECT_EQ(o.rest, c.rest);
        EXPECT_EQ(o.quiet, c.quiet);
        EXPECT_EQ(o.verbose, c.verbose);
        EXPECT_EQ(o.out + o.err, "");
    }
}

TEST(CommandLine, HelpAndVersionGoToStandardOutputAndSucceed) {
    const Outcome help = Take({"p.vxp", "--help"});
    EXPECT_EQ(help.exit, 0);
    EXPECT_EQ(help.out, "Usage: veltrix [OPTION]...\n");
    EXPECT_EQ(help.err, "");
    const Outcome version = Take({"--version"});
    EXPECT_EQ(version.exit, 0);
    EXPECT_EQ(version.out.rfind("veltrix (Veltrix) " VX_VERSION "\n", 0), 0u) << version.out;
}

TEST(CommandLine, UnknownOptionIsOneLineNamingItAndHelp) {
    for (const char* option : {"--bogus", "-x", "--quiet=1"}) {
        const Outcome o = Take({"/build", option, "p.vxp"});
        EXPECT_EQ(o.exit, 2);
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(o.err,
                  std::string("veltrix: unknown option '") + option + "'; see 'veltrix --help'\n");
    }
}

TEST(CommandLine, VeltrixHelpStartsWithUsage) {
    std::string help = "--help";
    char name[] = "veltrix";
    char* argv[] = {name, help.data(), nullptr};
    int argc = 2;
    vx::ProgressDetail detail{};
    testing::internal::CaptureStdout();
    EXPECT_EQ(vx::TakeVeltrixOptions(argc, argv, detail), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("Usage: veltrix [OPTION]... [PROJECT.vxp]\n", 0), 0u) << out;
}

} // namespace
