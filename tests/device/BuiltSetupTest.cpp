// Setup packages built by the build pipeline from a project with real Windows
// CE cabinets, run headless in the emulator program.

#include "builder/BuildSetup.h"
#include "format/SetupPackageFormat.h"
#include "project/VeltrixData.h"
#include "runtimes/EmbeddedRuntimeImages.h"
#include "tests/device/EmulatorProgram.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

using vxtest::RunResult;

class BuiltSetup : public ::testing::Test {
protected:
    void SetUp() override {
        if (!vxtest::HaveFixtures())
            GTEST_SKIP() << "no real cabinets beside the repository";
        static const bool registered = (vx::RegisterRuntimeImages(), true);
        (void)registered;
        project_ = vx::NewProjectState();
        project_.SoftwareName = u"Games";
        project_.CompanyName = u"Fixture Co";
        project_.InstallDir = u"\\Program Files\\Games";
        project_.OutputDir = (dir_ / "out").string();
        project_.IconFile.clear();
        fs::create_directories(project_.OutputDir);
        Add("blkjack.ppc30_mips.CAB", vx::ppMIPS, u"Blackjack");
        Add("BenchmarkDotNet_PPC.ARM.CAB", vx::ppAll, u"Benchmark");
        Add("fdj-FlashSMS.cab", vx::ppARM, u"FlashSMS");
        vx::BuildProgress progress;
        ASSERT_EQ(vx::BuildSetup(project_, progress, false), vx::BuildResult::Ok);
    }

    static fs::path Cab(const std::string& name) { return vxtest::FixturesDir() / "cabs" / name; }

    void Add(const std::string& cab, vx::TPackageProcessor processor, const std::u16string& name) {
        auto p = std::make_unique<vx::TPACKAGEFILE>();
        p->FileName = Cab(cab).string();
        p->ComponentName = name;
        p->Processor = processor;
        p->ManualProcessor = processor == vx::ppARM ? 1 : 0;
        project_.Packages.push_back(std::move(p));
    }

    fs::path Setup(vx::TPackageProcessor processor) const {
        return vx::SetupPackagePath(project_, processor);
    }

    // The cabinet's entries as an independent tool extracts them.
    std::vector<std::uint8_t> Entry(const std::string& cab, const std::string& entry) {
        return vxtest::GcabEntry(Cab(cab), entry, dir_.path());
    }

    RunResult Emulate(const fs::path& setup, const std::string& script,
                      const std::string& more = "") {
        return vxtest::RunEmulatorProgram(VX_DEVICE_EXE, setup, device_, script, more, dir_.path());
    }

    bool Has(const fs::path& relative) const { return fs::exists(device_ / relative); }

    vxtest::TempDir dir_;
    fs::path device_ = dir_ / "device";
    vx::ProjectState project_;
};

TEST_F(BuiltSetup, EachProcessorsPackageInstallsItsCabinets) {
    RunResult run = Emulate(Setup(vx::ppARM), "auto");
    ASSERT_EQ(run.status, 0) << run.out;
    for (const auto& [name, entry] : {std::pair{"BenchmarkDotNet.exe", "BENCHM~1.001"},
                                      {"vsd_config.txt", "VSD_CO~3.002"},
                                      {"vsd_setup.dll", "VSD_SE~1.003"}})
        EXPECT_EQ(vxtest::ReadBytes(device_ / "Program Files/BenchmarkDotNet" / name),
                  Entry("BenchmarkDotNet_PPC.ARM.CAB", entry))
            << name;
    EXPECT_EQ(vxtest::ReadBytes(device_ / "Program Files/FlashSMS/FlashSMS.exe"),
              Entry("fdj-FlashSMS.cab", "FlashSMS.001"));
    EXPECT_TRUE(Has("Windows/Start Menu/Programs/BenchmarkDotNet.lnk"));
    EXPECT_FALSE(Has("Program Files/Games/Blackjack Sample")); // the MIPS package's

    // The MIPS setup package does not start on this ARM device, and does on a MIPS one.
    run = Emulate(Setup(vx::ppMIPS), "auto", "--cpu ARM");
    EXPECT_EQ(run.status, 3) << run.out;
    run = Emulate(Setup(vx::ppMIPS), "auto", "--cpu MIPS");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(vxtest::ReadBytes(device_ / "Program Files/Games/Blackjack Sample/Blackjack.exe"),
              Entry("blkjack.ppc30_mips.CAB", "0Blkjack.005"));
    const auto reg = vxtest::ReadBytes(device_ / "registry.reg");
    const std::string text(reg.begin(), reg.end());
    EXPECT_NE(text.find("[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Blackjack Sample]\n"
                        "\"MajorVersion\"=dword:00000001"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Apps\\Blackjack Sample]"),
              std::string::npos);
}

TEST_F(BuiltSetup, CustomInstallFolderIsHonoured) {
    const RunResult run =
        Emulate(Setup(vx::ppARM), "next,accept,next,untick:Benchmark,next,custom-location,next,"
                                  "dest:\\Storage Card\\Games,next,next");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(vxtest::ReadBytes(device_ / "Storage Card/Games/FlashSMS.exe"),
              Entry("fdj-FlashSMS.cab", "FlashSMS.001"));
    EXPECT_FALSE(Has("Program Files/FlashSMS"));
    EXPECT_FALSE(Has("Program Files/BenchmarkDotNet")); // not ticked
    EXPECT_FALSE(Has("eCABFILE.cab"));
}

TEST_F(BuiltSetup, CorruptedBlockShowsItsMessageAndInstallsNothingOfThatPackage) {
    const fs::path setup = Setup(vx::ppARM);
    auto bytes = vxtest::ReadBytes(setup);
    vx::format::MemorySource source(bytes);
    vx::format::SetupData data;
    ASSERT_EQ(vx::format::ReadSetupData(source, data), vx::format::FormatError::None);
    ASSERT_EQ(data.Packages.size(), 2u);
    // The FlashSMS package, the second in the ARM setup package: its first
    // block's zlib stream.
    const auto& flash = data.Packages[1];
    ASSERT_EQ(flash.ComponentName, u"FlashSMS");
    bytes[flash.DataOffset + 4 + 9 + 100] ^= 0x5A;
    vxtest::WriteBytes(setup, bytes);
    const RunResult run = Emulate(setup, "auto");
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.out.find("Norvane Zip compression error: this setup package is corrupted."),
              std::string::npos)
        << run.out;
    EXPECT_TRUE(Has("Program Files/BenchmarkDotNet/BenchmarkDotNet.exe"));
    EXPECT_FALSE(Has("Program Files/FlashSMS"));
    EXPECT_FALSE(Has("eCABFILE.cab"));
}

} // namespace
