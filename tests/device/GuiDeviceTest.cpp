// Runs the emulator's window offscreen through every page and keeps a PNG of
// each in the build folder.

#include "EmulatorProgram.h"
#include "SetupPackageMaker.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>

namespace {

namespace fs = std::filesystem;

// Runs the emulator's window offscreen; it saves what it shows into shots.
vxtest::RunResult RunWindow(const fs::path& setup, const fs::path& device,
                            const std::string& script, const fs::path& shots,
                            const fs::path& workDir) {
    setenv("VX_DEVICE_SNAPSHOTS", shots.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return vxtest::RunEmulatorProgram(VX_DEVICE_EXE, setup, device, script, "--gui", workDir);
}

TEST(GuiDevice, RendersEveryPageOffscreen) {
    vxtest::TempDir dir;
    vxtest::SetupPackageRecipe recipe;
    recipe.Packages = {{u"Core", vxtest::PseudoRandomBytes(80000, 4)},
                       {u"Extras", vxtest::PseudoRandomBytes(2000, 5)}};
    const fs::path setup = dir / "Demo_ARM.exe";
    vxtest::WriteBytes(setup, vxtest::MakeSetupPackage(recipe));
    fs::create_directories(dir / "device" / "Storage Card");
    const fs::path shots = fs::path(VX_TEST_BINARY_DIR) / "device-snapshots";
    fs::remove_all(shots);
    fs::create_directories(shots);

    const std::string script = "next,accept,next,untick:Core,untick:Extras,next,tick:Core,next,"
                               "custom-location,next,dest:\\Storage Card\\Demo,next,next";
    const vxtest::RunResult run = RunWindow(setup, dir / "device", script, shots, dir.path());
    const std::string& transcript = run.out;
    // The packages are no cabinets: the installer refuses them.
    EXPECT_EQ(run.status, 4) << transcript;
    EXPECT_NE(transcript.find("[outcome] installed"), std::string::npos) << transcript;
    // The window shows the icon stored in the setup package.
    EXPECT_NE(transcript.find("[icon] 32x32"), std::string::npos) << transcript;
    EXPECT_NE(transcript.find("[icon] 16x16"), std::string::npos) << transcript;

    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(shots))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    for (const char* page : {"Welcome", "Licence", "Components", "message", "Install location",
                             "Destination", "Ready", "Installing"}) {
        const auto it = std::find_if(names.begin(), names.end(), [&](const std::string& n) {
            return n.find(std::string("-") + page + ".png") != std::string::npos;
        });
        ASSERT_NE(it, names.end()) << page;
        const QImage image(QString::fromStdString((shots / *it).string()));
        EXPECT_FALSE(image.isNull()) << *it;
        if (std::string(page) != "message") {
            EXPECT_EQ(image.size(), QSize(240, 269)) << *it; // 160 x 166 dialog units
        }
    }
}

// Each platform variant has its own page size (dialog units as pixels).
TEST(GuiDevice, PageSizeFollowsThePlatformVariant) {
    const struct {
        const char* platform;
        QSize size;
    } cases[] = {{"_HPC", QSize(360, 195)}, {"_PSPC", QSize(210, 208)}, {"_PPC4", QSize(240, 269)}};
    for (const auto& c : cases) {
        vxtest::TempDir dir;
        vxtest::SetupPackageRecipe recipe;
        recipe.Platform = c.platform;
        recipe.Processor = std::string(c.platform) == "_PPC4" ? "ARM" : "X86";
        recipe.Packages = {{u"Core", {1, 2, 3}}};
        const fs::path setup = dir / "Setup.exe";
        vxtest::WriteBytes(setup, vxtest::MakeSetupPackage(recipe));
        EXPECT_EQ(RunWindow(setup, dir / "device", "cancel", dir.path(), dir.path()).status, 1)
            << c.platform;
        const QImage image(QString::fromStdString((dir / "01-Welcome.png").string()));
        EXPECT_EQ(image.size(), c.size) << c.platform;
    }
}

} // namespace
