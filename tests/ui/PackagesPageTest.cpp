// The Windows CE Packages page: adding real and broken cabinets (the table of
// real cabinets drives it), the questions asked for packages that cannot be
// identified, duplicates, files that are not packages at all, the processor
// filter, listing a loaded project, removing, editing and the ticks.

#include "project/CodePage.h"
#include "tests/packages/MiniJson.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/ModalAnswers.h"
#include "tests/ui/PackagesPageShell.h"
#include "tests/ui/WindowSnapshot.h"
#include "ui/common/FileDialogs.h"
#include "ui/packages/PackageErrorForm.h"
#include "ui/packages/PackagesEditor.h"
#include "ui/packages/ProcessorErrorForm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

using namespace vxtest;
using vx::MessageBoxes;
using vx::MsgAnswer;

namespace {

const Json& Expected() {
    static const Json json = [] {
        std::ifstream in(FixturesDir() / "EXPECTED.json");
        std::stringstream text;
        text << in.rdbuf();
        return ParseJson(text.str());
    }();
    return json;
}

std::string Fixture(const std::string& relative) {
    return (FixturesDir() / relative).string();
}

std::string BareName(const std::string& path) {
    return path.substr(path.find_last_of('/') + 1);
}

// Answers the package questions: records which one asked about which file,
// what it preset and what the status line said, then answers.
struct Questions {
    struct Asked {
        QString kind;
        QString file;
        int preset;
        QString status;
    };
    std::vector<Asked> asked;
    bool yes = true;
    vx::TPackageProcessor choice = vx::ppSH4;
    ModalAnswers answers;

    explicit Questions(PackagesPageShell& shell)
        : answers([this, &shell](QWidget* modal) {
              auto* question = qobject_cast<vx::TPackageErrorForm*>(modal);
              if (!question)
                  return;
              asked.push_back({question->objectName(), question->FileName(),
                               question->cmbProcessors->currentIndex(), shell.status->text()});
              question->cmbProcessors->setCurrentIndex(choice);
              if (yes)
                  question->accept();
              else
                  question->reject();
          }) {}

    const Asked* About(const std::string& file) const {
        for (const Asked& a : asked)
            if (a.file == QString::fromStdString(file))
                return &a;
        return nullptr;
    }
};

const vx::TPACKAGEFILE* Find(const vx::ProjectState& project, const std::string& file) {
    for (const auto& p : project.Packages)
        if (p->FileName == file)
            return p.get();
    return nullptr;
}

QStringList Captions(QTreeWidget* list) {
    QStringList captions;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        captions << list->topLevelItem(i)->text(0);
    return captions;
}

void Select(QTreeWidget* list, std::initializer_list<int> rows) {
    list->clearSelection();
    for (int row : rows)
        list->topLevelItem(row)->setSelected(true);
}

vx::TPACKAGEFILE& AddRecord(vx::ProjectState& project, const std::string& file,
                            vx::TPackageProcessor processor, std::uint8_t manual,
                            vx::TPackageProcessor detected = vx::ppInvalid) {
    auto record = std::make_unique<vx::TPACKAGEFILE>();
    record->FileName = file;
    record->ComponentName = vx::Utf8ToWide(BareName(file));
    record->Processor = processor;
    record->ManualProcessor = manual;
    record->DetectedName = record->ComponentName;
    record->DetectedProcessor = detected;
    record->Identified = 1;
    project.Packages.push_back(std::move(record));
    return *project.Packages.back();
}

} // namespace

class PackagesPageTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        MessageBoxes::ResetSeam();
        vx::FileDialogs::ResetSeam();
    }

    void everyRealCabinetLandsInOneAdd() {
        if (!HaveFixtures())
            QSKIP("no real-world fixtures beside the repository");
        PackagesPageShell shell;
        shell.window.show();
        shell.ShowPackagesPage();
        std::vector<std::string> files;
        for (const Json& c : Expected()["cabinets"].array)
            files.push_back(Fixture(c["file"].string));
        QCOMPARE(files.size(), std::size_t{63});
        Questions questions(shell);
        vx::FileDialogs::QueueFileNames(files);
        shell.page->btnAddPackageClick();

        const vx::ProjectState& project = shell.project;
        QCOMPARE(project.Packages.size(), files.size());
        QCOMPARE(shell.page->lvPackages->topLevelItemCount(), int(files.size()));
        for (const Json& c : Expected()["cabinets"].array) {
            const std::string file = Fixture(c["file"].string);
            const Json& e = c["expected"];
            const vx::TPACKAGEFILE* p = Find(project, file);
            QVERIFY2(p, file.c_str());
            QCOMPARE(p->InstallByDefault, std::uint8_t{1});
            QCOMPARE(p->UseSetupDir, std::uint8_t{1});
            const auto* asked = questions.About(file);
            if (e["success"].boolean && e["processor_code"].integer() != vx::ppInvalid) {
                QVERIFY2(!asked, file.c_str());
                QCOMPARE(int(p->Processor), int(e["processor_code"].integer()));
                QCOMPARE(p->ManualProcessor, std::uint8_t{0});
                QCOMPARE(vx::WideToUtf8(p->ComponentName), e["name"].string);
                continue;
            }
            QVERIFY2(asked, file.c_str());
            QCOMPARE(asked->kind, e["success"].boolean
                                      ? QStringLiteral("TProcessorErrorForm")
                                      : QStringLiteral("TInvalidPackageErrorForm"));
            QCOMPARE(asked->preset, int(vx::ppAll)); // the filter
            QCOMPARE(asked->status, QStringLiteral("Adding Windows CE packages..."));
            QCOMPARE(p->Processor, vx::ppSH4);
            QCOMPARE(p->ManualProcessor, std::uint8_t{1});
            QCOMPARE(p->DetectedProcessor, vx::ppInvalid);
            std::string name = e["success"].boolean ? e["name"].string : BareName(file);
            // A setup that names no application (Certs.cab): the file name
            // without its extension, never an empty name.
            if (name.empty())
                name = fs::path(BareName(file)).stem().string();
            QCOMPARE(vx::WideToUtf8(p->ComponentName), name);
        }
        // One progress unit per file; the rows sorted by file name, ticked.
        QCOMPARE(shell.bar->maximum(), int(files.size()));
        QCOMPARE(shell.barValues.back(), int(files.size()));
        QVERIFY(shell.bar->isHidden());
        QCOMPARE(shell.status->text(), QString::fromStdU16String(vx::IdleStatusLine()));
        QStringList sorted = Captions(shell.page->lvPackages);
        std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
        QCOMPARE(Captions(shell.page->lvPackages), sorted);
        QCOMPARE(shell.page->lvPackages->topLevelItem(0)->checkState(0), Qt::Checked);
        QVERIFY(shell.modifiedMarks >= 1);
    }

    void hostileCabinetsAreAskedAboutOrAddedNeverFatal() {
        if (!HaveFixtures())
            QSKIP("no real-world fixtures beside the repository");
        PackagesPageShell shell;
        Questions questions(shell);
        std::vector<std::string> files;
        for (const Json& h : Expected()["hostile"].array)
            files.push_back(Fixture(h["file"].string));
        shell.page->AddPackages(files);
        QCOMPARE(shell.project.Packages.size(), files.size());
        for (const auto& p : shell.project.Packages) {
            if (questions.About(p->FileName))
                QCOMPARE(p->Processor, vx::ppSH4);
            else
                QVERIFY(p->Processor != vx::ppInvalid);
        }
        // A plain text file named .cab cannot be read at all.
        QCOMPARE(questions.About(Fixture("hostile/x.cab"))->kind,
                 QStringLiteral("TInvalidPackageErrorForm"));
    }

    void answeringNoLeavesThePackageOut() {
        if (!HaveFixtures())
            QSKIP("no real-world fixtures beside the repository");
        PackagesPageShell shell;
        shell.page->SetProcessorFilter(vx::ppMIPS);
        Questions questions(shell);
        questions.yes = false;
        shell.page->AddPackages({Fixture("cabs/fdj-FlashSMS.cab"),
                                 Fixture("cabs/Website-deviceconfigctl.cab"),
                                 Fixture("cabs/Sample.HPC_SH3.CAB")});
        QCOMPARE(questions.asked.size(), std::size_t{2});
        QCOMPARE(questions.asked[0].preset, int(vx::ppMIPS)); // preset to the filter
        QCOMPARE(shell.project.Packages.size(), std::size_t{1});
        QCOMPARE(shell.project.Packages[0]->Processor, vx::ppSH3);
        QCOMPARE(shell.barValues.back(), 3); // skipped files count too
    }

    void sameFileTwiceStaysOneEntry() {
        if (!HaveFixtures())
            QSKIP("no real-world fixtures beside the repository");
        PackagesPageShell shell;
        const std::string cab = Fixture("cabs/Sample.HPC_SH3.CAB");
        shell.page->AddPackages({cab, cab});
        shell.page->AddPackages({cab});
        QCOMPARE(shell.project.Packages.size(), std::size_t{1});
        QCOMPARE(shell.page->lvPackages->topLevelItemCount(), 1);
        QVERIFY(MessageBoxes::Recorded().empty());
    }

    void filesThatAreNoPackageAreAskedAboutAndNothingIsAdded_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("vanished") << "vanished";
        QTest::newRow("folder") << "folder";
        QTest::newRow("named pipe") << "fifo";
        QTest::newRow("device") << "device";
        QTest::newRow("unreadable") << "unreadable";
        QTest::newRow("empty") << "empty";
    }
    void filesThatAreNoPackageAreAskedAboutAndNothingIsAdded() {
        QFETCH(QString, kind);
        TempDir dir;
        const std::string path = (dir / "package.cab").string();
        if (kind == "folder") {
            fs::create_directory(path);
        } else if (kind == "fifo") {
            QCOMPARE(::mkfifo(path.c_str(), 0600), 0);
        } else if (kind == "device") {
            fs::create_symlink("/dev/zero", path);
        } else if (kind == "unreadable") {
            WriteText(path, "MSCF");
            ::chmod(path.c_str(), 0);
            if (std::ifstream(path).good())
                QSKIP("running with rights that read any file");
        } else if (kind == "empty") {
            WriteText(path, "");
        }
        PackagesPageShell shell;
        shell.window.show();
        shell.ShowPackagesPage();
        Questions questions(shell);
        questions.yes = false;
        shell.page->AddPackages({path});
        QCOMPARE(questions.asked.size(), std::size_t{1});
        QCOMPARE(questions.asked[0].kind, QStringLiteral("TInvalidPackageErrorForm"));
        QVERIFY(shell.project.Packages.empty());
        QCOMPARE(shell.page->lvPackages->topLevelItemCount(), 0);
        QVERIFY(!shell.progress.Busy());
        QVERIFY(!QApplication::overrideCursor());
    }

    void addingOnAnotherPageChangesOnlyTheProject() {
        if (!HaveFixtures())
            QSKIP("no real-world fixtures beside the repository");
        PackagesPageShell shell;
        shell.window.show();
        shell.ShowOtherPage();
        shell.page->AddPackages({Fixture("cabs/Sample.HPC_SH3.CAB")});
        QCOMPARE(shell.project.Packages.size(), std::size_t{1});
        QCOMPARE(shell.page->lvPackages->topLevelItemCount(), 0);
        QCOMPARE(shell.modifiedMarks, 1);
        shell.ShowPackagesPage();
        shell.page->LoadStep(shell.project);
        QCOMPARE(Captions(shell.page->lvPackages), QStringList{"Sample.HPC_SH3.CAB"});
        QCOMPARE(shell.page->lvPackages->topLevelItem(0)->text(3),
                 QString::fromStdString(Fixture("cabs/")));
    }

    void filterListsAllProcessorsAndTheChosenOne() {
        PackagesPageShell shell;
        AddRecord(shell.project, "/p/all.cab", vx::ppAll, 0, vx::ppAll);
        AddRecord(shell.project, "/p/arm.cab", vx::ppARM, 0, vx::ppARM);
        AddRecord(shell.project, "/p/mips.cab", vx::ppMIPS, 0, vx::ppMIPS);
        AddRecord(shell.project, "/p/invalid.cab", vx::ppInvalid, 1);
        shell.page->ListPackages();
        QCOMPARE(shell.page->lvPackages->topLevelItemCount(), 4);
        shell.page->SetProcessorFilter(vx::ppARM);
        QCOMPARE(Captions(shell.page->lvPackages), (QStringList{"all.cab", "arm.cab"}));
        shell.page->SetProcessorFilter(vx::ppAll);
        QCOMPARE(shell.page->lvPackages->topLevelItemCount(), 4);
        QCOMPARE(shell.modifiedMarks, 0);
    }

    void listingALoadedProjectIdentifiesAgain() {
        if (!HaveFixtures())
            QSKIP("no real-world fixtures beside the repository");
        PackagesPageShell shell;
        auto& automatic =
            AddRecord(shell.project, Fixture("cabs/Sample.HPC_SH3.CAB"), vx::ppARM, 0);
        auto& manual = AddRecord(shell.project, Fixture("cabs/Basic.HPC_2577.CAB"), vx::ppMIPS, 1);
        auto& vanished = AddRecord(shell.project, "/no/such/file.cab", vx::ppX86, 0);
        for (auto& p : shell.project.Packages)
            p->Identified = 0;
        shell.loading = true;
        shell.page->LoadStep(shell.project);
        shell.loading = false;
        QCOMPARE(automatic.Processor, vx::ppSH3);
        QCOMPARE(manual.Processor, vx::ppMIPS);
        QCOMPARE(manual.DetectedProcessor, vx::ppARM);
        QCOMPARE(vanished.Processor, vx::ppX86);
        QCOMPARE(vanished.DetectedProcessor, vx::ppInvalid);
        QCOMPARE(shell.modifiedMarks, 1);
        const auto rows = shell.page->lvPackages->findItems("Sample.HPC_SH3.CAB", Qt::MatchExactly);
        QCOMPARE(rows.front()->text(2), QStringLiteral("SH3"));
        QCOMPARE(shell.barValues.back(), 3);
    }

    void removingANonContiguousSelectionRemovesExactlyIt() {
        PackagesPageShell shell;
        for (const char* name : {"/p/a.cab", "/p/b.cab", "/p/c.cab", "/p/d.cab", "/p/e.cab"})
            AddRecord(shell.project, name, vx::ppARM, 0, vx::ppARM);
        shell.page->ListPackages();
        QTreeWidget* list = shell.page->lvPackages;

        Select(list, {1});
        MessageBoxes::QueueAnswer(MsgAnswer::No);
        shell.page->btnRemovePackageClick();
        QVERIFY(MessageBoxes::Recorded()[0].text ==
                u"Do you want to remove the selected Windows CE package?");
        QCOMPARE(MessageBoxes::Recorded()[0].defaultButton, MsgAnswer::No);
        QCOMPARE(shell.project.Packages.size(), std::size_t{5});

        Select(list, {0, 2, 4});
        MessageBoxes::QueueAnswer(MsgAnswer::Yes);
        QTest::keyClick(list, Qt::Key_Delete);
        QVERIFY(MessageBoxes::Recorded()[1].text ==
                u"Do you want to remove the selected Windows CE packages?");
        QCOMPARE(Captions(list), (QStringList{"b.cab", "d.cab"}));
        QCOMPARE(shell.project.Packages.size(), std::size_t{2});
        QCOMPARE(shell.project.Packages[0]->FileName, std::string("/p/b.cab"));
        QCOMPARE(shell.project.Packages[1]->FileName, std::string("/p/d.cab"));
        QCOMPARE(shell.modifiedMarks, 1);
        QVERIFY(!shell.page->btnEditPackage->isEnabled()); // nothing selected any more
    }

    void selectionEnablesRemoveAndEdit() {
        PackagesPageShell shell;
        AddRecord(shell.project, "/p/a.cab", vx::ppARM, 0, vx::ppARM);
        shell.page->ListPackages();
        std::vector<bool> signalled;
        QObject::connect(shell.page, &vx::TPackagesPage::SelectionChanged,
                         [&](bool any) { signalled.push_back(any); });
        QVERIFY(!shell.page->btnEditPackage->isEnabled());
        QVERIFY(!shell.page->mnuRemovePackagePopup->isEnabled());
        Select(shell.page->lvPackages, {0});
        QVERIFY(shell.page->btnEditPackage->isEnabled());
        QVERIFY(shell.page->mnuRemovePackagePopup->isEnabled());
        QVERIFY(shell.page->mnuEditPackagePopup->isEnabled());
        QVERIFY(shell.page->mnuAddPackagePopup->isEnabled());
        shell.page->lvPackages->clearSelection();
        QVERIFY(!shell.page->mnuEditPackagePopup->isEnabled());
        QCOMPARE(signalled, (std::vector<bool>{true, false}));
        // Nothing selected: Remove and Edit do nothing.
        shell.page->btnRemovePackageClick();
        shell.page->btnEditPackageClick();
        QVERIFY(MessageBoxes::Recorded().empty());
    }

    void editingOnePackageSetsNameDirectoryAndProcessor() {
        PackagesPageShell shell;
        auto& p = AddRecord(shell.project, "/p/a.cab", vx::ppARM, 0, vx::ppARM);
        p.DetectedName = u"Detected";
        shell.page->ListPackages();
        Select(shell.page->lvPackages, {0});
        ModalAnswers answers([&](QWidget* modal) {
            auto* form = qobject_cast<vx::TPackagesEditorForm*>(modal);
            if (!form)
                return;
            QVERIFY(!form->Several());
            QCOMPARE(form->txtFileName->text(), QStringLiteral("/p/a.cab"));
            QVERIFY(form->chkVeltrixProc->isChecked() && form->chkVeltrixProc->isEnabled());
            QVERIFY(!form->cmbProcessor->isEnabled());
            form->txtComponentName->setText(QStringLiteral("My Tool"));
            form->chkUseDefDir->setChecked(true);
            form->chkVeltrixProc->click();
            form->cmbProcessor->setCurrentIndex(vx::ppX86);
            form->btnOk->click();
        });
        QTest::keyClick(shell.page->lvPackages, Qt::Key_Return);
        QVERIFY(p.ComponentName == u"My Tool");
        QCOMPARE(p.UseSetupDir, std::uint8_t{0});
        QCOMPARE(p.Processor, vx::ppX86);
        QCOMPARE(p.ManualProcessor, std::uint8_t{1});
        QCOMPARE(shell.page->lvPackages->topLevelItem(0)->text(1), QStringLiteral("My Tool"));
        QCOMPARE(shell.page->lvPackages->topLevelItem(0)->text(2), QStringLiteral("X86"));
        QCOMPARE(shell.modifiedMarks, 1);
    }

    void editingSeveralSetsOnlyTheProcessorOfEach() {
        PackagesPageShell shell;
        auto& a = AddRecord(shell.project, "/p/a.cab", vx::ppMIPS, 1, vx::ppARM);
        auto& b = AddRecord(shell.project, "/p/b.cab", vx::ppSH3, 1, vx::ppSH3);
        auto& c = AddRecord(shell.project, "/p/c.cab", vx::ppX86, 1, vx::ppInvalid);
        c.UseSetupDir = 0;
        shell.page->ListPackages();
        Select(shell.page->lvPackages, {0, 1, 2});
        // Let each follow its own detected processor: c has none and keeps
        // the processor picked in the list.
        ModalAnswers answers([&](QWidget* modal) {
            auto* form = qobject_cast<vx::TPackagesEditorForm*>(modal);
            if (!form)
                return;
            QVERIFY(form->Several());
            QVERIFY(form->txtComponentName->isHidden());
            QCOMPARE(form->cmbProcessor->currentIndex(), int(vx::ppMIPS)); // first row's
            form->cmbProcessor->setCurrentIndex(vx::ppSH4);
            form->chkVeltrixProc->click();
            form->btnOk->click();
        });
        shell.page->btnEditPackage->click();
        QCOMPARE(a.Processor, vx::ppARM);
        QCOMPARE(a.ManualProcessor, std::uint8_t{0});
        QCOMPARE(b.Processor, vx::ppSH3);
        QCOMPARE(c.Processor, vx::ppARM); // the list showed the default when ticked
        QCOMPARE(c.ManualProcessor, std::uint8_t{1});
        QVERIFY(a.ComponentName == u"a.cab" && c.ComponentName == u"c.cab");
        QCOMPARE(c.UseSetupDir, std::uint8_t{0});
        QCOMPARE(shell.page->lvPackages->topLevelItem(2)->text(2), QStringLiteral("ARM"));
    }

    void editingAnInvalidPackageKeepsTheListsProcessor() {
        PackagesPageShell shell;
        auto& p = AddRecord(shell.project, "/p/odd.cab", vx::ppMIPS, 1, vx::ppInvalid);
        shell.page->ListPackages();
        Select(shell.page->lvPackages, {0});
        ModalAnswers answers([&](QWidget* modal) {
            auto* form = qobject_cast<vx::TPackagesEditorForm*>(modal);
            if (!form)
                return;
            QVERIFY(!form->chkVeltrixProc->isEnabled() && !form->chkVeltrixProc->isChecked());
            QVERIFY(form->cmbProcessor->isEnabled());
            QVERIFY(form->btnDefProcessor->isHidden());
            form->chkVeltrixProc->setChecked(true); // whatever the box says
            form->cmbProcessor->setCurrentIndex(vx::ppSH3);
            form->btnOk->click();
        });
        shell.page->btnEditPackageClick();
        QCOMPARE(p.Processor, vx::ppSH3);
        QCOMPARE(p.ManualProcessor, std::uint8_t{1});
    }

    void cancelledEditChangesNothing() {
        PackagesPageShell shell;
        auto& p = AddRecord(shell.project, "/p/a.cab", vx::ppARM, 0, vx::ppARM);
        shell.page->ListPackages();
        Select(shell.page->lvPackages, {0});
        ModalAnswers answers([&](QWidget* modal) {
            if (auto* form = qobject_cast<vx::TPackagesEditorForm*>(modal)) {
                form->txtComponentName->setText(QStringLiteral("changed"));
                form->btnCancel->click();
            }
        });
        shell.page->btnEditPackageClick();
        QVERIFY(p.ComponentName == u"a.cab");
        QCOMPARE(shell.modifiedMarks, 0);
    }

    void ticksFollowInstallByDefault() {
        PackagesPageShell shell;
        auto& p = AddRecord(shell.project, "/p/a.cab", vx::ppARM, 0, vx::ppARM);
        p.InstallByDefault = 0;
        shell.page->ListPackages();
        QTreeWidgetItem* row = shell.page->lvPackages->topLevelItem(0);
        QCOMPARE(row->checkState(0), Qt::Unchecked);
        QCOMPARE(shell.modifiedMarks, 0);
        row->setCheckState(0, Qt::Checked);
        QCOMPARE(p.InstallByDefault, std::uint8_t{1});
        QCOMPARE(shell.modifiedMarks, 1);
        QVERIFY(!shell.page->SyncPackageChecks()); // nothing left to copy
    }

    void snapshot() {
        PackagesPageShell shell;
        AddRecord(shell.project, "/home/author/cabs/Sample.HPC_SH3.CAB", vx::ppSH3, 0, vx::ppSH3)
            .ComponentName = u"Sample";
        AddRecord(shell.project, "/home/author/cabs/fdj-FlashSMS.cab", vx::ppARM, 1).ComponentName =
            u"Stickler FlashSMS";
        AddRecord(shell.project, "/home/author/cabs/BenchmarkDotNet_PPC.ARM.CAB", vx::ppAll, 0,
                  vx::ppAll)
            .InstallByDefault = 0;
        shell.window.show();
        shell.ShowPackagesPage();
        shell.page->ListPackages();
        Select(shell.page->lvPackages, {1});
        SaveWindowSnapshot(&shell.window, QStringLiteral("page-packages"));
    }
};

QTEST_MAIN(PackagesPageTest)
#include "PackagesPageTest.moc"
