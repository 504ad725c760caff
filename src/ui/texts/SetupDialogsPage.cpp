#include "ui/texts/SetupDialogsPage.h"

#include "project/DefaultTexts.h"
#include "ui/common/PageParts.h"
#include "ui/texts/DeviceElements.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace vx {
namespace {

constexpr int kBitRole = Qt::UserRole;

bool IsRowMoveKey(int key) {
    return key == Qt::Key_Home || key == Qt::Key_End || key == Qt::Key_Up || key == Qt::Key_Down ||
           key == Qt::Key_PageUp || key == Qt::Key_PageDown;
}

} // namespace

TSetupDialogsPage::TSetupDialogsPage(PageShell& shell, QWidget* parent)
    : WizardPage(shell, parent) {
    setObjectName(QStringLiteral("pgSetupDialogs"));
    auto* layout = new QVBoxLayout(this);
    AddPageHeading(layout, this, "lblSetupDlgsTitle", tr("Setup Dialogs"), "lblSetupDlgsMsg",
                   tr("Now you are going to customize the setup dialogs. Mark the dialogs that you "
                      "want to include in your setup package. Click Edit Dialog to edit the "
                      "control's captions."),
                   DialogsPagePicture());
    AddSectionHeading(layout, this, "lblSetupDlgs", tr("Setup Dialogs"));

    lvDialogs = new QListWidget(this);
    lvDialogs->setObjectName(QStringLiteral("lvDialogs"));
    lvDialogs->setIconSize(QSize(16, 16));
    lvDialogs->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The selection stays visible when the list loses the focus.
    QPalette palette = lvDialogs->palette();
    for (auto role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    lvDialogs->setPalette(palette);
    const auto& dialogs = DialogList();
    for (std::size_t row = 0; row < dialogs.size(); ++row) {
        auto* item = new QListWidgetItem(
            QIcon(DialogListPicture()), QString::fromStdU16String(dialogs[row].caption), lvDialogs);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setData(kBitRole, dialogs[row].bit);
        item->setCheckState(Qt::Checked);
        if (dialogs[row].bit == 0)
            FInstallingRow = static_cast<int>(row);
    }
    lvDialogs->installEventFilter(this);
    layout->addWidget(lvDialogs, 1);

    btnEditDialog = new QPushButton(tr("Edit Dialog"), this);
    btnEditDialog->setObjectName(QStringLiteral("btnEditDialog"));
    btnEditDialog->setEnabled(false);
    btnEditDialog->setAutoDefault(false);
    btnPreviewDevice = new QPushButton(tr("Preview on &Device"), this);
    btnPreviewDevice->setObjectName(QStringLiteral("btnPreviewDevice"));
    btnPreviewDevice->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnPreviewDevice);
    buttons->addWidget(btnEditDialog);
    layout->addLayout(buttons);

    connect(lvDialogs, &QListWidget::itemChanged, this, &TSetupDialogsPage::lvDialogsCheckChanged);
    connect(lvDialogs, &QListWidget::itemSelectionChanged, this,
            &TSetupDialogsPage::lvDialogsChange);
    connect(lvDialogs, &QListWidget::itemDoubleClicked, this,
            &TSetupDialogsPage::btnEditDialogClick);
    connect(btnEditDialog, &QPushButton::clicked, this, &TSetupDialogsPage::btnEditDialogClick);
    connect(btnPreviewDevice, &QPushButton::clicked, this, &TSetupDialogsPage::PreviewOnDevice);
}

void TSetupDialogsPage::LoadStep(const ProjectState& project) {
    FFilling = true;
    for (int row = 0; row < lvDialogs->count(); ++row) {
        QListWidgetItem* item = lvDialogs->item(row);
        const int bit = item->data(kBitRole).toInt();
        const bool included = row == FInstallingRow || (project.IncludedDialogs & bit) != 0;
        item->setCheckState(included ? Qt::Checked : Qt::Unchecked);
    }
    FFilling = false;
}

QWidget* TSetupDialogsPage::FirstInput() {
    return lvDialogs;
}

// After the list toggled a check box (mouse or Space): the Installing dialog
// stays in, and the checked rows become IncludedDialogs.
void TSetupDialogsPage::lvDialogsCheckChanged(QListWidgetItem* item) {
    if (FFilling)
        return;
    if (lvDialogs->row(item) == FInstallingRow && item->checkState() != Qt::Checked) {
        FFilling = true;
        item->setCheckState(Qt::Checked);
        FFilling = false;
    }
    std::uint8_t included = 0;
    for (int row = 0; row < lvDialogs->count(); ++row)
        if (lvDialogs->item(row)->checkState() == Qt::Checked)
            included |= static_cast<std::uint8_t>(lvDialogs->item(row)->data(kBitRole).toInt());
    ProjectState& project = Shell().Project();
    if (included != project.IncludedDialogs) {
        project.IncludedDialogs = included;
        Shell().SetModifiedFlag();
    }
}

void TSetupDialogsPage::lvDialogsChange() {
    btnEditDialog->setEnabled(!lvDialogs->selectedItems().isEmpty());
}

bool TSetupDialogsPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lvDialogs && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            btnEditDialogClick();
            return true;
        }
        if (IsRowMoveKey(key)) {
            // A list view selects the row the keyboard lands on, also the one
            // that already had the focus frame (Home on the first row); Qt
            // selects only when the current row changes.
            static_cast<QObject*>(lvDialogs)->event(event);
            if (QListWidgetItem* current = lvDialogs->currentItem())
                current->setSelected(true);
            return true;
        }
    }
    return WizardPage::eventFilter(watched, event);
}

void TSetupDialogsPage::btnEditDialogClick() {
    const QList<QListWidgetItem*> selected = lvDialogs->selectedItems();
    if (selected.isEmpty())
        return;
    emit EditDialog(selected.front()->data(kBitRole).toInt(), selected.front()->text());
}

} // namespace vx
