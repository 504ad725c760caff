// The Setup Messages page: which controls apply to which tree node, writing
// through to the project on every keystroke, the modified mark, Copy Default
// Message and the variables palette.

#include "ui/texts/MessagesPage.h"
#include "project/DefaultTexts.h"
#include "tests/ui/FakePageShell.h"
#include "tests/ui/WindowSnapshot.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

using vxtest::FakePageShell;

namespace {

QTreeWidgetItem* Node(vx::TSetupMessagesPage& page, const QString& caption) {
    const auto found = page.tvMessages->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.front();
}

bool EditorsEnabled(vx::TSetupMessagesPage& page) {
    return page.lblDefMessage->isEnabled() && page.txtDefMessage->isEnabled() &&
           page.lblCurMessage->isEnabled() && page.txtCurMessage->isEnabled() &&
           page.btnDefMessage->isEnabled() && page.btnVarMessages->isEnabled();
}
bool EditorsDisabled(vx::TSetupMessagesPage& page) {
    return !page.lblDefMessage->isEnabled() && !page.txtDefMessage->isEnabled() &&
           !page.lblCurMessage->isEnabled() && !page.txtCurMessage->isEnabled() &&
           !page.btnDefMessage->isEnabled() && !page.btnVarMessages->isEnabled();
}

} // namespace

class MessagesPageTest : public QObject {
    Q_OBJECT
private slots:
    void startAndNewProjectShowNothingToEdit() {
        FakePageShell shell;
        vx::TSetupMessagesPage page(shell, nullptr);
        shell.Watch(page);
        QVERIFY(EditorsDisabled(page));
        QCOMPARE(page.CurrentMessage(), -1);
        QCOMPARE(page.tvMessages->topLevelItemCount(), 3);

        page.tvMessages->setCurrentItem(Node(page, "Install"));
        page.tvMessages->expandAll();
        page.ResetForNewProject();
        QVERIFY(EditorsDisabled(page));
        QVERIFY(page.txtDefMessage->toPlainText().isEmpty());
        QVERIFY(page.txtCurMessage->toPlainText().isEmpty());
        QCOMPARE(page.tvMessages->currentItem()->text(0), QStringLiteral("Buttons"));
        for (int i = 0; i < page.tvMessages->topLevelItemCount(); ++i)
            QVERIFY(!page.tvMessages->topLevelItem(i)->isExpanded());
        QCOMPARE(shell.modifiedMarks, 0);
    }

    void groupsEmptyTheMemosWithoutChangingMessages_data() {
        QTest::addColumn<QString>("group");
        QTest::newRow("Buttons") << "Buttons";
        QTest::newRow("Messages") << "Messages";
        QTest::newRow("Errors") << "Errors";
    }
    void groupsEmptyTheMemosWithoutChangingMessages() {
        QFETCH(QString, group);
        FakePageShell shell;
        vx::TSetupMessagesPage page(shell, nullptr);
        shell.Watch(page);
        const auto before = shell.project.Messages;
        page.tvMessages->setCurrentItem(Node(page, "Cancel"));
        QVERIFY(EditorsEnabled(page));
        page.tvMessages->setCurrentItem(Node(page, group));
        QVERIFY(EditorsDisabled(page));
        QVERIFY(page.txtCurMessage->toPlainText().isEmpty());
        QVERIFY(page.txtDefMessage->toPlainText().isEmpty());
        QVERIFY(shell.project.Messages == before);
        QCOMPARE(shell.modifiedMarks, 0);
    }

    void typingWritesThroughAndComesBackAfterReselecting() {
        FakePageShell shell;
        vx::TSetupMessagesPage page(shell, nullptr);
        shell.Watch(page);
        shell.project.Messages[vx::kMsgInstall] = u"Go\r\non";
        page.tvMessages->setCurrentItem(Node(page, "Install"));
        QCOMPARE(page.CurrentMessage(), vx::kMsgInstall);
        QCOMPARE(page.txtDefMessage->toPlainText(), QStringLiteral("&Install"));
        QCOMPARE(page.txtCurMessage->toPlainText(), QStringLiteral("Go\non"));
        QCOMPARE(shell.modifiedMarks, 0); // filling the memos is no edit

        page.txtCurMessage->moveCursor(QTextCursor::End);
        QTest::keyClicks(page.txtCurMessage, "!");
        QVERIFY(shell.project.Messages[vx::kMsgInstall] == u"Go\r\non!"); // line break kept
        QCOMPARE(shell.modifiedMarks, 1);

        page.tvMessages->setCurrentItem(Node(page, "Next"));
        page.tvMessages->setCurrentItem(Node(page, "Install"));
        QCOMPARE(page.txtCurMessage->toPlainText(), QStringLiteral("Go\non!"));

        // Text outside the ANSI code page is kept as typed.
        page.txtCurMessage->selectAll();
        page.txtCurMessage->insertPlainText(QString::fromUtf8("Установить ✓"));
        QVERIFY(shell.project.Messages[vx::kMsgInstall] == u"Установить ✓");
    }

    void copyDefaultMarksModifiedEvenWhenUnchanged() {
        FakePageShell shell;
        vx::TSetupMessagesPage page(shell, nullptr);
        shell.Watch(page);
        page.tvMessages->setCurrentItem(Node(page, "No Free Space"));
        QVERIFY(shell.project.Messages[24] == shell.project.DefaultTexts[24]);
        page.btnDefMessage->click();
        QVERIFY(shell.project.Messages[24] == shell.project.DefaultTexts[24]);
        QVERIFY(shell.modifiedMarks >= 1);

        shell.project.Messages[24] = u"changed";
        page.LoadStep(shell.project); // a reload shows the project's text, no edit
        QCOMPARE(page.txtCurMessage->toPlainText(), QStringLiteral("changed"));
        page.btnDefMessage->click();
        QVERIFY(shell.project.Messages[24] == shell.project.DefaultTexts[24]);
    }

    void reloadKeepsTheSelectionAndDoesNotMarkModified() {
        FakePageShell shell;
        vx::TSetupMessagesPage page(shell, nullptr);
        shell.Watch(page);
        page.tvMessages->setCurrentItem(Node(page, "Back"));
        shell.project.Messages[vx::kMsgBack] = u"imported";
        shell.loading = true;
        page.LoadStep(shell.project);
        shell.loading = false;
        QCOMPARE(page.txtCurMessage->toPlainText(), QStringLiteral("imported"));
        QCOMPARE(page.tvMessages->currentItem()->text(0), QStringLiteral("Back"));
        QCOMPARE(shell.modifiedMarks, 0);
    }

    void variableReplacesTheSelectionAndCancelChangesNothing() {
        FakePageShell shell;
        vx::TSetupMessagesPage page(shell, nullptr);
        shell.Watch(page);
        shell.project.Messages[vx::kMsgCancel] = u"Stop NAME now";
        page.tvMessages->setCurrentItem(Node(page, "Cancel"));
        QTextCursor cursor = page.txtCurMessage->textCursor();
        cursor.setPosition(5);
        cursor.setPosition(9, QTextCursor::KeepAnchor);
        page.txtCurMessage->setTextCursor(cursor);
        shell.variables.push_back(std::nullopt);
        page.btnVarMessages->click();
        QVERIFY(shell.project.Messages[vx::kMsgCancel] == u"Stop NAME now");
        QCOMPARE(shell.modifiedMarks, 0);
        shell.variables.push_back(u"%SoftwareName%");
        page.btnVarMessages->click();
        QVERIFY(shell.project.Messages[vx::kMsgCancel] == u"Stop %SoftwareName% now");
        QCOMPARE(shell.pickCalls, 2);
    }

    void damagedProjectWithFewerMessagesIsEditable() {
        FakePageShell shell;
        shell.project.Messages.resize(3);
        vx::TSetupMessagesPage page(shell, nullptr);
        shell.Watch(page);
        page.tvMessages->setCurrentItem(Node(page, "Cancel Installation"));
        QVERIFY(page.txtCurMessage->toPlainText().isEmpty());
        QTest::keyClicks(page.txtCurMessage, "x");
        QCOMPARE(shell.project.Messages.size(), std::size_t{30});
        QVERIFY(shell.project.Messages[29] == u"x");
    }

    void snapshot() {
        FakePageShell shell;
        vx::TSetupMessagesPage page(shell, nullptr);
        page.resize(456, 380);
        page.tvMessages->expandAll();
        page.tvMessages->setCurrentItem(Node(page, "No Free Space"));
        vxtest::SaveWindowSnapshot(&page, QStringLiteral("page-setup-messages"));
    }
};

QTEST_MAIN(MessagesPageTest)
#include "MessagesPageTest.moc"
