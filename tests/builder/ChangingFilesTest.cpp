// Files that change while a build runs: a package file that grows, shrinks or
// disappears, the output folder removed. The build stops and says why on the
// detail line; the setup packages it finished before stay whole.

#include "builder/BuildSetup.h"
#include "project/CodePage.h"
#include "tests/builder/BuildTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace vxtest;

// Does something to the files once, when the build begins a step of its
// nth setup package.
class MeddlingProgress : public RecordingProgress {
public:
    MeddlingProgress(int setupPackage, std::function<void()> act)
        : setupPackage_(setupPackage), act_(std::move(act)) {}
    void BeginStep(vx::TBuildStep step) override {
        RecordingProgress::BeginStep(step);
        if (step == vx::TBuildStep::UpdatingPackages)
            ++ordinal_;
        if (ordinal_ == setupPackage_ && step == vx::TBuildStep::Compressing && act_)
            std::exchange(act_, nullptr)();
    }

private:
    int setupPackage_, ordinal_ = 0;
    std::function<void()> act_;
};

class ChangingFiles : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestRuntimes();
        project = TestProject(dir, vx::dpHorizontal);
        package = dir / "all.bin";
        WriteBytes(package, PseudoRandomBytes(200000, 5));
        AddPackage(project, package, vx::ppAll, true);
    }

    TempDir dir;
    fs::path package;
    vx::ProjectState project;
};

TEST_F(ChangingFiles, BuildStopsWithTheCauseAndKeepsEarlierSetupPackages) {
    const struct {
        const char* what;
        std::function<void(const fs::path&)> act;
        const char16_t* says;
    } cases[] = {
        {"grows", [](const fs::path& p) { fs::resize_file(p, 300000); },
         u"grew from 200000 to 300000 bytes during the build"},
        {"shrinks", [](const fs::path& p) { fs::resize_file(p, 1000); },
         u"shrank from 200000 to 1000 bytes during the build"},
        {"disappears", [](const fs::path& p) { fs::remove(p); }, u"was removed during the build"},
        {"output folder removed",
         [](const fs::path& p) { fs::remove_all(p.parent_path() / "out"); },
         u"was removed during the build"},
    };
    for (const auto& c : cases) {
        for (const int setupPackage : {1, 2}) {
            SCOPED_TRACE(std::string(c.what) + " in setup package " + std::to_string(setupPackage));
            fs::remove_all(dir / "out");
            fs::create_directories(dir / "out");
            WriteBytes(package, PseudoRandomBytes(200000, 5));
            MeddlingProgress progress(setupPackage, [&] { c.act(package); });
            EXPECT_NE(vx::BuildSetup(project, progress, false), vx::BuildResult::Ok);
            ASSERT_EQ(progress.errorDetails.size(), 1u);
            EXPECT_NE(progress.errorDetails[0].find(c.says), std::u16string::npos)
                << vx::WideToUtf8(progress.errorDetails[0]);
            if (std::string(c.what) == "output folder removed")
                continue;
            // The ARM setup package, finished before, is whole; nothing else
            // is left.
            const std::vector<std::string> left =
                setupPackage == 1 ? std::vector<std::string>{}
                                  : std::vector<std::string>{"Test App.ARM.exe"};
            EXPECT_EQ(FileNames(dir / "out"), left);
            if (setupPackage == 2) {
                const ReadBack arm = ReadSetupPackage(dir / "out" / "Test App.ARM.exe");
                EXPECT_EQ(arm.error, vx::format::FormatError::None);
                ASSERT_EQ(arm.packages.size(), 1u);
                EXPECT_EQ(arm.packages[0], PseudoRandomBytes(200000, 5));
            }
        }
    }
}

} // namespace
