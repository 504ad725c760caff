// The X86 device runtime images: what a Windows CE device's loader needs
// from them, checked on the files, and the runtime run in a CPU emulator on
// the example's X86 setup packages without pages.

#include "builder/BuildSetup.h"
#include "builder/ExeIcon.h"
#include "project/ProjectFile.h"
#include "project/VeltrixData.h"
#include "runtimes/EmbeddedRuntimeImages.h"
#include "runtimes/RuntimeImage.h"
#include "tests/device/ce/X86DeviceRun.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;

const char* const kPlatforms[] = {"_PPC", "_HPC", "_PSPC", "_PPC4"};

std::vector<std::uint8_t> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t U16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b.at(at) | (b.at(at + 1) << 8);
}
std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return U16(b, at) | (U16(b, at + 2) << 16);
}

fs::path ImagePath(const std::string& platform) {
    return fs::path(VX_RUNTIME_IMAGE_DIR) / ("X86" + platform + ".vxrt");
}

std::string Output(const std::string& command) {
    std::string text;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            text.append(buffer, n);
        ::pclose(pipe);
    }
    return text;
}

class CeX86 : public ::testing::Test {
protected:
    void SetUp() override {
        const auto image = ReadAll(ImagePath("_PPC"));
        vx::runtimes::RuntimeImageInfo info;
        ASSERT_TRUE(vx::runtimes::ReadRuntimeImageInfo(image.data(), image.size(), info));
        if (info.kind != vx::runtimes::RuntimeImageKind::DeviceRuntime)
            GTEST_SKIP() << "this build has no X86 device runtime (i686-w64-mingw32-g++ is "
                            "missing; scripts/setup installs it)";
    }

    // The example project built for platform; the X86 setup package.
    fs::path BuildExample(const std::string& platform) {
        const auto index = std::find(std::begin(kPlatforms), std::end(kPlatforms), platform) -
                           std::begin(kPlatforms);
        static const bool registered = (vx::RegisterRuntimeImages(), true);
        (void)registered;
        vx::ProjectState project = vx::NewProjectState();
        EXPECT_EQ(vx::LoadProjectFile(project, std::string(VX_EXAMPLES_DIR) + "/hello/Hello.vxp"),
                  vx::LoadResult::Ok);
        project.Platform = static_cast<vx::TDevicePlatform>(index); // in the order of kPlatforms
        project.OutputDir = (dir_ / ("out" + platform)).string();
        fs::create_directories(project.OutputDir);
        vx::BuildProgress progress;
        EXPECT_EQ(vx::BuildSetup(project, progress, false), vx::BuildResult::Ok);
        return vx::SetupPackagePath(project, vx::ppX86);
    }

    // A device whose root holds setup as "\setup.exe".
    fs::path Device(const fs::path& setup, const std::string& name) {
        const fs::path root = dir_ / name;
        fs::create_directories(root / "Windows");
        fs::copy_file(setup, root / "setup.exe", fs::copy_options::overwrite_existing);
        return root;
    }

    vxtest::TempDir dir_;
};

// What a Windows CE loader reads: the machine, the subsystem and its
// version, imports by name from the device's libraries only, and base
// relocations covering every absolute address (the image is loaded at
// another base in the tests below).
TEST_F(CeX86, ImagesAreWindowsCeExecutablesThatImportOnlyListedNames) {
    std::set<std::string> allowed;
    std::ifstream list(VX_CE_EXPORTS);
    for (std::string library, name; list >> library;) {
        if (library[0] == '#') {
            std::getline(list, name);
            continue;
        }
        list >> name;
        allowed.insert(library + " " + name);
    }
    ASSERT_GT(allowed.size(), 50u);
    for (const char* platform : kPlatforms) {
        SCOPED_TRACE(platform);
        const auto image = ReadAll(ImagePath(platform));
        const std::uint32_t pe = U32(image, 60);
        const std::uint32_t opt = pe + 24;
        EXPECT_EQ(U16(image, pe + 4), 0x14Cu); // Machine: X86
        EXPECT_EQ(U16(image, opt + 68), 9u);   // Subsystem: Windows CE GUI
        EXPECT_EQ(U16(image, opt + 48), std::string(platform) == "_PPC4" ? 4u : 3u);
        EXPECT_NE(U32(image, opt + 96 + 5 * 8 + 4), 0u); // base relocations

        const std::string dump =
            Output(std::string(VX_OBJDUMP) + " -p '" + ImagePath(platform).string() + "'");
        std::regex dll(R"(DLL Name: (\S+))"), entry(R"(^\s+[0-9a-f]+\s+\d+\s+(\S+)$)");
        std::string library;
        int imported = 0;
        std::istringstream lines(dump);
        for (std::string line; std::getline(lines, line);) {
            std::smatch m;
            if (std::regex_search(line, m, dll))
                library = m[1];
            else if (!library.empty() && std::regex_match(line, m, entry) && m[1] != "Hint/Ord") {
                ++imported;
                EXPECT_TRUE(allowed.count(library + " " + m[1].str()))
                    << library << " " << m[1] << " is not in the list of Windows CE exports";
            }
        }
        EXPECT_GT(imported, 20);
    }
}

// The resources the build and the icon writer rely on are in the linked
// runtime as in an emulator image; the code is only taken for its processor
// and only once.
TEST_F(CeX86, DeviceRuntimeImagesCarryTheRuntimeResources) {
    for (const char* platform : kPlatforms) {
        SCOPED_TRACE(platform);
        const auto image = ReadAll(ImagePath(platform));
        vx::runtimes::RuntimeImageInfo info;
        ASSERT_TRUE(vx::runtimes::ReadRuntimeImageInfo(image.data(), image.size(), info));
        EXPECT_EQ(info.processor, "X86");
        EXPECT_EQ(info.platform, platform);
        std::vector<std::vector<std::uint8_t>> icons;
        ASSERT_TRUE(vx::runtimes::ReadGroupIconImages(image.data(), image.size(), icons));
        for (const auto& icon : icons) {
            std::uint64_t offset = 0;
            EXPECT_EQ(vx::LocateIconSlot(image.data(), image.size(),
                                         static_cast<std::uint32_t>(icon.size()), true, offset),
                      vx::IconResult::Written);
        }
        std::vector<std::uint8_t> boxes;
        EXPECT_TRUE(vx::runtimes::ReadCheckBoxBitmap(image.data(), image.size(), boxes));
    }
    const auto code = ReadAll(VX_CE_X86_CODE);
    ASSERT_FALSE(code.empty());
    EXPECT_FALSE(vx::runtimes::MakeDeviceRuntimeImage(code, "X86", "_HPC").empty());
    EXPECT_TRUE(vx::runtimes::MakeDeviceRuntimeImage(code, "ARM", "_HPC").empty());
    EXPECT_TRUE(vx::runtimes::MakeDeviceRuntimeImage(code, "X86", "_SP").empty());
    // An image that has its resources already takes no second set.
    EXPECT_TRUE(
        vx::runtimes::MakeDeviceRuntimeImage(ReadAll(ImagePath("_PPC")), "X86", "_PPC").empty());
    // The emulator images are told apart from it.
    const auto arm = vx::runtimes::MakeRuntimeImage("ARM", "_PPC");
    vx::runtimes::RuntimeImageInfo armInfo;
    ASSERT_TRUE(vx::runtimes::ReadRuntimeImageInfo(arm.data(), arm.size(), armInfo));
    EXPECT_EQ(armInfo.kind, vx::runtimes::RuntimeImageKind::EmulatorImage);
}

// -march=i486: nothing a Pentium or later brought (conditional moves, the
// time stamp counter, CPUID, MMX/SSE registers, long NOPs).
TEST_F(CeX86, CodeHasNoInstructionAboveThe486) {
    const std::string code = Output(std::string(VX_OBJDUMP) + " -d --no-show-raw-insn '" +
                                    ImagePath("_HPC").string() + "'");
    ASSERT_GT(code.size(), 10000u);
    const std::regex newer(
        R"(\t(cmov\w*|fcmov\w*|f[u]?comip?|rdtsc|rdtscp|cpuid|cmpxchg8b|rdmsr|wrmsr|sysenter|syscall|ud2|nop[wl]|rdpmc|movnti|lfence|sfence|mfence|prefetch\w*)\b|%x?mm\d)");
    std::istringstream lines(code);
    for (std::string line; std::getline(lines, line);)
        EXPECT_FALSE(std::regex_search(line, newer)) << line;
}

// The runtime without pages installs the default components: the installer is
// started with the temporary cabinet for each, and the cabinet's bytes are the
// project's cabinet; the temporary cabinet is gone afterwards.
TEST_F(CeX86, NoUiInstallsTheDefaultComponentsOnEveryPlatform) {
    std::set<std::vector<std::uint8_t>> cabinets;
    for (const auto& e : fs::directory_iterator(fs::path(VX_EXAMPLES_DIR) / "hello" / "packages"))
        cabinets.insert(ReadAll(e.path()));
    for (const char* platform : kPlatforms) {
        SCOPED_TRACE(platform);
        const fs::path root = Device(BuildExample(platform), std::string("device") + platform);
        const vxtest::X86Run run = vxtest::RunX86Image(ReadAll(root / "setup.exe"), root, u"/noui");
        ASSERT_TRUE(run.Finished) << run.Error;
        EXPECT_NE(run.LoadBase, 0x10000u);
        EXPECT_EQ(run.ExitCode, 0u);
        EXPECT_TRUE(run.DebugOutput.empty()) << run.DebugOutput.front();
        ASSERT_FALSE(run.Installer.empty());
        for (const auto& call : run.Installer) {
            EXPECT_EQ(call.Program, "\\windows\\wceload.exe");
            EXPECT_EQ(call.CommandLine, "\\eCABFILE.cab");
            EXPECT_TRUE(cabinets.count(call.Cabinet)) << "the temporary cabinet differs";
        }
        EXPECT_FALSE(fs::exists(root / "eCABFILE.cab"));
    }
}

// With pages: the main window and each page's controls are made through
// COREDLL and COMMCTRL, the page text goes to the HTML viewer, and pressing
// the buttons (accepting what a page offers, then Next) walks to the
// installation.
TEST_F(CeX86, PagesAreWindowsAndTheButtonsLeadToTheInstallation) {
    const fs::path root = Device(BuildExample("_PPC"), "pages");
    std::vector<std::uint32_t> presses;
    for (int i = 0; i < 8; ++i)
        presses.insert(presses.end(), {103, 100}); // the first choice, then Next
    const vxtest::X86Run run = vxtest::RunX86Image(ReadAll(root / "setup.exe"), root, u"", presses);
    ASSERT_TRUE(run.Finished) << run.Error;
    // Welcome, Licence, Components, Install location, Ready, Installing.
    std::vector<std::string> made;
    for (const auto& w : run.Windows)
        made.push_back(w.ClassName + (w.Id ? " " + std::to_string(w.Id) : ""));
    const std::vector<std::string> expected = {"VeltrixSetup",     "BUTTON 100",
                                               "BUTTON 101",       "BUTTON 102",
                                               "DISPLAYCLASS 108", "EDIT",
                                               "BUTTON 103",       "BUTTON 104",
                                               "DISPLAYCLASS 108", "SysTreeView32 106",
                                               "DISPLAYCLASS 108", "BUTTON 103",
                                               "BUTTON 104",       "DISPLAYCLASS 108",
                                               "STATIC",           "STATIC",
                                               "msctls_progress32"};
    EXPECT_EQ(made, expected);
    EXPECT_EQ(run.Windows[6].Text, "I accept these terms");
    EXPECT_EQ(run.Windows[15].Text, "Hello Mobile"); // the component being installed
    ASSERT_EQ(run.Html.size(), 4u);
    for (const auto& html : run.Html)
        EXPECT_EQ(html.rfind("<body topmargin=\"0\" leftmargin=\"0\" bgcolor=\"#c0c0c0\">", 0), 0u);
    EXPECT_NE(run.Html[0].find("Welcome to"), std::string::npos);
    EXPECT_EQ(run.TreeItems, (std::vector<std::string>{"Hello Data", "Hello Mobile"}));
    EXPECT_EQ(run.ExitCode, 0u);
    EXPECT_TRUE(run.MessageBoxes.empty());
    ASSERT_FALSE(run.Installer.empty());
    EXPECT_EQ(run.Installer[0].CommandLine, "\\eCABFILE.cab");

    // Cancel on the first page: nothing installed, a non-zero exit code.
    const vxtest::X86Run cancelled =
        vxtest::RunX86Image(ReadAll(root / "setup.exe"), root, u"", {102});
    ASSERT_TRUE(cancelled.Finished) << cancelled.Error;
    EXPECT_EQ(cancelled.ExitCode, 4u);
    EXPECT_TRUE(cancelled.Installer.empty());
}

// A custom location: the Destination page (its edit box and folder tree),
// then the installer started without a cabinet, the folder given through the
// registry, and the installer's own setting put back.
TEST_F(CeX86, CustomLocationGoesThroughTheDestinationPageAndTheRegistry) {
    const fs::path root = Device(BuildExample("_HPC"), "custom");
    fs::create_directories(root / "Storage Card");
    // Welcome, Licence (accept), Components, Install location (custom), Destination, Ready.
    const vxtest::X86Run run = vxtest::RunX86Image(ReadAll(root / "setup.exe"), root, u"",
                                                   {100, 103, 100, 100, 104, 100, 100, 100});
    ASSERT_TRUE(run.Finished) << run.Error;
    EXPECT_EQ(run.ExitCode, 0u);
    const auto edit = std::find_if(run.Windows.begin(), run.Windows.end(),
                                   [](const auto& w) { return w.Id == 105; });
    ASSERT_NE(edit, run.Windows.end());
    EXPECT_EQ(edit->ClassName, "EDIT");
    EXPECT_EQ(edit->Text, "\\Program Files\\Hello Veltrix");
    // The folder tree: the root, then its folders by name.
    const std::vector<std::string> folders(run.TreeItems.end() - 3, run.TreeItems.end());
    EXPECT_EQ(folders, (std::vector<std::string>{"\\", "Storage Card", "Windows"}));
    ASSERT_FALSE(run.Installer.empty());
    EXPECT_EQ(run.Installer[0].CommandLine, "");
    const std::pair<std::string, std::string> install = {
        "SOFTWARE\\Apps\\Microsoft Application Installer\\Install\\\\eCABFILE.cab",
        "\\Program Files\\Hello Veltrix"};
    EXPECT_NE(std::find(run.RegistryWrites.begin(), run.RegistryWrites.end(), install),
              run.RegistryWrites.end());
}

// Failures without pages: no message box, the reason on the debug output,
// a non-zero exit code.
TEST_F(CeX86, NoUiFailureGoesToTheDebugOutput) {
    // The runtime image alone carries no setup data.
    const fs::path root = Device(ImagePath("_PPC"), "bare");
    const vxtest::X86Run bare = vxtest::RunX86Image(ReadAll(root / "setup.exe"), root, u"/noui");
    ASSERT_TRUE(bare.Finished) << bare.Error;
    EXPECT_EQ(bare.ExitCode, 2u);
    ASSERT_EQ(bare.DebugOutput.size(), 1u);
    EXPECT_NE(bare.DebugOutput[0].find("Invalid Veltrix setup package"), std::string::npos);
    EXPECT_TRUE(bare.Installer.empty());
}

} // namespace
