// Inputs that are not regular files (a named pipe, a folder) and inputs far
// too large: every program refuses them at once with its reason, instead of
// waiting on the pipe for ever or reading without end.

#include "project/ProjectFile.h"
#include "project/VeltrixData.h"
#include "tests/builder/ProgramRun.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using namespace vxtest;

// The programs run under "timeout": a hang shows as status 124.
ProgramRun RunBounded(const std::string& program, std::vector<std::string> args) {
    args.insert(args.begin(), {"20", program});
    return RunProgram("timeout", args);
}

class NonRegularInput : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::mkfifo(fifo().c_str(), 0600), 0);
        fs::create_directories(dir / "folder");
        auto project = vx::NewProjectState();
        ASSERT_TRUE(vx::SaveProjectFile(project, (dir / "p.vxp").string()));
    }
    std::string fifo() const { return (dir / "pipe").string(); }

    TempDir dir;
};

TEST_F(NonRegularInput, EveryReaderRefusesAPipeOrAFolder) {
    const std::string project = (dir / "p.vxp").string();
    for (const std::string& input : {fifo(), (dir / "folder").string()}) {
        const struct {
            const char* program;
            std::vector<std::string> args;
            const char* says;
        } cases[] = {
            {VX_VXTOOL_BIN, {"identify", input}, "not a regular file"},
            {VX_VXTOOL_BIN, {"setupinfo", input}, "not a regular file"},
            {VX_VXTOOL_BIN, {"inspect", input}, "not a regular file"},
            {VX_VXTOOL_BIN, {"verify", input}, "not a regular file"},
            {VX_VXTOOL_BIN, {"rtf2html", input}, "not a regular file"},
            {VX_VXTOOL_BIN, {"import-messages", project, input}, "could not open"},
            {VX_DEVICE_BIN,
             {"run", input, "--device", (dir / "dev").string()},
             "not a regular file"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.args[0] + " " + input);
            const ProgramRun run = RunBounded(c.program, c.args);
            EXPECT_NE(run.status, 124) << "hangs";
            EXPECT_NE(run.status, 0);
            EXPECT_NE((run.out + run.err).find(c.says), std::string::npos) << run.out << run.err;
        }
    }
}

TEST_F(NonRegularInput, RichTextFarTooLargeIsRefusedWithItsReason) {
    const fs::path huge = dir / "huge.rtf";
    WriteText(huge, "{\\rtf1 ");
    fs::resize_file(huge, 17u << 20); // sparse: no disk taken
    const ProgramRun run = RunBounded(VX_VXTOOL_BIN, {"rtf2html", huge.string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("larger than 16777216 bytes"), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty());
}

} // namespace
