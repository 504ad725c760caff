// vxtool inspect and verify on setup packages the build wrote, whole and
// damaged.

#include "builder/BuildSetup.h"
#include "tests/builder/BuildTestSupport.h"
#include "tests/builder/CePackages.h"
#include "tests/builder/ProgramRun.h"

#include <gtest/gtest.h>

namespace {

using namespace vxtest;

const std::string kVxtool = VX_VXTOOL_BIN;

class SetupPackageCommands : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestRuntimes();
        auto project = TestProject(dir, vx::dpPocketPC4);
        project.SoftwareName = u"Quote \"App\"";
        AddPackage(project,
                   MakeLegacyPackage(dir.path(), "a.cab", "A", 0, PseudoRandomBytes(70000, 4)),
                   vx::ppAll, false, u"Data \u00e9");
        AddPackage(project, MakeLegacyPackage(dir.path(), "b.cab", "B", 2577, {1, 2, 3}), vx::ppARM,
                   false, u"Arm part");
        RecordingProgress progress;
        ASSERT_EQ(vx::BuildSetup(project, progress, false), vx::BuildResult::Ok);
        exe = dir / "out" / "Quote \"App\".ARM.exe";
        records = ReadSetupPackage(exe).data.Packages;
    }
    TempDir dir;
    fs::path exe;
    std::vector<vx::format::PackageRecord> records;
};

TEST_F(SetupPackageCommands, ShowsEverything) {
    const ProgramRun plain = RunProgram(kVxtool, {"inspect", exe.string()});
    EXPECT_EQ(plain.status, 0) << plain.err;
    EXPECT_NE(plain.out.find("Software name: Quote \"App\""), std::string::npos);
    EXPECT_NE(plain.out.find("\"Data \xc3\xa9\" size " + std::to_string(records[0].FileSize) +
                             ", blocks 2"),
              std::string::npos)
        << plain.out;
    EXPECT_NE(plain.out.find("Messages: 30"), std::string::npos);
    // The test build's runtime images are placeholders, not PE images.
    EXPECT_NE(plain.out.find("Runtime image: not recognised"), std::string::npos);

    const ProgramRun json = RunProgram(kVxtool, {"inspect", "--json", exe.string()});
    EXPECT_EQ(json.status, 0);
    EXPECT_NE(json.out.find("\"runtimeImage\": null,"), std::string::npos);
    EXPECT_NE(json.out.find("\"softwareName\": \"Quote \\\"App\\\"\""), std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find("\"componentName\": \"Arm part\", \"fileSize\": " +
                            std::to_string(records[1].FileSize) + ", \"blockCount\": 1"),
              std::string::npos);
}

TEST_F(SetupPackageCommands, VerifyPassesAWholePackageAndNamesTheFirstFault) {
    const ProgramRun ok = RunProgram(kVxtool, {"verify", exe.string()});
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_NE(ok.out.find("OK: 2 packages, 3 blocks"), std::string::npos) << ok.out;

    const auto whole = ReadBytes(exe);
    struct Damage {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> apply;
        const char* expected;
    };
    const std::vector<Damage> damages = {
        {"a byte inside the first block's zlib data",
         [&](auto& b) { b[records[0].DataOffset + 4 + 9 + 100] ^= 0x55; },
         "package 1 (\"Data \xc3\xa9\"): a compressed stream is damaged"},
        {"the second package's block count",
         [&](auto& b) { b[records[1].DataOffset] = 2; }, // 1 was written
         "package 2 (\"Arm part\"): "},
        {"the trailer's magic", [](auto& b) { b[b.size() - 1] = 'X'; }, "not a setup package"},
        {"the file cut in the middle", [](auto& b) { b.resize(b.size() / 2); },
         "not a setup package"},
    };
    for (const auto& d : damages) {
        SCOPED_TRACE(d.what);
        auto bytes = whole;
        d.apply(bytes);
        const fs::path broken = dir / "broken.exe";
        WriteBytes(broken, bytes);
        const ProgramRun run = RunProgram(kVxtool, {"verify", broken.string()});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(d.expected), std::string::npos) << run.err;
    }
}

TEST(SetupPackageCommandsUsage, WrongArgumentsAreUsageErrors) {
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"inspect"}, {"verify"}, {"verify", "a", "b"}, {"inspect", "--json"}})
        EXPECT_EQ(RunProgram(VX_VXTOOL_BIN, args).status, 2);
    EXPECT_EQ(RunProgram(VX_VXTOOL_BIN, {"verify", "/nonexistent/setup.exe"}).status, 1);
}

} // namespace
