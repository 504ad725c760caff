// The folder selection dialog: where it starts, what OK returns, creating a
// folder, and the folder and volume lists.

#include "tests/ui/WindowSnapshot.h"

#include "tests/ui/Child.h"
#include "tests/ui/ModalAnswers.h"
#include "ui/common/FileDialogs.h"
#include "ui/common/MessageBoxes.h"
#include "ui/information/NewDirectoryListBox.h"
#include "ui/information/NewDriveComboBox.h"
#include "ui/information/SelectFolder.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <functional>

using vxtest::Child;

namespace {

QStringList Entries(const QListWidget* list) {
    QStringList names;
    for (int row = 0; row < list->count(); ++row)
        names << list->item(row)->text();
    return names;
}

} // namespace

class SelectFolderTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir temp;
    QString root;

private slots:
    void initTestCase() {
        root = QDir(temp.path()).canonicalPath();
        for (const char* sub : {"b", "A", "c", "A/inner"})
            QVERIFY(QDir(root).mkpath(sub));
    }
    void init() {
        vx::MessageBoxes::ResetSeam();
        vx::MessageBoxes::SetAnswerUnqueuedWithDefault(true);
        vx::FileDialogs::ResetSeam();
    }

    void emptyPathStartsInTheCurrentFolder() {
        vx::TSelectFolderForm form(nullptr);
        form.Start("Pick one.", "");
        QCOMPARE(Child<QLineEdit>(form, "txtDir")->text(), QDir::currentPath());
        QCOMPARE(Child<vx::TNewDirectoryListBox>(form, "lstDirs")->Directory(),
                 QDir::currentPath());
        QCOMPARE(Child<QLabel>(form, "lblMsg")->text(), QString("Pick one."));
        QCOMPARE(form.windowTitle(), QString("Selecting a Folder"));
    }

    void listShowsThePathThenSortedSubFolders() {
        vx::TSelectFolderForm form(nullptr);
        form.Start("msg", root + "/"); // one trailing slash is dropped
        auto* list = Child<vx::TNewDirectoryListBox>(form, "lstDirs");
        QCOMPARE(list->Directory(), root);
        QCOMPARE(Child<QLineEdit>(form, "txtDir")->text(), root);
        QStringList expected{"/"};
        expected << root.split('/', Qt::SkipEmptyParts) << "A"
                 << "b"
                 << "c";
        QCOMPARE(Entries(list), expected);
        QCOMPARE(vx::TNewDirectoryListBox::PathOf(list->currentItem()), root);

        // Return on a sub-folder opens it; the edit follows the list.
        list->setCurrentRow(list->count() - 3);
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(list->Directory(), root + "/A");
        QCOMPARE(Child<QLineEdit>(form, "txtDir")->text(), root + "/A");
        QCOMPARE(Entries(list).last(), QString("inner"));
        // Return on a folder of the path goes back up.
        list->setCurrentRow(0);
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(list->Directory(), QString("/"));
    }

    void missingPathIsKeptAndReturned() {
        vx::TSelectFolderForm form(nullptr);
        const QString missing = root + "/not/there";
        form.Start("msg", missing);
        QCOMPARE(Child<QLineEdit>(form, "txtDir")->text(), missing);
        QCOMPARE(Child<vx::TNewDirectoryListBox>(form, "lstDirs")->Directory(),
                 QDir::currentPath());
        QCOMPARE(form.ChosenPath(), missing);
        QVERIFY(!QFileInfo::exists(missing)); // nothing is created by looking
    }

    void createFolder_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("created");
        QTest::addColumn<bool>("message");
        QTest::newRow("one level below an existing folder") << "new" << true << false;
        QTest::newRow("with a trailing slash") << "slashed/" << true << false;
        QTest::newRow("an existing folder: nothing") << "b" << false << false;
        QTest::newRow("two levels below: refused") << "x/y" << false << true;
    }

    void createFolder() {
        QFETCH(QString, typed);
        QFETCH(bool, created);
        QFETCH(bool, message);
        vx::TSelectFolderForm form(nullptr);
        form.Start("msg", root);
        auto* list = Child<vx::TNewDirectoryListBox>(form, "lstDirs");
        auto* edit = Child<QLineEdit>(form, "txtDir");
        edit->setText(root + "/" + typed);
        Child<QToolButton>(form, "btnCreateDirectory")->click();

        const QString folder = QDir::cleanPath(root + "/" + typed);
        QCOMPARE(QFileInfo(folder).isDir(), created || typed == "b");
        QCOMPARE(list->Directory(), created ? folder : root);
        const auto& shown = vx::MessageBoxes::Recorded();
        QCOMPARE(shown.size(), std::size_t(message ? 1 : 0));
        if (message) {
            QVERIFY(shown[0].text == u"Veltrix cannot create the typed directory path.");
            QCOMPARE(shown[0].icon, vx::MsgIcon::Error);
            QVERIFY(!QFileInfo::exists(root + "/x"));
        }
    }

    void relativeTextIsTakenInsideTheListedFolder() {
        vx::TSelectFolderForm form(nullptr);
        form.Start("msg", root);
        Child<QLineEdit>(form, "txtDir")->setText("rel");
        Child<QToolButton>(form, "btnCreateDirectory")->click();
        QVERIFY(QFileInfo(root + "/rel").isDir());
        QCOMPARE(form.ChosenPath(), root + "/rel");
    }

    void dialogReturnsTheTypedPathOnOk() {
        std::string path = root.toStdString();
        vxtest::AnswerNextModal([this](QWidget* form) {
            auto* edit = Child<QLineEdit>(*form, "txtDir");
            QCOMPARE(edit->text(), root);
            QVERIFY(edit->hasFocus());
            edit->selectAll();
            QTest::keyClicks(edit, root + "/does/not/exist");
            vxtest::SaveWindowSnapshot(form, "TSelectFolderForm");
            QTest::keyClick(edit, Qt::Key_Return); // OK is the default button
        });
        QVERIFY(vx::SelectFolderDialog(nullptr, "Select the directory.", path));
        QCOMPARE(QString::fromStdString(path), root + "/does/not/exist");
    }

    void dialogCancelKeepsThePath() {
        std::string path = "/kept";
        vxtest::AnswerNextModal([](QWidget* form) { QTest::keyClick(form, Qt::Key_Escape); });
        QVERIFY(!vx::SelectFolderDialog(nullptr, "msg", path));
        QCOMPARE(path, std::string("/kept"));
    }

    void seamAnswersWithoutShowing() {
        std::string path = "/start";
        vx::FileDialogs::QueueFileName("/chosen");
        QVERIFY(vx::SelectFolderDialog(nullptr, "msg", path));
        QCOMPARE(path, std::string("/chosen"));
        vx::FileDialogs::QueueFileName("");
        QVERIFY(!vx::SelectFolderDialog(nullptr, "msg", path));
        QCOMPARE(path, std::string("/chosen"));
        QCOMPARE(vx::FileDialogs::Requests()[0].initialPath, std::string("/start"));
    }

    void drivesListTheVolumeOfTheFolder() {
        vx::TSelectFolderForm form(nullptr);
        form.Start("msg", root);
        auto* drives = Child<vx::TNewDriveComboBox>(form, "cmbDrives");
        QVERIFY(drives->count() >= 1);
        QVERIFY(drives->currentIndex() >= 0);
        const QString volume = drives->currentData().toString();
        QVERIFY(root.startsWith(volume));
        // Choosing the root volume from elsewhere opens its root.
        const int rootItem = drives->findData(QString("/"));
        QVERIFY(rootItem >= 0);
        auto* list = Child<vx::TNewDirectoryListBox>(form, "lstDirs");
        if (volume != "/") {
            drives->setCurrentIndex(rootItem);
            emit drives->activated(rootItem);
            QCOMPARE(list->Directory(), QString("/"));
        } else {
            emit drives->activated(rootItem); // the same volume: the folder stays
            QCOMPARE(list->Directory(), root);
        }
    }

    void tabOrder() {
        vx::TSelectFolderForm form(nullptr);
        form.Start("msg", root);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        for (const char* name :
             {"txtDir", "btnCreateDirectory", "lstDirs", "cmbDrives", "btnOk", "btnCancel"}) {
            QCOMPARE(QApplication::focusWidget()->objectName(), QString(name));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
    }
};

QTEST_MAIN(SelectFolderTest)
#include "SelectFolderTest.moc"
