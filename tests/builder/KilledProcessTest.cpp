// A program killed at any moment of a save, an export or a build: each file
// it writes is afterwards either the old one or the new one, never a mix, and
// what a killed run left behind does not trouble the next run, which removes
// it. The moments are drawn at random with a fixed seed.

#include "project/ProjectFile.h"
#include "tests/builder/BuildTestSupport.h"
#include "tests/support/SmallDisk.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace vxtest;
using Clock = std::chrono::steady_clock;

// Runs the program, killing it after delay (never when zero); true when it
// ran to its end with status 0.
bool RunAndKill(const std::string& program, const std::vector<std::string>& args,
                std::chrono::microseconds delay) {
    const pid_t child = ::fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    if (delay.count() > 0) {
        ::usleep(static_cast<useconds_t>(delay.count()));
        ::kill(child, SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::vector<std::string> TemporaryFiles(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().find(".vxtmp-") != std::string::npos)
            names.push_back(entry.path().filename().string());
    return names;
}

class KilledProcess : public ::testing::Test {
protected:
    // Kills the program at random moments of its run, many times. Before
    // each run the files are put back to their old bytes; after it, each is
    // old or new. Then a run to the end leaves the new files and no
    // temporary file of the killed ones.
    void KillManyTimes(const std::string& program, const std::vector<std::string>& args,
                       const std::vector<fs::path>& files) {
        std::vector<std::vector<std::uint8_t>> oldBytes, newBytes;
        for (const auto& f : files)
            oldBytes.push_back(ReadBytes(f));
        const auto start = Clock::now();
        ASSERT_TRUE(RunAndKill(program, args, {}));
        const auto took =
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
        for (const auto& f : files)
            newBytes.push_back(ReadBytes(f));
        for (std::size_t i = 0; i < files.size(); ++i)
            ASSERT_NE(oldBytes[i], newBytes[i]) << files[i];

        std::mt19937 random(20261218);
        std::uniform_int_distribution<long> moment(1, took.count());
        bool leftSome = false;
        for (int round = 0; round < 12; ++round) {
            for (std::size_t i = 0; i < files.size(); ++i)
                WriteBytes(files[i], oldBytes[i]);
            const std::chrono::microseconds delay(moment(random));
            SCOPED_TRACE("killed after " + std::to_string(delay.count()) + " us");
            RunAndKill(program, args, delay);
            for (std::size_t i = 0; i < files.size(); ++i) {
                const auto now = ReadBytes(files[i]);
                EXPECT_TRUE(now == oldBytes[i] || now == newBytes[i])
                    << files[i] << " is torn: " << now.size() << " bytes";
            }
            leftSome = leftSome || !TemporaryFiles(files.front().parent_path()).empty();
        }
        std::printf("killed runs left temporary files: %s\n", leftSome ? "yes" : "no");
        ASSERT_TRUE(RunAndKill(program, args, {}));
        for (std::size_t i = 0; i < files.size(); ++i)
            EXPECT_EQ(ReadBytes(files[i]), newBytes[i]) << files[i];
        EXPECT_EQ(TemporaryFiles(files.front().parent_path()), std::vector<std::string>{});
    }

    // On a tmpfs where one can be mounted: the runs' syncs then cost nothing.
    TempDir temp;
    SmallDisk disk{temp / "disk", 64u << 20};
    fs::path dir = disk.Mounted() ? disk.path() : temp.path();
};

// A project of some hundred kilobytes, so its save takes a while.
vx::ProjectState LargeProject() {
    vx::ProjectState project = vx::NewProjectState();
    for (auto& message : project.Messages)
        message = std::u16string(5000, u'x');
    return project;
}

TEST_F(KilledProcess, SaveIsOldOrNew) {
    const fs::path vxp = dir / "p.vxp";
    ASSERT_TRUE(vx::SaveProjectFile(LargeProject(), vxp.string()));
    WriteText(dir / "in.txt", "<msg.1>\r\nnew text\r\n</msg.1>");
    KillManyTimes(VX_VXTOOL_BIN, {"import-messages", vxp.string(), (dir / "in.txt").string()},
                  {vxp});
}

TEST_F(KilledProcess, ExportIsOldOrNew) {
    const fs::path vxp = dir / "p.vxp";
    ASSERT_TRUE(vx::SaveProjectFile(LargeProject(), vxp.string()));
    fs::create_directories(dir / "export");
    WriteText(dir / "export" / "m.txt", "the old messages");
    KillManyTimes(VX_VXTOOL_BIN,
                  {"export-messages", "--unicode", vxp.string(), (dir / "export/m.txt").string()},
                  {dir / "export" / "m.txt"});
}

TEST_F(KilledProcess, EverySetupPackageIsOldOrNew) {
    RegisterTestRuntimes();
    auto project = TestProject(temp, vx::dpPocketPC4);
    project.OutputDir = (dir / "out").string();
    fs::create_directories(project.OutputDir);
    WriteBytes(dir / "all.bin", PseudoRandomBytes(400000, 1));
    AddPackage(project, dir / "all.bin", vx::ppAll, true);
    const fs::path vxp = dir / "p.vxp";
    ASSERT_TRUE(vx::SaveProjectFile(project, vxp.string()));
    // The old setup packages: another package in them.
    ASSERT_TRUE(RunAndKill(VX_VELTRIX_BIN, {"--build", vxp.string()}, {}));
    WriteBytes(dir / "all.bin", PseudoRandomBytes(400000, 2));
    KillManyTimes(VX_VELTRIX_BIN, {"--build", vxp.string()},
                  {dir / "out" / "Test App.ARM.exe", dir / "out" / "Test App.X86.exe"});
}

} // namespace
