// An author without a mouse: Setup Dialogs, the Welcome mock-up, Tab to its
// body, Return opens the caption editor; a word selected, made red (through
// the colour dialog) and size 5, OK, Save, Preview on Device. The saved text
// shows the word red at size 5 on the device, and the emulator's window draws
// it at the mock-up's height. Every key goes to the widget that has the focus.

#include "builder/PreviewBuild.h"
#include "project/ProjectFile.h"
#include "runtimes/EmbeddedRuntimeImages.h"
#include "tests/ui/DeviceHtml.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/texts/DialogEditorForm.h"
#include "ui/texts/DialogEditorPage.h"
#include "ui/shell/DevicePreview.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Keys to whatever has the focus now.
void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow();
    QVERIFY2(target, "no focus");
    QTest::keyClick(target, key, modifiers);
}

void Type(const QString& text) {
    QTest::keyClicks(QApplication::focusWidget(), text);
}

// A menu command through its mnemonics: Alt+menu, then the item's letter.
void MenuCommand(QWidget* window, Qt::Key menu, Qt::Key item) {
    QTest::keyClick(window, menu, Qt::AltModifier);
    QTRY_VERIFY(QApplication::activePopupWidget());
    QTest::keyClick(QApplication::activePopupWidget(), item);
}

// The rows from the first to the last that hold a red pixel (0: none).
int RedHeight(const QImage& picture) {
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    int top = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 160 && c.green() < 110 && c.blue() < 110) {
                top = top < 0 ? y : top;
                bottom = y;
                break;
            }
        }
    return top < 0 ? 0 : bottom - top + 1;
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
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("txtCurMessage"));
        Key(Qt::Key_Home, Qt::ControlModifier);
        Key(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
        Key(Qt::Key_Left, Qt::ShiftModifier); // the word without its blank
        // Back through the toolbar to the font colour button; Space opens the
        // colour dialog, whose HTML box takes the colour.
        for (int i = 0; i < 8; ++i)
            Key(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("btnFontColor"));
        QTimer::singleShot(0, [] {
            auto* colours = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
            QVERIFY(colours);
            Key(Qt::Key_H, Qt::AltModifier);
            Key(Qt::Key_A, Qt::ControlModifier);
            Type(QStringLiteral("#ff0000"));
            Key(Qt::Key_Return);
        });
        Key(Qt::Key_Space);
        QCOMPARE(QApplication::activeModalWidget(), editor);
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
        const fs::path copy = fs::path(dir_.path().toStdString()) / "hello";
        fs::copy(VX_SOURCE_DIR "/examples/hello", copy, fs::copy_options::recursive);
        fs::remove_all(copy / "output");
        fs::create_directory(copy / "output");
        const std::string vxp = (copy / "Hello.vxp").string();

        vx::ProjectState project;
        auto form = vxtest::OpenMainWindow(project);
        QVERIFY(form);
        form->activateWindow();
        vx::FileDialogs::QueueFileName(vxp);
        QTest::keyClick(form.get(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(project.ProjectFile, vxp);

        // Setup Dialogs: the list has the focus; Home and Return edit Welcome.
        MenuCommand(form.get(), Qt::Key_S, Qt::Key_D);
        QTRY_COMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("lvDialogs"));
        Key(Qt::Key_Home);
        Key(Qt::Key_Return);
        auto* page = form->findChild<vx::TDialogEditorPage*>();
        QVERIFY(page && page->isVisible());
        QCOMPARE(page->EditedDialog(), 1);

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

        Key(Qt::Key_S, Qt::ControlModifier);
        vx::ProjectState saved;
        QCOMPARE(vx::LoadProjectFile(saved, vxp), vx::LoadResult::Ok);
        const vx::DeviceView view = vxtest::DeviceViewOf(saved.Messages[vx::kMsgWelcomeBody]);
        QVERIFY(!view.Paragraphs.empty() && !view.Paragraphs.front().Runs.empty());
        const vx::DeviceRun& word = view.Paragraphs.front().Runs.front();
        QCOMPARE(QString::fromStdU16String(word.Text), QStringLiteral("Welcome"));
        QCOMPARE(word.Look.Colour, 0xFF0000u);
        QCOMPARE(word.Look.Size, 5);
        QVERIFY(view.Paragraphs.front().Runs.size() > 1);
        QCOMPARE(view.Paragraphs.front().Runs[1].Look.Colour, 0u);

        // Preview on Device, its window offscreen saving what it shows.
        vx::TDevicePreview::QueueProcessor(vx::ppARM);
        MenuCommand(form.get(), Qt::Key_B, Qt::Key_P);
        QTRY_VERIFY(!launchArgs_.isEmpty());
        const QString shots = dir_.filePath(QStringLiteral("shots"));
        QDir().mkpath(shots);
        QProcess device;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VX_DEVICE_SNAPSHOTS"), shots);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        device.setProcessEnvironment(env);
        device.start(QString::fromStdString(vx::DeviceEmulatorPath()),
                     launchArgs_ +
                         QStringList{QStringLiteral("--script"), QStringLiteral("cancel")});
        QVERIFY(device.waitForFinished(60000));
        const QImage shot(shots + QStringLiteral("/01-Welcome.png"));
        QVERIFY(!shot.isNull());
        shot.save(QStringLiteral(VX_WINDOW_SNAPSHOT_DIR "/keyboard-device-welcome.png"));
        const int onDevice = RedHeight(shot);
        const int inMockUp = RedHeight(body->grab().toImage());
        QVERIFY2(onDevice > 0 && std::abs(onDevice - inMockUp) <= 1,
                 qPrintable(QStringLiteral("device %1, mock-up %2").arg(onDevice).arg(inMockUp)));
        vxtest::CloseMainWindow(form);
    }
};

QTEST_MAIN(CaptionKeyboardTest)
#include "CaptionKeyboardTest.moc"
