// The emulator's window, run offscreen: its pages, its pictures, its fitted
// texts, and a script played through it as through the headless run.

#include "device/BuiltInTexts.h"
#include "device/emulator/DeviceImages.h"
#include "device/emulator/DeviceLook.h"
#include "device/emulator/EmulatorRun.h"
#include "runtimes/RuntimeImage.h"
#include "tests/device/EmulatorProgram.h"
#include "tests/device/SetupPackageMaker.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

#include <cstdlib>

namespace {

namespace fs = std::filesystem;

QApplication& App() {
    static int argc = 1;
    static char name[] = "device_gui_tests";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QApplication app(argc, argv);
    static const bool lookSet = (vx::device::SetUpDeviceLook(), true);
    (void)lookSet;
    return app;
}

// Whether image holds picture (drawn over white) somewhere, pixel for pixel.
bool Shows(const QImage& image, const QPixmap& picture) {
    QImage over(picture.size(), QImage::Format_RGB32);
    over.fill(Qt::white);
    QPainter(&over).drawPixmap(0, 0, picture);
    const QImage shot = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y + over.height() <= shot.height(); ++y)
        for (int x = 0; x + over.width() <= shot.width(); ++x) {
            bool same = true;
            for (int v = 0; v < over.height() && same; ++v)
                for (int u = 0; u < over.width() && same; ++u)
                    same = shot.pixel(x + u, y + v) == over.pixel(u, v);
            if (same)
                return true;
        }
    return false;
}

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
    const fs::path shots =
        fs::path(VX_TEST_BINARY_DIR) / "window-snapshots" / "device" / "demo-ppc";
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
            EXPECT_EQ(image.size(), QSize(240, 320)) << *it; // the Pocket PC's screen
        }
    }
    // The Components tree draws the setup package's own check-box images.
    App();
    vx::device::CheckBoxImages boxes;
    ASSERT_TRUE(
        vx::device::ReadCheckBoxImages(vx::runtimes::MakeRuntimeImage("ARM", "_PPC"), boxes));
    const QImage ticked(QString::fromStdString((shots / "03-Components.png").string()));
    const QImage unticked(QString::fromStdString((shots / "05-Components.png").string()));
    EXPECT_TRUE(Shows(ticked, boxes.Ticked));
    EXPECT_FALSE(Shows(ticked, boxes.Unticked));
    EXPECT_TRUE(Shows(unticked, boxes.Unticked));
}

// Each platform variant has its own page size (dialog units as pixels); the
// dialogs that are not full screen have a caption bar and a border.
TEST(GuiDevice, PageSizeFollowsThePlatformVariant) {
    const struct {
        const char* platform;
        QSize size;
    } cases[] = {{"_HPC", QSize(362, 214)}, {"_PSPC", QSize(212, 227)}, {"_PPC4", QSize(240, 320)}};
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

// The same script through the window and headless: the same transcript (the
// window adds its icon lines), the same exit status, the same step named.
TEST(GuiDevice, PlaysAScriptAsTheHeadlessRunDoes) {
    vxtest::TempDir dir;
    vxtest::SetupPackageRecipe recipe;
    recipe.Dialogs = 63;
    recipe.UseDefaultLocation = 0;
    recipe.Messages = vxtest::DefaultDeviceTexts();
    recipe.Messages[vx::kMsgWelcomeBody] =
        u"Read the <a href=\"http://example.com/help\">help</a> first.";
    // The packages are random bytes, not cabinets: a run that installs ends
    // with the installer's refusal.
    recipe.Packages = {{u"Core", vxtest::PseudoRandomBytes(90000, 4)},
                       {u"Tools, extras", vxtest::PseudoRandomBytes(2000, 5)}};
    const fs::path setup = dir / "Demo_ARM.exe";
    vxtest::WriteBytes(setup, vxtest::MakeSetupPackage(recipe));
    const struct {
        const char* script;
        int status;
    } cases[] = {
        {"link:http://example.com/help,next,accept,next,untick:\"tools, extras\",next,"
         "custom-location,next,expand:\\storage card,select:\\Storage Card\\Apps,dest:,next,"
         "select:\\Storage Card\\Apps,next,select:\\Storage Card,next,next",
         vx::device::kExitInstallerRefused},
        {"next,accept,next,next,next,next,next,cancel:package 2,yes", 1},
        {"next,accept,next,next,next,next,next,cancel:block 1,no",
         vx::device::kExitInstallerRefused},
        {"next,decline,next,back,back,link:http://example.com/other", 2},
        {"next,accept,next,next,next,select:\\Storage Card\\Apps", 2},
        {"next,accept,next,untick:Tools", 2},
    };
    const QRegularExpression iconLines("^\\[icon\\].*\n", QRegularExpression::MultilineOption);
    for (const auto& c : cases) {
        std::string transcripts[2];
        for (int gui = 0; gui < 2; ++gui) {
            const fs::path device = dir / (gui ? "gui" : "headless");
            fs::remove_all(device);
            fs::create_directories(device / "Storage Card" / "Apps");
            fs::create_directories(device / "Storage Card" / "Games");
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            setenv("QT_LOGGING_RULES", "*=false", 1); // Qt's own notes are no transcript
            const auto run = vxtest::RunEmulatorProgram(VX_DEVICE_EXE, setup, device, c.script,
                                                        gui ? "--gui" : "", dir.path());
            EXPECT_EQ(run.status, c.status) << c.script << (gui ? " (window)\n" : "\n") << run.out;
            transcripts[gui] = QString::fromStdString(run.out)
                                   .remove(iconLines)
                                   .replace(QString::fromStdString(device.string()), "DEVICE")
                                   .toStdString();
        }
        EXPECT_EQ(transcripts[1], transcripts[0]) << c.script;
        if (c.status == 2) {
            EXPECT_NE(transcripts[1].find("script error: step"), std::string::npos)
                << transcripts[1];
        }
    }
}

// A text too long for its control keeps its figure: the name shortens first.
TEST(GuiDevice, FitTextShortensTheNameNotTheFigure) {
    App();
    const QFont font = vx::device::DeviceFont();
    const QString name = "Hello Veltrix Professional Edition for Handheld Devices";
    const QString space = name + "'s space: 78 Kb";
    for (int lines : {1, 2}) {
        const QString fitted = vx::device::FitText(space, name, font, 150, lines);
        EXPECT_TRUE(fitted.endsWith("'s space: 78 Kb")) << fitted.toStdString();
        EXPECT_TRUE(fitted.contains(QChar(0x2026))) << fitted.toStdString();
        EXPECT_TRUE(fitted.startsWith("Hello Veltrix")) << fitted.toStdString();
        const QRect box =
            QFontMetrics(font).boundingRect(QRect(0, 0, 150, 1000), Qt::TextWordWrap, fitted);
        EXPECT_LE(box.height(), lines * QFontMetrics(font).lineSpacing()) << lines;
    }
    EXPECT_EQ(vx::device::FitText("Short's space: 1 Kb", "Short", font, 200, 1),
              "Short's space: 1 Kb");
    // No name in it: the end goes.
    const QString cut = vx::device::FitText(name, "", font, 100, 1);
    EXPECT_TRUE(cut.endsWith(QChar(0x2026))) << cut.toStdString();
    EXPECT_LE(QFontMetrics(font).horizontalAdvance(cut), 100);
}

// The Components tree's boxes are the setup package's bitmap 136, white
// transparent: other pictures there show as they are.
TEST(GuiDevice, CheckBoxesComeFromTheSetupPackagesBitmap) {
    App();
    auto image = vx::runtimes::MakeRuntimeImage("ARM", "_PPC");
    vx::device::CheckBoxImages boxes;
    ASSERT_TRUE(vx::device::ReadCheckBoxImages(image, boxes));
    const QImage unticked = boxes.Unticked.toImage(), ticked = boxes.Ticked.toImage();
    EXPECT_EQ(unticked.size(), QSize(16, 16));
    EXPECT_EQ(ticked.size(), QSize(16, 16));
    EXPECT_NE(unticked, ticked);
    EXPECT_EQ(qAlpha(unticked.pixel(8, 8)), 0); // white inside the box
    EXPECT_EQ(qAlpha(unticked.pixel(2, 2)), 255) << std::hex << unticked.pixel(2, 2);

    // The frame's colour made red in the bitmap's palette: the frame turns red.
    std::vector<std::uint8_t> bitmap;
    ASSERT_TRUE(vx::runtimes::ReadCheckBoxBitmap(image.data(), image.size(), bitmap));
    const auto at = std::search(image.begin(), image.end(), bitmap.begin(), bitmap.end());
    ASSERT_NE(at, image.end());
    const std::size_t palette = static_cast<std::size_t>(at - image.begin()) + 40;
    const QRgb frame = unticked.pixel(2, 2);
    for (std::size_t i = 0; i < 16; ++i) {
        std::uint8_t* entry = &image[palette + 4 * i];
        if (qRgb(entry[2], entry[1], entry[0]) == ((frame & 0xFFFFFF) | 0xFF000000)) {
            entry[0] = 0, entry[1] = 0, entry[2] = 255;
        }
    }
    ASSERT_TRUE(vx::device::ReadCheckBoxImages(image, boxes));
    EXPECT_EQ(boxes.Unticked.toImage().pixel(2, 2), qRgb(255, 0, 0));

    image.resize(512); // no resources left
    EXPECT_FALSE(vx::device::ReadCheckBoxImages(image, boxes));
}

} // namespace
