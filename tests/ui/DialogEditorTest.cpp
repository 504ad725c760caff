// The caption editor: the toolbar's sizes, rich texts that survive OK,
// Copy Default Caption, Cancel, the plain positions and Import Caption with
// good and bad files.

#include "project/CodePage.h"
#include "project/DefaultTexts.h"
#include "tests/ui/Child.h"
#include "tests/ui/DeviceHtml.h"
#include "tests/ui/WindowSnapshot.h"
#include "texts/RTF2HTML.h"
#include "ui/common/FileDialogs.h"
#include "ui/common/MessageBoxes.h"
#include "ui/devicetext/DeviceTextDocument.h"
#include "ui/texts/DialogEditorForm.h"
#include "ui/texts/FloatingWindow.h"
#include "ui/texts/RichTextDocument.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using vxtest::DiffersOnlyBy;

QString Html(const std::u16string& rtf) {
    return vxtest::DeviceHtml(rtf);
}

} // namespace

class DialogEditorTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void sizeTypedIntoTheComboIsMapped_data();
    void sizeTypedIntoTheComboIsMapped();
    void selectionSizeShowsItsStep_data();
    void selectionSizeShowsItsStep();
    void okKeepsTheRichTextAndTyping_data();
    void okKeepsTheRichTextAndTyping();
    void toolbarFormattingReachesTheDevice();
    void copyDefaultCaptionRestoresTheFormatting();
    void variableReplacesTheSelection();
    void cancelChangesNothing();
    void plainPositionsHaveNoToolbar_data();
    void plainPositionsHaveNoToolbar();
    void okAtAPlainPositionUpdatesTheLabel();
    void importCaption_data();
    void importCaption();
    void importCaptionFromNoFile();
    void snapshots();

private:
    QTextEdit* Current() { return editor_->findChild<QTextEdit*>("txtCurMessage"); }
    void Ok() { QTest::mouseClick(editor_->findChild<QPushButton*>("btnOk"), Qt::LeftButton); }
    std::string WriteFile(const QString& name, const QByteArray& bytes) {
        const QString path = dir_->filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path.toStdString();
    }

    vx::ProjectState project_;
    std::unique_ptr<QWidget> owner_;
    vx::TDialogEditorForm* editor_ = nullptr;
    QTextEdit* preview_ = nullptr;
    QLabel* label_ = nullptr;
    std::unique_ptr<QTemporaryDir> dir_;
};

void DialogEditorTest::init() {
    project_ = vx::NewProjectState();
    owner_ = std::make_unique<QWidget>();
    editor_ = new vx::TDialogEditorForm(project_, owner_.get());
    preview_ = new QTextEdit(owner_.get());
    label_ = new QLabel(owner_.get());
    editor_->SetPreviewEdit(preview_);
    editor_->SetTargetLabel(label_);
    dir_ = std::make_unique<QTemporaryDir>();
    vx::MessageBoxes::ResetSeam();
    vx::MessageBoxes::SetAnswerUnqueuedWithDefault(true);
    vx::FileDialogs::ResetSeam();
}

void DialogEditorTest::cleanup() {
    owner_.reset();
    vx::MessageBoxes::ResetSeam();
    vx::FileDialogs::ResetSeam();
}

void DialogEditorTest::sizeTypedIntoTheComboIsMapped_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("size");
    QTest::newRow("9") << "9"
                       << "7" << 7;
    QTest::newRow("0") << "0"
                       << "2" << 2;
    QTest::newRow("3") << "3"
                       << "3" << 3;
    QTest::newRow("not a number") << "x"
                                  << "2" << 2;
}

void DialogEditorTest::sizeTypedIntoTheComboIsMapped() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, size);
    editor_->LoadCaption(vx::kMsgLocationBody);
    editor_->show();
    Current()->selectAll();
    auto* combo = editor_->findChild<QComboBox*>("cmbFontSize");
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), typed);
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    // Return sets the size and leaves the editor open, the list on that size.
    QVERIFY(editor_->isVisible());
    QCOMPARE(combo->currentText(), shown);
    QCOMPARE(combo->currentIndex(), combo->findText(shown));
    QCOMPARE(vx::DeviceSizeOf(Current()->textCursor().charFormat()), size);
}

void DialogEditorTest::selectionSizeShowsItsStep_data() {
    QTest::addColumn<double>("points");
    QTest::addColumn<QString>("shown");
    QTest::newRow("10 points") << 10.0 << "4";
    QTest::newRow("14 points") << 14.0 << "7";
    QTest::newRow("5 points") << 5.0 << "1";
}

void DialogEditorTest::selectionSizeShowsItsStep() {
    QFETCH(double, points);
    QFETCH(QString, shown);
    editor_->LoadCaption(vx::kMsgLocationBody);
    QTextCursor cursor = Current()->textCursor();
    cursor.select(QTextCursor::Document);
    // Text of a size in points, as pasted from elsewhere.
    QTextCharFormat format = cursor.charFormat();
    format.clearProperty(QTextFormat::FontPixelSize);
    format.setFontPointSize(points);
    cursor.setCharFormat(format);
    cursor.setPosition(3);
    Current()->setTextCursor(cursor);
    QCOMPARE(editor_->findChild<QComboBox*>("cmbFontSize")->currentText(), shown);
}

void DialogEditorTest::okKeepsTheRichTextAndTyping_data() {
    QTest::addColumn<int>("position");
    for (int position : {6, 12, 18, 20})
        QTest::addRow("position %d", position) << position;
}

void DialogEditorTest::okKeepsTheRichTextAndTyping() {
    QFETCH(int, position);
    const std::u16string before = project_.Messages[position];
    editor_->LoadCaption(position);
    editor_->show();
    Ok();
    QCOMPARE(editor_->result(), int(QDialog::Accepted));
    const std::u16string unchanged = project_.Messages[position];
    QVERIFY2(vxtest::DeviceViewOf(unchanged) == vxtest::DeviceViewOf(before),
             qPrintable(vxtest::DescribeViews(unchanged, before)));

    editor_->LoadCaption(position);
    editor_->show();
    QTest::keyClick(Current(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(Current(), " and more");
    Ok();
    QVERIFY2(DiffersOnlyBy(Html(unchanged), Html(project_.Messages[position]), " and more"),
             qPrintable(Html(project_.Messages[position])));
    // The mock-up's source got the stored text.
    QCOMPARE(QString::fromStdU16String(vx::WriteRichTextWide(*preview_->document())),
             QString::fromStdU16String(project_.Messages[position]));
}

void DialogEditorTest::toolbarFormattingReachesTheDevice() {
    editor_->LoadCaption(vx::kMsgReadyBody);
    editor_->show();
    Current()->selectAll();
    for (const char* name : {"btnBold", "btnItalic", "btnUnderline", "btnCenter"})
        editor_->findChild<QAction*>(name)->trigger();
    QTest::mouseClick(editor_->findChild<QToolButton*>("pltColors_16"), Qt::LeftButton);
    auto* fonts = editor_->findChild<QComboBox*>("cmbFonts");
    fonts->insertItem(0, "Arial");
    fonts->setCurrentIndex(0);
    emit fonts->textActivated("Arial");
    Ok();
    const QString html = Html(project_.Messages[vx::kMsgReadyBody]);
    QVERIFY2(html.startsWith("<p align=center><font face=\"Arial\" color=\"#FF0000\" size=\"2\">"
                             "<b><i><u>Veltrix is ready"),
             qPrintable(html));

    editor_->LoadCaption(vx::kMsgReadyBody);
    editor_->show();
    editor_->findChild<QAction*>("btnBullet")->trigger();
    QVERIFY(editor_->findChild<QAction*>("btnBold")->isChecked());
    Ok();
    QVERIFY2(Html(project_.Messages[vx::kMsgReadyBody]).startsWith("<ul>\r\n<li><font"),
             qPrintable(Html(project_.Messages[vx::kMsgReadyBody])));
}

void DialogEditorTest::copyDefaultCaptionRestoresTheFormatting() {
    project_.Messages[vx::kMsgWelcomeBody] = vx::PlainTextToRichText(u"Something else");
    editor_->LoadCaption(vx::kMsgWelcomeBody);
    editor_->show();
    QTest::mouseClick(editor_->findChild<QToolButton*>("btnDefMessage"), Qt::LeftButton);
    Ok();
    QVERIFY(vxtest::DeviceViewOf(project_.Messages[vx::kMsgWelcomeBody]) ==
            vxtest::DeviceViewOf(project_.DefaultTexts[vx::kMsgWelcomeBody]));
}

void DialogEditorTest::variableReplacesTheSelection() {
    editor_->LoadCaption(vx::kMsgLocationBody);
    editor_->show();
    QTextCursor cursor = Current()->textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.movePosition(QTextCursor::PreviousWord, QTextCursor::KeepAnchor, 2);
    Current()->setTextCursor(cursor);
    auto* palette = editor_->findChild<vx::TFloatingVariables*>();
    QVERIFY(palette);
    QTimer::singleShot(0, palette, [palette] {
        auto* list = vxtest::Child<QListWidget>(*palette, "FList");
        list->setCurrentRow(0);
        QTest::keyClick(list, Qt::Key_Escape, Qt::ShiftModifier);
    });
    QTimer::singleShot(2000, palette, [palette] { palette->hide(); });
    QTest::mouseClick(editor_->findChild<QToolButton*>("btnVarMessages"), Qt::LeftButton);
    QCOMPARE(Current()->toPlainText(),
             QString("Select where you want setup to install %SoftwareName%. Click Next to "
                     "%CompanyName%"));
}

void DialogEditorTest::cancelChangesNothing() {
    const auto before = project_.Messages;
    label_->setText("label");
    for (int position : {vx::kMsgWelcomeBody, 9}) {
        editor_->LoadCaption(position);
        editor_->show();
        QTest::keyClicks(Current(), "typed");
        QTest::mouseClick(editor_->findChild<QToolButton*>("btnDefMessage"), Qt::LeftButton);
        QTest::mouseClick(editor_->findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
        QCOMPARE(editor_->result(), int(QDialog::Rejected));
    }
    QVERIFY(project_.Messages == before);
    QCOMPARE(label_->text(), QString("label"));
    QVERIFY(preview_->document()->isEmpty());
}

void DialogEditorTest::plainPositionsHaveNoToolbar_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("toolbar");
    QTest::addColumn<bool>("import");
    QTest::addColumn<int>("defaultTop");
    QTest::newRow("licence text") << 8 << false << true << 40;
    QTest::newRow("first choice") << 9 << false << false << 40;
    QTest::newRow("welcome body") << 6 << true << true << 56;
}

void DialogEditorTest::plainPositionsHaveNoToolbar() {
    QFETCH(int, position);
    QFETCH(bool, toolbar);
    QFETCH(bool, import);
    QFETCH(int, defaultTop);
    editor_->LoadCaption(position);
    editor_->show();
    QCOMPARE(editor_->findChild<QWidget*>("dkTop")->isVisible(), toolbar);
    QCOMPARE(editor_->findChild<QWidget*>("btnImportCaption")->isVisible(), import);
    QCOMPARE(editor_->findChild<QWidget*>("pnlDefMessage")->y(), defaultTop);
    QCOMPARE(editor_->minimumSize(), QSize(210, 340));
}

void DialogEditorTest::okAtAPlainPositionUpdatesTheLabel() {
    project_.Messages[9] = u"Ich stimme zu \u2014 \u0416";
    editor_->LoadCaption(9);
    editor_->show();
    QTest::keyClick(Current(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(Current(), "!");
    Ok();
    QCOMPARE(QString::fromStdU16String(project_.Messages[9]),
             QString::fromUtf16(u"Ich stimme zu \u2014 \u0416!"));
    QCOMPARE(label_->text(), QString::fromStdU16String(project_.Messages[9]));
}

void DialogEditorTest::importCaption_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("size");      // > 0: a file of this size, made sparse
    QTest::addColumn<QString>("expected"); // the text afterwards
    QTest::addColumn<bool>("message");
    QTest::newRow("text at a plain position")
        << 8 << "licence.txt" << QByteArray("Line one\r\nLine two") << qint64(0)
        << "Line one\nLine two" << false;
    QTest::newRow("utf-16 text") << 8 << "licence.txt"
                                 << QByteArray("\xFF\xFE"
                                               "A\0\x16\x04",
                                               6)
                                 << qint64(0) << QString::fromUtf16(u"A\u0416") << false;
    QTest::newRow("rtf at a rich position")
        << 6 << "welcome.rtf"
        << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\b "
                      "Imported\\b0  text\\par}")
        << qint64(0) << "Imported text" << false;
    QTest::newRow("text at a rich position")
        << 6 << "welcome.txt" << QByteArray("caf\xE9\r\nsecond") << qint64(0)
        << QString::fromUtf16(u"caf\u00e9\nsecond") << false;
    QTest::newRow("empty file") << 8 << "empty.txt" << QByteArray() << qint64(0) << "" << false;
    QTest::newRow("binary file") << 8 << "binary.txt" << QByteArray("MZ\0\0\x90\x01", 6)
                                 << qint64(0) << "unchanged" << true;
    QTest::newRow("huge file") << 8 << "huge.txt" << QByteArray()
                               << qint64(vx::TDialogEditorForm::kMaxImportBytes + 1) << "unchanged"
                               << true;
    QTest::newRow("deep nesting") << 6 << "deep.rtf"
                                  << "{\\rtf1" + QByteArray(10000, '{') + "deep" +
                                         QByteArray(10000, '}')
                                  << qint64(0) << "deep" << false;
    QTest::newRow("rtf of 100 MiB") << 6 << "big.rtf" << QByteArray("{\\rtf1\\ansi big")
                                    << qint64(100) * 1024 * 1024 << "unchanged" << true;
    QTest::newRow("nested 300000 deep")
        << 6 << "deeper.rtf"
        << "{\\rtf1" + QByteArray(300000, '{') + "deep" + QByteArray(300000, '}') << qint64(0)
        << "deep" << false;
    QTest::newRow("unbalanced braces")
        << 6 << "open.rtf" << QByteArray("{\\rtf1 {\\b {\\unknown7 still} here") << qint64(0)
        << "still here" << false;
}

void DialogEditorTest::importCaption() {
    QFETCH(int, position);
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, size);
    QFETCH(QString, expected);
    QFETCH(bool, message);
    const std::string path = WriteFile(file, bytes);
    if (size > 0)
        QFile::resize(QString::fromStdString(path), size);
    project_.Messages[position] =
        vx::kRichTextTable[position] ? vx::PlainTextToRichText(u"unchanged") : u"unchanged";
    const auto before = project_.Messages;
    editor_->LoadCaption(position);
    editor_->show();
    vx::FileDialogs::QueueFileName(path);
    QTest::mouseClick(editor_->findChild<QToolButton*>("btnImportCaption"), Qt::LeftButton);
    QCOMPARE(vx::FileDialogs::QueuedAnswers(), std::size_t(0));
    QCOMPARE(vx::MessageBoxes::Recorded().size(), std::size_t(message ? 1 : 0));
    QCOMPARE(Current()->toPlainText(), expected);
    QVERIFY(project_.Messages == before);
}

// A named pipe, a device and a folder are no caption: a message at once,
// never a wait on the pipe or a read without end, and the text unchanged.
void DialogEditorTest::importCaptionFromNoFile() {
    const std::string fifo = dir_->filePath(QStringLiteral("pipe.rtf")).toStdString();
    QCOMPARE(::mkfifo(fifo.c_str(), 0600), 0);
    ::alarm(20); // a hang ends the test instead of blocking for ever
    for (const std::string& path : {fifo, std::string("/dev/zero"), dir_->path().toStdString()}) {
        vx::MessageBoxes::ResetSeam();
        vx::MessageBoxes::SetAnswerUnqueuedWithDefault(true);
        project_.Messages[6] = vx::PlainTextToRichText(u"unchanged");
        editor_->LoadCaption(6);
        editor_->show();
        vx::FileDialogs::QueueFileName(path);
        QTest::mouseClick(editor_->findChild<QToolButton*>("btnImportCaption"), Qt::LeftButton);
        QCOMPARE(vx::MessageBoxes::Recorded().size(), std::size_t(1));
        QVERIFY2(vx::MessageBoxes::Recorded().back().text.find(u"not a regular file") !=
                     std::u16string::npos,
                 path.c_str());
        QCOMPARE(Current()->toPlainText(), QStringLiteral("unchanged"));
    }
    ::alarm(0);
}

void DialogEditorTest::snapshots() {
    editor_->LoadCaption(vx::kMsgWelcomeBody);
    editor_->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor_));
    QTest::qWait(50);
    vxtest::SaveWindowSnapshot(editor_, "caption-editor-rich");
    editor_->hide();
    editor_->LoadCaption(vx::kMsgLicenceText);
    project_.Messages[9] = u"I accept these terms";
    editor_->LoadCaption(9);
    editor_->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor_));
    vxtest::SaveWindowSnapshot(editor_, "caption-editor-plain");
}

QTEST_MAIN(DialogEditorTest)
#include "DialogEditorTest.moc"
