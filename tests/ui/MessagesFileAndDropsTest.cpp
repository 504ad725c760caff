// The main window's File > Export and Import of the messages text file, and
// files dropped from a file manager: packages on the packages list, a
// project on the window. Also how the packages page meets the window: Add
// from another page, and a processor refreshed while the page is filled.

#include "project/DefaultTexts.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/MainWindowFixture.h"
#include "tests/ui/WindowSnapshot.h"
#include "ui/common/FileDialogs.h"
#include "ui/common/MessageBoxes.h"
#include "ui/common/WindowProgress.h"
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
    }
    void failedImportLeavesProjectAndMarkAsTheyWere() {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        TempDir dir;
        std::string path = (dir / "in.txt").string();
        if (kind == "folder")
            fs::create_directory(path);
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

    void droppedProjectOpensAfterAskingToSave() {
        TempDir dir;
        fs::copy(fs::path(VX_SOURCE_DIR) / "examples" / "hello", dir.path(),
                 fs::copy_options::recursive);
        const std::string vxp = (dir / "Hello.vxp").string();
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
