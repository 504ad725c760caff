#include "ui/packages/PackagesPage.h"

#include "builder/BuildChecks.h"
#include "project/CodePage.h"
#include "project/PathFuncs.h"
#include "ui/common/DroppedFiles.h"
#include "ui/common/FileDialogs.h"
#include "ui/common/MessageBoxes.h"
#include "ui/common/PageParts.h"
#include "ui/common/WaitCursor.h"
#include "ui/common/WindowProgress.h"
#include "ui/packages/InvalidPackageErrorForm.h"
#include "ui/packages/PackagePictures.h"
#include "ui/packages/PackagesEditor.h"
#include "ui/packages/ProcessorErrorForm.h"
#include "ui/packages/ProcessorList.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <new>

namespace vx {
namespace {

enum Column { colFileName, colComponentName, colProcessor, colSourcePath };

// A row shows one package of the project; the project's list owns the record.
class PackageRow : public QTreeWidgetItem {
public:
    explicit PackageRow(TPACKAGEFILE& record) : package(record) {}
    TPACKAGEFILE& package;

    // Alphabetical by file name, as a file manager sorts.
    bool operator<(const QTreeWidgetItem& other) const override {
        return text(colFileName).compare(other.text(colFileName), Qt::CaseInsensitive) < 0;
    }
};

TPACKAGEFILE& PackageOf(QTreeWidgetItem* row) {
    return static_cast<PackageRow*>(row)->package;
}

QString ProcessorCell(TPackageProcessor code) {
    return QString::fromStdU16String(ProcessorName(code));
}

// Stops the list from repainting row by row while it is rebuilt.
class ListUpdate {
public:
    ListUpdate(QTreeWidget* list, bool active) : list_(active ? list : nullptr) {
        if (list_)
            list_->setUpdatesEnabled(false);
    }
    ~ListUpdate() {
        if (list_)
            list_->setUpdatesEnabled(true);
    }
    ListUpdate(const ListUpdate&) = delete;
    ListUpdate& operator=(const ListUpdate&) = delete;

private:
    QTreeWidget* list_;
};

// Advances the progress bar one unit at a time but repaints at most every
// few milliseconds (and at the last unit): a repaint per package would cost
// more than listing it.
class ProgressPacer {
public:
    ProgressPacer(WindowProgress& progress, std::size_t units)
        : progress_(progress), units_(units) {
        clock_.start();
    }
    void Step() {
        ++done_;
        if (done_ == units_ || clock_.elapsed() >= kRepaintMs) {
            progress_.Step(done_);
            clock_.restart();
        }
    }

private:
    static constexpr qint64 kRepaintMs = 15;
    WindowProgress& progress_;
    std::size_t units_;
    std::size_t done_ = 0;
    QElapsedTimer clock_;
};

// The hourglass for a short command without progress.
} // namespace

// The two questions of one Add command: made at their first use, freed when
// the command ends.
struct TPackagesPage::AddSession {
    std::unique_ptr<TInvalidPackageErrorForm> invalidForm;
    std::unique_ptr<TProcessorErrorForm> processorForm;
    bool shown = false;
};

TPackagesPage::TPackagesPage(PageShell& shell, QWidget* parent) : WizardPage(shell, parent) {
    setObjectName(QStringLiteral("PackagesPage"));
    editor_ = std::make_unique<TPackagesEditorForm>(this, shell.Messages());
    rowIcon_ = QIcon(PackagePicture(16));

    auto* layout = new QVBoxLayout(this);
    AddPageHeading(layout, this, "lblPackagesTitle", tr("Windows CE Packages"), "lblPackagesMsg",
                   tr("Now you are going to include your Windows CE setup packages in your "
                      "project. Mark the packages that you want Veltrix to install by default."),
                   PackagePicture(48));
    layout->addSpacing(6);
    AddSectionHeading(layout, this, "lblPackages", tr("Windows CE Packages"));

    lvPackages = new QTreeWidget(this);
    lvPackages->setObjectName(QStringLiteral("lvPackages"));
    lvPackages->setColumnCount(4);
    lvPackages->setHeaderLabels(
        {tr("File Name"), tr("Component's Name"), tr("Processor"), tr("Source Path")});
    lvPackages->headerItem()->setTextAlignment(colProcessor, Qt::AlignCenter);
    lvPackages->setRootIsDecorated(false);
    lvPackages->setUniformRowHeights(true);
    lvPackages->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvPackages->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvPackages->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvPackages->setSortingEnabled(false);
    lvPackages->setContextMenuPolicy(Qt::DefaultContextMenu);
    lvPackages->header()->setSectionsClickable(false);
    lvPackages->header()->setStretchLastSection(true);
    lvPackages->setColumnWidth(colFileName, 150);
    lvPackages->setColumnWidth(colComponentName, 150);
    lvPackages->setColumnWidth(colProcessor, 68);
    lvPackages->installEventFilter(this);
    lvPackages->viewport()->installEventFilter(this);
    lvPackages->viewport()->setAcceptDrops(true);
    layout->addWidget(lvPackages, 1);

    btnEditPackage = new QPushButton(tr("Edit Packages"), this);
    btnEditPackage->setObjectName(QStringLiteral("btnEditPackage"));
    btnEditPackage->setFlat(true);
    btnEditPackage->setIcon(PackagePicture(16));
    btnEditPackage->setEnabled(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnEditPackage);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    mnuPackagesPopup = new QMenu(this);
    mnuPackagesPopup->setObjectName(QStringLiteral("mnuPackagesPopup"));
    mnuAddPackagePopup = mnuPackagesPopup->addAction(tr("Add Package..."));
    mnuAddPackagePopup->setObjectName(QStringLiteral("mnuAddPackagePopup"));
    mnuRemovePackagePopup = mnuPackagesPopup->addAction(tr("Remove Package"));
    mnuRemovePackagePopup->setObjectName(QStringLiteral("mnuRemovePackagePopup"));
    mnuPackagesPopup->addSeparator();
    mnuEditPackagePopup = mnuPackagesPopup->addAction(tr("Edit Package's Properties"));
    mnuEditPackagePopup->setObjectName(QStringLiteral("mnuEditPackagePopup"));
    mnuRemovePackagePopup->setEnabled(false);
    mnuEditPackagePopup->setEnabled(false);

    connect(mnuAddPackagePopup, &QAction::triggered, this, [this] { btnAddPackageClick(); });
    connect(mnuRemovePackagePopup, &QAction::triggered, this, [this] { btnRemovePackageClick(); });
    connect(mnuEditPackagePopup, &QAction::triggered, this, [this] { btnEditPackageClick(); });
    connect(btnEditPackage, &QPushButton::clicked, this, [this] { btnEditPackageClick(); });
    connect(lvPackages, &QTreeWidget::itemSelectionChanged, this, [this] { lvPackagesChange(); });
    connect(lvPackages, &QTreeWidget::itemDoubleClicked, this, [this] { btnEditPackageClick(); });
    connect(lvPackages, &QTreeWidget::itemChanged, this, [this] {
        if (!filling_)
            SyncPackageChecks();
    });
}

TPackagesPage::~TPackagesPage() = default;

void TPackagesPage::LoadStep(const ProjectState& /*project*/) {
    ListPackages();
}

QWidget* TPackagesPage::FirstInput() {
    return lvPackages;
}

bool TPackagesPage::PageShown() const {
    return isVisibleTo(window());
}

bool TPackagesPage::Passes(const TPACKAGEFILE& package) const {
    return FProcessorFilter == ppAll || package.Processor == ppAll ||
           package.Processor == FProcessorFilter;
}

// A row is made whole before it goes into the list, so filling it raises
// no change of the list.
QTreeWidgetItem* TPackagesPage::MakeRow(TPACKAGEFILE& package) const {
    auto* row = new PackageRow(package);
    row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    row->setIcon(colFileName, rowIcon_);
    row->setText(colFileName, QString::fromStdString(ExtractFileName(package.FileName)));
    row->setText(colComponentName, QString::fromStdU16String(package.ComponentName));
    row->setText(colProcessor, ProcessorCell(package.Processor));
    row->setTextAlignment(colProcessor, Qt::AlignCenter);
    row->setText(colSourcePath, QString::fromStdString(ExtractFilePath(package.FileName)));
    row->setCheckState(colFileName, package.InstallByDefault ? Qt::Checked : Qt::Unchecked);
    return row;
}

void TPackagesPage::SortRows() {
    lvPackages->sortItems(colFileName, Qt::AscendingOrder);
}

void TPackagesPage::ListPackages() {
    ProjectState& project = Shell().Project();
    WindowProgress& progress = Shell().Progress();
    progress.Begin(u"Listing Windows CE packages...", project.Packages.size());
    bool changed = false;
    {
        ListUpdate update(lvPackages, true);
        lvPackages->clear();
        QList<QTreeWidgetItem*> rows;
        ProgressPacer pacer(progress, project.Packages.size());
        for (auto& package : project.Packages) {
            if (RefreshPackage(*package, false))
                changed = true;
            if (Passes(*package))
                rows.append(MakeRow(*package));
            pacer.Step();
        }
        lvPackages->addTopLevelItems(rows);
        SortRows();
    }
    if (changed) {
        MarkModified();
        emit ProcessorsRefreshed();
    }
    progress.End();
    lvPackagesChange();
}

void TPackagesPage::btnAddPackageClick() {
    const auto files = FileDialogs::OpenFiles(window(), tr("Add Windows CE Packages"),
                                              tr("Windows CE Packages (*.cab)"));
    AddPackages(files);
}

void TPackagesPage::AddPackages(const std::vector<std::string>& files) {
    if (files.empty())
        return;
    WindowProgress& progress = Shell().Progress();
    progress.Begin(u"Adding Windows CE packages...", files.size());
    AddSession session;
    session.shown = PageShown();
    bool added = false;
    {
        ListUpdate update(lvPackages, session.shown);
        ProgressPacer pacer(progress, files.size());
        for (const auto& file : files) {
            const AddResult result = AddPackage(file, session);
            if (result == AddResult::OutOfMemory)
                break;
            added = added || result == AddResult::Added;
            pacer.Step();
        }
        if (session.shown)
            SortRows();
    }
    progress.End();
    if (added)
        MarkModified();
}

TPackagesPage::AddResult TPackagesPage::AddPackage(const std::string& file, AddSession& session) {
    ProjectState& project = Shell().Project();
    if (IsPackageInProject(project, file))
        return AddResult::Skipped;
    std::unique_ptr<TPACKAGEFILE> package;
    try {
        package = std::make_unique<TPACKAGEFILE>();
    } catch (const std::bad_alloc&) {
        Shell().Messages().Show(u"Out of memory. Veltrix cannot include all selected files.",
                                MsgIcon::Error);
        return AddResult::OutOfMemory;
    }
    package->FileName = file;
    const bool identified = IdentifyPackageFile(*package);
    if (!identified || package->DetectedProcessor == ppInvalid) {
        // Ask whether to include it, and for which processor.
        TPackageErrorForm* question = nullptr;
        if (identified) {
            if (!session.processorForm)
                session.processorForm = std::make_unique<TProcessorErrorForm>(window());
            question = session.processorForm.get();
        } else {
            if (!session.invalidForm)
                session.invalidForm = std::make_unique<TInvalidPackageErrorForm>(window());
            question = session.invalidForm.get();
        }
        question->SetFileName(QString::fromStdString(file));
        question->SetProcessor(FProcessorFilter);
        if (question->exec() != QDialog::Accepted)
            return AddResult::Skipped;
        package->Processor = question->Processor();
        package->ManualProcessor = 1;
    } else {
        package->Processor = package->DetectedProcessor;
        package->ManualProcessor = 0;
    }
    package->ComponentName = package->DetectedName;
    package->UseSetupDir = 1;
    package->InstallByDefault = 1;
    TPACKAGEFILE& record = *package;
    project.Packages.push_back(std::move(package));
    if (session.shown && Passes(record))
        lvPackages->addTopLevelItem(MakeRow(record));
    return AddResult::Added;
}

std::vector<QTreeWidgetItem*> TPackagesPage::SelectedRows() const {
    std::vector<QTreeWidgetItem*> rows;
    for (int i = 0; i < lvPackages->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = lvPackages->topLevelItem(i);
        if (row->isSelected())
            rows.push_back(row);
    }
    return rows;
}

void TPackagesPage::btnRemovePackageClick() {
    const auto rows = SelectedRows();
    if (rows.empty())
        return;
    const std::u16string question =
        rows.size() == 1 ? u"Do you want to remove the selected Windows CE package?"
                         : u"Do you want to remove the selected Windows CE packages?";
    if (Shell().Messages().Show(question, MsgIcon::Question, MsgButtons::YesNo, MsgAnswer::No) !=
        MsgAnswer::Yes)
        return;
    WindowProgress& progress = Shell().Progress();
    progress.Begin(u"Removing Windows CE packages...", 0);
    {
        ListUpdate update(lvPackages, true);
        auto& packages = Shell().Project().Packages;
        for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
            const TPACKAGEFILE* record = &PackageOf(*it);
            delete *it; // the row first: it refers to the record
            packages.erase(std::find_if(packages.begin(), packages.end(),
                                        [&](const auto& p) { return p.get() == record; }));
        }
    }
    MarkModified();
    progress.End();
    lvPackagesChange();
}

void TPackagesPage::PrepareEditor(const TPACKAGEFILE& first, bool several) {
    TPackagesEditorForm& form = *editor_;
    form.SetDefaults(first.DetectedName, first.DetectedProcessor);
    form.SetLayout(several);
    if (!several) {
        form.txtFileName->setText(QString::fromStdString(first.FileName));
        form.txtComponentName->setText(QString::fromStdU16String(first.ComponentName));
        form.chkUseDefDir->setChecked(first.UseSetupDir == 0);
    }
    if (first.DetectedProcessor == ppInvalid) {
        form.chkVeltrixProc->setChecked(false);
        form.chkVeltrixProc->setEnabled(false);
        form.EnableProcessorChoice(true);
    } else {
        form.chkVeltrixProc->setChecked(first.ManualProcessor == 0);
        form.chkVeltrixProc->setEnabled(true);
        form.EnableProcessorChoice(first.ManualProcessor != 0);
    }
    ShowProcessor(form.cmbProcessor, first.Processor);
}

void TPackagesPage::ApplyEditor(TPACKAGEFILE& package, QTreeWidgetItem* row, bool several) {
    const TPackagesEditorForm& form = *editor_;
    if (!several) {
        package.ComponentName = form.txtComponentName->text().toStdU16String();
        package.UseSetupDir = form.chkUseDefDir->isChecked() ? 0 : 1;
        row->setText(colComponentName, QString::fromStdU16String(package.ComponentName));
    }
    // Each record follows its own detected processor when that is known.
    if (package.DetectedProcessor != ppInvalid && form.chkVeltrixProc->isChecked()) {
        package.ManualProcessor = 0;
        package.Processor = package.DetectedProcessor;
    } else {
        package.ManualProcessor = 1;
        package.Processor = ChosenProcessor(form.cmbProcessor);
    }
    row->setText(colProcessor, ProcessorCell(package.Processor));
}

void TPackagesPage::btnEditPackageClick() {
    const auto rows = SelectedRows();
    if (rows.empty())
        return;
    const bool several = rows.size() > 1;
    {
        WaitCursor wait;
        PrepareEditor(PackageOf(rows.front()), several);
    }
    if (editor_->exec() != QDialog::Accepted)
        return;
    {
        WaitCursor wait;
        ListUpdate update(lvPackages, true);
        filling_ = true;
        for (QTreeWidgetItem* row : rows)
            ApplyEditor(PackageOf(row), row, several);
        filling_ = false;
    }
    MarkModified();
}

bool TPackagesPage::SyncPackageChecks() {
    bool changed = false;
    for (int i = 0; i < lvPackages->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = lvPackages->topLevelItem(i);
        const std::uint8_t ticked = row->checkState(colFileName) == Qt::Checked ? 1 : 0;
        TPACKAGEFILE& package = PackageOf(row);
        if (package.InstallByDefault != ticked) {
            package.InstallByDefault = ticked;
            changed = true;
        }
    }
    if (changed)
        MarkModified();
    return changed;
}

void TPackagesPage::SetProcessorFilter(TPackageProcessor filter) {
    if (filter == FProcessorFilter)
        return;
    FProcessorFilter = filter;
    ListPackages();
}

void TPackagesPage::lvPackagesChange() {
    const bool any = !lvPackages->selectedItems().isEmpty();
    btnEditPackage->setEnabled(any);
    mnuRemovePackagePopup->setEnabled(any);
    mnuEditPackagePopup->setEnabled(any);
    emit SelectionChanged(any);
}

// Packages dragged from a file manager are added as Add Package adds them,
// once the drop is over (adding may ask questions). Other files go on to the
// window.
bool TPackagesPage::lvPackagesDrop(QEvent* event) {
    const auto type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    auto* drag = static_cast<QDropEvent*>(event);
    const std::vector<std::string> files = DroppedFiles(drag->mimeData(), QStringLiteral(".cab"));
    if (files.empty() || Shell().Progress().Busy())
        return false;
    drag->acceptProposedAction();
    if (type == QEvent::Drop)
        QTimer::singleShot(0, this, [this, files] {
            if (!Shell().Progress().Busy())
                AddPackages(files);
        });
    return true;
}

void TPackagesPage::MarkModified() {
    Shell().SetModifiedFlag();
}

bool TPackagesPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lvPackages && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            btnRemovePackageClick();
            return true;
        }
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            key->modifiers() == Qt::NoModifier) {
            btnEditPackageClick();
            return true;
        }
    }
    if (watched == lvPackages->viewport() && lvPackagesDrop(event))
        return true;
    if ((watched == lvPackages || watched == lvPackages->viewport()) &&
        event->type() == QEvent::ContextMenu) {
        mnuPackagesPopup->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    return WizardPage::eventFilter(watched, event);
}

} // namespace vx
