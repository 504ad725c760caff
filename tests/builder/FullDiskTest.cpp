// Every writer with the disk full at some byte of its work: the file it
// replaces keeps its bytes, nothing partial or temporary is left beside it,
// and the author is told (the console programs: a failing exit status and a
// line on stderr). The disk is a small tmpfs of the test's own, filled so
// that a chosen number of bytes is left.

#include "builder/PreviewBuild.h"
#include "project/CodePage.h"
#include "project/ProjectFile.h"
#include "tests/builder/BuildTestSupport.h"
#include "tests/builder/ProgramRun.h"
#include "tests/support/SmallDisk.h"
#include "texts/MessagesFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

namespace {

using namespace vxtest;
using Snapshot = std::map<std::string, std::vector<std::uint8_t>>;

constexpr std::uint64_t kPage = 4096;

// Every file below root but the disk's filler, with its bytes.
Snapshot TakeSnapshot(const fs::path& root) {
    Snapshot files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const std::string name = fs::relative(it->path(), root).string();
        if (name == ".filler")
            continue;
        files[name] = it->is_regular_file() ? ReadBytes(it->path()) : std::vector<std::uint8_t>{};
    }
    return files;
}

std::string Names(const Snapshot& files) {
    std::string names;
    for (const auto& [name, bytes] : files)
        names += name + " (" + std::to_string(bytes.size()) + ")\n";
    return names;
}

// Room to leave for a write of about size bytes: none, one page, a quarter,
// half, three quarters and all of it but a page, in pages, smallest first.
std::vector<std::uint64_t> FreeRoomSweep(std::uint64_t size) {
    std::vector<std::uint64_t> room = {0, kPage};
    for (std::uint64_t at : {size / 4, size / 2, size * 3 / 4, size > kPage ? size - kPage : 0})
        room.push_back(at / kPage * kPage);
    std::sort(room.begin(), room.end());
    room.erase(std::unique(room.begin(), room.end()), room.end());
    return room;
}

class FullDisk : public ::testing::Test {
protected:
    void SetUp() override {
        if (!disk.Mounted())
            GTEST_SKIP() << disk.Why();
        RegisterTestRuntimes();
    }

    // Runs write with each amount of free room. Where it fails (it must, with
    // less room than it needs), the disk holds what it held before and the
    // failure was told (told() is true); with room to spare it succeeds.
    void Sweep(const std::vector<std::uint64_t>& rooms, const std::function<bool()>& write,
               const std::function<bool()>& told) {
        const Snapshot before = TakeSnapshot(disk.path());
        for (std::uint64_t room : rooms) {
            SCOPED_TRACE("free bytes: " + std::to_string(room));
            ASSERT_TRUE(disk.LeaveFree(room));
            if (write()) {
                // Anything not yet written fits in so little only when it is
                // not much larger.
                EXPECT_GT(room, 0u) << "wrote on a full disk";
                disk.Unfill();
                return;
            }
            EXPECT_TRUE(told()) << "the failure was not told";
            const Snapshot after = TakeSnapshot(disk.path());
            EXPECT_EQ(Names(after), Names(before));
            EXPECT_TRUE(after == before) << "a file changed";
        }
        disk.Unfill();
        EXPECT_TRUE(write()) << "fails with room to spare";
    }

    // A project whose file takes some 40 KiB: long setup texts.
    vx::ProjectState BigProject(char16_t letter) {
        vx::ProjectState project = vx::NewProjectState();
        for (auto& message : project.Messages)
            message = std::u16string(600, letter);
        return project;
    }

    TempDir dir;
    SmallDisk disk{dir / "disk"};
};

TEST_F(FullDisk, SaveAndSaveAsKeepTheOldFileOrLeaveNone) {
    const vx::ProjectState old = BigProject(u'a');
    const vx::ProjectState changed = BigProject(u'b');
    ASSERT_TRUE(vx::SaveProjectFile(old, (disk / "old.vxp").string()));
    const std::uint64_t size = fs::file_size(disk / "old.vxp");
    // Save over the file itself, and Save As under a new name.
    for (const char* name : {"old.vxp", "new.vxp"}) {
        SCOPED_TRACE(name);
        const std::string target = (disk / name).string();
        Sweep(
            FreeRoomSweep(size), [&] { return vx::SaveProjectFile(changed, target); },
            [] { return true; });
        vx::ProjectState back = vx::NewProjectState();
        ASSERT_EQ(vx::LoadProjectFile(back, target), vx::LoadResult::Ok);
        EXPECT_EQ(back.Messages, changed.Messages);
    }
}

TEST_F(FullDisk, MessagesExportKeepsTheOldFile) {
    const vx::ProjectState project = BigProject(u'c');
    for (const bool unicode : {false, true}) {
        SCOPED_TRACE(unicode ? "unicode" : "ansi");
        const std::string target = (disk / "messages.txt").string();
        WriteText(target, "the old messages");
        const auto exportTo = [&] {
            return unicode ? vx::ExportMessagesUnicode(target, project)
                           : vx::ExportMessagesAnsi(target, project);
        };
        Sweep(FreeRoomSweep(unicode ? 40000 : 20000), exportTo, [] { return true; });
    }
}

// A project of five setup packages (the "All" package on the horizontal
// screen), each some 64 KiB, writing into the small disk.
class FullDiskBuild : public FullDisk {
protected:
    vx::ProjectState Project(std::uint32_t seed) {
        auto project = TestProject(dir, vx::dpHorizontal);
        project.OutputDir = (disk / "out").string();
        WriteBytes(dir / "all.bin", PseudoRandomBytes(64000, seed));
        AddPackage(project, dir / "all.bin", vx::ppAll, true);
        return project;
    }
};

// The build stops at the first write that fails: the setup packages finished
// before it are the new ones, every other one is still the old one.
TEST_F(FullDiskBuild, EverySetupPackageIsOldOrNewAndNothingElseIsLeft) {
    auto oldProject = Project(1);
    RecordingProgress progress;
    ASSERT_EQ(vx::BuildSetup(oldProject, progress, false), vx::BuildResult::Ok);
    const Snapshot oldFiles = TakeSnapshot(disk / "out");
    ASSERT_EQ(oldFiles.size(), 5u);
    // The new setup packages, built where there is room.
    auto newProject = Project(2);
    newProject.OutputDir = (dir / "reference").string();
    ASSERT_EQ(vx::BuildSetup(newProject, progress, false), vx::BuildResult::Ok);
    const Snapshot newFiles = TakeSnapshot(dir / "reference");
    newProject.OutputDir = (disk / "out").string();

    const std::uint64_t one = oldFiles.begin()->second.size();
    std::vector<std::uint64_t> rooms = {0, kPage};
    for (std::uint64_t at = one / 2; at < 5 * one; at += one / 2)
        rooms.push_back(at / kPage * kPage);
    int failures = 0;
    for (std::uint64_t room : rooms) {
        SCOPED_TRACE("free bytes: " + std::to_string(room));
        ASSERT_TRUE(disk.LeaveFree(room));
        RecordingProgress build;
        const vx::BuildResult result = vx::BuildSetup(newProject, build, false);
        disk.Unfill();
        if (result == vx::BuildResult::Ok)
            break;
        ++failures;
        ASSERT_EQ(build.errors.size(), 1u);
        EXPECT_NE(build.errorDetails[0].find(u"No space left on device"), std::u16string::npos)
            << vx::WideToUtf8(build.errorDetails[0]);
        const Snapshot now = TakeSnapshot(disk / "out");
        EXPECT_EQ(Names(now), Names(oldFiles));
        for (const auto& [name, bytes] : now)
            EXPECT_TRUE(bytes == oldFiles.at(name) || bytes == newFiles.at(name)) << name;
        // Put the old setup packages back for the next round.
        for (const auto& [name, bytes] : oldFiles)
            WriteBytes(disk / "out" / name, bytes);
    }
    EXPECT_GE(failures, 4);
    EXPECT_TRUE(TakeSnapshot(disk / "out") == newFiles);
}

TEST_F(FullDiskBuild, PreviewLeavesNoPartialSetupPackage) {
    const auto project = Project(3);
    fs::create_directories(disk / "preview");
    RecordingProgress progress;
    std::string setupPackage;
    Sweep(
        FreeRoomSweep(70000),
        [&] {
            return vx::BuildPreviewPackage(project, vx::ppARM, (disk / "preview").string(),
                                           progress, setupPackage) == vx::BuildResult::Ok;
        },
        [&] { return !progress.errors.empty() && setupPackage.empty(); });
}

// ---- the console programs ----

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// One line that tells what failed, on stderr, and a failing exit status.
void ExpectToldOnStderr(const ProgramRun& run, const std::string& says) {
    EXPECT_NE(run.status, 0);
    EXPECT_TRUE(Contains(run.err, says)) << run.err;
}

TEST_F(FullDisk, ConsoleSaveExportAndBuildFailWithAMessage) {
    // A project beside the disk whose output folder is on it, and its copy on
    // the disk for the save of "vxtool import-messages".
    auto project = BigProject(u'd');
    project.SoftwareName = u"Full";
    project.OutputDir = (disk / "out").string();
    WriteBytes(dir / "all.bin", PseudoRandomBytes(64000, 4));
    AddPackage(project, dir / "all.bin", vx::ppAll, true);
    const std::string beside = (dir / "p.vxp").string();
    const std::string onDisk = (disk / "p.vxp").string();
    ASSERT_TRUE(vx::SaveProjectFile(project, beside));
    ASSERT_TRUE(vx::SaveProjectFile(project, onDisk));
    WriteText(dir / "in.txt", "<msg.1>\r\n" + std::string(30000, 'e') + "\r\n</msg.1>");
    WriteText(disk / "m.txt", "old");
    fs::create_directories(disk / "out");
    const Snapshot before = TakeSnapshot(disk.path());
    ASSERT_TRUE(disk.LeaveFree(kPage));

    ExpectToldOnStderr(
        RunProgram(VX_VXTOOL_BIN, {"import-messages", onDisk, (dir / "in.txt").string()}),
        "could not save your project");
    ExpectToldOnStderr(
        RunProgram(VX_VXTOOL_BIN, {"export-messages", beside, (disk / "m.txt").string()}),
        "could not export");
    const ProgramRun build = RunProgram(VX_VELTRIX_BIN, {"--build", beside});
    ExpectToldOnStderr(build, "could not save your setup package");
    EXPECT_TRUE(Contains(build.err, "No space left on device")) << build.err;
    disk.Unfill();
    EXPECT_TRUE(TakeSnapshot(disk.path()) == before) << Names(TakeSnapshot(disk.path()));
}

// The emulator installs a package over an earlier installation: with the
// disk full the files installed before stay as they were.
TEST_F(FullDisk, EmulatorInstallKeepsTheInstalledFiles) {
    fs::copy(VX_EXAMPLES_DIR "/hello", dir / "hello", fs::copy_options::recursive);
    const ProgramRun built =
        RunProgram(VX_VELTRIX_BIN, {"--build", (dir / "hello/Hello.vxp").string()});
    ASSERT_EQ(built.status, 0) << built.err;
    const std::string setup = (dir / "hello/output/Hello Veltrix.ARM.exe").string();
    const std::vector<std::string> run = {"run",      setup, "--device", (disk / "device").string(),
                                          "--script", "auto"};
    const ProgramRun first = RunProgram(VX_DEVICE_BIN, run);
    ASSERT_EQ(first.status, 0) << first.out << first.err;
    const fs::path installed = disk / "device/Program Files/Hello for ARM/hello.bin";
    ASSERT_TRUE(fs::exists(installed));
    WriteText(installed, "the file installed before");
    const std::uint64_t size = fs::file_size(dir / "hello/packages/HelloARM.cab");
    // The runtime checks the free space first; told there is plenty, it goes
    // on to write the temporary cabinet and the installer its files.
    for (const bool believesFree : {false, true}) {
        SCOPED_TRACE(believesFree ? "told there is room" : "the real free space");
        std::vector<std::string> args = run;
        if (believesFree)
            args.insert(args.end(), {"--free-space", "100000000"});
        ProgramRun last;
        Sweep(
            FreeRoomSweep(3 * size),
            [&] {
                last = RunProgram(VX_DEVICE_BIN, args);
                return last.status == 0;
            },
            [&] { return !last.err.empty(); });
        WriteText(installed, "the file installed before");
    }
}

} // namespace
