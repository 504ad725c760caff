// The Setup Dialogs page (which dialogs the device shows, Edit Dialog) and
// the Dialog Editor page (the device mock-up of each dialog, the hover frame,
// the click that opens the caption editor).

#include "project/DefaultTexts.h"
#include "tests/ui/DeviceHtml.h"
#include "tests/ui/FakePageShell.h"
#include "tests/ui/ModalAnswers.h"
#include "tests/ui/WindowSnapshot.h"
#include "texts/RTF2HTML.h"
#include "ui/texts/DeviceElements.h"
#include "ui/texts/DialogEditorForm.h"
#include "ui/texts/DialogEditorPage.h"
#include "ui/texts/SetupDialogsPage.h"

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

namespace {

QPoint CheckBoxOf(QListWidget* list, int row) {
    const QRect item = list->visualItemRect(list->item(row));
    return QPoint(item.left() + 10, item.center().y());
}

// Sends a mouse move as the window system would, so the page's tracking sees it.
void MoveOnto(QWidget* widget, QPoint at = {}) {
    if (at.isNull())
        at = widget->rect().center();
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// Answers the modal caption editor once it runs: types, then OK or Cancel.
void AnswerCaptionEditor(const QString& typed, bool ok, int* position) {
    vxtest::AnswerNextModal([=](QWidget* modal) {
        auto* editor = qobject_cast<vx::TDialogEditorForm*>(modal);
        QVERIFY(editor);
        *position = editor->Position();
        auto* text = editor->findChild<QTextEdit*>("txtCurMessage");
        QTest::keyClick(text, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(text, typed);
        editor->findChild<QPushButton*>(ok ? "btnOk" : "btnCancel")->click();
    });
}

} // namespace

class SetupDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void uncheckingWelcomeStores62();
    void installingStaysChecked();
    void selectingARowChangesNothing();
    void editDialogNeedsASelection();
    void homeOnTheFocusedRowSelectsIt();
    void installingMockupHasOneButton();
    void readyToInstallShowsTheInstallCaption();
    void hoverFramesTheChoice_data();
    void hoverFramesTheChoice();
    void clickEditsTheRichBody();
    void cancelLeavesTheProject();
    void damagedProjectWithFewTexts();
    void snapshots();

private:
    QListWidget* List() { return dialogs_->findChild<QListWidget*>("lvDialogs"); }
    template <class T = QWidget> T* Device(const char* name) {
        return editor_->findChild<T*>(name);
    }

    std::unique_ptr<vxtest::FakePageShell> shell_;
    std::unique_ptr<QWidget> window_;
    vx::TSetupDialogsPage* dialogs_ = nullptr;
    vx::TDialogEditorPage* editor_ = nullptr;
};

void SetupDialogsTest::init() {
    shell_ = std::make_unique<vxtest::FakePageShell>();
    window_ = std::make_unique<QWidget>();
    window_->resize(460, 360);
    dialogs_ = new vx::TSetupDialogsPage(*shell_, window_.get());
    editor_ = new vx::TDialogEditorPage(*shell_, window_.get());
    dialogs_->resize(460, 360);
    editor_->resize(460, 360);
    editor_->hide();
    dialogs_->LoadStep(shell_->project);
    window_->show();
}

void SetupDialogsTest::cleanup() {
    window_.reset();
    shell_.reset();
}

void SetupDialogsTest::uncheckingWelcomeStores62() {
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, CheckBoxOf(List(), 0));
    QCOMPARE(List()->item(0)->checkState(), Qt::Unchecked);
    QCOMPARE(shell_->project.IncludedDialogs, 62);
    QCOMPARE(shell_->modifiedMarks, 1);
    List()->setCurrentRow(0);
    QTest::keyClick(List(), Qt::Key_Space);
    QCOMPARE(shell_->project.IncludedDialogs, 63);
}

void SetupDialogsTest::installingStaysChecked() {
    const int installing = dialogs_->InstallingRow();
    QCOMPARE(installing, 6);
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, CheckBoxOf(List(), installing));
    List()->setCurrentRow(installing);
    QTest::keyClick(List(), Qt::Key_Space);
    QCOMPARE(List()->item(installing)->checkState(), Qt::Checked);
    QCOMPARE(shell_->project.IncludedDialogs, 63);
    QCOMPARE(shell_->modifiedMarks, 0);
    // A project without any optional dialog still shows Installing checked.
    shell_->project.IncludedDialogs = 0;
    dialogs_->LoadStep(shell_->project);
    QCOMPARE(List()->item(0)->checkState(), Qt::Unchecked);
    QCOMPARE(List()->item(installing)->checkState(), Qt::Checked);
}

void SetupDialogsTest::selectingARowChangesNothing() {
    const QRect row = List()->visualItemRect(List()->item(2));
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, row.center() + QPoint(40, 0));
    QCOMPARE(List()->currentRow(), 2);
    QCOMPARE(shell_->project.IncludedDialogs, 63);
    QCOMPARE(shell_->modifiedMarks, 0);
}

void SetupDialogsTest::editDialogNeedsASelection() {
    QSignalSpy edits(dialogs_, &vx::TSetupDialogsPage::EditDialog);
    auto* edit = dialogs_->findChild<QPushButton*>("btnEditDialog");
    QVERIFY(!edit->isEnabled());
    List()->setFocus();
    QTest::keyClick(List(), Qt::Key_Return);
    QCOMPARE(edits.count(), 0);
    List()->setCurrentRow(3);
    QVERIFY(edit->isEnabled());
    QTest::keyClick(List(), Qt::Key_Return);
    QTest::mouseClick(edit, Qt::LeftButton);
    const QPoint ready = List()->visualItemRect(List()->item(5)).center() + QPoint(40, 0);
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, ready);
    QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, ready);
    QCOMPARE(edits.count(), 3);
    QCOMPARE(edits[0][0].toInt(), 8);
    QCOMPARE(edits[0][1].toString(), QString("Install location dialog"));
    QCOMPARE(edits[2][0].toInt(), 32);
}

// The keyboard path of an author: the list has the focus frame on its first
// row and nothing selected; Home selects that row, Return edits it.
void SetupDialogsTest::homeOnTheFocusedRowSelectsIt() {
    QSignalSpy edits(dialogs_, &vx::TSetupDialogsPage::EditDialog);
    List()->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    List()->clearSelection();
    List()->setFocus();
    QTest::keyClick(List(), Qt::Key_Home);
    QCOMPARE(List()->selectedItems().size(), 1);
    QVERIFY(dialogs_->findChild<QPushButton*>("btnEditDialog")->isEnabled());
    QTest::keyClick(List(), Qt::Key_Return);
    QCOMPARE(edits.count(), 1);
    QCOMPARE(edits[0][0].toInt(), 1);
}

void SetupDialogsTest::installingMockupHasOneButton() {
    editor_->show();
    editor_->OpenDialog(0, "Installing dialog");
    for (const char* hidden : {"shpCancelButton", "lblCancelButton", "shpBackButton",
                               "lblBackButton", "lblHTMLMsg", "shpList", "shpRadio1"})
        QVERIFY2(!Device(hidden)->isVisible(), hidden);
    QVERIFY(Device("shpNextButton")->isVisible());
    QCOMPARE(Device("lblNextButton")->property("text").toString(), QString("&Cancel"));
    QCOMPARE(Device<vx::TDeviceShape>("shpNextButton")->PenWidth(), 1);
    QCOMPARE(Device("lblUnpacking")->property("text").toString(),
             QString("Unpacking components..."));

    editor_->OpenDialog(1, "Welcome dialog");
    for (const char* shown :
         {"shpCancelButton", "lblCancelButton", "shpBackButton", "lblBackButton", "lblHTMLMsg"})
        QVERIFY2(Device(shown)->isVisible(), shown);
    QVERIFY(!Device("lblUnpacking")->isVisible());
    QCOMPARE(Device("lblNextButton")->property("text").toString(), QString("&Next >"));
    QCOMPARE(Device<vx::TDeviceShape>("shpNextButton")->PenWidth(), 2);
}

void SetupDialogsTest::readyToInstallShowsTheInstallCaption() {
    editor_->show();
    editor_->OpenDialog(32, "Ready to install dialog");
    QCOMPARE(Device("lblNextButton")->property("text").toString(), QString("&Install"));
    QCOMPARE(Device("lblHTMLMsg")->geometry(), QRect(8, 58, 225, 195));
    QCOMPARE(Device("lblDialogTitle")->property("text").toString(), QString("Ready to install"));
    QCOMPARE(Device("pnlDevice")->size(), QSize(240, 320));
}

void SetupDialogsTest::hoverFramesTheChoice_data() {
    QTest::addColumn<int>("dialog");
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("framed");
    QTest::addColumn<int>("position");
    QTest::newRow("licence, first circle") << 2 << "shpRadioButton1"
                                           << "shpRadio1" << 9;
    QTest::newRow("licence, second label") << 2 << "lblRadio2"
                                           << "shpRadio2" << 10;
    QTest::newRow("licence text") << 2 << "lblLicense"
                                  << "shpLicense" << 8;
    QTest::newRow("location, first label") << 8 << "lblRadio1"
                                           << "shpRadio1" << 13;
    QTest::newRow("window title") << 16 << "lblTitle"
                                  << "lblTitle" << 0;
    QTest::newRow("space line") << 16 << "lblFreeSpace"
                                << "lblFreeSpace" << 16;
    QTest::newRow("progress line") << 0 << "lblUnpacking"
                                   << "lblUnpacking" << 22;
    QTest::newRow("components body") << 4 << "lblHTMLMsg"
                                     << "lblHTMLMsg" << 18;
}

void SetupDialogsTest::hoverFramesTheChoice() {
    QFETCH(int, dialog);
    QFETCH(QString, element);
    QFETCH(QString, framed);
    QFETCH(int, position);
    editor_->show();
    editor_->OpenDialog(dialog, "dialog");
    MoveOnto(Device(qPrintable(element)));
    QWidget* target = Device(qPrintable(framed));
    QCOMPARE(editor_->Highlighted(), target);
    auto* frame = Device("shpHighlight");
    QVERIFY(frame->isVisible());
    QCOMPARE(frame->geometry(), target->geometry().adjusted(-2, -2, 2, 2));
    QCOMPARE(target->property("tag").toInt(), position);
    // Off the elements the frame goes away.
    MoveOnto(Device("pnlDevice"), QPoint(120, 300));
    QVERIFY(!frame->isVisible());
    QCOMPARE(editor_->Highlighted(), nullptr);
}

void SetupDialogsTest::clickEditsTheRichBody() {
    editor_->show();
    editor_->OpenDialog(1, "Welcome dialog");
    const std::u16string before = shell_->project.Messages[vx::kMsgWelcomeBody];
    MoveOnto(Device("lblHTMLMsg"));
    int position = -1;
    AnswerCaptionEditor(" and more", true, &position);
    QTest::mouseClick(Device("shpHighlight"), Qt::LeftButton);
    QCOMPARE(position, vx::kMsgWelcomeBody);
    QCOMPARE(shell_->modifiedMarks, 1);
    QVERIFY(!Device("shpHighlight")->isVisible());
    const auto html = [](const std::u16string& rtf) { return vxtest::DeviceHtml(rtf); };
    QCOMPARE(html(shell_->project.Messages[vx::kMsgWelcomeBody]),
             html(before).replace("%CompanyName%", "%CompanyName% and more"));
    // The label's source holds the new text.
    QVERIFY(Device<QTextEdit>("txtHTMLLabels")->toPlainText().endsWith("and more"));
}

void SetupDialogsTest::cancelLeavesTheProject() {
    editor_->show();
    editor_->OpenDialog(2, "End-user license agreement dialog");
    const auto before = shell_->project.Messages;
    MoveOnto(Device("lblRadio1"));
    int position = -1;
    AnswerCaptionEditor(" typed", false, &position);
    QTest::mouseClick(Device("shpHighlight"), Qt::LeftButton);
    QCOMPARE(position, 9);
    QVERIFY(shell_->project.Messages == before);
    QCOMPARE(shell_->modifiedMarks, 0);
    QCOMPARE(Device("lblRadio1")->property("text").toString(), QString("I accept these terms"));

    // OK at a plain position shows the caption at once.
    MoveOnto(Device("lblRadio1"));
    AnswerCaptionEditor("!", true, &position);
    QTest::mouseClick(Device("shpHighlight"), Qt::LeftButton);
    QCOMPARE(Device("lblRadio1")->property("text").toString(), QString("I accept these terms!"));
    QCOMPARE(shell_->modifiedMarks, 1);
}

// A damaged project file can leave fewer than 30 texts: the mock-up shows
// nothing for the missing ones and an edit adds the text.
void SetupDialogsTest::damagedProjectWithFewTexts() {
    shell_->project.Messages.resize(5);
    editor_->show();
    for (int bit : {1, 2, 4, 8, 16, 32, 0})
        editor_->OpenDialog(bit, "dialog");
    QCOMPARE(Device("lblUnpacking")->property("text").toString(), QString());
    MoveOnto(Device("lblDialogTitle"));
    int position = -1;
    AnswerCaptionEditor("Title", true, &position);
    QTest::mouseClick(Device("shpHighlight"), Qt::LeftButton);
    QCOMPARE(position, 21);
    QCOMPARE(shell_->project.Messages.size(), std::size_t(22));
    QCOMPARE(QString::fromStdU16String(shell_->project.Messages[21]), QString("Title"));
}

void SetupDialogsTest::snapshots() {
    List()->setCurrentRow(0);
    vxtest::SaveWindowSnapshot(dialogs_, "setup-dialogs");
    dialogs_->hide();
    editor_->show();
    const auto& list = vx::DialogList();
    const char* names[] = {"welcome",     "license",          "components", "install-location",
                           "destination", "ready-to-install", "installing"};
    for (std::size_t i = 0; i < list.size(); ++i) {
        editor_->OpenDialog(list[i].bit, QString::fromStdU16String(list[i].caption));
        vxtest::SaveWindowSnapshot(editor_, QString("dialog-editor-%1").arg(names[i]));
    }
}

QTEST_MAIN(SetupDialogsTest)
#include "SetupDialogsTest.moc"
