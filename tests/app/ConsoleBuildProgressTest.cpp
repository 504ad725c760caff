#include "app/veltrix/ConsoleBuildProgress.h"
#include "tests/app/CaptureFile.h"

#include <gtest/gtest.h>

namespace {

using vx::ProgressDetail;
using vxtest::CaptureFile;

TEST(ConsoleBuildProgress, StatusLineJoinsCaptionStepAndPercent) {
    const std::string caption = "Building ARM setup package (1 of 4)...";
    const struct {
        std::string step;
        int percent;
        int width;
        std::string line;
    } cases[] = {
        {"Compressing packages", 42, 200,
         "Building ARM setup package (1 of 4): Compressing packages 42% [#####       ]"},
        {"", -1, 200, caption},
        {"Closing setup package", 130, 200,
         "Building ARM setup package (1 of 4): Closing setup package 100% [############]"},
        {"Compressing packages", 42, 21, "Building ARM setup p"}, // the last column stays free
    };
    for (const auto& c : cases)
        EXPECT_EQ(vx::StatusLine(caption, c.step, c.percent, c.width), c.line);
    // Cut between characters, never inside one.
    EXPECT_EQ(vx::StatusLine("\xC3\xA9t\xC3\xA9", "", -1, 3), "\xC3\xA9t");
}

struct NoMessages : vx::UserMessages {
    vx::MsgAnswer Show(const std::u16string&, vx::MsgIcon, vx::MsgButtons) override {
        return vx::MsgAnswer::Ok;
    }
};

struct Output {
    std::string report, status;
};

// Two setup packages, the first with a compression step at half way.
Output BuildTwoPackages(vx::ProgressStyle style) {
    CaptureFile report, status;
    NoMessages messages;
    vx::ConsoleBuildProgress progress(report.get(), status.get(), messages, style);
    progress.ShowProgress(true);
    progress.SetStatus(u"Building ARM setup package (1 of 2)...");
    progress.BeginStep(vx::TBuildStep::Compressing);
    progress.SetMax(100);
    progress.SetPosition(50);
    progress.AddReportLine(u"Compression rate: 0%");
    progress.EndStep(vx::TBuildStep::Compressing);
    progress.SetStatus(u"Building X86 setup package (2 of 2)...");
    progress.ShowProgress(false);
    return {report.Text(), status.Text()};
}

TEST(ConsoleBuildProgress, PlainLinesWhenNotATerminal) {
    const struct {
        ProgressDetail detail;
        std::string status;
    } cases[] = {
        {ProgressDetail::Quiet, ""},
        {ProgressDetail::Normal,
         "Building ARM setup package (1 of 2)...\nBuilding X86 setup package (2 of 2)...\n"},
        {ProgressDetail::Verbose, "Building ARM setup package (1 of 2)...\n"
                                  "  Compressing packages...\n"
                                  "Building X86 setup package (2 of 2)...\n"},
    };
    for (const auto& c : cases) {
        const Output run = BuildTwoPackages({c.detail, false});
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.report, "Compression rate: 0%\n");
    }
}

TEST(ConsoleBuildProgress, OneRedrawnLineOnATerminal) {
    const Output run = BuildTwoPackages({ProgressDetail::Normal, true});
    EXPECT_EQ(run.status.find('\n'), std::string::npos) << run.status;
    EXPECT_NE(run.status.find("\r\033[KBuilding ARM setup package (1 of 2): Compressing "
                              "packages 50% [######      ]"),
              std::string::npos)
        << run.status;
    EXPECT_NE(run.status.find("\r\033[KBuilding X86 setup package (2 of 2)..."), std::string::npos);
    // The line is erased at the end, so the shell prompt starts clean.
    EXPECT_EQ(run.status.substr(run.status.size() - 4), "\r\033[K");
    EXPECT_EQ(run.report, "Compression rate: 0%\n");
    EXPECT_TRUE(BuildTwoPackages({ProgressDetail::Quiet, true}).status.empty());
}

} // namespace
