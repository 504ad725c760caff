// The program veltrix run as a user would: "veltrix /build PROJECT.vxp".

#include "project/ProjectFile.h"
#include "tests/builder/BuildTestSupport.h"
#include "tests/builder/CePackages.h"
#include "tests/builder/ProgramRun.h"

#include <gtest/gtest.h>

namespace {

using namespace vxtest;

const std::string kVeltrix = VX_VELTRIX_BIN;

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A copy of the example project, so that its output stays out of the tree.
fs::path CopyExample(const TempDir& dir) {
    fs::copy(VX_EXAMPLES_DIR "/hello", dir / "hello", fs::copy_options::recursive);
    return dir / "hello" / "Hello.vxp";
}

TEST(UnattendedBuild, BuildsTheExampleWithEverySpellingOfTheSwitch) {
    for (const char* flag : {"/build", "/BUILD", "--build"}) {
        SCOPED_TRACE(flag);
        TempDir dir;
        const fs::path vxp = CopyExample(dir);
        const ProgramRun run = RunProgram(kVeltrix, {flag, vxp.string()});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out.rfind("HELLO VELTRIX SETUP PACKAGES INFORMATION\n", 0), 0u) << run.out;
        EXPECT_TRUE(Contains(run.out, "\nThe packages were built successfully.\n"));
        EXPECT_TRUE(Contains(run.err, "Building X86 setup package (4 of 4)..."));
        EXPECT_EQ(FileNames(dir / "hello" / "output"),
                  (std::vector<std::string>{".gitignore", "Hello Veltrix.ARM.exe",
                                            "Hello Veltrix.MIPS.exe", "Hello Veltrix.SH3.exe",
                                            "Hello Veltrix.X86.exe"}));
        const auto back = ReadSetupPackage(dir / "hello" / "output" / "Hello Veltrix.ARM.exe");
        EXPECT_EQ(back.error, vx::format::FormatError::None);
        ASSERT_EQ(back.packages.size(), 2u);
        EXPECT_EQ(back.packages[1], ReadBytes(dir / "hello" / "packages" / "HelloARM.cab"));
    }
}

class UnattendedFailure : public ::testing::Test {
protected:
    fs::path SaveProject(vx::ProjectState& project) {
        const fs::path vxp = dir / "p.vxp";
        EXPECT_TRUE(vx::SaveProjectFile(project, vxp.string()));
        return vxp;
    }
    TempDir dir;
};

TEST_F(UnattendedFailure, NothingToBuildWarnsAndWritesNothing) {
    const std::string warning = "Veltrix cannot build your setup packages. Open it and try to "
                                "build to know the problem of your project.";
    auto noPackages = TestProject(dir, vx::dpPocketPC);
    auto noOutput = TestProject(dir, vx::dpPocketPC);
    AddPackage(noOutput, MakeLegacyPackage(dir.path(), "a.cab", "A", 0, {1}), vx::ppAll);
    noOutput.OutputDir.clear();
    for (auto* project : {&noPackages, &noOutput}) {
        const ProgramRun run = RunProgram(kVeltrix, {"/build", SaveProject(*project).string()});
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(Contains(run.err, warning)) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(FileNames(dir / "out").empty());
    }
}

TEST_F(UnattendedFailure, ProjectThatCannotBeOpenedIsReported) {
    WriteText(dir / "text.vxp", "this is not a project");
    const struct {
        fs::path file;
        const char* message;
    } cases[] = {
        {dir / "text.vxp",
         "You have selected an invalid Veltrix project. Veltrix cannot open this file."},
        {dir / "missing.vxp", "Veltrix could not open your project. This file must be in use "
                              "for another application."},
    };
    for (const auto& c : cases) {
        const ProgramRun run = RunProgram(kVeltrix, {"/build", c.file.string()});
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(Contains(run.err, c.message)) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

TEST_F(UnattendedFailure, BuildErrorGivesNonZeroStatus) {
    auto project = TestProject(dir, vx::dpPocketPC4);
    const auto cab = MakeLegacyPackage(dir.path(), "gone.cab", "Gone", 2577, {1});
    AddPackage(project, cab, vx::ppARM);
    const fs::path vxp = SaveProject(project);
    fs::remove(cab);
    const ProgramRun run = RunProgram(kVeltrix, {"/build", vxp.string()});
    EXPECT_EQ(run.status, 3);
    EXPECT_TRUE(Contains(run.err, "Veltrix: Veltrix could not open your packages to compress "
                                  "them, please reboot your computer and try to build your "
                                  "project again.\n\n\"" +
                                      cab.string() + "\": the package file cannot be read"))
        << run.err;
    EXPECT_TRUE(Contains(run.out, "An error occorred during the last build"));
    EXPECT_TRUE(FileNames(dir / "out").empty());
}

TEST(UnattendedBuild, NeedsNoDisplay) {
    // Without a display any window would stop the program at once; the
    // unattended build makes none, so it reports its own result.
    const ProgramRun run = RunProgram(kVeltrix, {"/build", "/nonexistent/project.vxp"},
                                      "-u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb");
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(Contains(run.err, "Veltrix could not open your project.")) << run.err;
}

} // namespace
