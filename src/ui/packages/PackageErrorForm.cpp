#include "ui/packages/PackageErrorForm.h"

#include "ui/common/PageParts.h"
#include "ui/packages/ProcessorList.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace vx {
namespace {

constexpr int kClientWidth = 433;

} // namespace

TPackageErrorForm::TPackageErrorForm(QWidget* parent, const QString& caption, int clientHeight)
    : QDialog(parent) {
    setWindowTitle(caption);
    setFixedSize(kClientWidth, clientHeight);

    auto* columns = new QHBoxLayout;
    imgIcon = new QLabel(this);
    imgIcon->setObjectName(QStringLiteral("imgIcon"));
    imgIcon->setFixedSize(32, 32);
    columns->addWidget(imgIcon, 0, Qt::AlignTop);
    body_ = new QVBoxLayout;
    columns->addLayout(body_, 1);

    auto* btnYes = new QPushButton(tr("&Yes"), this);
    btnYes->setObjectName(QStringLiteral("btnYes"));
    btnYes->setDefault(true);
    connect(btnYes, &QPushButton::clicked, this, &QDialog::accept);
    auto* btnNo = new QPushButton(tr("&No"), this);
    btnNo->setObjectName(QStringLiteral("btnNo"));
    btnNo->setAutoDefault(false);
    connect(btnNo, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnYes);
    buttons->addWidget(btnNo);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 12, 12, 12);
    outer->addLayout(columns, 1);
    outer->addLayout(buttons);
    FormCreate();
}

QLabel* TPackageErrorForm::AddText(const QString& text, const char* objectName) {
    auto* label = new QLabel(text, this);
    label->setObjectName(QString::fromLatin1(objectName));
    label->setWordWrap(true);
    body_->addWidget(label);
    return label;
}

void TPackageErrorForm::AddProcessorRow() {
    cmbProcessors = new QComboBox(this);
    cmbProcessors->setObjectName(QStringLiteral("cmbProcessors"));
    FillProcessorList(cmbProcessors);
    auto* row = new QHBoxLayout;
    auto* label = BoldLabel(this, "lblProcessor", tr("Processor:"));
    label->setBuddy(cmbProcessors);
    row->addWidget(label);
    row->addWidget(cmbProcessors);
    row->addStretch(1);
    body_->addLayout(row);
}

void TPackageErrorForm::AddFileNameRow() {
    auto* rows = new QVBoxLayout;
    rows->setSpacing(2);
    rows->addWidget(BoldLabel(this, "lblFileNameTitle", tr("File name:")));
    lblFileName = new QLabel(this);
    lblFileName->setObjectName(QStringLiteral("lblFileName"));
    lblFileName->setWordWrap(true);
    lblFileName->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblFileName->setFixedHeight(2 * lblFileName->fontMetrics().lineSpacing());
    rows->addWidget(lblFileName);
    body_->addLayout(rows);
}

void TPackageErrorForm::SetFileName(const QString& path) {
    fileName_ = path;
    // A path has few spaces: allow a line break after every separator so it
    // wraps instead of running off the dialog.
    QString shown = path;
    shown.replace(QLatin1Char('/'), QStringLiteral("/\u200B"));
    lblFileName->setText(shown);
}

void TPackageErrorForm::SetProcessor(TPackageProcessor code) {
    ShowProcessor(cmbProcessors, code);
}

TPackageProcessor TPackageErrorForm::Processor() const {
    return ChosenProcessor(cmbProcessors);
}

void TPackageErrorForm::FormCreate() {
    imgIcon->setPixmap(MessagePicture(MsgIcon::Warning, 32));
}

void TPackageErrorForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TPackageErrorForm::FormShow() {
    QApplication::beep();
    lblFileName->setToolTip(fileName_);
    cmbProcessors->setFocus();
}

} // namespace vx
