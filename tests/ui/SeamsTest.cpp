// The test seams of the message boxes and file dialogs: queued answers are
// taken in order and nothing is shown while one is queued.

#include "ui/common/FileDialogs.h"
#include "ui/common/MessageBoxes.h"

#include <QApplication>
#include <QtTest>

class SeamsTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        vx::MessageBoxes::ResetSeam();
        vx::FileDialogs::ResetSeam();
    }

    void queuedAnswersAreTakenInOrderAndRecorded() {
        vx::MessageBoxes boxes(nullptr);
        vx::MessageBoxes::QueueAnswer(vx::MsgAnswer::No);
        vx::MessageBoxes::QueueAnswer(vx::MsgAnswer::Cancel);
        QCOMPARE(boxes.Show(u"first", vx::MsgIcon::Question, vx::MsgButtons::YesNo),
                 vx::MsgAnswer::No);
        QCOMPARE(boxes.Show(u"second", vx::MsgIcon::Warning, vx::MsgButtons::YesNoCancel,
                            vx::MsgAnswer::Cancel),
                 vx::MsgAnswer::Cancel);
        const auto& shown = vx::MessageBoxes::Recorded();
        QCOMPARE(shown.size(), std::size_t{2});
        QVERIFY(shown[0].text == u"first");
        QCOMPARE(shown[1].icon, vx::MsgIcon::Warning);
        QCOMPARE(shown[1].defaultButton, vx::MsgAnswer::Cancel);
        QCOMPARE(vx::MessageBoxes::QueuedAnswers(), std::size_t{0});
    }

    void unqueuedBoxAnswersWithItsDefaultWhenAsked() {
        vx::MessageBoxes boxes(nullptr);
        vx::MessageBoxes::SetAnswerUnqueuedWithDefault(true);
        QCOMPARE(boxes.Show(u"save?", vx::MsgIcon::Question, vx::MsgButtons::YesNoCancel,
                            vx::MsgAnswer::Cancel),
                 vx::MsgAnswer::Cancel);
        QCOMPARE(boxes.Show(u"note", vx::MsgIcon::Information), vx::MsgAnswer::Ok);
        QCOMPARE(vx::MessageBoxes::Recorded().size(), std::size_t{2});
    }

    void fileDialogSeamGivesNamesAndCancels() {
        vx::FileDialogs::QueueFileName("/tmp/a.vxp");
        vx::FileDialogs::QueueFileName("");
        vx::FileDialogs::QueueFileNames({"/x/1.cab", "/x/2.cab"});
        QCOMPARE(vx::FileDialogs::OpenFile(nullptr, "Open", "*.vxp", "/start"),
                 std::string("/tmp/a.vxp"));
        QCOMPARE(vx::FileDialogs::SaveFile(nullptr, "Save", "*.vxp"), std::string());
        QCOMPARE(vx::FileDialogs::OpenFiles(nullptr, "Add", "*.cab").size(), std::size_t{2});
        const auto& requests = vx::FileDialogs::Requests();
        QCOMPARE(requests.size(), std::size_t{3});
        QCOMPARE(requests[0].initialPath, std::string("/start"));
        QCOMPARE(requests[1].kind, vx::FileDialogs::Kind::Save);
    }
};

QTEST_MAIN(SeamsTest)
#include "SeamsTest.moc"
