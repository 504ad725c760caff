// An author without a mouse: Setup Dialogs, the Welcome mock-up, Tab to its
// body, Return opens the caption editor; a word selected, made red (through
// the colour dialog) and size 5, OK, Save, Preview on Device. The saved text
// shows the word red at size 5 on the device, and the emulator's window draws
// it at the mock-up's height. Every key goes to the widget that has the focus.

#include "builder/PreviewBuild.h"
#include "project/ProjectFile.h"
#include "runtimes/EmbeddedRuntimeImages.h"
#include "tests/ui/DeviceHtml.h"
#include "tests/ui/DeviceWindow.h"
#include "tests/ui/ExampleProject.h"
#include "tests/ui/MainWindowFixture.h"
#include "tests/ui/RedInk.h"
#include "ui/shell/DevicePreview.h"
#include "ui/texts/DialogEditorForm.h"
#include "ui/texts/DialogEditorPage.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// What has the focus now: in the topmost modal dialog when one is open
// (offscreen, a dialog opened from a dialog is not always made active).
QWidget* Focused() {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal->focusWidget() ? modal->focusWidget() : modal;
    return QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
}

void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = Focused();
    QVERIFY2(target, "no focus");
    QTest::keyClick(target, key, modifiers);
}

void Type(const QString& text) {
    QTest::keyClicks(Focused(), text);
}

// A menu command through its mnemonics: Alt+menu, then the item's letter.
void MenuCommand(QWidget* window, Qt::Key menu, Qt::Key item) {
    QTest::keyClick(window, menu, Qt::AltModifier);
    QTRY_VERIFY(QApplication::activePopupWidget());
    QTest::keyClick(QApplication::activePopupWidget(), item);
}

} // namespace

class CaptionKeyboardTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QStringList launchArgs_;

    // In the caption editor: the first word selected, red, size 5, OK.
    static void EditTheFirstWord() {
        auto* editor = qobject_cast<vx::TDialogEditorForm*>(QApplication::activeModalWidget());
        QVERIFY(editor);
        QVERIFY(QTest::qWaitForWindowActive(editor));
        QTRY_COMPARE(Focused()->objectName(), QStringLiteral("txtCurMessage"));
        // The text's third line begins "Welcome to ...".
        Key(Qt::Key_Home, Qt::ControlModifier);
        Key(Qt::Key_Down);
        Key(Qt::Key_Down);
        Key(Qt::Key_Home);
        Key(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
        Key(Qt::Key_Left, Qt::ShiftModifier); // the word without its blank
        // Back through the toolbar to the font colour button; Space opens the
        // colour dialog, whose HTML box takes the colour.
        for (int i = 0; i < 8; ++i)
            Key(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(Focused()->objectName(), QStringLiteral("btnFontColor"));
        QTimer::singleShot(0, [] {
            auto* colours = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
            if (!colours)
                return;
            colours->activateWindow(); // as a window manager does
            (void)QTest::qWaitForWindowActive(colours);
            Key(Qt::Key_H, Qt::AltModifier);
            // Offscreen, the mnemonic of a dialog opened from a dialog does not
            // reach its label; the box it names gets the focus here instead
            // (the run under Xvfb presses Alt+H itself).
            if (!qobject_cast<QLineEdit*>(Focused()))
                for (QLineEdit* box : colours->findChildren<QLineEdit*>())
                    if (box->text().startsWith(QLatin1Char('#')))
                        box->setFocus();
            Key(Qt::Key_A, Qt::ControlModifier);
            Type(QStringLiteral("#ff0000"));
            Key(Qt::Key_Return);
            if (colours->isVisible()) { // never left open, whatever went wrong
                qWarning("the colour dialog did not take the keys (focus on %s)",
                         Focused()->metaObject()->className());
                colours->reject();
            }
        });
        Key(Qt::Key_Space);
        QCOMPARE(QApplication::activeModalWidget(), editor);
        // A window manager makes the editor active again; offscreen, the test does.
        editor->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(editor));
        Key(Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
        Type(QStringLiteral("5"));
        Key(Qt::Key_Return);
        QVERIFY(editor->isVisible()); // Return set the size, not OK
        Key(Qt::Key_O, Qt::AltModifier);
    }

private slots:
    void initTestCase() {
        vx::RegisterRuntimeImages();
        vx::TDevicePreview::Launcher() = [this](const QString&, const QStringList& args) {
            launchArgs_ = args;
            return true;
        };
    }

    void redWordOfSizeFiveByKeyboard() {
        const std::string vxp =
            vxtest::CopyExampleWithEmptyOutput(fs::path(dir_.path().toStdString()) / "hello");

        vx::ProjectState project;
        auto form = vxtest::OpenMainWindow(project);
        QVERIFY(form);
        form->activateWindow();
        vx::FileDialogs::QueueFileName(vxp);
        QTest::keyClick(form.get(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(project.ProjectFile, vxp);

        // Setup Dialogs: the list has the focus; Home and Return edit Welcome.
        MenuCommand(form.get(), Qt::Key_S, Qt::Key_D);
        QTRY_COMPARE(Focused()->objectName(), QStringLiteral("lvDialogs"));
        Key(Qt::Key_Home);
        Key(Qt::Key_Return);
        auto* page = form->findChild<vx::TDialogEditorPage*>();
        QVERIFY(page && page->isVisible());
        QCOMPARE(form->findChild<QListWidget*>("lvDialogs")->currentRow(), 0);

        // Tab into the mock-up and on to its body: the frame shows where.
        QWidget* body = page->findChild<QWidget*>("lblHTMLMsg");
        for (int i = 0; i < 6 && page->Highlighted() != body; ++i)
            Key(Qt::Key_Tab);
        QCOMPARE(page->Highlighted(), body);
        QVERIFY(page->findChild<QWidget*>("shpHighlight")->isVisible());
        QTimer::singleShot(0, this, &CaptionKeyboardTest::EditTheFirstWord);
        Key(Qt::Key_Return);
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(page->Highlighted(), body); // the frame stays for the next key
        form->activateWindow();              // as the window manager does when the dialog closes
        QVERIFY(QTest::qWaitForWindowActive(form.get()));

        Key(Qt::Key_S, Qt::ControlModifier);
        vx::ProjectState saved;
        QCOMPARE(vx::LoadProjectFile(saved, vxp), vx::LoadResult::Ok);
        const vx::DeviceView view = vxtest::DeviceViewOf(saved.Messages[vx::kMsgWelcomeBody]);
        QVERIFY(view.Paragraphs.size() > 2 && view.Paragraphs[2].Runs.size() > 1);
        const vx::DeviceRun& word = view.Paragraphs[2].Runs.front();
        QCOMPARE(QString::fromStdU16String(word.Text), QStringLiteral("Welcome"));
        QCOMPARE(word.Look.Colour, 0xFF0000u);
        QCOMPARE(word.Look.Size, 5);
        const vx::DeviceRun& after = view.Paragraphs[2].Runs[1];
        QVERIFY(after.Text.starts_with(u" to"));
        QCOMPARE(after.Look.Colour, 0u);
        QCOMPARE(after.Look.Size, 2);

        // Preview on Device, its window offscreen saving what it shows.
        vx::TDevicePreview::QueueProcessor(vx::ppARM);
        MenuCommand(form.get(), Qt::Key_B, Qt::Key_P);
        QTRY_VERIFY(!launchArgs_.isEmpty());
        const QImage shot =
            vxtest::DeviceWelcomePicture(launchArgs_, dir_.filePath(QStringLiteral("shots")));
        QVERIFY(!shot.isNull());
        shot.save(QStringLiteral(VX_WINDOW_SNAPSHOT_DIR "/keyboard-device-welcome.png"));
        const int onDevice = vxtest::RedHeight(shot);
        const int inMockUp = vxtest::RedHeight(body->grab().toImage());
        QVERIFY2(onDevice > 0 && std::abs(onDevice - inMockUp) <= 1,
                 qPrintable(QStringLiteral("device %1, mock-up %2").arg(onDevice).arg(inMockUp)));
        vxtest::CloseMainWindow(form);
    }
};

QTEST_MAIN(CaptionKeyboardTest)
#include "CaptionKeyboardTest.moc"
