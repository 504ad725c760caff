#include "project/ProjectFile.h"
#include "format/SetupPackageFormat.h"
#include "project/SystemFuncs.h"
#include "project/VeltrixData.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vx;
using vxtest::TempDir;
namespace fs = std::filesystem;

namespace {

std::unique_ptr<TPACKAGEFILE> Package(const std::string& file, const std::u16string& name,
                                      std::uint8_t processor, std::uint8_t manual,
                                      std::uint8_t useSetupDir, std::uint8_t byDefault) {
    auto p = std::make_unique<TPACKAGEFILE>();
    p->FileName = file;
    p->ComponentName = name;
    p->Processor = processor;
    p->ManualProcessor = manual;
    p->UseSetupDir = useSetupDir;
    p->InstallByDefault = byDefault;
    p->DetectedName = u"not saved";
    p->DetectedProcessor = 3;
    p->Identified = 1;
    p->FileSize = 99;
    return p;
}

// A project unlike a new one in every field the file holds.
ProjectState SampleProject(const fs::path& folder) {
    ProjectState p = NewProjectState();
    p.SoftwareName = u"Pocket Ärzte \u20AC";
    p.CompanyName = u"Nørd & Co";
    p.InstallDir = u"\\Program Files\\Custom";
    p.IconFile = (folder / "icons" / "app.ico").string();
    p.OutputDir = "/var/out put";
    p.UseDefaultLocation = 0;
    p.AllowLinks = 0;
    p.AutoRun = 1;
    p.IncludedDialogs = 0x25;
    p.Platform = 3;
    p.Packages.push_back(Package((folder / "app_arm.cab").string(), u"App (ARM)", 1, 1, 0, 1));
    p.Packages.push_back(
        Package((folder.parent_path() / "shared" / "lib.cab").string(), u"Lib", 0, 0, 1, 0));
    p.Packages.push_back(Package("D:\\cabs\\win.cab", u"", 6, 0, 1, 1));
    p.Messages[8] = u"Licence line 1\r\nline 2";
    p.Messages[16] = u"%SoftwareName%'s space: <space> \U0001F600";
    return p;
}

void ExpectSameProjectData(const ProjectState& a, const ProjectState& b) {
    EXPECT_EQ(a.SoftwareName, b.SoftwareName);
    EXPECT_EQ(a.CompanyName, b.CompanyName);
    EXPECT_EQ(a.InstallDir, b.InstallDir);
    EXPECT_EQ(a.IconFile, b.IconFile);
    EXPECT_EQ(a.OutputDir, b.OutputDir);
    EXPECT_EQ(a.UseDefaultLocation, b.UseDefaultLocation);
    EXPECT_EQ(a.AllowLinks, b.AllowLinks);
    EXPECT_EQ(a.AutoRun, b.AutoRun);
    EXPECT_EQ(a.IncludedDialogs, b.IncludedDialogs);
    EXPECT_EQ(a.Platform, b.Platform);
    ASSERT_EQ(a.Packages.size(), b.Packages.size());
    for (std::size_t i = 0; i < a.Packages.size(); ++i) {
        const auto& x = *a.Packages[i];
        const auto& y = *b.Packages[i];
        EXPECT_EQ(x.FileName, y.FileName) << i;
        EXPECT_EQ(x.ComponentName, y.ComponentName) << i;
        EXPECT_EQ(x.Processor, y.Processor) << i;
        EXPECT_EQ(x.ManualProcessor, y.ManualProcessor) << i;
        EXPECT_EQ(x.UseSetupDir, y.UseSetupDir) << i;
        EXPECT_EQ(x.InstallByDefault, y.InstallByDefault) << i;
    }
    EXPECT_EQ(a.Messages, b.Messages);
}

ProjectState LoadFresh(const fs::path& file, LoadResult& code) {
    ProjectState p = NewProjectState();
    code = LoadProjectFile(p, file.string());
    return p;
}

std::vector<std::uint8_t> Bytes(std::initializer_list<std::vector<std::uint8_t>> parts) {
    std::vector<std::uint8_t> out;
    for (const auto& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

std::vector<std::uint8_t> U32(std::uint32_t v) {
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
            static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
}

std::vector<std::uint8_t> Wide(const std::u16string& text) {
    format::MemorySink sink;
    format::WriteWideText(sink, text);
    return sink.Bytes();
}

const std::vector<std::uint8_t> kMagic = {'k', 'V', 'X', '1'};

std::vector<fs::path> FilesIn(const fs::path& dir) {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir))
        files.push_back(e.path().filename());
    std::sort(files.begin(), files.end());
    return files;
}

TEST(ProjectFile, RoundTripKeepsEveryStoredField) {
    TempDir dir;
    const ProjectState saved = SampleProject(dir.path());
    const fs::path file = dir / "x.vxp";
    ASSERT_TRUE(SaveProjectFile(saved, file.string()));
    LoadResult code{};
    const ProjectState loaded = LoadFresh(file, code);
    ASSERT_EQ(code, LoadResult::Ok);
    ExpectSameProjectData(loaded, saved);
    for (const auto& p : loaded.Packages) {
        EXPECT_EQ(p->Identified, 0);
        EXPECT_EQ(p->DetectedName, u"");
    }
    EXPECT_EQ(loaded.ProjectFile, "") << "the caller sets ProjectFile";
    EXPECT_EQ(loaded.ProjectReadOnly, 0);
}

TEST(ProjectFile, LayoutOfASmallProject) {
    TempDir dir;
    ProjectState p = NewProjectState();
    p.SoftwareName = u"S";
    p.CompanyName = u"";
    p.InstallDir = u"\\D";
    p.IconFile = (dir / "i.ico").string();
    p.OutputDir = "";
    p.IncludedDialogs = 0x2A;
    p.Platform = 3;
    p.Packages.push_back(Package((dir / "c" / "p.cab").string(), u"N", 2, 1, 0, 1));
    p.Messages = {u"T", u""};
    ASSERT_TRUE(SaveProjectFile(p, (dir / "x.vxp").string()));
    const auto expected = Bytes({kMagic,
                                 U32(1),
                                 U32(2),
                                 Wide(u"S"),
                                 Wide(u""),
                                 Wide(u"\\D"),
                                 Wide(u"i.ico"),
                                 Wide(u""),
                                 {1, 1, 0, 0x2A, 3},
                                 Wide(u"c\\p.cab"),
                                 Wide(u"N"),
                                 {2, 1, 0, 1},
                                 Wide(u"T"),
                                 Wide(u"")});
    EXPECT_EQ(vxtest::ReadBytes(dir / "x.vxp"), expected);
}

TEST(ProjectFile, PathsFollowAMovedProjectFolder) {
    TempDir dir;
    const fs::path before = dir / "A" / "P";
    fs::create_directories(before);
    const ProjectState saved = SampleProject(before);
    ASSERT_TRUE(SaveProjectFile(saved, (before / "x.vxp").string()));

    const fs::path after = dir / "B" / "deeper" / "Q";
    fs::create_directories(after.parent_path());
    fs::rename(dir / "A", dir / "B" / "deeper");   // moves P ...
    fs::rename(dir / "B" / "deeper" / "P", after); // ... and renames it Q
    LoadResult code{};
    const ProjectState loaded = LoadFresh(after / "x.vxp", code);
    ASSERT_EQ(code, LoadResult::Ok);
    EXPECT_EQ(loaded.IconFile, (after / "icons" / "app.ico").string());
    EXPECT_EQ(loaded.Packages[0]->FileName, (after / "app_arm.cab").string());
    EXPECT_EQ(loaded.Packages[1]->FileName, (after.parent_path() / "shared" / "lib.cab").string());
    EXPECT_EQ(loaded.Packages[2]->FileName, "D:\\cabs\\win.cab");
    EXPECT_EQ(loaded.OutputDir, "/var/out put");
}

// A project made on Windows: relative paths resolve here, drive paths stay.
TEST(ProjectFile, ProjectMadeOnWindowsOpens) {
    TempDir dir;
    const auto bytes = Bytes({kMagic,
                              U32(2),
                              U32(1),
                              Wide(u"S"),
                              Wide(u"C"),
                              Wide(u"\\I"),
                              Wide(u"i\\a.ico"),
                              Wide(u"C:\\Out"),
                              {1, 0, 1, 63, 2},
                              Wide(u"..\\Other\\p.cab"),
                              Wide(u"P"),
                              {1, 0, 1, 1},
                              Wide(u"E:\\q.cab"),
                              Wide(u"Q"),
                              {0, 1, 0, 0},
                              Wide(u"M")});
    vxtest::WriteBytes(dir / "x.vxp", bytes);
    LoadResult code{};
    const ProjectState p = LoadFresh(dir / "x.vxp", code);
    ASSERT_EQ(code, LoadResult::Ok);
    EXPECT_EQ(p.IconFile, (dir / "i" / "a.ico").string());
    EXPECT_EQ(p.OutputDir, "C:\\Out");
    ASSERT_EQ(p.Packages.size(), 2u);
    EXPECT_EQ(p.Packages[0]->FileName, (dir.path().parent_path() / "Other" / "p.cab").string());
    EXPECT_EQ(p.Packages[1]->FileName, "E:\\q.cab");
    EXPECT_EQ(p.Messages, std::vector<std::u16string>{u"M"});
}

TEST(ProjectFile, OptionBytesAreKeptWhateverTheirValue) {
    TempDir dir;
    for (std::uint8_t v : {0, 1, 3, 0x3F, 0x80, 0xFF}) {
        ProjectState p = NewProjectState();
        p.UseDefaultLocation = p.AllowLinks = p.AutoRun = p.IncludedDialogs = p.Platform = v;
        p.Packages.push_back(Package("/p.cab", u"P", v, v, v, v));
        ASSERT_TRUE(SaveProjectFile(p, (dir / "x.vxp").string()));
        LoadResult code{};
        const ProjectState loaded = LoadFresh(dir / "x.vxp", code);
        ASSERT_EQ(code, LoadResult::Ok);
        ExpectSameProjectData(loaded, p);
    }
}

TEST(ProjectFile, CannotOpen) {
    TempDir dir;
    fs::create_directories(dir / "folder.vxp");
    for (const fs::path& path : {dir / "missing.vxp", dir / "folder.vxp"}) {
        LoadResult code{};
        const ProjectState p = LoadFresh(path, code);
        EXPECT_EQ(code, LoadResult::CannotOpen) << path;
        EXPECT_EQ(p.SoftwareName, u"New Software");
    }
}

TEST(ProjectFile, NotAProjectFile) {
    TempDir dir;
    const std::vector<std::vector<std::uint8_t>> files = {{},
                                                          {'k'},
                                                          {'k', 'V', 'X'},
                                                          {'k', 'V', 'X', '2'},
                                                          {'K', 'V', 'X', '1', 0, 0, 0, 0},
                                                          {'M', 'Z', 0x90, 0, 3, 0, 0, 0, 4, 0}};
    for (const auto& bytes : files) {
        vxtest::WriteBytes(dir / "x.vxp", bytes);
        LoadResult code{};
        const ProjectState p = LoadFresh(dir / "x.vxp", code);
        EXPECT_EQ(code, LoadResult::NotAProject) << bytes.size() << " bytes";
        EXPECT_EQ(p.Messages.size(), 30u);
    }
}

// Each failed load tells the user its own message, with its own icon.
TEST(ProjectFile, LoadFailureMessages) {
    const struct {
        LoadResult result;
        std::u16string text;
        MsgIcon icon;
    } cases[] = {
        {LoadResult::CannotOpen,
         u"Veltrix could not open your project. This file must be in use for another application.",
         MsgIcon::Warning},
        {LoadResult::NotAProject,
         u"You have selected an invalid Veltrix project. Veltrix cannot open this file.",
         MsgIcon::Error},
        {LoadResult::OutOfMemory, u"Out of memory. Veltrix could not open your project.",
         MsgIcon::Error},
    };
    for (const auto& c : cases) {
        vxtest::RecordingMessages messages;
        ShowLoadFailure(messages, c.result);
        ASSERT_EQ(messages.texts.size(), 1u);
        EXPECT_TRUE(messages.texts[0] == c.text) << static_cast<int>(c.result);
        EXPECT_EQ(messages.icons[0], c.icon) << static_cast<int>(c.result);
    }
    EXPECT_EQ(std::u16string(LoadResultText(LoadResult::Ok)), u"");
}

// Every prefix of a real project file loads without harm, and never yields
// more packages or messages than there is data for.
TEST(ProjectFile, TruncatedAtEveryLength) {
    TempDir dir;
    ProjectState saved = SampleProject(dir.path());
    // Short texts keep the file small; every field boundary is still there.
    for (std::size_t i = 0; i < saved.Messages.size(); ++i)
        saved.Messages[i] = std::u16string(i % 3, static_cast<char16_t>(u'a' + i % 26));
    ASSERT_TRUE(SaveProjectFile(saved, (dir / "full.vxp").string()));
    const auto full = vxtest::ReadBytes(dir / "full.vxp");
    const std::string folder = dir.path().string() + "/";
    for (std::size_t size = 4; size < full.size(); ++size) {
        format::MemorySource source(full.data(), size);
        ProjectState p = NewProjectState();
        ASSERT_EQ(ReadProject(source, p, folder), LoadResult::Ok) << size;
        ASSERT_LE(p.Packages.size(), saved.Packages.size()) << size;
        ASSERT_LE(p.Messages.size(), saved.Messages.size()) << size;
        // Only the last text read may be cut short.
        if (!p.Messages.empty()) {
            ASSERT_TRUE(
                std::equal(p.Messages.begin(), p.Messages.end() - 1, saved.Messages.begin()))
                << size;
        }
    }
}

TEST(ProjectFile, DataRunningOutKeepsResetValuesAndMakesNothingMore) {
    TempDir dir;
    // Counts announce 5 packages and 30 texts, but the file ends inside the
    // option bytes.
    const auto bytes = Bytes({kMagic,
                              U32(5),
                              U32(30),
                              Wide(u"S"),
                              Wide(u"C"),
                              Wide(u"I"),
                              Wide(u"a.ico"),
                              Wide(u"/out"),
                              {0, 0}});
    vxtest::WriteBytes(dir / "x.vxp", bytes);
    LoadResult code{};
    const ProjectState p = LoadFresh(dir / "x.vxp", code);
    ASSERT_EQ(code, LoadResult::Ok);
    EXPECT_EQ(p.SoftwareName, u"S");
    EXPECT_EQ(p.OutputDir, "/out");
    EXPECT_EQ(p.UseDefaultLocation, 0);
    EXPECT_EQ(p.AllowLinks, 0);
    EXPECT_EQ(p.AutoRun, 0);          // reset value
    EXPECT_EQ(p.IncludedDialogs, 63); // reset value
    EXPECT_EQ(p.Platform, 0);         // reset value
    EXPECT_TRUE(p.Packages.empty());
    EXPECT_TRUE(p.Messages.empty());

    // Cut inside the counts: what is there is kept, nothing else is made.
    vxtest::WriteBytes(dir / "y.vxp", Bytes({kMagic, {2, 0}}));
    const ProjectState q = LoadFresh(dir / "y.vxp", code);
    ASSERT_EQ(code, LoadResult::Ok);
    EXPECT_TRUE(q.Packages.empty());
    EXPECT_TRUE(q.Messages.empty());
    EXPECT_EQ(q.SoftwareName, u"");
}

// Counts and lengths far beyond the file: no huge allocation, no hang, the
// over-long text consumes the rest (keeping its complete units).
TEST(ProjectFile, LyingCountsAndLengths) {
    TempDir dir;
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::size_t packages;
        std::size_t messages;
    };
    const std::vector<std::uint8_t> head =
        Bytes({Wide(u"S"), Wide(u"C"), Wide(u"I"), Wide(u"a"), Wide(u""), {1, 1, 0, 63, 0}});
    const Case cases[] = {
        {"huge counts", Bytes({kMagic, U32(0xFFFFFFFF), U32(0xFFFFFFFF), head}), 0, 0},
        {"huge package count, one package",
         Bytes({kMagic, U32(0xFFFFFFFF), U32(7), head, Wide(u"p.cab"), Wide(u"P"), {1, 0, 1, 1}}),
         1, 0},
        {"huge text length", Bytes({kMagic, U32(0), U32(3), head, U32(0x7FFFFFFF), {'a', 0, 'b'}}),
         0, 1},
        {"huge first length", Bytes({kMagic, U32(1), U32(30), U32(0xFFFFFFFF), {'x', 0}}), 0, 0},
    };
    for (const auto& c : cases) {
        vxtest::WriteBytes(dir / "x.vxp", c.bytes);
        LoadResult code{};
        const ProjectState p = LoadFresh(dir / "x.vxp", code);
        EXPECT_EQ(code, LoadResult::Ok) << c.what;
        EXPECT_EQ(p.Packages.size(), c.packages) << c.what;
        EXPECT_EQ(p.Messages.size(), c.messages) << c.what;
    }
    vxtest::WriteBytes(dir / "x.vxp", cases[2].bytes);
    LoadResult code{};
    EXPECT_EQ(LoadFresh(dir / "x.vxp", code).Messages.at(0), u"a");
    vxtest::WriteBytes(dir / "x.vxp", cases[3].bytes);
    EXPECT_EQ(LoadFresh(dir / "x.vxp", code).SoftwareName, u"x");
}

TEST(ProjectFile, EmptyOutputDirIsAZeroLengthText) {
    TempDir dir;
    ProjectState p = NewProjectState();
    ASSERT_TRUE(SaveProjectFile(p, (dir / "x.vxp").string()));
    ProjectState loaded = NewProjectState();
    loaded.OutputDir = "/before";
    EXPECT_EQ(LoadProjectFile(loaded, (dir / "x.vxp").string()), LoadResult::Ok);
    EXPECT_EQ(loaded.OutputDir, "");
}

TEST(ProjectFile, EmptyIconPathStaysEmpty) {
    TempDir dir;
    ProjectState p = NewProjectState();
    p.IconFile.clear();
    ASSERT_TRUE(SaveProjectFile(p, (dir / "x.vxp").string()));
    ProjectState loaded = NewProjectState();
    EXPECT_EQ(LoadProjectFile(loaded, (dir / "x.vxp").string()), LoadResult::Ok);
    EXPECT_EQ(loaded.IconFile, "");
}

TEST(ProjectFile, ProgressCountsEveryStepBothWays) {
    TempDir dir;
    const ProjectState saved = SampleProject(dir.path());
    const std::uint32_t steps = 3 + 30 + 11;
    std::vector<std::uint32_t> expected(steps);
    for (std::uint32_t i = 0; i < steps; ++i)
        expected[i] = i + 1;
    int paints = 0;
    SetPaintMessagesHook([&] { ++paints; });
    vxtest::RecordingProgressSink writing, reading;
    ASSERT_TRUE(SaveProjectFile(saved, (dir / "x.vxp").string(), &writing));
    ProjectState loaded = NewProjectState();
    ASSERT_EQ(LoadProjectFile(loaded, (dir / "x.vxp").string(), &reading), LoadResult::Ok);
    SetPaintMessagesHook(nullptr);
    EXPECT_EQ(writing.max, steps);
    EXPECT_EQ(writing.positions, expected);
    EXPECT_EQ(reading.max, steps);
    EXPECT_EQ(reading.positions, expected);
    EXPECT_EQ(paints, static_cast<int>(2 * steps));
}

// ---- saves that fail must leave the previous file as it was ----

// A device that takes limit bytes, then fails every write.
class FailingSink : public format::ByteSink {
public:
    FailingSink(format::ByteSink& inner, std::size_t limit) : inner_(inner), limit_(limit) {}
    bool Write(const void* data, std::size_t size) override {
        if (written_ + size > limit_)
            return false;
        written_ += size;
        return inner_.Write(data, size);
    }
    std::uint64_t Position() const override { return inner_.Position(); }
    bool Seek(std::uint64_t pos) override { return inner_.Seek(pos); }
    bool SeekToEnd() override { return inner_.SeekToEnd(); }

private:
    format::ByteSink& inner_;
    std::size_t limit_;
    std::size_t written_ = 0;
};

class FailedSave : public ::testing::Test {
protected:
    void SetUp() override {
        old_ = NewProjectState();
        old_.SoftwareName = u"The old project";
        ASSERT_TRUE(SaveProjectFile(old_, file_.string()));
        oldBytes_ = vxtest::ReadBytes(file_);
        changed_ = SampleProject(dir_.path());
    }
    void ExpectOldFileIntact() {
        EXPECT_EQ(vxtest::ReadBytes(file_), oldBytes_);
        EXPECT_EQ(FilesIn(dir_.path()), std::vector<fs::path>{"x.vxp"}) << "no temporary left";
    }

    TempDir dir_;
    fs::path file_ = dir_ / "x.vxp";
    ProjectState old_;
    ProjectState changed_;
    std::vector<std::uint8_t> oldBytes_;
};

TEST_F(FailedSave, WriteErrorAtAnyPointLeavesThePreviousFile) {
    format::MemorySink probe;
    ASSERT_TRUE(WriteProject(probe, changed_, dir_.path().string() + "/"));
    const std::size_t size = probe.Bytes().size();
    for (std::size_t limit :
         {std::size_t{0}, std::size_t{3}, std::size_t{12}, size / 2, size - 1}) {
        const bool saved =
            SaveProjectFile(changed_, file_.string(), nullptr, [&](format::ByteSink& file) {
                return std::make_unique<FailingSink>(file, limit);
            });
        EXPECT_FALSE(saved) << "limit " << limit;
        ExpectOldFileIntact();
    }
    // With room for everything the same path succeeds.
    EXPECT_TRUE(SaveProjectFile(changed_, file_.string(), nullptr, [&](format::ByteSink& file) {
        return std::make_unique<FailingSink>(file, size);
    }));
    EXPECT_EQ(vxtest::ReadBytes(file_), probe.Bytes());
}

enum class Outcome { False, True, CannotDropPrivileges };

// Runs body as an unprivileged user when the tests run as root (root writes
// into read-only folders). That user must be able to see probe.
Outcome RunUnprivileged(const fs::path& probe, const std::function<bool()>& body) {
    if (::geteuid() != 0)
        return body() ? Outcome::True : Outcome::False;
    const pid_t child = ::fork();
    if (child == 0) {
        const bool dropped =
            ::setgid(65534) == 0 && ::setuid(65534) == 0 && ::access(probe.c_str(), F_OK) == 0;
        ::_exit(!dropped ? 2 : body() ? 1 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 2)
        return Outcome::CannotDropPrivileges;
    return WEXITSTATUS(status) == 1 ? Outcome::True : Outcome::False;
}

// A folder that takes no new file: the project is rewritten in place, and a
// write failing halfway puts the old bytes back.
TEST_F(FailedSave, ReadOnlyFolderRewritesTheProjectInPlace) {
    format::MemorySink probe;
    ASSERT_TRUE(WriteProject(probe, changed_, dir_.path().string() + "/"));
    fs::permissions(dir_.path(), fs::perms::owner_read | fs::perms::owner_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(file_, fs::perms::owner_all | fs::perms::others_all);
    const Outcome failedWriteKeepsOld = RunUnprivileged(file_, [&] {
        const std::size_t half = probe.Bytes().size() / 2;
        return !SaveProjectFile(changed_, file_.string(), nullptr, [&](format::ByteSink& file) {
            return std::make_unique<FailingSink>(file, half);
        }) && vxtest::ReadBytes(file_) == oldBytes_;
    });
    const Outcome saved =
        RunUnprivileged(file_, [&] { return SaveProjectFile(changed_, file_.string()); });
    fs::permissions(dir_.path(), fs::perms::owner_all);
    if (saved == Outcome::CannotDropPrivileges)
        GTEST_SKIP() << "running as root and cannot act as an unprivileged user";
    EXPECT_EQ(failedWriteKeepsOld, Outcome::True);
    EXPECT_EQ(saved, Outcome::True);
    EXPECT_EQ(vxtest::ReadBytes(file_), probe.Bytes());
    EXPECT_EQ(FilesIn(dir_.path()), std::vector<fs::path>{"x.vxp"});
}

TEST_F(FailedSave, ReadOnlyFileIsNotReplacedAndLoadsReadOnly) {
    fs::permissions(dir_.path(), fs::perms::owner_all | fs::perms::others_all);
    fs::permissions(file_, fs::perms::owner_read | fs::perms::others_read);
    const Outcome saved =
        RunUnprivileged(file_, [&] { return SaveProjectFile(changed_, file_.string()); });
    if (saved == Outcome::CannotDropPrivileges)
        GTEST_SKIP() << "running as root and cannot act as an unprivileged user";
    EXPECT_EQ(saved, Outcome::False);
    ExpectOldFileIntact();
    const Outcome readOnly = RunUnprivileged(file_, [&] {
        ProjectState p = NewProjectState();
        return LoadProjectFile(p, file_.string()) == LoadResult::Ok && p.ProjectReadOnly == 1;
    });
    EXPECT_EQ(readOnly, Outcome::True);
}

TEST(ProjectFile, SaveReplacesAndKeepsPermissionsAndLinks) {
    TempDir dir;
    const fs::path real = dir / "real.vxp";
    ProjectState p = NewProjectState();
    ASSERT_TRUE(SaveProjectFile(p, real.string()));
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(real, dir / "link.vxp");
    p.SoftwareName = u"Second";
    ASSERT_TRUE(SaveProjectFile(p, (dir / "link.vxp").string()));
    EXPECT_TRUE(fs::is_symlink(dir / "link.vxp"));
    EXPECT_EQ(fs::status(real).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    LoadResult code{};
    EXPECT_EQ(LoadFresh(real, code).SoftwareName, u"Second");
    EXPECT_FALSE(SaveProjectFile(p, dir.path().string())) << "a folder is not replaced";
}

} // namespace
