// A build stopped from the window: Escape or a click on Stop, delivered like
// the author's input while the build repaints, stops it; the setup packages
// built before stay as they are, the one being written and those after it
// keep their earlier bytes, no temporary file is left, and the page says so.
// Every other key or click during the build is dropped.

#include "project/SystemFuncs.h"
#include "runtimes/EmbeddedRuntimeImages.h"
#include "tests/ui/ExampleProject.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/common/FileDialogs.h"
#include "ui/common/MessageBoxes.h"
#include "ui/information/BuildInfoPage.h"
#include "ui/shell/BuildSetupPage.h"
#include "ui/shell/BuildStopGate.h"
#include "ui/shell/VeltrixMain.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>

namespace fs = std::filesystem;
using vx::TWizardStep;

namespace {

std::map<std::string, std::string> Folder(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().filename().string()] =
            std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

// Input as the window system hands it over: queued, delivered while the
// build repaints.
void PostKey(QWidget* to, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyPress, key, modifiers));
    QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyRelease, key, modifiers));
}

void PostClick(QWidget* on) {
    const QPointF at = QRectF(on->rect()).center();
    const QPointF global = on->mapToGlobal(at);
    QCoreApplication::postEvent(on, new QMouseEvent(QEvent::MouseButtonPress, at, global,
                                                    Qt::LeftButton, Qt::LeftButton, {}));
    QCoreApplication::postEvent(on, new QMouseEvent(QEvent::MouseButtonRelease, at, global,
                                                    Qt::LeftButton, Qt::NoButton, {}));
}

} // namespace

class BuildStopTest : public QObject {
    Q_OBJECT
private:
    vx::ProjectState project;
    std::unique_ptr<vx::TVeltrixMainForm> form;
    std::unique_ptr<QTemporaryDir> dir;
    fs::path output;
    std::map<std::string, std::string> built;

    QWidget* Focus() {
        return QApplication::focusWidget() ? QApplication::focusWidget() : form.get();
    }

    // Builds with post() called once, while the named setup package is built.
    void BuildPostingAt(const QString& package, const std::function<void()>& post) {
        bool posted = false;
        vx::SetPaintMessagesHook([&] {
            if (!posted && form->pgBuildSetup->lblBuildSetup->text().contains(package)) {
                posted = true;
                QVERIFY(form->pgBuildSetup->btnStopBuild->isVisible());
                post();
            }
            vx::TBuildStopGate::ProcessWindowEvents();
        });
        form->mnuBuild->trigger();
        vx::SetPaintMessagesHook(vx::TBuildStopGate::ProcessWindowEvents);
        QVERIFY(posted);
    }

    // Every setup package but the first replaced by a marker: a stop in the
    // second must leave the markers as they are.
    void MarkAllButTheFirst() {
        for (const auto& [name, bytes] : built)
            if (name.find(".ARM.") == std::string::npos && name.find(".exe") != std::string::npos)
                std::ofstream(output / name, std::ios::binary) << "earlier " << name;
    }

    void ExpectStoppedAt(const std::string& processor, int firstMarked) {
        QCOMPARE(form->ntbWizard->currentWidget(), form->pgBuildSetup);
        const QString caption = form->pgBuildSetup->lblBuildSetup->text();
        QVERIFY2(
            caption.startsWith(QString::fromStdString("The build was stopped. The " + processor +
                                                      " setup package was not "
                                                      "written")),
            qPrintable(caption));
        int n = 0;
        const auto after = Folder(output);
        QCOMPARE(after.size(), built.size()); // no temporary file
        for (const auto& [name, bytes] : after) {
            if (name.find(".exe") == std::string::npos)
                continue;
            ++n;
            const bool marked = name.find(".ARM.") == std::string::npos;
            QCOMPARE(bytes, marked && n >= firstMarked ? "earlier " + name : built.at(name));
        }
        QVERIFY(!form->pgBuildSetup->btnStopBuild->isVisible());
        QVERIFY(form->btnBack->isEnabled());
        QVERIFY(!form->btnNext->isEnabled());
        QVERIFY(form->menuBar()->isEnabled());
        QVERIFY(!form->pbProgress->isVisible());
        QVERIFY(vx::MessageBoxes::Recorded().empty());
        QVERIFY(form->pgSetupInfo->txtSetupInfo->toPlainText().endsWith(
            "The build was stopped, the packages were not all built."));
    }

private slots:
    void initTestCase() { vx::RegisterRuntimeImages(); }

    void init() {
        form = vxtest::OpenMainWindow(project);
        QVERIFY(form);
        dir = std::make_unique<QTemporaryDir>();
        const std::string vxp = vxtest::CopyExample(*dir);
        QVERIFY(form->OpenProject(vxp, false));
        output = fs::path(vxp).parent_path() / "output";
        form->mnuBuild->trigger();
        QCOMPARE(form->CurrentStep(), TWizardStep::SetupInformation);
        built = Folder(output);
        QCOMPARE(built.size(), std::size_t{5}); // four setup packages and .gitignore
        form->mnuBuildInfo->trigger();
        QCOMPARE(form->CurrentStep(), TWizardStep::BuildInformation);
    }

    void cleanup() { vxtest::CloseMainWindow(form); }

    // ARM (1 of 4) is rebuilt; MIPS (2 of 4) is where Escape comes.
    // Ctrl+N and Ctrl+O typed before it are dropped, not run after the build.
    void escapeStopsTheBuildAndNothingElseGetsIn() {
        MarkAllButTheFirst();
        BuildPostingAt("(2 of 4)", [&] {
            PostKey(Focus(), Qt::Key_N, Qt::ControlModifier);
            PostKey(Focus(), Qt::Key_O, Qt::ControlModifier);
            PostClick(form->btnNext);
            PostKey(Focus(), Qt::Key_Escape);
        });
        ExpectStoppedAt("MIPS", 2);
        QApplication::processEvents();
        QVERIFY(vx::FileDialogs::Requests().empty());
        QVERIFY(!project.ProjectFile.empty());
        QCOMPARE(form->ntbWizard->currentWidget(), form->pgBuildSetup);

        // Previous goes back to where the build was started; building again
        // is possible at once.
        form->btnBack->click();
        QCOMPARE(form->CurrentStep(), TWizardStep::BuildInformation);
        QCOMPARE(form->ntbWizard->currentWidget(), form->pgBuildInfo);
        form->mnuBuild->trigger();
        QCOMPARE(form->CurrentStep(), TWizardStep::SetupInformation);
        QCOMPARE(Folder(output), built);
    }

    void stopButtonStopsTheBuild() {
        MarkAllButTheFirst();
        BuildPostingAt("(3 of 4)", [&] { PostClick(form->pgBuildSetup->btnStopBuild); });
        ExpectStoppedAt("SH3", 3);
        // Choosing Build Setup again builds again.
        form->mnuBuild->trigger();
        QCOMPARE(form->CurrentStep(), TWizardStep::SetupInformation);
        QCOMPARE(Folder(output), built);
    }
};

int main(int argc, char** argv) {
    QTemporaryDir config;
    QDir::setCurrent(config.path());
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QApplication app(argc, argv);
    vx::SetPaintMessagesHook(vx::TBuildStopGate::ProcessWindowEvents);
    BuildStopTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "BuildStopTest.moc"
