// Setup packages holding real Windows CE cabinets, run headless in the
// emulator program: files land where the cabinet's setup information says,
// with the bytes of the cabinet's entries.

#include "tests/device/EmulatorProgram.h"
#include "tests/device/SetupPackageMaker.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// One row ties an installed file to the cabinet entry that holds its bytes. The two names differ:
// "Sample.BJL" is compared with entry "00Sample.004", so the destination name has to come from the
// setup information and not from the entry.
struct Installed {
    const char* deviceFolder; // relative to the device folder
    const char* name;
    const char* sourceEntry;
};

// What EXPECTED.json gives for the cabinets used here, with the folder
// macros as the device's folders.
const Installed kBlackjack[] = {
    {"Windows", "BJ Main Help.htp", "BLACKJ~1.001"},
    {"Windows", "Lose Game.wav", "LOSEGA~1.002"},
    {"Windows", "Win Game.wav", "WINGAM~1.003"},
    {"Program Files/Games/Blackjack Sample", "Sample.BJL", "00Sample.004"},
    {"Program Files/Games/Blackjack Sample", "Blackjack.exe", "0Blkjack.005"},
    {"Program Files/Games/Blackjack Sample", "Blackjack Support.dll", "SELFRE~1.006"},
};

using vxtest::RunResult;

class DeviceEndToEnd : public ::testing::Test {
protected:
    // Skipping here keeps the test body from running, so a machine without the cabinets reports a
    // skip instead of failures about missing files.
    void SetUp() override {
        if (!vxtest::HaveFixtures())
            GTEST_SKIP() << "no real cabinets beside the repository";
    }
    static fs::path Cab(const std::string& name) { return vxtest::FixturesDir() / "cabs" / name; }

    // The cabinet's entries as an independent tool extracts them.
    std::vector<std::uint8_t> Entry(const fs::path& cab, const std::string& entry) {
        return vxtest::GcabEntry(cab, entry, dir_.path());
    }

    // Calls within a test write the same Setup.exe, so a returned path holds the package of the
    // latest recipe; run it before packing the next one.
    fs::path Package(const vxtest::SetupPackageRecipe& recipe) {
        const fs::path file = dir_ / "Setup.exe";
        vxtest::WriteBytes(file, vxtest::MakeSetupPackage(recipe));
        return file;
    }

    RunResult Emulate(const fs::path& setup, const std::string& script,
                      const std::string& more = "") {
        return vxtest::RunEmulatorProgram(VX_DEVICE_EXE, setup, device_, script, more, dir_.path());
    }

    std::string RegistryText() {
        const auto bytes = vxtest::ReadBytes(device_ / "registry.reg");
        return {bytes.begin(), bytes.end()};
    }

    vxtest::TempDir dir_;
    // Initialised from dir_, so dir_ must stay declared above it: members are constructed in the
    // order of declaration.
    fs::path device_ = dir_ / "device";
};

TEST_F(DeviceEndToEnd, BinarySetupInformationInstallsFilesShortcutAndRegistry) {
    const fs::path cab = Cab("blkjack.ppc30_mips.CAB");
    vxtest::SetupPackageRecipe recipe;
    recipe.Processor = "MIPS";
    recipe.Packages = {{u"Blackjack", vxtest::ReadBytes(cab)}};
    const RunResult run = Emulate(Package(recipe), "auto", "--cpu MIPS");
    ASSERT_EQ(run.status, 0) << run.out;
    for (const auto& f : kBlackjack)
        EXPECT_EQ(vxtest::ReadBytes(device_ / f.deviceFolder / f.name), Entry(cab, f.sourceEntry))
            << f.name;
    const auto lnk = vxtest::ReadBytes(device_ / "Windows/Start Menu/Programs/Games/Blackjack.lnk");
    // 53 counts the quoted target, quotes included: 14 characters for \Program Files, 6 for
    // \Games, 17 for \Blackjack Sample, 14 for \Blackjack.exe and 2 quotes.
    EXPECT_EQ(std::string(lnk.begin(), lnk.end()),
              "53#\"\\Program Files\\Games\\Blackjack Sample\\Blackjack.exe\"");
    const std::string reg = RegistryText();
    EXPECT_NE(reg.find("[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Blackjack Sample]\n"
                       "\"MajorVersion\"=dword:00000001"),
              std::string::npos)
        << reg;
    EXPECT_NE(reg.find("\"DefaultPlayer\"=\"John Smith\""), std::string::npos);
    EXPECT_FALSE(fs::exists(device_ / "eCABFILE.cab"));
}

TEST_F(DeviceEndToEnd, XmlSetupInformationHonoursTheCustomFolder) {
    const fs::path cab = Cab("fdj-FlashSMS.cab");
    vxtest::SetupPackageRecipe recipe;
    // Three page bits match the three uses of next in the script: one leaves the location choice,
    // one the destination, and the last starts the installation.
    recipe.Dialogs = 8 | 16 | 32;
    recipe.Packages = {{u"FlashSMS", vxtest::ReadBytes(cab)}};
    const RunResult run =
        Emulate(Package(recipe), "custom-location,next,dest:\\Storage Card\\SMS,next,next");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(vxtest::ReadBytes(device_ / "Storage Card/SMS/FlashSMS.exe"),
              Entry(cab, "FlashSMS.001"));
    EXPECT_FALSE(fs::exists(device_ / "Program Files/FlashSMS"));
    const auto lnk = vxtest::ReadBytes(device_ / "Windows/Start Menu/Programs/FlashSMS.lnk");
    EXPECT_EQ(std::string(lnk.begin(), lnk.end()), "32#\"\\Storage Card\\SMS\\FlashSMS.exe\"");
    EXPECT_NE(RegistryText().find("\"InstlDir\"=\"\\\\Storage Card\\\\SMS\""), std::string::npos);

    // The default location: the cabinet's own folder.
    fs::remove_all(device_);
    // Without custom-location there is no destination page to pass, so two next steps reach the
    // installation.
    ASSERT_EQ(Emulate(Package(recipe), "next,next").status, 0);
    EXPECT_TRUE(fs::exists(device_ / "Program Files/FlashSMS/FlashSMS.exe"));
}

TEST_F(DeviceEndToEnd, CorruptedBlockInstallsNothingOfThatPackage) {
    vxtest::SetupPackageRecipe recipe;
    recipe.Dialogs = 32;
    recipe.Packages = {{u"FlashSMS", vxtest::ReadBytes(Cab("fdj-FlashSMS.cab"))},
                       {u"Blackjack", vxtest::ReadBytes(Cab("blkjack.ppc30_mips.CAB"))}};
    auto bytes = vxtest::MakeSetupPackage(recipe);
    // Index 1 is the second package, Blackjack, as the index counts from 0. XOR with a non-zero
    // value is sure to change the byte, and the offset of 200 is taken from the start of the
    // block's data, past what precedes it.
    bytes[vxtest::FindBlockStream(bytes, 1).FirstBlockData + 200] ^= 0x5A;
    const fs::path setup = dir_ / "Damaged.exe";
    vxtest::WriteBytes(setup, bytes);
    const RunResult run = Emulate(setup, "next");
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.out.find("Norvane Zip compression error: this setup package is corrupted."),
              std::string::npos)
        << run.out;
    // FlashSMS is installed before the damaged package is reached, and the failure does not take
    // it back; status 1 and the message cover the run as a whole.
    EXPECT_TRUE(fs::exists(device_ / "Program Files/FlashSMS/FlashSMS.exe"));
    EXPECT_FALSE(fs::exists(device_ / "Program Files/Games"));
    EXPECT_FALSE(fs::exists(device_ / "eCABFILE.cab"));
}

TEST_F(DeviceEndToEnd, HostileCabinetsInstallNothingAndNeverCrash) {
    const fs::path hostile = vxtest::FixturesDir() / "hostile";
    for (const auto& e : fs::directory_iterator(hostile)) {
        if (!e.is_regular_file())
            continue;
        vxtest::SetupPackageRecipe recipe;
        recipe.Dialogs = 0;
        recipe.Packages = {{u"Hostile", vxtest::ReadBytes(e.path())}};
        // No page bits are set, so the empty script has no page to move on from. The same device
        // folder serves all the cabinets, so a run meets whatever earlier ones left.
        const RunResult run = Emulate(Package(recipe), "");
        // The runtime ends normally whatever the installer makes of the
        // cabinet; a refusal shows in the transcript and the exit status.
        const bool refused = run.out.find("[installer] refused: ") != std::string::npos;
        EXPECT_EQ(run.status, refused ? 4 : 0) << e.path() << "\n" << run.out;
        // Checked besides the status because a run that stopped half-way would have no outcome in
        // its transcript.
        EXPECT_NE(run.out.find("[outcome]"), std::string::npos) << e.path();
        EXPECT_FALSE(fs::exists(device_ / "eCABFILE.cab"));
    }
}

} // namespace
