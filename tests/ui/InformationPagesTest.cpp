// The Main Information and Build Information pages: their checks, how they
// fill from and store into the project, the modified mark, the variable and
// icon buttons, the folder button and the screen list.

#include "tests/builder/IconTestSupport.h"
#include "tests/ui/FakePageShell.h"
#include "tests/ui/WindowSnapshot.h"

#include "tests/ui/Child.h"
#include "tests/ui/ModalAnswers.h"
#include "ui/common/FileDialogs.h"
#include "ui/information/BuildInfoPage.h"
#include "ui/information/IconErrorForm.h"
#include "ui/information/InformationRules.h"
#include "ui/information/MainInfoPage.h"
#include "ui/information/OpenPictureForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <fstream>
#include <functional>

using vxtest::Child;

namespace {

QString Q(std::u16string_view text) {
    return QString::fromUtf16(text.data(), text.size());
}

// The page size the main window's notebook gives a page.
constexpr QSize kPageSize(452, 340);

void WriteBytes(const QString& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path.toStdString(), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

} // namespace

class InformationPagesTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        vx::MessageBoxes::ResetSeam();
        vx::MessageBoxes::SetAnswerUnqueuedWithDefault(true);
        vx::FileDialogs::ResetSeam();
    }

    // ---- Main Information checks ----

    void mainInformationChecks_data() {
        QTest::addColumn<QString>("software");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("directory");
        QTest::addColumn<QString>("message"); // empty: passes
        QTest::addColumn<int>("field");
        const int name = int(vx::TMainInfoField::SoftwareName);
        const int company = int(vx::TMainInfoField::CompanyName);
        const int dir = int(vx::TMainInfoField::InstallDir);
        const QString ok;
        QTest::newRow("all typed") << "Hello"
                                   << "Acme"
                                   << "\\Program Files\\Hello" << ok << 0;
        QTest::newRow("blank name passes") << "   "
                                           << " "
                                           << "\\x" << ok << 0;
        QTest::newRow("both variables in the directory")
            << "Hello"
            << "Acme"
            << "\\%CompanyName%\\%SoftwareName%" << ok << 0;
        QTest::newRow("text outside the code page") << QString::fromUtf8("Журнал 表") << "Acme"
                                                    << "\\x" << ok << 0;
        QTest::newRow("empty name first")
            << ""
            << ""
            << ""
            << "You need to type the software name field to continue." << name;
        QTest::newRow("software variable in name, any case")
            << "My %softwarename% app"
            << "Acme"
            << "\\x"
            << "You cannot include the %SoftwareName% variable in the software name field." << name;
        QTest::newRow("software variable checked before company variable")
            << "%CompanyName%%SoftwareName%"
            << "Acme"
            << "\\x"
            << "You cannot include the %SoftwareName% variable in the software name field." << name;
        QTest::newRow("company variable in name")
            << "x%CoMpAnYnAmE%"
            << "Acme"
            << "\\x"
            << "You cannot include the %CompanyName% variable in the software name field." << name;
        QTest::newRow("empty company")
            << "Hello"
            << ""
            << "\\x"
            << "You need to type the company name field to continue." << company;
        QTest::newRow("software variable in company")
            << "Hello"
            << "%SOFTWARENAME% Ltd"
            << "\\x"
            << "You cannot include the %SoftwareName% variable in the company name field."
            << company;
        QTest::newRow("company variable in company")
            << "Hello"
            << "%companyname%"
            << "\\x"
            << "You cannot include the %CompanyName% variable in the company name field."
            << company;
        QTest::newRow("empty directory")
            << "Hello"
            << "Acme"
            << ""
            << "You need to type the custom directory field to continue." << dir;
        QTest::newRow("half a variable is text") << "%SoftwareName"
                                                 << "Acme%"
                                                 << "\\x" << ok << 0;
    }

    void mainInformationChecks() {
        QFETCH(QString, software);
        QFETCH(QString, company);
        QFETCH(QString, directory);
        QFETCH(QString, message);
        QFETCH(int, field);

        // The pure rule...
        const auto problem = vx::CheckMainInformation(
            software.toStdU16String(), company.toStdU16String(), directory.toStdU16String());
        QCOMPARE(problem.has_value(), !message.isEmpty());
        if (problem) {
            QCOMPARE(Q(problem->Message), message);
            QCOMPARE(int(problem->Field), field);
        }

        // ...and the page: the fields as typed, the message box, the focus.
        vxtest::FakePageShell shell;
        vx::TMainInfoPage page(shell, nullptr);
        page.LoadStep(shell.project);
        page.show();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        Child<QLineEdit>(page, "txtSoftwareName")->setText(software);
        Child<QLineEdit>(page, "txtCompanyName")->setText(company);
        Child<QLineEdit>(page, "txtInstallDir")->setText(directory);
        Child<QLineEdit>(page, "txtCompanyName")->setFocus();
        QCOMPARE(page.ValidateStep(), message.isEmpty());
        const auto& shown = vx::MessageBoxes::Recorded();
        QCOMPARE(shown.size(), std::size_t(message.isEmpty() ? 0 : 1));
        if (!message.isEmpty()) {
            QCOMPARE(Q(shown[0].text), message);
            QCOMPARE(shown[0].icon, vx::MsgIcon::Information);
            const char* names[] = {"txtSoftwareName", "txtCompanyName", "txtInstallDir"};
            QVERIFY(Child<QLineEdit>(page, names[field])->hasFocus());
        }
        // The project is not touched by the check.
        QVERIFY(shell.project.SoftwareName == u"New Software");
    }

    // ---- Main Information load, store, modified ----

    void mainPageLoadsAndStoresTheProject() {
        vxtest::FakePageShell shell;
        shell.project.SoftwareName = u"Hello";
        shell.project.CompanyName = u"Acme";
        shell.project.InstallDir = u"\\Apps\\%SoftwareName%";
        shell.project.IconFile = "/icons/setup \xc3\xa9.ico";
        shell.project.UseDefaultLocation = 0;
        vx::TMainInfoPage page(shell, nullptr);
        shell.Watch(page);
        page.LoadStep(shell.project);
        QCOMPARE(shell.modifiedMarks, 0); // filling never marks the project modified
        QCOMPARE(Child<QLineEdit>(page, "txtSetupIcon")->text(),
                 QString::fromUtf8("/icons/setup é.ico"));
        QVERIFY(Child<QCheckBox>(page, "chkCustomDirectory")->isChecked());
        QVERIFY(Child<QLineEdit>(page, "txtSetupIcon")->isReadOnly());

        vx::ProjectState stored = vx::NewProjectState();
        page.StoreStep(stored);
        QVERIFY(stored.SoftwareName == u"Hello");
        QVERIFY(stored.CompanyName == u"Acme");
        QVERIFY(stored.InstallDir == u"\\Apps\\%SoftwareName%");
        QCOMPARE(stored.IconFile, shell.project.IconFile);
        QCOMPARE(int(stored.UseDefaultLocation), 0);

        QTest::mouseClick(Child<QCheckBox>(page, "chkCustomDirectory"), Qt::LeftButton);
        QCOMPARE(shell.modifiedMarks, 1);
        page.StoreStep(stored);
        QCOMPARE(int(stored.UseDefaultLocation), 1);
        QTest::keyClicks(Child<QLineEdit>(page, "txtCompanyName"), "x");
        QCOMPARE(shell.modifiedMarks, 2);

        // While the window fills pages, edits do not count either.
        shell.loading = true;
        Child<QLineEdit>(page, "txtSoftwareName")->setText("Other");
        QCOMPARE(shell.modifiedMarks, 2);
    }

    void variableGoesInAtTheCaret() {
        vxtest::FakePageShell shell;
        vx::TMainInfoPage page(shell, nullptr);
        shell.Watch(page);
        page.LoadStep(shell.project);
        auto* dir = Child<QLineEdit>(page, "txtInstallDir");
        auto* button = Child<QToolButton>(page, "btnVarInstallDir");
        QCOMPARE(button->toolTip(), QString("Variables"));
        dir->setText("\\Apps\\");
        dir->setCursorPosition(1);
        const int marks = shell.modifiedMarks;

        shell.variables.push_back(std::nullopt); // dismissed: nothing changes
        button->click();
        QCOMPARE(dir->text(), QString("\\Apps\\"));
        QCOMPARE(shell.modifiedMarks, marks);

        shell.variables.push_back(u"%SoftwareName%");
        button->click();
        QCOMPARE(dir->text(), QString("\\%SoftwareName%Apps\\"));
        QVERIFY(shell.modifiedMarks > marks);

        // The selection is replaced, also when clicking the button took the
        // focus from the field (which then drops its selection).
        page.show();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        dir->setFocus();
        dir->setSelection(1, 14);
        shell.variables.push_back(u"%CompanyName%");
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(dir->text(), QString("\\%CompanyName%Apps\\"));
        QCOMPARE(shell.pickCalls, 3);
    }

    void iconIsTestedWhenPicked() {
        QTemporaryDir dir;
        const QString good = dir.filePath("good.ico");
        const QString large = dir.filePath("large.ico");
        const QString notIcon = dir.filePath("text.ico");
        WriteBytes(good, vxtest::MakeIconFile({vxtest::IconRecipe{32, 32, 4}}));
        WriteBytes(large, vxtest::MakeIconFile({vxtest::IconRecipe{48, 48, 4}}));
        WriteBytes(notIcon, {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'c', 'o', 'n'});

        vxtest::FakePageShell shell;
        shell.project.IconFile = (dir.path() + "/missing.ico").toStdString();
        vx::TMainInfoPage page(shell, nullptr);
        shell.Watch(page);
        page.LoadStep(shell.project);
        auto* field = Child<QLineEdit>(page, "txtSetupIcon");
        auto* button = Child<QToolButton>(page, "btnSetupIcon");

        // A missing icon is not offered as the dialog's file; cancelling changes nothing.
        vx::FileDialogs::QueueFileName("");
        button->click();
        QCOMPARE(vx::FileDialogs::Requests().back().initialPath, std::string());
        QCOMPARE(field->text().toStdString(), shell.project.IconFile);

        vx::FileDialogs::QueueFileName(good.toStdString());
        button->click();
        QCOMPARE(field->text(), good);
        QCOMPARE(shell.modifiedMarks, 1);

        // Anything without a 16-colour 32x32 or 16x16 image: the dialog, the old path stays.
        for (const QString& bad : {large, notIcon}) {
            vx::FileDialogs::QueueFileName(bad.toStdString());
            bool shown = false;
            vxtest::AnswerNextModal([&shown](QWidget* modal) {
                shown = modal->objectName() == "TIconErrorForm";
                QCOMPARE(modal->windowTitle(), QString("Incompatible Icon"));
            });
            button->click();
            QVERIFY(shown);
            QCOMPARE(vx::FileDialogs::Requests().back().initialPath, good.toStdString());
            QCOMPARE(field->text(), good);
        }
        QCOMPARE(shell.modifiedMarks, 1);
    }

    void iconDialogPreviewsThePicture() {
        QTemporaryDir dir;
        const QString good = dir.filePath("good.ico");
        const QString notIcon = dir.filePath("text.ico");
        WriteBytes(good, vxtest::MakeIconFile(
                             {vxtest::IconRecipe{16, 16, 4}, vxtest::IconRecipe{32, 32, 4}}));
        WriteBytes(notIcon, {'n', 'o', 't'});
        vx::TOpenPictureForm dialog(nullptr, "Select Icon", "Icon Files (*.ico)");
        QLabel* preview = dialog.Preview();
        QCOMPARE(preview->text(), QString("No preview"));
        dialog.ShowPreview(good);
        QVERIFY(!preview->pixmap().isNull());
        QCOMPARE(preview->pixmap().size(), QSize(96, 96)); // the 32x32 image, enlarged
        dialog.setDirectory(dir.path());
        dialog.selectFile(good);
        dialog.resize(640, 380);
        vxtest::SaveWindowSnapshot(&dialog, "TOpenPictureForm");
        dialog.ShowPreview(notIcon);
        QVERIFY(preview->pixmap().isNull());
        QCOMPARE(preview->text(), QString("No preview"));
    }

    void iconErrorDialogTexts() {
        vx::TIconErrorForm form(nullptr);
        QCOMPARE(form.windowTitle(), QString("Incompatible Icon"));
        QCOMPARE(Child<QLabel>(form, "lblError2")->text(), QString("32x32 pixels, 16 colors"));
        QCOMPARE(Child<QLabel>(form, "lblError3")->text(), QString("16x16 pixels, 16 colors"));
        QVERIFY(Child<QLabel>(form, "lblWeb2")->text().contains("Axialis IconWorksop web site"));
        QVERIFY(!Child<QLabel>(form, "imgIcon")->pixmap().isNull());
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QVERIFY(Child<QPushButton>(form, "btnOk")->hasFocus());
        // Every text fits: the word-wrapped labels get the height they ask for.
        for (const char* name : {"lblError1", "lblError4"}) {
            QLabel* label = Child<QLabel>(form, name);
            QVERIFY2(label->height() >= label->heightForWidth(label->width()), name);
        }
        vxtest::SaveWindowSnapshot(&form, "IconErrorForm");
        QTest::keyClick(&form, Qt::Key_Return);
        QVERIFY(!form.isVisible());
    }

    // ---- Build Information ----

    void platformMapping_data() {
        QTest::addColumn<int>("platform");
        QTest::addColumn<int>("item");
        QTest::addColumn<bool>("windowsMobile");
        QTest::addColumn<int>("stored");
        QTest::newRow("pocket pc") << 0 << 0 << false << 0;
        QTest::newRow("horizontal") << 1 << 1 << false << 1;
        QTest::newRow("vertical") << 2 << 2 << false << 2;
        QTest::newRow("windows mobile 2003") << 3 << 0 << true << 3;
        QTest::newRow("hand-made code shows as vertical") << 9 << 2 << false << 2;
    }

    void platformMapping() {
        QFETCH(int, platform);
        QFETCH(int, item);
        QFETCH(bool, windowsMobile);
        QFETCH(int, stored);
        const vx::TScreenChoice choice = vx::ScreenChoiceOf(vx::TDevicePlatform(platform));
        QCOMPARE(choice.ScreenIndex, item);
        QCOMPARE(choice.WindowsMobile2003, windowsMobile);

        vxtest::FakePageShell shell;
        shell.project.Platform = vx::TDevicePlatform(platform);
        vx::TBuildInfoPage page(shell, nullptr);
        shell.Watch(page);
        page.LoadStep(shell.project);
        QCOMPARE(shell.modifiedMarks, 0);
        QCOMPARE(Child<QComboBox>(page, "cmbScreenSize")->currentIndex(), item);
        auto* box = Child<QCheckBox>(page, "chkWindowsMobile2003");
        QCOMPARE(box->isChecked(), windowsMobile);
        QCOMPARE(box->isEnabled(), item == 0);
        page.StoreStep(shell.project);
        QCOMPARE(int(shell.project.Platform), stored);
    }

    void windowsMobileBoxFollowsTheScreenList() {
        vxtest::FakePageShell shell;
        shell.project.Platform = vx::dpPocketPC4;
        vx::TBuildInfoPage page(shell, nullptr);
        shell.Watch(page);
        page.LoadStep(shell.project);
        auto* list = Child<QComboBox>(page, "cmbScreenSize");
        auto* box = Child<QCheckBox>(page, "chkWindowsMobile2003");
        auto* info = Child<QLabel>(page, "lblScreenSizeInfo");
        QCOMPARE(info->text(),
                 QString("Compatible only with Pocket PC's. It does not support SH4 processor."));

        list->setCurrentIndex(1); // disabled, the tick stays, not stored as 3
        QVERIFY(!box->isEnabled());
        QVERIFY(box->isChecked());
        QCOMPARE(info->text(), QString("Compatible with all Windows CE devices. It is a good "
                                       "choice for H/PC's.\n366 x 226 pixels"));
        QCOMPARE(shell.modifiedMarks, 1);
        page.StoreStep(shell.project);
        QCOMPARE(int(shell.project.Platform), 1);

        list->setCurrentIndex(2);
        QVERIFY(info->text().endsWith("Palm-size PC's.\n216 x 240 pixels"));
        page.StoreStep(shell.project);
        QCOMPARE(int(shell.project.Platform), 2);

        list->setCurrentIndex(0); // the earlier tick counts again
        QVERIFY(box->isEnabled());
        page.StoreStep(shell.project);
        QCOMPARE(int(shell.project.Platform), 3);
    }

    void buildPageStoresItsBoxes() {
        vxtest::FakePageShell shell;
        shell.project.AllowLinks = 0;
        shell.project.AutoRun = 1;
        shell.project.OutputDir = "/out/setups";
        vx::TBuildInfoPage page(shell, nullptr);
        shell.Watch(page);
        page.LoadStep(shell.project);
        QCOMPARE(Child<QLineEdit>(page, "txtOutputDir")->text(), QString("/out/setups"));
        QVERIFY(!Child<QCheckBox>(page, "chkAllowLinks")->isChecked());
        QVERIFY(Child<QCheckBox>(page, "chkAutoRun")->isChecked());
        QTest::mouseClick(Child<QCheckBox>(page, "chkAllowLinks"), Qt::LeftButton);
        QTest::mouseClick(Child<QCheckBox>(page, "chkAutoRun"), Qt::LeftButton);
        QCOMPARE(shell.modifiedMarks, 2);
        page.StoreStep(shell.project);
        QCOMPARE(int(shell.project.AllowLinks), 1);
        QCOMPARE(int(shell.project.AutoRun), 0);
        QCOMPARE(shell.project.OutputDir, std::string("/out/setups"));
    }

    void outputFolderComesFromTheFolderDialog() {
        vxtest::FakePageShell shell;
        shell.project.OutputDir = "/start/here";
        vx::TBuildInfoPage page(shell, nullptr);
        shell.Watch(page);
        page.LoadStep(shell.project);
        auto* field = Child<QLineEdit>(page, "txtOutputDir");
        auto* button = Child<QToolButton>(page, "btnOutputDir");
        QCOMPARE(button->toolTip(), QString("Select Output Directory"));

        vx::FileDialogs::QueueFileName(""); // cancelled
        button->click();
        QCOMPARE(field->text(), QString("/start/here"));
        QCOMPARE(shell.modifiedMarks, 0);

        vx::FileDialogs::QueueFileName("/new/place");
        button->click();
        QCOMPARE(field->text(), QString("/new/place"));
        QCOMPARE(shell.modifiedMarks, 1);
        const auto& requests = vx::FileDialogs::Requests();
        QCOMPARE(requests.size(), std::size_t(2));
        QCOMPARE(requests[0].kind, vx::FileDialogs::Kind::Folder);
        QCOMPARE(requests[0].initialPath, std::string("/start/here"));
    }

    // ---- keyboard and looks ----

    void tabWalksThePagesInOrder_data() {
        QTest::addColumn<int>("pageKind");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("main") << 0
                              << QStringList{"txtSoftwareName",   "txtCompanyName", "txtInstallDir",
                                             "btnVarInstallDir",  "txtSetupIcon",   "btnSetupIcon",
                                             "chkCustomDirectory"};
        QTest::newRow("build") << 1 << QStringList{"txtOutputDir",  "btnOutputDir",
                                                   "cmbScreenSize", "chkWindowsMobile2003",
                                                   "chkAllowLinks", "chkAutoRun"};
    }

    void tabWalksThePagesInOrder() {
        QFETCH(int, pageKind);
        QFETCH(QStringList, order);
        vxtest::FakePageShell shell;
        std::unique_ptr<vx::WizardPage> page;
        if (pageKind == 0)
            page = std::make_unique<vx::TMainInfoPage>(shell, nullptr);
        else
            page = std::make_unique<vx::TBuildInfoPage>(shell, nullptr);
        page->LoadStep(shell.project);
        page->resize(kPageSize);
        page->show();
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        QCOMPARE(page->FirstInput()->objectName(), order.first());
        page->FirstInput()->setFocus();
        for (const QString& name : order) {
            QCOMPARE(QApplication::focusWidget()->objectName(), name);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
    }

    void pagesFitAndAreSnapshot() {
        vxtest::FakePageShell shell;
        vx::TMainInfoPage main(shell, nullptr);
        vx::TBuildInfoPage build(shell, nullptr);
        shell.project.Platform = vx::dpHorizontal;
        main.LoadStep(shell.project);
        build.LoadStep(shell.project);
        for (vx::WizardPage* page :
             {static_cast<vx::WizardPage*>(&main), static_cast<vx::WizardPage*>(&build)}) {
            // Nothing is clipped at the notebook's page size.
            const QSize needed = page->minimumSizeHint();
            QVERIFY2(needed.width() <= kPageSize.width() && needed.height() <= kPageSize.height(),
                     qPrintable(QString("%1 needs %2 x %3")
                                    .arg(page->objectName())
                                    .arg(needed.width())
                                    .arg(needed.height())));
            page->resize(kPageSize);
            vxtest::SaveWindowSnapshot(page, page->objectName());
        }
    }
};

QTEST_MAIN(InformationPagesTest)
#include "InformationPagesTest.moc"
