#include "ui/information/SelectFolder.h"

#include "ui/common/FileDialogs.h"
#include "ui/common/MessageBoxes.h"
#include "ui/common/PageParts.h"
#include "ui/information/NewDirectoryListBox.h"
#include "ui/information/NewDriveComboBox.h"

#include <QBoxLayout>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace vx {

namespace {

// The dialog keeps at least its designed client size.
constexpr QSize kClientSize(321, 353);

QString WithoutOneTrailingSlash(QString path) {
    if (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

} // namespace

TSelectFolderForm::TSelectFolderForm(QWidget* owner)
    : QDialog(owner), lblMsg(new QLabel(this)), txtDir(new QLineEdit(this)),
      btnCreateDirectory(
          NewSmallButton(this, "btnCreateDirectory", tr("Create Directort"), "folder-new")),
      lstDirs(new TNewDirectoryListBox(this)), cmbDrives(new TNewDriveComboBox(this)),
      btnOk(new QPushButton(tr("&OK"), this)), btnCancel(new QPushButton(tr("&Cancel"), this)) {
    setObjectName("TSelectFolderForm");
    setWindowTitle(tr("Selecting a Folder"));
    lblMsg->setObjectName("lblMsg");
    lblMsg->setWordWrap(true);
    lblMsg->setMinimumHeight(2 * lblMsg->fontMetrics().lineSpacing());
    lblMsg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    txtDir->setObjectName("txtDir");
    lstDirs->setObjectName("lstDirs");
    cmbDrives->setObjectName("cmbDrives");
    btnOk->setObjectName("btnOk");
    btnCancel->setObjectName("btnCancel");
    btnOk->setDefault(true);

    lstDirs->SetDriveCombo(cmbDrives);
    cmbDrives->SetDirList(lstDirs);

    auto* dirRow = new QHBoxLayout;
    dirRow->addWidget(txtDir, 1);
    dirRow->addWidget(btnCreateDirectory);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblMsg);
    layout->addLayout(dirRow);
    layout->addWidget(lstDirs, 1);
    layout->addWidget(cmbDrives);
    layout->addLayout(buttons);

    setTabOrder(txtDir, btnCreateDirectory);
    setTabOrder(btnCreateDirectory, lstDirs);
    setTabOrder(lstDirs, cmbDrives);
    setTabOrder(cmbDrives, btnOk);
    setTabOrder(btnOk, btnCancel);

    connect(lstDirs, &TNewDirectoryListBox::Changed, this, &TSelectFolderForm::lstDirsChange);
    connect(btnCreateDirectory, &QToolButton::clicked, this,
            &TSelectFolderForm::btnCreateDirectoryClick);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The list starts in the process's current folder, as a fresh list does.
    cmbDrives->Rebuild(QDir::currentPath());
    lstDirs->SetDirectory(QDir::currentPath());
    FixDialogSize(this, layout->sizeHint().expandedTo(kClientSize));
}

void TSelectFolderForm::Start(const QString& message, const QString& path) {
    lblMsg->setText(message);
    const QString start = path.isEmpty() ? QDir::currentPath() : path;
    txtDir->setText(start);
    const QString folder = WithoutOneTrailingSlash(start);
    if (QFileInfo(folder).isDir())
        lstDirs->SetDirectory(folder);
    txtDir->setFocus();
}

QString TSelectFolderForm::ChosenPath() const {
    const QString typed = txtDir->text();
    if (typed.isEmpty() || QDir::isAbsolutePath(typed))
        return typed;
    return QDir::cleanPath(QDir(lstDirs->Directory()).absoluteFilePath(typed));
}

QString TSelectFolderForm::TypedFolder() const {
    const QString typed = WithoutOneTrailingSlash(txtDir->text());
    return QDir::isAbsolutePath(typed) ? typed : QDir(lstDirs->Directory()).absoluteFilePath(typed);
}

void TSelectFolderForm::lstDirsChange() {
    txtDir->setText(lstDirs->Directory());
}

void TSelectFolderForm::btnCreateDirectoryClick() {
    const QString folder = TypedFolder();
    if (QFileInfo::exists(folder))
        return;
    // One folder only: its parent must exist.
    if (QDir().mkdir(folder)) {
        lstDirs->SetDirectory(folder);
        return;
    }
    MessageBoxes(this).Show(u"Veltrix cannot create the typed directory path.", MsgIcon::Error);
}

bool SelectFolderDialog(QWidget* owner, const QString& message, std::string& path) {
    std::vector<std::string> answer;
    if (FileDialogs::TakeQueued(FileDialogs::Kind::Folder, path, answer)) {
        if (answer.empty())
            return false;
        path = answer.front();
        return true;
    }
    TSelectFolderForm form(owner);
    form.Start(message, QString::fromStdString(path));
    if (form.exec() != QDialog::Accepted)
        return false;
    path = form.ChosenPath().toStdString();
    return true;
}

} // namespace vx
