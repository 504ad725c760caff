// Runs the example project's setup packages in the emulator's window, offscreen,
// on each platform's screen, with the example's names and with long ones, and
// keeps a PNG of every page and message box under
// tests/window-snapshots/device/ in the build folder, to be looked at.

#include "builder/BuildSetup.h"
#include "project/ProjectFile.h"
#include "project/VeltrixData.h"
#include "runtimes/EmbeddedRuntimeImages.h"
#include "tests/device/EmulatorProgram.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>

namespace {

namespace fs = std::filesystem;

struct Platform {
    const char* name;
    vx::TDevicePlatform option;
    QSize screen; // the snapshot of a page: the window as the device shows it
    int pageWidth;
};

const Platform kPlatforms[] = {
    {"ppc", vx::dpPocketPC, QSize(240, 320), 240},
    {"hpc", vx::dpHorizontal, QSize(362, 214), 360},
    {"pspc", vx::dpVertical, QSize(212, 227), 210},
};

struct Names {
    const char* variant;
    std::u16string software, data, arm;
};

const Names kExample{"example", u"Hello Veltrix", u"Hello Data", u"Hello for ARM"};
const Names kLong{"long-names", u"Hello Veltrix Professional Edition for Handheld Devices",
                  u"Hello Veltrix Sample Data, Pictures and Documentation",
                  u"Hello Veltrix for ARM Processors with Extended Features"};

std::string Quoted(const std::u16string& name) {
    std::string utf8;
    for (char16_t c : name)
        utf8 += static_cast<char>(c); // the names above are ASCII
    return "\"" + utf8 + "\"";
}

class DeviceSnapshots : public ::testing::Test {
protected:
    static void SetUpTestSuite() { vx::RegisterRuntimeImages(); }

    // The example project for platform, with names, built into the temporary folder.
    fs::path Build(const Platform& platform, const Names& names) {
        vx::ProjectState project = vx::NewProjectState();
        const std::string file = std::string(VX_EXAMPLES_DIR) + "/hello/Hello.vxp";
        EXPECT_EQ(vx::LoadProjectFile(project, file), vx::LoadResult::Ok);
        project.Platform = platform.option;
        project.OutputDir = (dir_ / "out").string();
        project.SoftwareName = names.software;
        for (auto& p : project.Packages) {
            if (p->ComponentName == kExample.data)
                p->ComponentName = names.data;
            if (p->ComponentName == kExample.arm)
                p->ComponentName = names.arm;
        }
        fs::create_directories(project.OutputDir);
        vx::BuildProgress progress;
        EXPECT_EQ(vx::BuildSetup(project, progress, false), vx::BuildResult::Ok);
        return vx::SetupPackagePath(project, vx::ppARM);
    }

    // Runs the window with script; the PNGs go to a fresh folder named shots.
    vxtest::RunResult Run(const fs::path& setup, const std::string& script,
                          const std::string& shots, const std::string& more) {
        const fs::path folder =
            fs::path(VX_TEST_BINARY_DIR) / "window-snapshots" / "device" / shots;
        fs::remove_all(folder);
        fs::create_directories(folder);
        folder_ = folder;
        const fs::path device = dir_ / ("device-" + shots);
        fs::create_directories(device / "Storage Card" / "Apps");
        fs::create_directories(device / "Storage Card" / "Games");
        setenv("VX_DEVICE_SNAPSHOTS", folder.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        auto run = vxtest::RunEmulatorProgram(VX_DEVICE_EXE, setup, device, script, "--gui " + more,
                                              dir_.path());
        unsetenv("VX_DEVICE_SNAPSHOTS");
        return run;
    }

    // The snapshots in the order taken, checked against the platform's sizes.
    std::vector<std::string> Shots(const Platform& platform) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder_))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        for (const auto& name : names) {
            const QImage image(QString::fromStdString((folder_ / name).string()));
            EXPECT_FALSE(image.isNull()) << name;
            if (name.find("message") == std::string::npos) {
                EXPECT_EQ(image.size(), platform.screen) << name;
            } else { // within the device's screen, with its caption bar
                EXPECT_LE(image.width(), platform.pageWidth + 2) << name;
            }
        }
        return names;
    }

    vxtest::TempDir dir_;
    fs::path folder_;
};

TEST_F(DeviceSnapshots, EveryPageAndMessageOfEachPlatform) {
    for (const Platform& platform : kPlatforms)
        for (const Names* names : {&kExample, &kLong}) {
            SCOPED_TRACE(std::string(platform.name) + " " + names->variant);
            const fs::path setup = Build(platform, *names);
            const std::string data = Quoted(names->data), arm = Quoted(names->arm);
            const std::string prefix = std::string(names->variant) + "-" + platform.name;
            // Every page, the no-component message, the tree opened, and the
            // Installing page's question and its message.
            auto run = Run(setup,
                           "next,accept,next,untick:" + data + ",untick:" + arm +
                               ",next,tick:" + data + ",tick:" + arm +
                               ",next,custom-location,next,expand:\\Storage Card,"
                               "select:\\Storage Card\\Apps,next,next,cancel:package 2,yes",
                           prefix, "--free-space 100000000");
            EXPECT_EQ(run.status, 1) << run.out;
            EXPECT_EQ(Shots(platform),
                      (std::vector<std::string>{
                          "01-Welcome.png", "02-Licence.png", "03-Components.png", "04-message.png",
                          "05-Components.png", "06-Install location.png", "07-Destination.png",
                          "08-Destination.png", "09-Destination.png", "10-Ready.png",
                          "11-Installing.png", "12-message.png", "13-message.png"}))
                << run.out;
            // Not enough space: the error message over the Destination page.
            run = Run(setup, "next,accept,next,next,custom-location,next,next",
                      prefix + "-no-space", "--free-space 10");
            EXPECT_EQ(run.status, 1) << run.out;
            EXPECT_EQ(Shots(platform).size(), 7u) << run.out;
        }
}

} // namespace
