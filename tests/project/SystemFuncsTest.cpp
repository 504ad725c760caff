#include "project/SystemFuncs.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vx;
using vxtest::TempDir;
namespace fs = std::filesystem;

namespace {

const unsigned char kTestImage[] = {'M', 'Z', 0x90, 0x00, 0x03, 0x00, 0xFF};

class ScopedRuntimeDir {
public:
    explicit ScopedRuntimeDir(const fs::path& dir) {
        ::setenv("VELTRIX_RUNTIME_DIR", dir.c_str(), 1);
    }
    ~ScopedRuntimeDir() { ::unsetenv("VELTRIX_RUNTIME_DIR"); }
};

std::vector<std::uint8_t> TestImage() {
    return {std::begin(kTestImage), std::end(kTestImage)};
}

TEST(SystemFuncs, SaveResourceToFileWritesTheEmbeddedBytes) {
    RegisterResource("TEST_PPC", "VXRT", kTestImage, sizeof kTestImage);
    TempDir dir;
    ASSERT_TRUE(SaveResourceToFile((dir / "a.exe").string(), "TEST_PPC", "VXRT"));
    EXPECT_EQ(vxtest::ReadBytes(dir / "a.exe"), TestImage());
    // Names and types ignore letter case.
    ASSERT_TRUE(SaveResourceToFile((dir / "b.exe").string(), "test_ppc", "vxrt"));
    EXPECT_EQ(vxtest::ReadBytes(dir / "b.exe"), TestImage());
}

TEST(SystemFuncs, SaveResourceToFileFailures) {
    RegisterResource("TEST_PPC", "VXRT", kTestImage, sizeof kTestImage);
    TempDir dir;
    // An unknown resource creates no file.
    EXPECT_FALSE(SaveResourceToFile((dir / "none.exe").string(), "NOPE_PPC", "VXRT"));
    EXPECT_FALSE(fs::exists(dir / "none.exe"));
    EXPECT_FALSE(SaveResourceToFile((dir / "missing" / "a.exe").string(), "TEST_PPC", "VXRT"));
}

TEST(SystemFuncs, RuntimeDirOverridesOnlyRuntimeImagesWithPlainNames) {
    RegisterResource("TEST_PPC", "VXRT", kTestImage, sizeof kTestImage);
    RegisterResource("TEST_PPC", "OTHER", kTestImage, sizeof kTestImage);
    TempDir dir;
    vxtest::WriteText(dir / "TEST_PPC.vxrt", "override");
    vxtest::WriteText(dir / "ONLYFILE.vxrt", "file only");
    ScopedRuntimeDir env(dir.path());

    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(LoadResource("TEST_PPC", "VXRT", bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "override");
    ASSERT_TRUE(LoadResource("ONLYFILE", "VXRT", bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "file only");
    ASSERT_TRUE(LoadResource("TEST_PPC", "OTHER", bytes));
    EXPECT_EQ(bytes, TestImage());

    // A name that would lead out of the folder never names a file.
    fs::create_directories(dir / "sub");
    vxtest::WriteText(dir / "sub" / "ESCAPE.vxrt", "outside");
    ScopedRuntimeDir subEnv(dir / "sub" / "inner");
    fs::create_directories(dir / "sub" / "inner");
    EXPECT_FALSE(LoadResource("../ESCAPE", "VXRT", bytes));
    // An override that is not a file is refused rather than silently replaced.
    fs::create_directories(dir / "sub" / "inner" / "TEST_PPC.vxrt");
    EXPECT_FALSE(LoadResource("TEST_PPC", "VXRT", bytes));
}

TEST(SystemFuncs, DeleteFileForced) {
    TempDir dir;
    const fs::path file = dir / "ro.txt";
    vxtest::WriteText(file, "x");
    fs::permissions(file, fs::perms::owner_read);
    DeleteFileForced(file.string());
    EXPECT_FALSE(fs::exists(file));
    DeleteFileForced((dir / "missing").string()); // nothing to do, no failure

    // A link goes; the file it names keeps its content and permissions.
    const fs::path target = dir / "target.txt";
    vxtest::WriteText(target, "keep");
    fs::permissions(target, fs::perms::owner_read);
    fs::create_symlink(target, dir / "link");
    DeleteFileForced((dir / "link").string());
    EXPECT_FALSE(fs::is_symlink(dir / "link"));
    ASSERT_TRUE(fs::exists(target));
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::owner_write, fs::perms::none);

    // A folder is not a file.
    fs::create_directories(dir / "folder");
    DeleteFileForced((dir / "folder").string());
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
}

TEST(SystemFuncs, GetFileSizeOf) {
    TempDir dir;
    vxtest::WriteBytes(dir / "f", std::vector<std::uint8_t>(70000, 1));
    vxtest::WriteBytes(dir / "empty", {});
    EXPECT_EQ(GetFileSizeOf((dir / "f").string()), 70000u);
    EXPECT_EQ(GetFileSizeOf((dir / "empty").string()), 0u);
    EXPECT_EQ(GetFileSizeOf((dir / "missing").string()), 0u);
    EXPECT_EQ(GetFileSizeOf(dir.path().string()), 0u);
    // A named pipe with no writer must not hang the program.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    EXPECT_EQ(GetFileSizeOf((dir / "pipe").string()), 0u);
}

TEST(SystemFuncs, HooksAreCalledWhenSetAndOptionalOtherwise) {
    ProcessPaintMessages();
    OpenInShell("https://example.org/");
    std::string opened;
    SetOpenInShellHook([&](const std::string& target) { opened = target; });
    OpenInShell("/tmp/Tutorial.pdf");
    SetOpenInShellHook(nullptr);
    EXPECT_EQ(opened, "/tmp/Tutorial.pdf");
}

TEST(SystemFuncs, RunProgramMainTurnsAllocationFailureIntoAMessage) {
    testing::internal::CaptureStderr();
    const int status = RunProgramMain("prog", []() -> int { throw std::bad_alloc(); });
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "prog: out of memory\n");
    EXPECT_EQ(status, kExitOutOfMemory);
    EXPECT_EQ(RunProgramMain("prog", [] { return 3; }), 3);
}

} // namespace

namespace {

// The number of a process that has ended.
pid_t EndedProcess() {
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

} // namespace

// A replacement removes what replacements of the same file by ended
// processes left, and nothing else: not a running process's file, not
// another file's, not a name that only looks similar, not a folder.
TEST(FileReplacement, RemovesOnlyStaleTemporaryFilesOfItsOwnFile) {
    TempDir dir;
    const std::string dead = std::to_string(EndedProcess());
    const std::string alive = std::to_string(::getppid());
    const std::vector<std::string> stale = {".p.vxp.vxtmp-" + dead + "-abcdef"};
    const std::vector<std::string> kept = {
        ".p.vxp.vxtmp-" + alive + "-abcdef", // its process still runs
        ".q.vxp.vxtmp-" + dead + "-abcdef",  // another file's
        ".p.vxp.vxtmp-" + dead + "-abc",     // not our name
        ".p.vxp.vxtmp-x" + dead + "-abcdef", // not our name
        "p.vxp.vxtmp-" + dead + "-abcdef",   // not our name
    };
    for (const auto& name : stale)
        vxtest::WriteText(dir / name, "left");
    for (const auto& name : kept)
        vxtest::WriteText(dir / name, "kept");
    fs::create_directory(dir / (".p.vxp.vxtmp-" + dead + "-folder"));
    ASSERT_TRUE(ReplaceFileContents((dir / "p.vxp").string(), "new"));
    for (const auto& name : stale)
        EXPECT_FALSE(fs::exists(dir / name)) << name;
    for (const auto& name : kept)
        EXPECT_TRUE(fs::exists(dir / name)) << name;
    EXPECT_TRUE(fs::exists(dir / (".p.vxp.vxtmp-" + dead + "-folder")));
    EXPECT_EQ(vxtest::ReadBytes(dir / "p.vxp"), (std::vector<std::uint8_t>{'n', 'e', 'w'}));
}
