// The main window's File > Export and Import of the messages text file, and
// files dropped from a file manager: packages on the packages list, a
// project on the window. Also how the packages page meets the window: Add
// from another page, and a processor refreshed while the page is filled.

#include "project/DefaultTexts.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/ExampleProject.h"
#include "tests/ui/MainWindowFixture.h"
#include "tests/ui/ModalAnswers.h"
#include "tests/ui/WindowSnapshot.h"
#include "ui/common/FileDialogs.h"
#include "ui/common/MessageBoxes.h"
#include "ui/common/WindowProgress.h"
#include "ui/packages/PackageErrorForm.h"
#include "ui/packages/PackagesPage.h"
#include "ui/shell/VeltrixMain.h"
#include "ui/texts/MessagesPage.h"

#include <QAction>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QUrl>
#include <QtTest>

#include <filesystem>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using vx::MessageBoxes;
using vx::MsgAnswer;
using vxtest::TempDir;
namespace FileDialogs = vx::FileDialogs;

namespace {

std::string Cabinet(const char* name) {
    return (vxtest::FixturesDir() / "cabs" / name).string();
}

// Drags files onto widget and drops them; true when the drop was taken.
bool DropFiles(QWidget* widget, const std::vector<std::string>& files) {
    QMimeData data;
    QList<QUrl> urls;
    for (const auto& f : files)
        urls << QUrl::fromLocalFile(QString::fromStdString(f));
    data.setUrls(urls);
    const QPointF at(widget->width() / 2, widget->height() / 2);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &drop);
    QCoreApplication::processEvents(); // the drop is handled once it is over
    return drop.isAccepted();
}

} // namespace

class MessagesFileAndDropsTest : public QObject {
    Q_OBJECT
private:
    vx::ProjectState project;
    std::unique_ptr<vx::TVeltrixMainForm> form;

    std::u16string LastBox() { return vxtest::LastMessageBoxText(); }
    QString Status() { return form->lblStatus->text(); }

private slots:
    void init() {
        form = vxtest::OpenMainWindow(project);
        QVERIFY(form);
    }
    void cleanup() { vxtest::CloseMainWindow(form); }

    void exportWritesBothVariantsAndAddsTheExtension() {
        TempDir dir;
        FileDialogs::QueueFileName((dir / "ansi").string());
        form->mnuExportAnsi->trigger();
        FileDialogs::QueueFileName((dir / "wide.text").string());
        form->mnuExportUnicode->trigger();
        const auto ansi = vxtest::ReadBytes(dir / "ansi.txt");
        QVERIFY(std::string(ansi.begin(), ansi.begin() + 7) == "<msg.1>");
        const auto wide = vxtest::ReadBytes(dir / "wide.text"); // an extension is kept
        QCOMPARE(int(wide[0]), 0xFF);
        QCOMPARE(int(wide[1]), 0xFE);
        QVERIFY(MessageBoxes::Recorded().empty());
        QCOMPARE(Status(), QString::fromStdU16String(vx::IdleStatusLine()));
        QVERIFY(form->pbProgress->isHidden());
        QVERIFY(!form->Modified());
    }

    void exportThatCannotWriteSaysSo() {
        FileDialogs::QueueFileName("/no/such/folder/messages.txt");
        form->mnuExportAnsi->trigger();
        QVERIFY(LastBox() == u"Veltrix could not export your project's messages, please try to "
                             u"save it with another file name.");
        QCOMPARE(MessageBoxes::Recorded().back().icon, vx::MsgIcon::Error);
    }

    void importReplacesTextsMarksModifiedAndRefreshesThePage() {
        form->mnuSetupMessages->trigger();
        auto* page = form->findChild<vx::TSetupMessagesPage*>();
        page->tvMessages->setCurrentItem(
            page->tvMessages->findItems("Install", Qt::MatchExactly | Qt::MatchRecursive).front());
        QCOMPARE(page->txtCurMessage->toPlainText(), QStringLiteral("&Install"));
        TempDir dir;
        vxtest::WriteText(dir / "in.txt", "<msg.3>\r\nInstallieren\r\n</msg.3>");
        FileDialogs::QueueFileName((dir / "in.txt").string());
        form->mnuImportMessages->trigger();
        QVERIFY(project.Messages[vx::kMsgInstall] == u"Installieren");
        QCOMPARE(page->txtCurMessage->toPlainText(), QStringLiteral("Installieren"));
        QVERIFY(form->Modified());
        QVERIFY(form->mnuSave->isEnabled());
        QVERIFY(MessageBoxes::Recorded().empty());
        QCOMPARE(Status(), QString::fromStdU16String(vx::IdleStatusLine()));
    }

    void failedImportLeavesProjectAndMarkAsTheyWere_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << "missing"
                                 << "Veltrix could not open the messages' text file. This file "
                                    "must be in use for another application.";
        QTest::newRow("folder") << "folder"
                                << "Veltrix could not open the messages' text file. This file "
                                   "must be in use for another application.";
        QTest::newRow("too large") << "large"
                                   << "Out of memory. Veltrix could not open the messages' text "
                                      "file.";
        QTest::newRow("named pipe") << "fifo"
                                    << "Veltrix could not open the messages' text file. This file "
                                       "must be in use for another application.";
        QTest::newRow("device") << "device"
                                << "Veltrix could not open the messages' text file. This file "
                                   "must be in use for another application.";
    }
    void failedImportLeavesProjectAndMarkAsTheyWere() {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        TempDir dir;
        std::string path = (dir / "in.txt").string();
        if (kind == "folder")
            fs::create_directory(path);
        if (kind == "fifo")
            QCOMPARE(::mkfifo(path.c_str(), 0600), 0);
        if (kind == "device")
            fs::create_symlink("/dev/zero", path);
        if (kind == "large") {
            vxtest::WriteText(path, "<msg.1>\r\nx\r\n</msg.1>");
            fs::resize_file(path, 65ull * 1024 * 1024); // sparse
        }
        project.SoftwareName = u"Kept";
        project.Messages[1] = u"Kept too";
        FileDialogs::QueueFileName(path);
        form->mnuImportMessages->trigger();
        QCOMPARE(QString::fromStdU16String(LastBox()), message);
        QVERIFY(project.SoftwareName == u"Kept");
        QVERIFY(project.Messages[1] == u"Kept too");
        QVERIFY(!form->Modified());
        QVERIFY(!form->Progress().Busy());
    }

    void addOnAnotherPageStaysThere() {
        if (!vxtest::HaveFixtures())
            QSKIP("no real-world fixtures beside the repository");
        const QWidget* shown = form->ntbWizard->currentWidget();
        FileDialogs::QueueFileNames({Cabinet("Sample.HPC_SH3.CAB")});
        form->mnuAddPackage->trigger();
        QCOMPARE(form->ntbWizard->currentWidget(), shown);
        QCOMPARE(project.Packages.size(), std::size_t{1});
        QVERIFY(form->Modified());
        form->mnuPackages->trigger();
        QCOMPARE(form->pgPackages->lvPackages->topLevelItemCount(), 1);
    }

    void enteringThePackagesPageMarksARefreshedProcessor() {
        if (!vxtest::HaveFixtures())
            QSKIP("no real-world fixtures beside the repository");
        auto record = std::make_unique<vx::TPACKAGEFILE>();
        record->FileName = Cabinet("Sample.HPC_SH3.CAB");
        record->Processor = vx::ppARM; // as saved; the file says SH3
        project.Packages.push_back(std::move(record));
        QVERIFY(!form->Modified());
        form->mnuPackages->trigger();
        QCOMPARE(project.Packages[0]->Processor, vx::ppSH3);
        QVERIFY(form->Modified());
        QVERIFY(form->mnuSave->isEnabled());
        QCOMPARE(form->pgPackages->lvPackages->topLevelItem(0)->text(2), QStringLiteral("SH3"));
    }

    void droppedCabinetsAreAddedOnlyOnTheList() {
        if (!vxtest::HaveFixtures())
            QSKIP("no real-world fixtures beside the repository");
        form->mnuPackages->trigger();
        QWidget* viewport = form->pgPackages->lvPackages->viewport();
        TempDir dir;
        vxtest::WriteText(dir / "notes.txt", "text");
        QVERIFY(!DropFiles(viewport, {(dir / "notes.txt").string()}));
        QVERIFY(DropFiles(viewport, {Cabinet("Sample.HPC_SH3.CAB"), (dir / "notes.txt").string(),
                                     Cabinet("Basic.HPC_4000.CAB")}));
        QCOMPARE(project.Packages.size(), std::size_t{2});
        QCOMPARE(form->pgPackages->lvPackages->topLevelItemCount(), 2);
        QVERIFY(form->Modified());
    }

    // Damaged projects, and things that are no project at all, opened or
    // dropped on the window: a message at once (never a wait on a pipe or a
    // read without end), and every page of what is then shown can be visited.
    void damagedProjectsGetAMessageAtOnce() {
        TempDir dir;
        const auto project = [&](const std::string& name, std::vector<std::uint8_t> bytes) {
            vxtest::WriteBytes(dir / name, bytes);
            return (dir / name).string();
        };
        const std::vector<std::uint8_t> millions = {'k',  'V',  'X',  '1',  0x40, 0x4B, 0x4C, 0x00,
                                                    0x40, 0x4B, 0x4C, 0x00, 0xFF, 0xFF, 0xFF, 0x7F};
        const std::vector<std::uint8_t> noMessages = {
            'k', 'V', 'X', '1', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
            0,   0,   0,   0,   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        QCOMPARE(::mkfifo((dir / "pipe.vxp").c_str(), 0600), 0);
        fs::create_directory(dir / "folder.vxp");
        fs::create_symlink("/dev/zero", dir / "zero.vxp");
        const struct {
            std::string path;
            bool opens;
        } cases[] = {
            {project("millions.vxp", millions), true},
            {project("cut.vxp", {'k', 'V', 'X', '1', 1, 0}), true},
            {project("none.vxp", noMessages), true},
            {(dir / "pipe.vxp").string(), false},
            {(dir / "folder.vxp").string(), false},
            {(dir / "zero.vxp").string(), false},
            {"/dev/zero", false},
        };
        ::alarm(60); // a hang ends the test instead of blocking for ever
        for (const auto& c : cases) {
            MessageBoxes::ResetSeam();
            MessageBoxes::SetAnswerUnqueuedWithDefault(true);
            QCOMPARE(form->OpenProject(c.path, false), c.opens);
            QCOMPARE(MessageBoxes::Recorded().empty(), c.opens);
            for (QAction* step : {form->mnuSetupMessages, form->mnuSetupDialogs, form->mnuPackages,
                                  form->mnuBuildInfo, form->mnuMainInfo})
                step->trigger();
            QVERIFY(!form->Progress().Busy());
        }
        // Dropped on the window, they are opened the same way.
        for (const char* name : {"pipe.vxp", "folder.vxp", "zero.vxp"}) {
            MessageBoxes::ResetSeam();
            MessageBoxes::SetAnswerUnqueuedWithDefault(true);
            DropFiles(form.get(), {(dir / name).string()});
            QTest::qWait(20);
            QVERIFY2(!MessageBoxes::Recorded().empty(), name);
        }
        ::alarm(0);
    }

    // A pipe, a device or a folder dropped on the packages list is no
    // package: nothing is added, at once.
    void droppedNonFilesAreNoPackages() {
        TempDir dir;
        QCOMPARE(::mkfifo((dir / "pipe.cab").c_str(), 0600), 0);
        fs::create_directory(dir / "folder.cab");
        fs::create_symlink("/dev/zero", dir / "zero.cab");
        form->mnuPackages->trigger();
        QWidget* viewport = form->pgPackages->lvPackages->viewport();
        int asked = 0;
        vxtest::ModalAnswers answers([&asked](QWidget* modal) {
            if (auto* question = qobject_cast<vx::TPackageErrorForm*>(modal)) {
                ++asked;
                question->reject(); // do not add it
            }
        });
        ::alarm(60);
        for (const char* name : {"pipe.cab", "folder.cab", "zero.cab"}) {
            DropFiles(viewport, {(dir / name).string()});
            QCOMPARE(project.Packages.size(), std::size_t{0});
        }
        QCOMPARE(asked, 3);
        ::alarm(0);
        QCOMPARE(form->pgPackages->lvPackages->topLevelItemCount(), 0);
        QVERIFY(!form->Progress().Busy());
    }

    void droppedProjectOpensAfterAskingToSave() {
        TempDir dir;
        const std::string vxp = vxtest::CopyExample(dir.path());
        project.Messages[1] = u"changed";
        form->SetModifiedFlag();
        MessageBoxes::QueueAnswer(MsgAnswer::No); // do not save the untitled project
        QVERIFY(DropFiles(form.get(), {vxp}));
        QVERIFY(MessageBoxes::Recorded().front().text ==
                u"Do you want to save the modifications of current Veltrix's project?");
        QCOMPARE(project.ProjectFile, vxp);
        QVERIFY(!form->Modified());
        QCOMPARE(form->windowTitle(), QStringLiteral("Veltrix - [Hello.vxp]"));
    }

    void snapshots() {
        if (!vxtest::HaveFixtures())
            QSKIP("no real-world fixtures beside the repository");
        FileDialogs::QueueFileNames({Cabinet("Sample.HPC_SH3.CAB"), Cabinet("Basic.HPC_4000.CAB"),
                                     Cabinet("BenchmarkDotNet_PPC.ARM.CAB")});
        form->mnuPackages->trigger();
        form->mnuAddPackage->trigger();
        form->pgPackages->lvPackages->topLevelItem(1)->setSelected(true);
        vxtest::SaveWindowSnapshot(form.get(), QStringLiteral("window-packages"));
        form->mnuSetupMessages->trigger();
        auto* page = form->findChild<vx::TSetupMessagesPage*>();
        page->tvMessages->expandAll();
        page->tvMessages->setCurrentItem(
            page->tvMessages->findItems("Next", Qt::MatchExactly | Qt::MatchRecursive).front());
        vxtest::SaveWindowSnapshot(form.get(), QStringLiteral("window-setup-messages"));
    }
};

QTEST_MAIN(MessagesFileAndDropsTest)
#include "MessagesFileAndDropsTest.moc"
