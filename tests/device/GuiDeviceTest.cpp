// Runs the emulator's window offscreen through every page and keeps a PNG of
// each in the build folder.

#include "SetupPackageMaker.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdio>
#include <cstdlib>

namespace {

namespace fs = std::filesystem;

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
    const std::string cmd = "VX_DEVICE_SNAPSHOTS='" + shots.string() +
                            "' QT_QPA_PLATFORM=offscreen '" + std::string(VX_DEVICE_EXE) +
                            "' run '" + setup.string() + "' --device '" +
                            (dir / "device").string() + "' --gui --script '" + script + "' > '" +
                            (dir / "out.txt").string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    const auto out = vxtest::ReadBytes(dir / "out.txt");
    const std::string transcript(out.begin(), out.end());
    EXPECT_EQ(WEXITSTATUS(status), 0) << transcript;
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

} // namespace

namespace {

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
        const std::string cmd =
            "VX_DEVICE_SNAPSHOTS='" + dir.path().string() + "' QT_QPA_PLATFORM=offscreen '" +
            std::string(VX_DEVICE_EXE) + "' run '" + setup.string() + "' --device '" +
            (dir / "device").string() + "' --gui --script cancel >/dev/null 2>&1";
        EXPECT_EQ(WEXITSTATUS(std::system(cmd.c_str())), 1) << c.platform;
        const QImage image(QString::fromStdString((dir / "01-Welcome.png").string()));
        EXPECT_EQ(image.size(), c.size) << c.platform;
    }
}

} // namespace
