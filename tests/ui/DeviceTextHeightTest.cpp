// One size scale: a size-6 word is drawn at the same height by the caption
// editor, the mock-up's rich-text label and the emulator's device window
// (run offscreen on a setup package built by Preview on Device), and so is
// every other size. The word is red, so its ink is found in each picture.

#include "builder/PreviewBuild.h"
#include "project/CodePage.h"
#include "project/ProjectFile.h"
#include "runtimes/EmbeddedRuntimeImages.h"
#include "tests/ui/DeviceWindow.h"
#include "tests/ui/ExampleProject.h"
#include "tests/ui/FakePageShell.h"
#include "tests/ui/RedInk.h"
#include "ui/common/WindowProgress.h"
#include "ui/shell/DevicePreview.h"
#include "ui/texts/DialogEditorForm.h"
#include "ui/texts/DialogEditorPage.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// A line in black with one red word "HIH" of an HTML size, then black again.
std::u16string Caption(int size) {
    const int halfPoints = 2 * (size + 6);
    return vx::AnsiToWide("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil"
                          "\\fcharset0 Tahoma;}}{\\colortbl ;\\red255\\green0\\blue0;}"
                          "\\viewkind4\\uc1\\pard\\f0\\fs16 Hx \\cf1\\fs" +
                          std::to_string(halfPoints) + " HIH\\cf0\\fs16  xH\\par}");
}

// The pixels in the viewer's link blue; -1 for no picture.
int LinkPixels(const QImage& picture) {
    if (picture.isNull())
        return -1;
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += c.blue() > 160 && c.red() < 90 && c.green() < 90;
        }
    return count;
}

} // namespace

class DeviceTextHeightTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QStringList launchArgs_;

    int EditorHeight(const std::u16string& caption) {
        vx::ProjectState project = vx::NewProjectState();
        project.Messages[vx::kMsgWelcomeBody] = caption;
        vx::TDialogEditorForm editor(project, nullptr);
        editor.LoadCaption(vx::kMsgWelcomeBody);
        editor.show();
        if (!QTest::qWaitForWindowExposed(&editor))
            return -1;
        auto* text = editor.findChild<QTextEdit*>("txtCurMessage");
        text->setFocus(); // the caret at the start, nothing selected
        return vxtest::RedHeight(text->viewport()->grab().toImage());
    }

    QImage MockUpPicture(const std::u16string& caption, bool links = false) {
        vxtest::FakePageShell shell;
        shell.project.Messages[vx::kMsgWelcomeBody] = caption;
        shell.project.AllowLinks = links ? 1 : 0;
        vx::TDialogEditorPage page(shell, nullptr);
        page.resize(640, 400);
        page.OpenDialog(1, QStringLiteral("Welcome dialog"));
        page.show();
        if (!QTest::qWaitForWindowExposed(&page))
            return {};
        return page.findChild<QWidget*>("lblHTMLMsg")->grab().toImage();
    }

    // Preview on Device of the example project with the caption, the
    // emulator's window offscreen saving what it shows.
    QImage DevicePicture(const std::u16string& caption, const QString& name, bool links = false) {
        vxtest::PreviewShell shell;
        const std::string vxp = vxtest::CopyExampleWithEmptyOutput(
            fs::path(dir_.path().toStdString()) / name.toStdString());
        if (vx::LoadProjectFile(shell.project, vxp) != vx::LoadResult::Ok)
            return {};
        shell.project.ProjectFile = vxp;
        shell.project.Messages[vx::kMsgWelcomeBody] = caption;
        shell.project.AllowLinks = links ? 1 : 0;
        vx::TDevicePreview preview(shell, nullptr);
        vx::TDevicePreview::QueueProcessor(vx::ppARM);
        if (!preview.Run())
            return {};
        const QImage shot = vxtest::DeviceWelcomePicture(
            launchArgs_, dir_.filePath(name + QStringLiteral("-shots")));
        if (shot.isNull())
            return {};
        shot.save(QStringLiteral(VX_WINDOW_SNAPSHOT_DIR "/device-welcome-") + name +
                  QStringLiteral(".png"));
        return shot;
    }

private slots:
    void initTestCase() {
        vx::RegisterRuntimeImages();
        vx::MessageBoxes::SetAnswerUnqueuedWithDefault(true);
        vx::TDevicePreview::Launcher() = [this](const QString&, const QStringList& args) {
            launchArgs_ = args;
            return true;
        };
    }

    void sameHeightEverywhere_data() {
        QTest::addColumn<int>("size");
        for (int size : {2, 5, 6, 7})
            QTest::addRow("size %d", size) << size;
    }

    void sameHeightEverywhere() {
        QFETCH(int, size);
        const std::u16string caption = Caption(size);
        const int editor = EditorHeight(caption);
        const int mockUp = vxtest::RedHeight(MockUpPicture(caption));
        const int device =
            vxtest::RedHeight(DevicePicture(caption, QStringLiteral("size%1").arg(size)));
        QVERIFY2(editor > 0 && mockUp > 0 && device > 0,
                 qPrintable(QStringLiteral("%1 %2 %3").arg(editor).arg(mockUp).arg(device)));
        const QString heights =
            QStringLiteral("editor %1, mock-up %2, device %3").arg(editor).arg(mockUp).arg(device);
        QVERIFY2(std::abs(editor - mockUp) <= 1 && std::abs(editor - device) <= 1,
                 qPrintable(heights));
        qInfo("size %d: %s", size, qPrintable(heights));
    }

    // A web address is a link, in the viewer's blue, on the device and in
    // the mock-up when the project lets the device make links; else plain.
    void linksAsTheDeviceShowsThem() {
        const std::u16string caption = vx::AnsiToWide(
            "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 "
            "Tahoma;}}\\viewkind4\\uc1\\pard\\f0\\fs16 Visit www.example.com now\\par}");
        int mockUp[2], device[2];
        for (bool links : {false, true}) {
            mockUp[links] = LinkPixels(MockUpPicture(caption, links));
            device[links] = LinkPixels(
                DevicePicture(caption, QStringLiteral("links%1").arg(int(links)), links));
            QVERIFY(mockUp[links] >= 0 && device[links] >= 0);
        }
        QCOMPARE(mockUp[false], 0);
        QVERIFY(mockUp[true] > 0);
        // The device's title bar is blue as well: the link adds to it.
        QVERIFY(device[true] > device[false]);
    }
};

QTEST_MAIN(DeviceTextHeightTest)
#include "DeviceTextHeightTest.moc"
