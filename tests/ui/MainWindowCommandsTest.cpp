// The main window's commands as the keyboard and the mouse reach them: Save
// As never replaces a project unasked, every step's mnemonics are distinct,
// the folder dialog and the build gate, the recent-files menu, the About
// link, the Project Manager tick, long message texts, and a build stopped by
// Escape or by its Stop button while nothing else gets through.

#include "project/ProjectFile.h"
#include "project/SystemFuncs.h"
#include "runtimes/EmbeddedRuntimeImages.h"
#include "tests/ui/ExampleProject.h"
#include "tests/ui/MainWindowFixture.h"
#include "tests/ui/ModalAnswers.h"
#include "ui/common/FileDialogs.h"
#include "ui/common/MessageBoxes.h"
#include "ui/common/WindowProgress.h"
#include "ui/information/SelectFolder.h"
#include "ui/shell/AboutVXForm.h"
#include "ui/shell/BuildSetupPage.h"
#include "ui/shell/BuildStopGate.h"
#include "ui/shell/VeltrixMain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

namespace fs = std::filesystem;
using vx::MessageBoxes;
using vx::MsgAnswer;
using vx::TWizardStep;
namespace FileDialogs = vx::FileDialogs;

namespace {

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// The Alt+key of every mnemonic the window offers on its shown page: the
// menu titles, and the visible buttons, check boxes, group boxes and labels
// with a buddy. Keys offered twice are returned with their owners.
QStringList MnemonicClashes(QMainWindow& form) {
    std::map<QString, QStringList> owners;
    auto add = [&](const QString& text) {
        const QKeySequence key = QKeySequence::mnemonic(text);
        if (!key.isEmpty())
            owners[key.toString()] << text;
    };
    for (QAction* menu : form.menuBar()->actions())
        add(menu->text());
    for (auto* button : form.findChildren<QAbstractButton*>())
        if (button->isVisibleTo(&form) && button->window() == &form)
            add(button->text());
    for (auto* box : form.findChildren<QGroupBox*>())
        if (box->isVisibleTo(&form))
            add(box->title());
    for (auto* label : form.findChildren<QLabel*>())
        if (label->buddy() && label->isVisibleTo(&form))
            add(label->text());
    QStringList clashes;
    for (const auto& [key, texts] : owners)
        if (texts.size() > 1)
            clashes << key + ": " + texts.join(", ");
    return clashes;
}

} // namespace

class MainWindowCommandsTest : public QObject {
    Q_OBJECT
private:
    vx::ProjectState project;
    std::unique_ptr<vx::TVeltrixMainForm> form;

    QLineEdit* Edit(const char* name) { return form->findChild<QLineEdit*>(name); }
    // Offscreen, the window can lose its activation while the packages are
    // listed (they repaint); under X it keeps it, as the author's window does.
    void KeepActive() {
        if (QApplication::activeWindow() == form.get())
            return;
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QTRY_VERIFY(QApplication::focusWidget());
    }
    // Alt+key as the author types it, to whatever has the focus.
    void Alt(Qt::Key key) {
        KeepActive();
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : form.get();
        QTest::keyClick(target, key, Qt::AltModifier);
    }
    // Alt+key opens the menu; Escape closes it again, as the author does.
    bool AltOpens(Qt::Key key, QMenu* menu) {
        Alt(key);
        const bool open = QTest::qWaitFor([&] { return menu->isVisible(); }, 1000);
        if (open)
            QTest::keyClick(menu, Qt::Key_Escape);
        const bool closed = QTest::qWaitFor([&] { return !menu->isVisible(); }, 1000);
        // The second Escape leaves the menu bar, back to the page.
        if (QApplication::focusWidget() == form->menuBar())
            QTest::keyClick(form->menuBar(), Qt::Key_Escape);
        return open && closed;
    }

private slots:
    void initTestCase() { vx::RegisterRuntimeImages(); }

    void init() {
        QSettings(QStringLiteral("Orlin"), QStringLiteral("Veltrix")).remove("Recent Files");
        form = vxtest::OpenMainWindow(project);
        QVERIFY(form);
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }

    void cleanup() {
        vx::SetOpenInShellHook({});
        vxtest::CloseMainWindow(form);
    }

    // A name typed without ".vxp" is asked about when the name with it
    // exists; No goes back to the dialog, Yes replaces.
    void saveAsAsksBeforeReplacingTheNameWithTheExtension() {
        QTemporaryDir dir;
        const fs::path foo = fs::path(dir.path().toStdString()) / "Foo.vxp";
        WriteAll(foo, "the project already there");
        const std::string typed = (foo.parent_path() / "Foo").string();

        FileDialogs::QueueFileName(typed);
        MessageBoxes::QueueAnswer(MsgAnswer::No);
        FileDialogs::QueueFileName(""); // the dialog again: cancelled
        form->mnuSaveAs->trigger();
        QCOMPARE(ReadAll(foo), std::string("the project already there"));
        QCOMPARE(MessageBoxes::Recorded().size(), std::size_t{1});
        const auto& question = MessageBoxes::Recorded()[0];
        QCOMPARE(question.text, std::u16string(u"\"Foo.vxp\" already exists. Do you want to "
                                               u"replace it?"));
        QCOMPARE(question.defaultButton, MsgAnswer::No);
        QCOMPARE(FileDialogs::Requests().size(), std::size_t{2});
        QCOMPARE(FileDialogs::Requests()[1].initialPath, foo.string());
        QCOMPARE(form->windowTitle(), QStringLiteral("Veltrix - [Untitled]"));

        FileDialogs::QueueFileName(typed);
        MessageBoxes::QueueAnswer(MsgAnswer::Yes);
        form->mnuSaveAs->trigger();
        vx::ProjectState back = vx::NewProjectState();
        QCOMPARE(vx::LoadProjectFile(back, foo.string()), vx::LoadResult::Ok);
        QCOMPARE(form->windowTitle(), QStringLiteral("Veltrix - [Foo.vxp]"));

        // A new name is not asked about.
        FileDialogs::QueueFileName((foo.parent_path() / "Bar").string());
        form->mnuSaveAs->trigger();
        QVERIFY(fs::exists(foo.parent_path() / "Bar.vxp"));
        QCOMPARE(MessageBoxes::Recorded().size(), std::size_t{2});
    }

    // On every step Alt+P and Alt+B open their menus and no key is offered
    // twice; Previous, Next and Build have keys of their own.
    void everyStepHasDistinctMnemonicsAndTheMenusOpenByAltKeys() {
        QTemporaryDir dir;
        QVERIFY(form->OpenProject(vxtest::CopyExample(dir), false));
        // Each step as the author reaches it: its menu, then its item's key.
        const std::pair<QMenu*, Qt::Key> steps[] = {
            {form->mnuSettings, Qt::Key_M},  {form->mnuSettings, Qt::Key_E},
            {form->mnuSettings, Qt::Key_D},  {form->mnuSettings, Qt::Key_P},
            {form->mnuBuildMenu, Qt::Key_U}, {form->mnuBuildMenu, Qt::Key_B}};
        for (const auto& [menu, item] : steps) {
            Alt(menu == form->mnuSettings ? Qt::Key_S : Qt::Key_B);
            QTRY_VERIFY(menu->isVisible());
            QTest::keyClick(menu, item);
            QTRY_VERIFY(!menu->isVisible());
            KeepActive();
            const QString shown = form->ntbWizard->currentWidget()->objectName();
            QVERIFY2(MnemonicClashes(*form).isEmpty(),
                     qPrintable(shown + ": " + MnemonicClashes(*form).join("; ")));
            QVERIFY2(AltOpens(Qt::Key_P, form->mnuPackagesMenu), qPrintable(shown));
            QVERIFY2(AltOpens(Qt::Key_B, form->mnuBuildMenu), qPrintable(shown));
            QVERIFY2(AltOpens(Qt::Key_S, form->mnuSettings), qPrintable(shown));
        }
        QCOMPARE(form->CurrentStep(), TWizardStep::SetupInformation);

        // Alt+P, A on the packages page adds a package at the first try.
        form->mnuPackages->trigger();
        KeepActive();
        FileDialogs::QueueFileNames({});
        Alt(Qt::Key_P);
        QTRY_VERIFY(form->mnuPackagesMenu->isVisible());
        QTest::keyClick(form->mnuPackagesMenu, Qt::Key_A);
        QTRY_COMPARE(FileDialogs::Requests().size(), std::size_t{1});
        QCOMPARE(FileDialogs::Requests()[0].kind, FileDialogs::Kind::OpenMany);

        // Previous, Next and Build by their keys.
        Alt(Qt::Key_R);
        QTRY_COMPARE(form->CurrentStep(), TWizardStep::SetupDialogs);
        Alt(Qt::Key_N);
        QTRY_COMPARE(form->CurrentStep(), TWizardStep::Packages);
        Alt(Qt::Key_N);
        QTRY_COMPARE(form->CurrentStep(), TWizardStep::BuildInformation);
        QCOMPARE(form->btnNext->text(), QStringLiteral("B&uild"));
        project.SetupBuilt = 0;
        Alt(Qt::Key_U);
        QTRY_COMPARE(form->CurrentStep(), TWizardStep::SetupInformation);
        QVERIFY(project.SetupBuilt);
        QVERIFY(MessageBoxes::Recorded().empty());
    }

    // "output" in the folder dialog, OK untouched: the folder beside the
    // project, where the build writes, not beside the program's start folder.
    void folderDialogTakesARelativeFolderBesideTheProject() {
        QTemporaryDir dir;
        const std::string vxp = vxtest::CopyExample(dir);
        QVERIFY(form->OpenProject(vxp, false));
        form->mnuBuildInfo->trigger();
        QCOMPARE(Edit("txtOutputDir")->text(), QStringLiteral("output"));
        QVERIFY(QDir::currentPath() != dir.path());
        QString listed;
        vxtest::ModalAnswers answers([&](QWidget* modal) {
            if (auto* folder = qobject_cast<vx::TSelectFolderForm*>(modal)) {
                listed = folder->findChild<QLineEdit*>("txtDir")->text();
                folder->findChild<QPushButton*>("btnOk")->click();
            }
        });
        form->findChild<QToolButton*>("btnOutputDir")->click();
        const QString beside = QDir(dir.path()).filePath("output");
        QCOMPARE(listed, beside); // the list opened on it
        QCOMPARE(Edit("txtOutputDir")->text(), beside);
        form->mnuBuild->trigger();
        QCOMPARE(project.OutputDir, beside.toStdString());
        QVERIFY(fs::exists(fs::path(beside.toStdString()) / "Hello Veltrix.ARM.exe"));
        QVERIFY(!fs::exists(QDir::current().filePath("output").toStdString()));
    }

    // The settings warning and the "Files not found" list see the window
    // idle: its status text, its cursor and its commands.
    void buildGateShowsItsBoxesOverAnIdleWindow() {
        QTemporaryDir dir;
        const std::string vxp = vxtest::CopyExample(dir);
        QVERIFY(form->OpenProject(vxp, false));
        fs::remove(fs::path(vxp).parent_path() / "packages" / "HelloARM.cab");
        struct Seen {
            QString title, status;
            bool cursor, commands;
        };
        std::vector<Seen> seen;
        vxtest::ModalAnswers answers([&](QWidget* modal) {
            seen.push_back({modal->windowTitle(), form->lblStatus->text(),
                            QApplication::overrideCursor() != nullptr,
                            form->menuBar()->isEnabled()});
            static_cast<QDialog*>(modal)->reject();
        });
        MessageBoxes::SetAnswerUnqueuedWithDefault(false);
        form->mnuBuild->trigger(); // the list of missing files
        project.OutputDir.clear();
        form->mnuBuild->trigger(); // the warning
        QCOMPARE(seen.size(), std::size_t{2});
        const QString idle = QString::fromStdU16String(vx::IdleStatusLine());
        QCOMPARE(seen[0].title, QStringLiteral("Files not found"));
        for (const Seen& s : seen) {
            QCOMPARE(s.status, idle);
            QVERIFY(!s.cursor);
            QVERIFY(s.commands);
        }
        QCOMPARE(form->CurrentStep(), TWizardStep::BuildInformation);
    }

    void recentPathWithAnAmpersandIsShownAsItIs() {
        form.reset();
        {
            QSettings settings(QStringLiteral("Orlin"), QStringLiteral("Veltrix"));
            settings.setValue("Recent Files/Recent File 1", "/p/R&D/a&b.vxp");
        }
        form = std::make_unique<vx::TVeltrixMainForm>(project, false);
        auto* recent = form->findChild<QAction*>("mruRecentFile1");
        QVERIFY(recent);
        QCOMPARE(recent->text(), QStringLiteral("&1 /p/R&&D/a&&b.vxp"));
        QCOMPARE(QKeySequence::mnemonic(recent->text()), QKeySequence(Qt::ALT | Qt::Key_1));
    }

    // Tab reaches the link from OK; Return on it opens the home page.
    void aboutLinkIsReachedByKeyboard() {
        std::vector<std::string> opened;
        vx::SetOpenInShellHook([&](const std::string& target) { opened.push_back(target); });
        vx::TAboutVXForm about(form.get());
        about.show();
        QVERIFY(QTest::qWaitForWindowActive(&about));
        QTRY_COMPARE(QApplication::focusWidget(), about.btnOk);
        QTest::keyClick(about.btnOk, Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), about.lblLink);
        QTest::keyClick(about.lblLink, Qt::Key_Return);
        QCOMPARE(opened, std::vector<std::string>{vx::TAboutVXForm::HomePage().toStdString()});
        QVERIFY(about.isVisible()); // the link, not OK
    }

    // A checkable item with a glyph shows a framed glyph instead of a tick.
    void projectManagerItemHasAPlainTick() {
        QVERIFY(form->mnuProjectManager->isCheckable());
        QVERIFY(form->mnuProjectManager->isChecked());
        QVERIFY(form->mnuProjectManager->icon().isNull());
        QVERIFY(!form->btnProjectManager->icon().isNull()); // the toolbar keeps it
    }

    // A 300-character path in an error detail wraps inside the box; the text
    // can be selected and copied whole.
    void longErrorDetailWrapsInsideTheBox() {
        const std::u16string path = u"/" + std::u16string(299, u'x');
        const std::u16string text =
            u"Veltrix could not save your setup package.\n\nCannot write \"" + path + u"\"";
        MessageBoxes::SetAnswerUnqueuedWithDefault(false);
        QString shown;
        bool inside = false;
        vxtest::ModalAnswers answers([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box)
                return;
            auto* field = box->findChild<QTextEdit*>("txtMessage");
            if (field) {
                shown = field->toPlainText();
                const QRect area(field->mapTo(box, QPoint(0, 0)), field->size());
                inside = box->rect().contains(area) &&
                         field->document()->size().width() <= field->viewport()->width() &&
                         field->document()->size().height() <= field->viewport()->height() + 1;
                field->selectAll();
                field->copy();
            }
            box->accept();
        });
        form->Messages().Show(text, vx::MsgIcon::Error);
        QCOMPARE(shown, QString::fromStdU16String(text));
        QVERIFY(inside);
        QCOMPARE(QApplication::clipboard()->text(), QString::fromStdU16String(text));
    }
};

int main(int argc, char** argv) {
    // The settings of this run stay in a folder of its own; the current
    // folder is not the project's.
    QTemporaryDir config;
    QDir::setCurrent(config.path());
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QApplication app(argc, argv);
    vx::SetPaintMessagesHook(vx::TBuildStopGate::ProcessWindowEvents);
    MainWindowCommandsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "MainWindowCommandsTest.moc"
