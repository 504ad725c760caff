#include "ui/information/IconErrorForm.h"

#include "project/SystemFuncs.h"
#include "ui/common/PageParts.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

namespace vx {

namespace {

QLabel* AddText(QVBoxLayout* layout, QWidget* owner, const char* name, const QString& text) {
    auto* label = new QLabel(text, owner);
    label->setObjectName(name);
    label->setWordWrap(true);
    layout->addWidget(label);
    return label;
}

// A link label opened with the desktop's handler; Tab reaches it and Return
// opens it.
QLabel* AddLink(QVBoxLayout* layout, QWidget* owner, const char* name, const QString& text,
                const char* address) {
    auto* label = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>")
                                 .arg(QString::fromLatin1(address), text.toHtmlEscaped()),
                             owner);
    label->setObjectName(name);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    label->setCursor(Qt::PointingHandCursor);
    QObject::connect(label, &QLabel::linkActivated, owner,
                     [](const QString& link) { OpenInShell(link.toStdString()); });
    layout->addWidget(label);
    return label;
}

} // namespace

TIconErrorForm::TIconErrorForm(QWidget* owner) : QDialog(owner) {
    setObjectName("TIconErrorForm");
    setWindowTitle(tr("Incompatible Icon"));

    auto* icon = new QLabel(this);
    icon->setObjectName("imgIcon");
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(MessagePicture(MsgIcon::Information, iconSize));
    icon->setAlignment(Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    AddText(texts, this, "lblError1",
            tr("You have selected an incompatible icon file. Veltrix only supports multiple "
               "resolution icons with the following resolutions:"));
    auto* sizes = new QVBoxLayout;
    sizes->setContentsMargins(16, 0, 0, 0);
    AddText(sizes, this, "lblError2", tr("32x32 pixels, 16 colors"));
    AddText(sizes, this, "lblError3", tr("16x16 pixels, 16 colors"));
    texts->addLayout(sizes);
    AddText(texts, this, "lblError4",
            tr("To create your own multiple resolution icon, we recommend you to use Visual "
               "Studio .NET or Axialis IconWorkshop. Click the following links to go to their "
               "web site."));
    auto* links = new QVBoxLayout;
    links->setContentsMargins(16, 0, 0, 0);
    AddLink(links, this, "lblWeb1", tr("Visual Studio .NET web site"), kIconEditorPage1);
    AddLink(links, this, "lblWeb2", tr("Axialis IconWorksop web site"), kIconEditorPage2);
    texts->addLayout(links);

    auto* ok = new QPushButton(tr("&OK"), this);
    ok->setObjectName("btnOk");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* body = new QHBoxLayout;
    body->addWidget(icon, 0, Qt::AlignTop);
    body->addSpacing(8);
    body->addLayout(texts, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    // A fixed dialog as wide as a readable paragraph, as tall as its texts.
    const int width = std::max(380, fontMetrics().averageCharWidth() * 60);
    const int height = layout->heightForWidth(width);
    FixDialogSize(this, QSize(width, height > 0 ? height : layout->sizeHint().height()));
}

void TIconErrorForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    QApplication::beep();
    findChild<QPushButton*>("btnOk")->setFocus();
}

} // namespace vx
