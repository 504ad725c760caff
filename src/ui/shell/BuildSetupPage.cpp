#include "ui/shell/BuildSetupPage.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace vx {
namespace {

constexpr std::array<const char*, 5> kRowNames = {"UpdatingPackages", "SavingSetupInfo",
                                                  "SavingMessages", "Compressing", "Closing"};

std::size_t RowOf(TBuildStep step) {
    return static_cast<std::size_t>(step) - 1;
}

} // namespace

QWidget* PageHeading(const QString& title, const QString& text, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* titleLabel = new QLabel(title, box);
    QFont bold = titleLabel->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.25);
    titleLabel->setFont(bold);
    auto* textLabel = new QLabel(text, box);
    textLabel->setWordWrap(true);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->addWidget(titleLabel);
    layout->addWidget(textLabel);
    return box;
}

TBuildSetupPage::TBuildSetupPage(PageShell& shell, QWidget* parent) : WizardPage(shell, parent) {
    setObjectName("pgBuildSetup");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageHeading(tr("Building Setup..."),
                                  tr("Please wait while Veltrix generates your setup packages in "
                                     "the output directory..."),
                                  this));
    lblBuildSetup = new QLabel(this);
    lblBuildSetup->setObjectName("lblBuildSetup");
    QFont bold = lblBuildSetup->font();
    bold.setBold(true);
    lblBuildSetup->setFont(bold);
    layout->addWidget(lblBuildSetup);
    layout->addSpacing(8);

    imgSetupBuildDoing = new QLabel(this);
    imgSetupBuildDoing->setObjectName("imgSetupBuildDoing");
    imgSetupBuildDoing->setPixmap(QPixmap(":/veltrix/shell/build-doing.png"));
    imgSetupBuildDoing->hide();
    imgSetupBuildDone = new QLabel(this);
    imgSetupBuildDone->setObjectName("imgSetupBuildDone");
    imgSetupBuildDone->setPixmap(QPixmap(":/veltrix/shell/build-done.png"));
    imgSetupBuildDone->hide();

    auto* rows = new QGridLayout;
    rows->setColumnMinimumWidth(0, 24);
    rows->setHorizontalSpacing(8);
    rows->setVerticalSpacing(6);
    for (std::size_t i = 0; i < kRowNames.size(); ++i) {
        imgBuild[i] = new QLabel(this);
        imgBuild[i]->setObjectName(QStringLiteral("imgBuild_%1").arg(kRowNames[i]));
        imgBuild[i]->setFixedSize(24, 24);
        lblBuild[i] = new QLabel(QString::fromStdU16String(BuildStepCaption(kBuildSteps[i])), this);
        lblBuild[i]->setObjectName(QStringLiteral("lblBuild_%1").arg(kRowNames[i]));
        rows->addWidget(imgBuild[i], static_cast<int>(i), 0);
        rows->addWidget(lblBuild[i], static_cast<int>(i), 1);
    }
    rows->setColumnStretch(1, 1);
    layout->addLayout(rows);
    layout->addStretch();
    ResetSteps();
}

void TBuildSetupPage::SetCaption(const std::u16string& text) {
    lblBuildSetup->setText(QString::fromStdU16String(text));
}

void TBuildSetupPage::ResetSteps() {
    for (TBuildStep step : kBuildSteps)
        SetRow(step, RowLook::Waiting);
}

void TBuildSetupPage::SetRow(TBuildStep step, RowLook look) {
    const std::size_t i = RowOf(step);
    looks_[i] = look;
    QLabel* label = lblBuild[i];
    QFont font = label->font();
    font.setUnderline(look == RowLook::Running);
    label->setFont(font);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText,
               palette().color(look == RowLook::Waiting ? QPalette::Disabled : QPalette::Active,
                               QPalette::WindowText));
    label->setPalette(p);
    QLabel* picture = imgBuild[i];
    picture->setVisible(look != RowLook::Waiting);
    if (look != RowLook::Waiting)
        picture->setPixmap(
            (look == RowLook::Running ? imgSetupBuildDoing : imgSetupBuildDone)->pixmap());
}

TBuildSetupPage::RowLook TBuildSetupPage::Look(TBuildStep step) const {
    return looks_[RowOf(step)];
}

TSetupInfoPage::TSetupInfoPage(PageShell& shell, QWidget* parent) : WizardPage(shell, parent) {
    setObjectName("pgSetupInfo");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageHeading(tr("Setup Information"),
                                  tr("The following list shows information about the last build."),
                                  this));
    txtSetupInfo = new QPlainTextEdit(this);
    txtSetupInfo->setObjectName("txtSetupInfo");
    txtSetupInfo->setReadOnly(true);
    txtSetupInfo->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(txtSetupInfo, 1);
}

QWidget* TSetupInfoPage::FirstInput() {
    return txtSetupInfo;
}

TPlaceholderPage::TPlaceholderPage(PageShell& shell, QWidget* parent, const QString& title)
    : WizardPage(shell, parent) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageHeading(title, tr("This page is not available yet."), this));
    list_ = new QListWidget(this);
    layout->addWidget(list_, 1);
}

QWidget* TPlaceholderPage::FirstInput() {
    return list_;
}

} // namespace vx
