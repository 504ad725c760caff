// Preview on the device: one processor's setup package in a folder of its own,
// the author's project and output folder left alone.

#include "builder/PreviewBuild.h"

#include "project/CodePage.h"
#include "tests/builder/BuildTestSupport.h"
#include "tests/builder/CePackages.h"

#include <gtest/gtest.h>

namespace {

using namespace vxtest;

class PreviewBuildTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestRuntimes();
        allCab = MakeLegacyPackage(dir.path(), "all.cab", "All App", 0, PseudoRandomBytes(900, 1));
        armCab =
            MakeLegacyPackage(dir.path(), "arm.cab", "Arm App", 2577, PseudoRandomBytes(700, 2));
        fs::create_directories(dir / "preview");
    }

    TempDir dir;
    fs::path allCab, armCab;
    RecordingProgress progress;
};

TEST_F(PreviewBuildTest, BuildsOnlyTheChosenProcessorAndLeavesTheProjectAlone) {
    auto project = TestProject(dir, vx::dpPocketPC);
    AddPackage(project, allCab, vx::ppAll);
    AddPackage(project, armCab, vx::ppARM);
    const std::string outputDir = project.OutputDir;
    EXPECT_EQ(vx::DefaultPreviewProcessor(project), vx::ppARM);

    const struct {
        vx::TPackageProcessor processor;
        std::size_t packages;
    } cases[] = {{vx::ppARM, 2}, {vx::ppMIPS, 1}};
    for (const auto& c : cases) {
        fs::remove_all(dir / "preview");
        fs::create_directories(dir / "preview");
        std::string setup;
        ASSERT_EQ(vx::BuildPreviewPackage(project, c.processor, (dir / "preview").string(),
                                          progress, setup),
                  vx::BuildResult::Ok);
        const std::string name =
            "Test App." + vx::WideToUtf8(vx::ProcessorName(c.processor)) + ".exe";
        EXPECT_EQ(setup, (dir / "preview" / name).string());
        EXPECT_EQ(FileNames(dir / "preview"), std::vector<std::string>{name});
        EXPECT_EQ(ReadSetupPackage(setup).packages.size(), c.packages);
    }
    EXPECT_TRUE(FileNames(dir / "out").empty());
    EXPECT_EQ(project.OutputDir, outputDir);
    EXPECT_EQ(project.SetupBuilt, 0);
    EXPECT_EQ(project.Packages.size(), 2u);
}

TEST_F(PreviewBuildTest, NothingToPreviewWithoutPackagesForTheDevice) {
    auto project = TestProject(dir, vx::dpPocketPC);
    EXPECT_EQ(vx::DefaultPreviewProcessor(project), vx::ppInvalid);
    AddPackage(project, dir / "unknown.cab", vx::ppInvalid);
    EXPECT_EQ(vx::DefaultPreviewProcessor(project), vx::ppInvalid);
}

TEST_F(PreviewBuildTest, BuildErrorGivesItsCodeAndLeavesNoFile) {
    auto project = TestProject(dir, vx::dpPocketPC);
    AddPackage(project, armCab, vx::ppARM);
    fs::remove(armCab);
    std::string setup = "stale";
    EXPECT_EQ(
        vx::BuildPreviewPackage(project, vx::ppARM, (dir / "preview").string(), progress, setup),
        vx::BuildResult::PackageUnreadable);
    EXPECT_EQ(setup, "");
    EXPECT_TRUE(FileNames(dir / "preview").empty());
    EXPECT_EQ(progress.errors.size(), 1u);
}

TEST(PreviewFolders, EachPreviewGetsFoldersOfItsOwn) {
    TempDir tmp;
    const char* old = std::getenv("TMPDIR");
    const std::string saved = old ? old : "";
    ::setenv("TMPDIR", tmp.path().c_str(), 1);
    vx::PreviewFolders first, second;
    EXPECT_TRUE(vx::MakePreviewFolders(first));
    EXPECT_TRUE(vx::MakePreviewFolders(second));
    old ? ::setenv("TMPDIR", saved.c_str(), 1) : ::unsetenv("TMPDIR");
    EXPECT_NE(first.root, second.root);
    EXPECT_EQ(fs::path(first.root).parent_path(), tmp.path());
    EXPECT_TRUE(fs::is_directory(first.setup) && fs::is_directory(first.device));
    EXPECT_TRUE(fs::is_empty(second.setup) && fs::is_empty(second.device));
}

} // namespace
