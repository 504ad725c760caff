// Preview on Device: one processor's setup package built into a folder of its
// own and the device emulator started on it, the author's project and output
// folder left alone; and the Setup Dialogs page's button that asks for it.

#include "ui/shell/DevicePreview.h"
#include "builder/PreviewBuild.h"
#include "project/ProjectFile.h"
#include "runtimes/EmbeddedRuntimeImages.h"
#include "tests/ui/ExampleProject.h"
#include "tests/ui/FakePageShell.h"
#include "ui/common/WindowProgress.h"
#include "ui/texts/SetupDialogsPage.h"

#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>

#include "tests/support/SmallDisk.h"

namespace {

namespace fs = std::filesystem;

struct Launch {
    int calls = 0;
    QString program;
    QStringList args;
};

} // namespace

class DevicePreviewTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    Launch launch_;
    bool launchResult_ = true;

    // A copy of the example project with an empty output folder, loaded into
    // the shell.
    void LoadExample(vxtest::PreviewShell& shell) {
        const fs::path copy = fs::path(dir_.path().toStdString()) / "hello";
        fs::remove_all(copy);
        const std::string vxp = vxtest::CopyExampleWithEmptyOutput(copy);
        QCOMPARE(vx::LoadProjectFile(shell.project, vxp), vx::LoadResult::Ok);
        shell.project.ProjectFile = vxp;
    }
    fs::path ExampleOutput() const { return fs::path(dir_.path().toStdString()) / "hello/output"; }

private slots:
    void initTestCase() { vx::RegisterRuntimeImages(); }

    void init() {
        vx::MessageBoxes::ResetSeam();
        vx::MessageBoxes::SetAnswerUnqueuedWithDefault(true);
        vx::TDevicePreview::ResetSeam();
        launch_ = {};
        launchResult_ = true;
        vx::TDevicePreview::Launcher() = [this](const QString& program, const QStringList& args) {
            ++launch_.calls;
            launch_.program = program;
            launch_.args = args;
            return launchResult_;
        };
    }

    void buildsTheChosenProcessorAndStartsTheEmulatorOnIt() {
        vxtest::PreviewShell shell;
        LoadExample(shell);
        vx::TDevicePreview preview(shell, nullptr);
        vx::TDevicePreview::QueueProcessor(vx::ppX86);
        QVERIFY(preview.Run());

        QCOMPARE(launch_.calls, 1);
        QCOMPARE(launch_.program, QString::fromStdString(vx::DeviceEmulatorPath()));
        QCOMPARE(launch_.args.size(), 5);
        QCOMPARE(launch_.args[0], QStringLiteral("run"));
        QVERIFY(launch_.args[1].endsWith(QStringLiteral("/Hello Veltrix.X86.exe")));
        QVERIFY(fs::is_regular_file(launch_.args[1].toStdString()));
        QCOMPARE(launch_.args[2], QStringLiteral("--device"));
        QVERIFY(fs::is_directory(launch_.args[3].toStdString()));
        QCOMPARE(launch_.args[4], QStringLiteral("--gui"));
        // Nothing of the author's: no setup package in the output folder, not built.
        QVERIFY(!fs::exists(ExampleOutput() / "Hello Veltrix.X86.exe"));
        QCOMPARE(shell.project.SetupBuilt, std::uint8_t{0});
        QVERIFY(vx::MessageBoxes::Recorded().empty());

        // The setup package installs on the device the emulator is given.
        QProcess device;
        QStringList headless = launch_.args.mid(0, 4);
        headless << QStringLiteral("--script") << QStringLiteral("auto");
        device.start(launch_.program, headless);
        QVERIFY(device.waitForFinished(60000));
        QCOMPARE(device.exitCode(), 0);
        QVERIFY(device.readAllStandardOutput().contains("[outcome] installed"));
    }

    void theFirstProcessorIsTakenWhenItIsTheOnlyOne() {
        vxtest::PreviewShell shell;
        LoadExample(shell);
        shell.project.Platform = vx::dpPocketPC4; // ARM and X86 only
        std::erase_if(shell.project.Packages,
                      [](const auto& p) { return p->Processor != vx::ppARM; });
        QCOMPARE(vx::PlannedProcessors(shell.project).size(), std::size_t{1});
        vx::TDevicePreview preview(shell, nullptr);
        QVERIFY(preview.Run()); // no question asked
        QVERIFY(launch_.args[1].endsWith(QStringLiteral("/Hello Veltrix.ARM.exe")));
    }

    void nothingStartsWhenThePreviewCannotBeMade() {
        const struct {
            const char* name;
            int setup; // 0: no packages, 1: cancelled, 2: package gone, 3: no emulator
            std::optional<vx::MsgIcon> icon; // of the one message shown
        } cases[] = {{"no packages", 0, vx::MsgIcon::Warning},
                     {"cancelled", 1, std::nullopt},
                     {"package gone", 2, vx::MsgIcon::Error},
                     {"no emulator", 3, vx::MsgIcon::Error}};
        for (const auto& c : cases) {
            init();
            vxtest::PreviewShell shell;
            LoadExample(shell);
            if (c.setup == 0)
                vx::ClearPackages(shell.project);
            if (c.setup == 1)
                vx::TDevicePreview::QueueProcessor(std::nullopt);
            if (c.setup == 2)
                fs::remove(shell.project.Packages.front()->FileName);
            if (c.setup == 3)
                launchResult_ = false;
            vx::TDevicePreview preview(shell, nullptr);
            if (c.setup >= 2)
                vx::TDevicePreview::QueueProcessor(vx::ppARM);
            QVERIFY2(!preview.Run(), c.name);
            QCOMPARE(launch_.calls, c.setup == 3 ? 1 : 0);
            const auto& shown = vx::MessageBoxes::Recorded();
            if (!c.icon) {
                QVERIFY2(shown.empty(), c.name);
            } else {
                QVERIFY2(shown.size() == 1 && shown[0].icon == *c.icon, c.name);
            }
            QVERIFY2(!shell.progress.Busy(), c.name);
        }
    }

    void previewFoldersGoWithThePreview() {
        std::string setup;
        {
            vxtest::PreviewShell shell;
            LoadExample(shell);
            vx::TDevicePreview preview(shell, nullptr);
            vx::TDevicePreview::QueueProcessor(vx::ppARM);
            QVERIFY(preview.Run());
            setup = launch_.args[1].toStdString();
            QVERIFY(fs::exists(setup));
        }
        QVERIFY(!fs::exists(setup));
    }

    // A preview whose temporary folder is on a full disk: the build's
    // message, and nothing of the preview left there.
    void fullTemporaryFolderLeavesNothing() {
        vxtest::SmallDisk disk(fs::path(dir_.path().toStdString()) / "tmp");
        if (!disk.Mounted())
            QSKIP(disk.Why().c_str());
        vxtest::PreviewShell shell;
        LoadExample(shell);
        const QByteArray oldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QByteArray::fromStdString(disk.path().string()));
        QVERIFY(disk.LeaveFree(4096));
        vx::TDevicePreview preview(shell, nullptr);
        vx::TDevicePreview::QueueProcessor(vx::ppARM);
        const bool ran = preview.Run();
        qputenv("TMPDIR", oldTmp);
        QVERIFY(!ran);
        QCOMPARE(launch_.calls, 0);
        const auto& shown = vx::MessageBoxes::Recorded();
        QCOMPARE(shown.size(), std::size_t{1});
        QVERIFY(shown[0].text.find(u"No space left on device") != std::u16string::npos);
        QCOMPARE(QString::fromStdString(disk.Listing()), QString());
    }

    void setupDialogsPageAsksForThePreview() {
        vxtest::FakePageShell shell;
        vx::TSetupDialogsPage page(shell, nullptr);
        QSignalSpy asked(&page, &vx::TSetupDialogsPage::PreviewOnDevice);
        auto* button = page.findChild<QPushButton*>(QStringLiteral("btnPreviewDevice"));
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(asked.count(), 1);
    }
};

QTEST_MAIN(DevicePreviewTest)
#include "DevicePreviewTest.moc"
