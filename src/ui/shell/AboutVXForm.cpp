#include "ui/shell/AboutVXForm.h"

#include "project/SystemFuncs.h"
#include "ui/common/PageParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vx {
namespace {

QLabel* WrappedLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// A label that acts as a link: the hand cursor, and Return or a click opens it.
class LinkLabel : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> onClick;

protected:
    void mouseReleaseEvent(QMouseEvent*) override {
        if (onClick)
            onClick();
    }
};

} // namespace

QString TAboutVXForm::HomePage() {
    return QStringLiteral(VELTRIX_HOME_PAGE);
}

TAboutVXForm::TAboutVXForm(QWidget* parent) : QDialog(parent) {
    setObjectName("AboutVXForm");
    setWindowTitle(tr("About Veltrix"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    auto* picture = new QLabel(this);
    picture->setObjectName("imgProduct");
    picture->setPixmap(UiPicture("shell/about-product"));
    picture->setFixedSize(48, 48);

    auto* name = new QLabel(tr("Veltrix 1.1.0.3"), this);
    name->setObjectName("lblVersion");
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);

    auto* owner = WrappedLabel(tr("Copyright \u00a9 Orlin. All rights reserved."), this);
    auto* description = WrappedLabel(
        tr("Veltrix is the most powerful Windows CE setup authoring tool for over-the-air "
           "downloading. It generates setup packages that run directly on device without "
           "desktop PC. It supports all released Windows CE devices!"),
        this);
    auto* visit = WrappedLabel(tr("Visit our web site to get the latest version:"), this);

    auto* link = new LinkLabel(HomePage(), this);
    lblLink = link;
    lblLink->setObjectName("lblLink");
    QFont linkFont = bold;
    linkFont.setUnderline(true);
    lblLink->setFont(linkFont);
    lblLink->setAlignment(Qt::AlignCenter);
    lblLink->setCursor(Qt::PointingHandCursor);
    lblLink->setForegroundRole(QPalette::Link);
    link->onClick = [this] { lblLinkClick(); };

    btnOk = new QPushButton(tr("&OK"), this);
    btnOk->setObjectName("btnOk");
    btnOk->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);

    auto* text = new QVBoxLayout;
    text->addWidget(name);
    text->addWidget(owner);
    text->addSpacing(6);
    text->addWidget(description);
    text->addSpacing(6);
    text->addWidget(visit);
    text->addWidget(lblLink);
    auto* top = new QHBoxLayout;
    top->addWidget(picture, 0, Qt::AlignTop);
    top->addSpacing(8);
    top->addLayout(text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    description->setMinimumWidth(300);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TAboutVXForm::lblLinkClick() {
    OpenInShell(HomePage().toStdString());
}

} // namespace vx
