#include "builder/BuildSetup.h"

#include "project/CodePage.h"
#include "project/DefaultTexts.h"
#include "tests/builder/BuildTestSupport.h"
#include "tests/builder/CePackages.h"
#include "texts/RTF2HTML.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <locale.h>
#include <map>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace vxtest;
using vx::format::FormatError;
using Bytes = std::vector<std::uint8_t>;

class BuildSetupTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterTestRuntimes(); }

    // "All" (legacy, processor 0), ARM (legacy, 2577) and an invalid package.
    vx::ProjectState MixedProject(vx::TDevicePlatform platform) {
        auto project = TestProject(dir, platform);
        allCab =
            MakeLegacyPackage(dir.path(), "all.cab", "All App", 0, PseudoRandomBytes(150000, 1));
        armCab =
            MakeLegacyPackage(dir.path(), "arm.cab", "Arm App", 2577, PseudoRandomBytes(70000, 2));
        WriteText(dir / "invalid.cab", "not a cabinet");
        AddPackage(project, allCab, vx::ppAll);
        AddPackage(project, armCab, vx::ppARM);
        AddPackage(project, dir / "invalid.cab", vx::ppInvalid);
        return project;
    }

    fs::path Out(const std::string& name) const { return dir / "out" / name; }

    TempDir dir;
    fs::path allCab, armCab;
    RecordingProgress progress;
};

TEST_F(BuildSetupTest, BuildsOneSetupPackagePerProcessorThePlatformHas) {
    const struct {
        vx::TDevicePlatform platform;
        std::vector<std::string> processors;
        const char* suffix;
    } cases[] = {
        {vx::dpPocketPC, {"ARM", "MIPS", "SH3", "X86"}, "_PPC"},
        {vx::dpHorizontal, {"ARM", "MIPS", "SH3", "SH4", "X86"}, "_HPC"},
        {vx::dpVertical, {"ARM", "MIPS", "SH3", "SH4", "X86"}, "_PSPC"},
        {vx::dpPocketPC4, {"ARM", "X86"}, "_PPC4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.suffix);
        fs::remove_all(dir / "out");
        auto project = MixedProject(c.platform);
        progress = {};
        ASSERT_EQ(vx::BuildSetup(project, progress, true), vx::BuildResult::Ok);
        EXPECT_EQ(project.SetupBuilt, 1);
        std::vector<std::string> expected;
        for (const auto& p : c.processors)
            expected.push_back("Test App." + p + ".exe");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(FileNames(dir / "out"), expected);
        const auto n = std::to_string(c.processors.size());
        EXPECT_EQ(progress.captions.back(),
                  vx::Utf8ToWide("Building X86 setup package (" + n + " of " + n + ")..."));
        EXPECT_EQ(progress.ends, std::vector<std::string>{"summary"});

        const Bytes all = ReadBytes(allCab), arm = ReadBytes(armCab);
        for (const auto& p : c.processors) {
            const fs::path exe = Out("Test App." + p + ".exe");
            const ReadBack back = ReadSetupPackage(exe);
            ASSERT_EQ(back.error, FormatError::None) << p;
            const Bytes image = TestRuntimeImage(p + c.suffix);
            EXPECT_EQ(back.data.SetupDataOffset, image.size());
            const Bytes head = ReadBytes(exe);
            EXPECT_TRUE(std::equal(image.begin(), image.end(), head.begin())) << p;
            // The ARM setup package holds the "All" package and the ARM one.
            const std::vector<Bytes> want =
                p == "ARM" ? std::vector<Bytes>{all, arm} : std::vector<Bytes>{all};
            EXPECT_EQ(back.packages, want) << p;
            EXPECT_EQ(back.data.Messages.size(), 30u);
        }
    }
}

TEST_F(BuildSetupTest, SetupDataHoldsTheProject) {
    auto project = MixedProject(vx::dpPocketPC4);
    project.CompanyName = u"Firma \u00c4";
    project.InstallDir = u"\\Programme\\%SoftwareName%";
    project.UseDefaultLocation = 0;
    project.AutoRun = 1;
    project.Packages[1]->UseSetupDir = 0;
    project.Packages[1]->InstallByDefault = 0;
    project.Packages[1]->ComponentName = u"ARM part";
    ASSERT_EQ(vx::BuildSetup(project, progress, false), vx::BuildResult::Ok);
    const auto back = ReadSetupPackage(Out("Test App.ARM.exe"));
    ASSERT_EQ(back.error, FormatError::None);
    const auto& d = back.data;
    EXPECT_EQ(d.SoftwareName, u"Test App");
    EXPECT_EQ(d.CompanyName, u"Firma \u00c4");
    EXPECT_EQ(d.InstallDir, u"\\Programme\\%SoftwareName%");
    EXPECT_EQ(d.UseDefaultLocation, 0);
    EXPECT_EQ(d.AutoRun, 1);
    EXPECT_EQ(d.Dialogs, 63);
    EXPECT_TRUE(d.Variables.empty());
    ASSERT_EQ(d.Packages.size(), 2u);
    EXPECT_EQ(d.Packages[1].ComponentName, u"ARM part");
    EXPECT_EQ(d.Packages[1].UseSetupDir, 0);
    EXPECT_EQ(d.Packages[1].InstallByDefault, 0);
    EXPECT_EQ(d.Packages[0].UseSetupDir, 1);
    // Plain texts go in unchanged, rich ones as HTML.
    EXPECT_EQ(d.Messages[vx::kMsgTitle], project.Messages[vx::kMsgTitle]);
    EXPECT_EQ(d.Messages[vx::kMsgWelcomeBody],
              vx::RichTextToHTML(vx::WideToAnsi(project.Messages[vx::kMsgWelcomeBody]), true,
                                 vx::IsSetupVariable));
    EXPECT_EQ(progress.ends, std::vector<std::string>{}); // no summary asked for
}

TEST_F(BuildSetupTest, ExcludedDialogsGiveEmptyTexts) {
    auto project = MixedProject(vx::dpPocketPC4);
    for (std::uint8_t dialogs : {std::uint8_t(63 & ~vx::kPageWelcome), std::uint8_t(0)}) {
        SCOPED_TRACE(int(dialogs));
        project.IncludedDialogs = dialogs;
        ASSERT_EQ(vx::BuildSetup(project, progress, false), vx::BuildResult::Ok);
        const auto back = ReadSetupPackage(Out("Test App.X86.exe"));
        ASSERT_EQ(back.error, FormatError::None);
        EXPECT_EQ(back.data.Dialogs, dialogs);
        for (std::size_t m = 0; m < 30; ++m) {
            const std::uint8_t bits = vx::kDialogBitTable[m];
            const bool included = (dialogs & bits) == bits;
            EXPECT_EQ(back.data.Messages[m].empty(), !included || project.Messages[m].empty())
                << "message " << m;
        }
        EXPECT_TRUE(back.data.Messages[5].empty());
        EXPECT_TRUE(back.data.Messages[6].empty());
    }
}

TEST_F(BuildSetupTest, Sh4OnlyProjectOnPocketPCBuildsNothingAndSucceeds) {
    auto project = TestProject(dir, vx::dpPocketPC);
    AddPackage(project, MakeLegacyPackage(dir.path(), "sh4.cab", "Sh4", 10005, {1, 2, 3}),
               vx::ppSH4);
    ASSERT_EQ(vx::BuildSetup(project, progress, true), vx::BuildResult::Ok);
    EXPECT_EQ(project.SetupBuilt, 1);
    EXPECT_TRUE(FileNames(dir / "out").empty());
    EXPECT_EQ(progress.ReportText(), u"TEST APP SETUP PACKAGES INFORMATION\n\n\n"
                                     u"The packages were built successfully.\n");
}

// The report's first line holds the software name in upper case, whatever
// its script.
TEST_F(BuildSetupTest, ReportHeaderUpperCasesTheWholeName) {
    const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    if (!utf8)
        GTEST_SKIP() << "no C.UTF-8 locale";
    freelocale(utf8);
    const struct {
        const char16_t* name;
        const char16_t* header;
    } cases[] = {
        {u"M\u00fcller app", u"M\u00dcLLER APP"},
        {u"Za\u017c\u00f3\u0142\u0107 g\u0119\u015bl\u0105",
         u"ZA\u017b\u00d3\u0141\u0106 G\u0118\u015aL\u0104"},
        {u"\u03c3\u03bf\u03c6\u03cc\u03c2", u"\u03a3\u039f\u03a6\u038c\u03a3"},
        {u"\u0161kola \u0131\u011f", u"\u0160KOLA I\u011e"},
        {u"\u0451\u0436 \u00ff", u"\u0401\u0416 \u0178"},
    };
    auto project = TestProject(dir, vx::dpPocketPC);
    AddPackage(project, MakeLegacyPackage(dir.path(), "sh4.cab", "Sh4", 10005, {1}), vx::ppSH4);
    for (const auto& c : cases) {
        project.SoftwareName = c.name;
        ASSERT_EQ(vx::BuildSetup(project, progress, false), vx::BuildResult::Ok);
        ASSERT_FALSE(progress.report.empty());
        EXPECT_EQ(progress.report[0], std::u16string(c.header) + u" SETUP PACKAGES INFORMATION");
    }
}

TEST_F(BuildSetupTest, ReportOfASmallProject) {
    auto project = TestProject(dir, vx::dpPocketPC4);
    project.SoftwareName = u"Small \u00e9t\u00e9";
    // Compressible bytes; the package's processor was chosen by hand.
    const fs::path cab = dir / "small.cab";
    WriteBytes(cab, Bytes(200000, 'a'));
    AddPackage(project, cab, vx::ppARM, true);
    ASSERT_EQ(vx::BuildSetup(project, progress, false), vx::BuildResult::Ok);
    const fs::path exe = Out("Small \u00e9t\u00e9.ARM.exe");
    const auto size = fs::file_size(exe), total = fs::file_size(cab);
    ASSERT_LT(size, total);
    const auto n = [](std::uint64_t v) { return vx::Utf8ToWide(std::to_string(v)); };
    EXPECT_EQ(progress.ReportText(), u"SMALL \u00c9T\u00c9 SETUP PACKAGES INFORMATION\n"
                                     u"\n"
                                     u"\n"
                                     u"ARM PACKAGE'S INFORMATION:\n"
                                     u"Final setup package path: " +
                                         vx::Utf8ToWide(exe.string()) +
                                         u"\n"
                                         u"Number of Windows CE packages: 1\n"
                                         u"Uncompressed Windows CE packages' size: " +
                                         n(total) +
                                         u" bytes\n"
                                         u"Final setup package size: " +
                                         n(size) +
                                         u" bytes\n"
                                         u"Compression rate: " +
                                         n(100 - size * 100 / total) +
                                         u"%\n"
                                         u"\n"
                                         u"The packages were built successfully.\n");
    EXPECT_EQ(progress.steps, (std::vector<int>{1, -1, 2, -2, 3, -3, 4, -4, 5, -5}));
    EXPECT_FALSE(progress.progressShown);
}

TEST_F(BuildSetupTest, IncompressiblePackageReportsRateZero) {
    auto project = TestProject(dir, vx::dpPocketPC4);
    const fs::path raw = dir / "raw.cab";
    WriteBytes(raw, PseudoRandomBytes(100000, 9));
    AddPackage(project, raw, vx::ppARM, true);
    ASSERT_EQ(vx::BuildSetup(project, progress, false), vx::BuildResult::Ok);
    EXPECT_EQ(progress.report[progress.report.size() - 3], u"Compression rate: 0%");
}

// Text, deflated data as cabinets hold it, and deflated data with a string
// that occurs again: pieces of every kind of compression.
Bytes EveryKindOfPiece() {
    Bytes code = PseudoRandomBytes(400000, 21), deflated;
    for (std::size_t i = 0; i < code.size(); i += 16)
        code[i] = code[i + 1] = 0;
    EXPECT_TRUE(vx::format::ZlibCompress(code.data(), code.size(), deflated));
    std::copy_n(deflated.begin() + 70000, 4096, deflated.begin() + 90000);
    const std::string words = "setup package device runtime ";
    Bytes bytes;
    for (std::size_t i = 0; i < 100000; ++i)
        bytes.push_back(static_cast<std::uint8_t>(words[(i * 7 + i / 13) % words.size()]));
    bytes.insert(bytes.end(), deflated.begin(), deflated.end());
    return bytes;
}

// The same project gives the same bytes, however many threads compress and
// whether later setup packages copy or compress again.
TEST_F(BuildSetupTest, OutputIsReproducible) {
    auto project = MixedProject(vx::dpHorizontal);
    AddPackage(project, MakeLegacyPackage(dir.path(), "kinds.cab", "Kinds", 0, EveryKindOfPiece()),
               vx::ppAll);
    const struct {
        unsigned threads;
        bool reuse;
    } variants[] = {{1, false}, {4, true}, {2, false}, {0, true}};
    std::vector<Bytes> first;
    for (const auto& v : variants) {
        vx::BuildOptions options;
        options.compression.threads = v.threads;
        options.reuseBlockStreams = v.reuse;
        ASSERT_EQ(vx::BuildSetup(project, progress, false, options), vx::BuildResult::Ok);
        std::vector<Bytes> files;
        for (const auto& name : FileNames(dir / "out"))
            files.push_back(ReadBytes(dir / "out" / name));
        if (first.empty())
            first = files;
        else
            EXPECT_EQ(files, first) << v.threads << " threads, reuse " << v.reuse;
    }
}

// A package listed for ARM whose file now says SH3: the ARM setup package's
// record count, records and block streams still agree.
TEST_F(BuildSetupTest, RefreshMovingAPackageKeepsTheSetupPackageConsistent) {
    auto project = TestProject(dir, vx::dpHorizontal);
    const auto sh3 = MakeLegacyPackage(dir.path(), "moved.cab", "Moved", 10003, {5, 6, 7});
    AddPackage(project, sh3, vx::ppARM);
    ASSERT_EQ(vx::BuildSetup(project, progress, false), vx::BuildResult::Ok);
    EXPECT_EQ(project.Packages[0]->Processor, vx::ppSH3);
    const auto back = ReadSetupPackage(Out("Test App.ARM.exe"));
    ASSERT_EQ(back.error, FormatError::None);
    EXPECT_EQ(back.packages, std::vector<Bytes>{ReadBytes(sh3)});
}

// The name cannot become a file name: the message says to change it rather
// than to build again, and nothing is written, inside the output folder or
// outside it.
TEST_F(BuildSetupTest, SoftwareNameWithSlashAsksForAnotherNameAndWritesNothing) {
    auto project = MixedProject(vx::dpPocketPC4);
    project.SoftwareName = u"../escape/App";
    fs::create_directories(dir / "escape");
    project.SetupBuilt = 0;
    EXPECT_EQ(vx::BuildSetup(project, progress, true), vx::BuildResult::BadSoftwareName);
    EXPECT_EQ(project.SetupBuilt, 0);
    EXPECT_TRUE(FileNames(dir / "out").empty());
    EXPECT_TRUE(FileNames(dir / "escape").empty());
    const std::u16string message =
        u"Veltrix could not save your setup package: its file name is made from the software "
        u"name, which holds a character that file names cannot hold. Please change the software "
        u"name.";
    EXPECT_EQ(progress.errors, std::vector<std::u16string>{message});
    EXPECT_EQ(progress.ends, std::vector<std::string>{"failed"});
    const std::vector<std::u16string> tail(progress.report.end() - 4, progress.report.end());
    EXPECT_EQ(tail, (std::vector<std::u16string>{
                        u"ERROR: " + message,
                        u"The software name holds \"/\", which a file name cannot hold.", u"",
                        u"An error occorred during the last build, the packages were not built "
                        u"successfully."}));
}

TEST_F(BuildSetupTest, RemovedPackageFileIsE5AndOnlyThatSetupPackageIsDeleted) {
    auto project = MixedProject(vx::dpPocketPC4);
    project.SetupBuilt = 1;
    const auto x86 = MakeLegacyPackage(dir.path(), "x86.cab", "X86 App", 686, {1});
    AddPackage(project, x86, vx::ppX86);
    fs::remove(x86);
    EXPECT_EQ(vx::BuildSetup(project, progress, true), vx::BuildResult::PackageUnreadable);
    EXPECT_EQ(FileNames(dir / "out"), std::vector<std::string>{"Test App.ARM.exe"});
    EXPECT_EQ(ReadSetupPackage(Out("Test App.ARM.exe")).error, FormatError::None);
    EXPECT_EQ(project.SetupBuilt, 1); // keeps its value
    EXPECT_EQ(progress.errors,
              std::vector<std::u16string>{
                  u"Veltrix could not open your packages to compress them, please reboot your "
                  u"computer and try to build your project again."});
}

// A failed build leaves the setup package of the last good build byte for
// byte, and no partly written file beside it.
TEST_F(BuildSetupTest, FailedBuildKeepsTheLastGoodSetupPackage) {
    auto project = MixedProject(vx::dpPocketPC4);
    ASSERT_EQ(vx::BuildSetup(project, progress, false), vx::BuildResult::Ok);
    const Bytes oldX86 = ReadBytes(Out("Test App.X86.exe"));
    const auto x86 = MakeLegacyPackage(dir.path(), "x86.cab", "X86 App", 686, {1});
    AddPackage(project, x86, vx::ppX86);
    fs::remove(x86);
    EXPECT_EQ(vx::BuildSetup(project, progress, false), vx::BuildResult::PackageUnreadable);
    EXPECT_EQ(FileNames(dir / "out"),
              (std::vector<std::string>{"Test App.ARM.exe", "Test App.X86.exe"}));
    EXPECT_EQ(ReadBytes(Out("Test App.X86.exe")), oldX86);
}

// Builds in a child process, which a hang ends after a minute; the build's
// result as its number, or minus the signal that ended it. prepare runs in
// the child first.
int BuildInChild(vx::ProjectState& project, const std::function<void()>& prepare = {}) {
    const pid_t child = fork();
    if (child == 0) {
        alarm(60);
        if (prepare)
            prepare();
        RecordingProgress progress;
        _exit(static_cast<int>(vx::BuildSetup(project, progress, false)));
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return -1000;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// Under a file-size limit the write fails (the signal is ignored) and is
// reported as E1; the old setup package stays. The limit is set in the child,
// where it cannot touch the test's own files.
TEST_F(BuildSetupTest, FileSizeLimitIsE1AndKeepsTheOldSetupPackage) {
    auto project = TestProject(dir, vx::dpPocketPC4);
    const fs::path cab = dir / "all.bin";
    WriteBytes(cab, PseudoRandomBytes(400000, 7));
    AddPackage(project, cab, vx::ppAll, true);
    ASSERT_EQ(vx::BuildSetup(project, progress, false), vx::BuildResult::Ok);
    const Bytes oldArm = ReadBytes(Out("Test App.ARM.exe"));
    WriteBytes(cab, PseudoRandomBytes(400000, 8));
    EXPECT_EQ(BuildInChild(project,
                           [] {
                               const rlimit limit{100000, 100000};
                               setrlimit(RLIMIT_FSIZE, &limit);
                           }),
              static_cast<int>(vx::BuildResult::CannotSave));
    EXPECT_EQ(ReadBytes(Out("Test App.ARM.exe")), oldArm);
    EXPECT_EQ(FileNames(dir / "out"),
              (std::vector<std::string>{"Test App.ARM.exe", "Test App.X86.exe"}));
}

// A package that is a named pipe or a device is E5 at once: no wait on the
// pipe, no setup package growing without end from /dev/zero. An icon that is
// a pipe is passed over.
TEST_F(BuildSetupTest, PackageOrIconThatIsNoRegularFileIsRefusedAtOnce) {
    const fs::path fifo = dir / "pipe.cab";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const auto& [package, manual] :
         {std::pair{fifo, false}, std::pair{fifo, true}, std::pair{fs::path("/dev/zero"), true}}) {
        SCOPED_TRACE(package.string() + (manual ? " manual" : ""));
        auto project = TestProject(dir, vx::dpPocketPC4);
        AddPackage(project, package, vx::ppARM, manual);
        EXPECT_EQ(BuildInChild(project), static_cast<int>(vx::BuildResult::PackageUnreadable));
        EXPECT_TRUE(FileNames(dir / "out").empty());
    }
    // An icon that is a named pipe is no icon: the runtime's own stays.
    auto project = TestProject(dir, vx::dpPocketPC4);
    WriteBytes(dir / "all.bin", {1, 2, 3});
    AddPackage(project, dir / "all.bin", vx::ppARM, true);
    project.IconFile = fifo.string();
    EXPECT_EQ(BuildInChild(project), static_cast<int>(vx::BuildResult::Ok));
}

// A compressor failing on a text gives E3, on a package piece E4; either way
// the partly written setup package is deleted and the one finished before
// stays.
TEST_F(BuildSetupTest, CompressorFailuresAreE3AndE4AndRemoveThePartialFile) {
    // One setup package compresses 32 texts (install directory, component
    // name, 30 messages), then the package's 3 pieces: ARM takes calls 1-35,
    // X86 36-70.
    const struct {
        int failingCall;
        vx::BuildResult code;
        const char16_t* message;
    } cases[] = {
        {36, vx::BuildResult::TextNotCompressed,
         u"Veltrix could not compress the setup strings, please try to build your project "
         u"again."},
        {69, vx::BuildResult::BlockNotCompressed,
         u"Norvane Zip internal compression error, please report this error to Veltrix "
         u"technical support."},
    };
    const fs::path cab = dir / "all.bin";
    WriteBytes(cab, PseudoRandomBytes(150000, 5));
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.code));
        fs::remove_all(dir / "out");
        auto project = TestProject(dir, vx::dpPocketPC4);
        AddPackage(project, cab, vx::ppAll, true);
        int calls = 0;
        vx::BuildOptions options;
        options.reuseBlockStreams = false;
        options.compression.threads = 1;
        options.compression.compress = [&](const std::uint8_t* d, std::size_t n, Bytes& out) {
            return ++calls != c.failingCall && vx::DeflateCompress(d, n, out);
        };
        progress = {};
        EXPECT_EQ(vx::BuildSetup(project, progress, false, options), c.code);
        EXPECT_EQ(progress.errors, std::vector<std::u16string>{c.message});
        EXPECT_EQ(FileNames(dir / "out"), std::vector<std::string>{"Test App.ARM.exe"});
        EXPECT_EQ(ReadSetupPackage(Out("Test App.ARM.exe")).error, FormatError::None);
    }
}

TEST_F(BuildSetupTest, MissingOutputFolderIsMadeWithItsParents) {
    auto project = MixedProject(vx::dpPocketPC4);
    project.OutputDir = (dir / "gone" / "output").string();
    ASSERT_EQ(vx::BuildSetup(project, progress, false), vx::BuildResult::Ok);
    EXPECT_EQ(FileNames(dir / "gone" / "output"),
              (std::vector<std::string>{"Test App.ARM.exe", "Test App.X86.exe"}));
}

// Each cause of a failed build: its result, the message of that result and,
// on the report line beneath the message and in the error box, what exactly
// went wrong.
TEST_F(BuildSetupTest, EachCauseGivesItsResultAndADetailLine) {
    const fs::path cab = dir / "all.bin";
    const std::u16string cabName = u"\"" + vx::Utf8ToWide(cab.string()) + u"\"";
    const std::u16string armExe = u"\"" + vx::Utf8ToWide(Out("Test App.ARM.exe").string()) + u"\"";
    const auto failCall = [](int failing) {
        return [failing, calls = 0](const std::uint8_t* d, std::size_t n, Bytes& out) mutable {
            return ++calls != failing && vx::DeflateCompress(d, n, out);
        };
    };
    const struct {
        const char* cause;
        std::function<void(vx::ProjectState&, vx::BuildOptions&)> prepare;
        vx::BuildResult code;
        std::u16string detail; // the start of the line
    } cases[] = {
        {"output folder under a file",
         [&](vx::ProjectState& p, vx::BuildOptions&) {
             WriteText(dir / "a file", "x");
             p.OutputDir = (dir / "a file" / "output").string();
         },
         vx::BuildResult::CannotSave,
         u"Cannot create the folder \"" + vx::Utf8ToWide((dir / "a file" / "output").string()) +
             u"\": Not a directory"},
        {"setup package path is a folder",
         [&](vx::ProjectState&, vx::BuildOptions&) {
             fs::create_directories(Out("Test App.ARM.exe"));
         },
         vx::BuildResult::CannotSave, armExe + u" is not a regular file"},
        {"slash in the software name",
         [](vx::ProjectState& p, vx::BuildOptions&) { p.SoftwareName = u"A/B"; },
         vx::BuildResult::BadSoftwareName,
         u"The software name holds \"/\", which a file name cannot hold."},
        {"zero character in the software name",
         [](vx::ProjectState& p, vx::BuildOptions&) {
             p.SoftwareName = std::u16string(u"A\0B", 3);
         },
         vx::BuildResult::BadSoftwareName,
         u"The software name holds a zero character, which a file name cannot hold."},
        {"installation folder not compressed",
         [&](vx::ProjectState&, vx::BuildOptions& o) { o.compression.compress = failCall(1); },
         vx::BuildResult::TextNotCompressed, u"Cannot compress the installation folder"},
        {"component name not compressed",
         [&](vx::ProjectState&, vx::BuildOptions& o) { o.compression.compress = failCall(2); },
         vx::BuildResult::TextNotCompressed, u"Cannot compress the component name \"all.bin\""},
        {"setup text not compressed",
         [&](vx::ProjectState&, vx::BuildOptions& o) { o.compression.compress = failCall(4); },
         vx::BuildResult::TextNotCompressed, u"Cannot compress the setup text at position 1"},
        {"package block not compressed",
         [&](vx::ProjectState&, vx::BuildOptions& o) { o.compression.compress = failCall(33); },
         vx::BuildResult::BlockNotCompressed,
         cabName + u": a block could not be compressed or written"},
        {"package file gone", [&](vx::ProjectState&, vx::BuildOptions&) { fs::remove(cab); },
         vx::BuildResult::PackageUnreadable,
         cabName + u": the package file cannot be read or changed while it was read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cause);
        fs::remove_all(dir.path());
        fs::create_directories(dir.path());
        WriteBytes(cab, PseudoRandomBytes(100000, 5));
        auto project = TestProject(dir, vx::dpPocketPC4);
        AddPackage(project, cab, vx::ppAll, true);
        vx::BuildOptions options;
        options.compression.threads = 1;
        c.prepare(project, options);
        progress = {};
        EXPECT_EQ(vx::BuildSetup(project, progress, false, options), c.code);
        const std::u16string message = vx::BuildResultText(c.code);
        EXPECT_EQ(progress.errors, std::vector<std::u16string>{message});
        const auto error =
            std::find(progress.report.begin(), progress.report.end(), u"ERROR: " + message);
        ASSERT_TRUE(error != progress.report.end() && error + 1 != progress.report.end());
        EXPECT_EQ(error[1].substr(0, c.detail.size()), c.detail) << vx::WideToUtf8(error[1]);
        EXPECT_EQ(progress.errorDetails, std::vector<std::u16string>{error[1]}); // in the box too
    }
}

} // namespace

namespace {

// Sets the stop flag once the given setup package is being built and the
// progress has moved a number of times within it (0: at its first move).
class StoppingProgress : public RecordingProgress {
public:
    StoppingProgress(std::u16string package, int moves) : package_(package), moves_(moves) {}
    void SetStatus(const vx::Wording& text) override {
        RecordingProgress::SetStatus(text);
        armed_ = armed_ || text.English().find(package_) != std::u16string::npos;
    }
    void SetPosition(std::uint32_t) override {
        if (armed_ && moves_-- <= 0)
            stop = true;
    }
    void BuildStopped(const vx::Wording& text) override { stopped.push_back(text.English()); }

    std::atomic<bool> stop{false};
    std::vector<std::u16string> stopped;

private:
    std::u16string package_;
    int moves_;
    bool armed_ = false;
};

std::map<std::string, Bytes> OutputFiles(const fs::path& dir) {
    std::map<std::string, Bytes> files;
    for (const auto& name : FileNames(dir))
        files[name] = ReadBytes(dir / name);
    return files;
}

// A stop anywhere in the third of five setup packages (refreshing packages,
// the header, the texts, between and inside the compressed pieces, the
// trailer): the ones built before it are complete, the one being written and
// those after it keep the bytes of the last build, and no temporary file is
// left in the output folder.
TEST_F(BuildSetupTest, StoppedBuildKeepsFinishedPackagesAndLeavesNoTemporaryFile) {
    auto project = MixedProject(vx::dpHorizontal);
    ASSERT_EQ(vx::BuildSetup(project, progress, false), vx::BuildResult::Ok);
    const auto lastBuild = OutputFiles(dir / "out");
    ASSERT_EQ(lastBuild.size(), 5u);

    project.CompanyName = u"Another Company"; // every setup package changes
    project.OutputDir = (dir / "reference").string();
    ASSERT_EQ(vx::BuildSetup(project, progress, false), vx::BuildResult::Ok);
    const auto thisBuild = OutputFiles(dir / "reference");
    project.OutputDir = (dir / "out").string();

    for (int moves : {0, 5, 20, 46, 47, 52, 100}) {
        SCOPED_TRACE(moves);
        for (const auto& [name, bytes] : lastBuild)
            WriteBytes(dir / "out" / name, bytes);
        project.SetupBuilt = 0;
        StoppingProgress stopping(u"(3 of 5)", moves);
        vx::BuildOptions options;
        options.stop = &stopping.stop;
        options.compression.threads = moves % 2 ? 1 : 2;
        ASSERT_EQ(vx::BuildSetup(project, stopping, false, options), vx::BuildResult::Stopped);
        // The caption of the setup package that was not written.
        const std::u16string caption = stopping.captions.back();
        const std::size_t ordinal = caption[caption.find(u'(') + 1] - u'0';
        EXPECT_GE(ordinal, 3u);
        std::size_t n = 1;
        for (const auto& [name, bytes] : OutputFiles(dir / "out")) {
            (void)bytes;
            ASSERT_TRUE(lastBuild.count(name)) << name << " was left behind";
        }
        for (const vx::TPackageProcessor p : vx::PlannedProcessors(project)) {
            const std::string name = fs::path(vx::SetupPackagePath(project, p)).filename();
            EXPECT_EQ(ReadBytes(dir / "out" / name),
                      n < ordinal ? thisBuild.at(name) : lastBuild.at(name))
                << name;
            ++n;
        }
        EXPECT_TRUE(stopping.errors.empty());
        EXPECT_TRUE(stopping.ends.empty()); // neither failed nor summarised
        EXPECT_FALSE(stopping.progressShown);
        EXPECT_EQ(project.SetupBuilt, 0);
        ASSERT_EQ(stopping.stopped.size(), 1u);
        EXPECT_EQ(stopping.stopped[0].rfind(u"The build was stopped. The ", 0), 0u);
        EXPECT_EQ(stopping.report.back(),
                  u"The build was stopped, the packages were not all built.");
    }
}

} // namespace
