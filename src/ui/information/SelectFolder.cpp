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
    txtDir->setAccessibleName(tr("Folder"));
    lstDirs->setAccessibleName(tr("Folders"));
    cmbDrives->setAccessibleName(tr("Drive"));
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

void TSelectFolderForm::Start(const QString& message, const QString& path, const QString& base) {
    base_ = base;
    lblMsg->setText(message);
    const QString start = path.isEmpty() ? QDir::currentPath() : path;
    txtDir->setText(start);
    const QString folder = Absolute(WithoutOneTrailingSlash(start));
    if (QFileInfo(folder).isDir())
        lstDirs->SetDirectory(folder);
    txtDir->setFocus();
}

QString TSelectFolderForm::Absolute(const QString& path) const {
    if (QDir::isAbsolutePath(path))
        return path;
    const QString in = base_.isEmpty() ? lstDirs->Directory() : base_;
    return QDir::cleanPath(QDir(in).absoluteFilePath(path));
}

QString TSelectFolderForm::ChosenPath() const {
    const QString typed = txtDir->text();
    return typed.isEmpty() ? typed : Absolute(typed);
}

QString TSelectFolderForm::TypedFolder() const {
    return Absolute(WithoutOneTrailingSlash(txtDir->text()));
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
    MessageBoxes(this).Show(tr("Veltrix cannot create the typed directory path.").toStdU16String(),
                            MsgIcon::Error);
}

bool SelectFolderDialog(QWidget* owner, const QString& message, std::string& path,
                        const std::string& base) {
    std::vector<std::string> answer;
    if (FileDialogs::TakeQueued(FileDialogs::Kind::Folder, path, answer)) {
        if (answer.empty())
            return false;
        path = answer.front();
        return true;
    }
    TSelectFolderForm form(owner);
    form.Start(message, QString::fromStdString(path), QString::fromStdString(base));
    if (form.exec() != QDialog::Accepted)
        return false;
    path = form.ChosenPath().toStdString();
    return true;
}

} // namespace vx
