#include "ui/shell/FilesNotFoundErrorForm.h"

#include "ui/common/MessageBoxes.h"
#include "ui/common/PageParts.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vx {

TFilesNotFoundErrorForm::TFilesNotFoundErrorForm(const std::vector<std::string>& missing,
                                                 QWidget* parent)
    : QDialog(parent) {
    setObjectName("FilesNotFoundErrorForm");
    setWindowTitle(tr("Files not found"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    imgIcon = new QLabel(this);
    imgIcon->setObjectName("imgIcon");
    imgIcon->setPixmap(MessagePicture(MsgIcon::Error, 32));
    lblError1 = new QLabel(tr("You have included in your project files that do not exist any "
                              "more. Veltrix cannot continue building your project."),
                           this);
    lblError1->setObjectName("lblError1");
    lblError1->setWordWrap(true);
    lblError2 = new QLabel(tr("Files not found"), this);
    lblError2->setObjectName("lblError2");
    QFont bold = lblError2->font();
    bold.setBold(true);
    lblError2->setFont(bold);

    tvFilesNotFound = new QTreeWidget(this);
    tvFilesNotFound->setAccessibleName(tr("Files not found"));
    tvFilesNotFound->setObjectName("tvFilesNotFound");
    tvFilesNotFound->setHeaderHidden(true);
    tvFilesNotFound->setRootIsDecorated(false);
    tvFilesNotFound->setSelectionBehavior(QAbstractItemView::SelectRows);
    tvFilesNotFound->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (const auto& path : missing)
        new QTreeWidgetItem(tvFilesNotFound, {QString::fromStdString(path)});

    btnOk = new QPushButton(tr("&OK"), this);
    btnOk->setObjectName("btnOk");
    btnOk->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);

    auto* top = new QHBoxLayout;
    top->addWidget(imgIcon, 0, Qt::AlignTop);
    top->addWidget(lblError1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(lblError2);
    layout->addWidget(tvFilesNotFound);
    layout->addLayout(buttons);
    setFixedSize(420, 300);
}

void TFilesNotFoundErrorForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    QApplication::beep();
    btnOk->setFocus();
}

void ShowFilesNotFoundForm(const std::vector<std::string>& missing, QWidget* parent) {
    // Through the message-box seam a test sees the list as one text.
    if (MessageBoxes::SeamAnswers()) {
        std::u16string text = TFilesNotFoundErrorForm::tr("Files not found").toStdU16String();
        for (const auto& path : missing)
            text += u"\n" + QString::fromStdString(path).toStdU16String();
        MessageBoxes(parent).Show(text, MsgIcon::Error);
        return;
    }
    TFilesNotFoundErrorForm form(missing, parent);
    form.exec();
}

} // namespace vx
