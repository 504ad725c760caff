// The package properties dialog and the two questions asked while packages
// are added: layouts, the rules of their buttons and what they hand back.

#include "tests/ui/ModalAnswers.h"
#include "tests/ui/WindowSnapshot.h"
#include "ui/common/MessageBoxes.h"
#include "ui/packages/InvalidPackageErrorForm.h"
#include "ui/packages/PackagesEditor.h"
#include "ui/packages/ProcessorErrorForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <functional>

using vx::MessageBoxes;

namespace {

// Runs the dialog modally; act is called once it is shown. A dialog that act
// leaves open (a failed check returns early) is rejected, so nothing hangs.
int RunModal(QDialog& dialog, std::function<void()> act) {
    vxtest::AnswerNextModal([act](QWidget*) { act(); });
    return dialog.exec();
}

} // namespace

class PackageDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void init() { MessageBoxes::ResetSeam(); }

    void onePackageNeedsAComponentNameButCancelAlwaysCloses() {
        MessageBoxes boxes(nullptr);
        vx::TPackagesEditorForm form(nullptr, boxes);
        form.SetDefaults(u"Detected", vx::ppARM);
        form.SetLayout(false);
        form.txtComponentName->setText(QStringLiteral("Mine"));
        const int result = RunModal(form, [&] {
            QCOMPARE(form.focusWidget(), form.txtComponentName);
            form.txtComponentName->clear();
            MessageBoxes::QueueAnswer(vx::MsgAnswer::Ok);
            form.btnOk->click();
            QVERIFY(form.isVisible()); // still open after the message
            form.btnCancel->click();
        });
        QCOMPARE(result, int(QDialog::Rejected));
        QCOMPARE(MessageBoxes::Recorded().size(), std::size_t{1});
        QVERIFY(MessageBoxes::Recorded()[0].text ==
                u"You need to type the component's name field to continue.");
        QCOMPARE(MessageBoxes::Recorded()[0].icon, vx::MsgIcon::Information);

        // With a name, OK closes; the default button puts the detected name back.
        const int ok = RunModal(form, [&] {
            form.btnDefCompName->click();
            QCOMPARE(form.txtComponentName->text(), QStringLiteral("Detected"));
            form.btnOk->click();
        });
        QCOMPARE(ok, int(QDialog::Accepted));
    }

    void layoutsPlaceTheProcessorPartAndShowOnlyWhatApplies_data() {
        QTest::addColumn<bool>("several");
        QTest::addColumn<int>("detected");
        QTest::addColumn<int>("checkTop");
        QTest::addColumn<int>("listTop");
        QTest::addColumn<int>("buttonsTop");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("listWidth");
        QTest::newRow("one, detected ARM") << false << 1 << 248 << 276 << 321 << 357 << 205;
        QTest::newRow("one, detected invalid") << false << 6 << 248 << 276 << 321 << 357 << 229;
        QTest::newRow("several, detected SH3") << true << 3 << 116 << 144 << 189 << 225 << 205;
        QTest::newRow("several, detected invalid") << true << 6 << 116 << 144 << 189 << 225 << 229;
    }
    void layoutsPlaceTheProcessorPartAndShowOnlyWhatApplies() {
        QFETCH(bool, several);
        QFETCH(int, detected);
        MessageBoxes boxes(nullptr);
        vx::TPackagesEditorForm form(nullptr, boxes);
        form.SetDefaults(u"Name", static_cast<vx::TPackageProcessor>(detected));
        form.SetLayout(several);
        QTEST(form.chkVeltrixProc->y(), "checkTop");
        QCOMPARE(form.lblProcessor->y(), form.chkVeltrixProc->y() + 32);
        QTEST(form.cmbProcessor->y(), "listTop");
        QTEST(form.btnOk->y(), "buttonsTop");
        QTEST(form.btnCancel->y(), "buttonsTop");
        QTEST(form.height(), "height");
        QTEST(form.cmbProcessor->width(), "listWidth");
        QCOMPARE(form.btnDefProcessor->isHidden(), detected == vx::ppInvalid);
        for (QWidget* w : std::initializer_list<QWidget*>{form.txtFileName, form.txtComponentName,
                                                          form.btnDefCompName, form.chkUseDefDir,
                                                          form.lblPackProcessor})
            QCOMPARE(w->isHidden(), several);
        QCOMPARE(form.windowTitle(), several ? QStringLiteral("Packages' Properties")
                                             : QStringLiteral("Package's Properties"));
        QCOMPARE(form.lblPackInfo->text(), several ? QStringLiteral("Packages' Processor")
                                                   : QStringLiteral("Package's Information"));
        QCOMPARE(form.chkVeltrixProc->text(),
                 several ? QStringLiteral("Allow Veltrix determines the packages' processor")
                         : QStringLiteral("Allow Veltrix determines the package's processor"));
    }

    void severalPackagesNeverAskForANameAndFocusTheBox() {
        MessageBoxes::SetAnswerUnqueuedWithDefault(true);
        MessageBoxes boxes(nullptr);
        vx::TPackagesEditorForm form(nullptr, boxes);
        form.SetDefaults(u"", vx::ppMIPS);
        form.SetLayout(true);
        form.txtComponentName->clear();
        form.chkVeltrixProc->setEnabled(true);
        const int result = RunModal(form, [&] {
            QCOMPARE(form.focusWidget(), form.chkVeltrixProc);
            form.btnOk->click();
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QVERIFY(MessageBoxes::Recorded().empty());
    }

    void automaticProcessorBoxLocksTheListOnTheDefault() {
        MessageBoxes boxes(nullptr);
        vx::TPackagesEditorForm form(nullptr, boxes);
        form.SetDefaults(u"Name", vx::ppSH3);
        form.SetLayout(false);
        form.show();
        form.chkVeltrixProc->setChecked(false);
        form.EnableProcessorChoice(true);
        form.cmbProcessor->setCurrentIndex(vx::ppX86);
        form.chkVeltrixProc->click(); // ticked
        QVERIFY(!form.cmbProcessor->isEnabled());
        QVERIFY(!form.lblProcessor->isEnabled());
        QVERIFY(!form.btnDefProcessor->isEnabled());
        QCOMPARE(form.cmbProcessor->currentIndex(), int(vx::ppSH3));
        form.chkVeltrixProc->click(); // unticked
        QVERIFY(form.cmbProcessor->isEnabled());
        form.cmbProcessor->setCurrentIndex(vx::ppARM);
        form.btnDefProcessor->click();
        QCOMPARE(form.cmbProcessor->currentIndex(), int(vx::ppSH3));
    }

    void errorQuestionsAnswerYesWithTheChosenProcessorAndNoOnClose() {
        vx::TInvalidPackageErrorForm invalid(nullptr);
        vx::TProcessorErrorForm unsupported(nullptr);
        QCOMPARE(invalid.windowTitle(), QStringLiteral("Invalid Windows CE package"));
        QCOMPARE(invalid.size(), QSize(433, 353));
        QCOMPARE(unsupported.windowTitle(), QStringLiteral("Processor not supported"));
        QCOMPARE(unsupported.size(), QSize(433, 237));
        for (vx::TPackageErrorForm* dialog :
             std::initializer_list<vx::TPackageErrorForm*>{&invalid, &unsupported}) {
            const QString path = QStringLiteral("/some/where/far/away/package.cab");
            dialog->SetFileName(path);
            dialog->SetProcessor(vx::ppMIPS);
            const int yes = RunModal(*dialog, [&] {
                QCOMPARE(dialog->lblFileName->toolTip(), path);
                QCOMPARE(dialog->focusWidget(), dialog->cmbProcessors);
                QCOMPARE(dialog->cmbProcessors->count(), 6);
                QCOMPARE(dialog->cmbProcessors->currentText(), QStringLiteral("MIPS"));
                dialog->cmbProcessors->setCurrentIndex(vx::ppSH4);
                QTest::keyClick(dialog, Qt::Key_Return); // Yes is the default button
            });
            QCOMPARE(yes, int(QDialog::Accepted));
            QCOMPARE(dialog->Processor(), vx::ppSH4);
            QCOMPARE(dialog->FileName(), path);
            QCOMPARE(RunModal(*dialog, [&] { dialog->close(); }), int(QDialog::Rejected));
            QCOMPARE(RunModal(*dialog,
                              [&] {
                                  dialog->findChild<QPushButton*>(QStringLiteral("btnNo"))->click();
                              }),
                     int(QDialog::Rejected));
        }
    }

    void snapshots() {
        MessageBoxes boxes(nullptr);
        vx::TPackagesEditorForm form(nullptr, boxes);
        form.SetDefaults(u"Blackjack Sample", vx::ppSH3);
        form.SetLayout(false);
        form.txtFileName->setText(QStringLiteral("/home/author/cabs/blkjack.ppc30_sh3.CAB"));
        form.txtComponentName->setText(QStringLiteral("Blackjack Sample"));
        form.chkVeltrixProc->setChecked(true);
        form.EnableProcessorChoice(false);
        form.cmbProcessor->setCurrentIndex(vx::ppSH3);
        vxtest::SaveWindowSnapshot(&form, QStringLiteral("package-properties-one"));
        form.hide();
        form.SetDefaults(u"", vx::ppInvalid);
        form.SetLayout(true);
        form.chkVeltrixProc->setChecked(false);
        form.chkVeltrixProc->setEnabled(false);
        form.EnableProcessorChoice(true);
        vxtest::SaveWindowSnapshot(&form, QStringLiteral("package-properties-several"));

        vx::TInvalidPackageErrorForm invalid(nullptr);
        invalid.SetFileName(QStringLiteral(
            "/home/author/projects/handheld/release/packages/for-the-customer/broken.cab"));
        invalid.SetProcessor(vx::ppAll);
        vxtest::SaveWindowSnapshot(&invalid, QStringLiteral("package-invalid"));
        vx::TProcessorErrorForm unsupported(nullptr);
        unsupported.SetFileName(QStringLiteral("/home/author/cabs/fdj-FlashSMS.cab"));
        unsupported.SetProcessor(vx::ppARM);
        vxtest::SaveWindowSnapshot(&unsupported, QStringLiteral("package-processor-unsupported"));
    }
};

QTEST_MAIN(PackageDialogsTest)
#include "PackageDialogsTest.moc"
