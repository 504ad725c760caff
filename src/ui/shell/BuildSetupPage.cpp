#include "ui/shell/BuildSetupPage.h"

#include "ui/common/PageParts.h"

#include "ui/common/CoreTexts.h"

#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vx {
namespace {

constexpr std::array<const char*, 5> kRowNames = {"UpdatingPackages", "SavingSetupInfo",
                                                  "SavingMessages", "Compressing", "Closing"};

std::size_t RowOf(TBuildStep step) {
    return static_cast<std::size_t>(step) - 1;
}

} // namespace

TBuildSetupPage::TBuildSetupPage(PageShell& shell, QWidget* parent) : WizardPage(shell, parent) {
    setObjectName("pgBuildSetup");
    auto* layout = new QVBoxLayout(this);
    AddPageHeading(layout, this, "lblBuildSetupTitle", tr("Building Setup..."), "lblBuildSetupMsg",
                   tr("Please wait while Veltrix generates your setup packages in the output "
                      "directory..."),
                   UiPicture("page-build"));
    lblBuildSetup = BoldLabel(this, "lblBuildSetup");
    layout->addWidget(lblBuildSetup);
    layout->addSpacing(8);

    imgSetupBuildDoing = new QLabel(this);
    imgSetupBuildDoing->setObjectName("imgSetupBuildDoing");
    imgSetupBuildDoing->setPixmap(UiPicture("shell/build-doing"));
    imgSetupBuildDoing->hide();
    imgSetupBuildDone = new QLabel(this);
    imgSetupBuildDone->setObjectName("imgSetupBuildDone");
    imgSetupBuildDone->setPixmap(UiPicture("shell/build-done"));
    imgSetupBuildDone->hide();

    auto* rows = new QGridLayout;
    rows->setColumnMinimumWidth(0, 24);
    rows->setHorizontalSpacing(8);
    rows->setVerticalSpacing(6);
    for (std::size_t i = 0; i < kRowNames.size(); ++i) {
        imgBuild[i] = new QLabel(this);
        imgBuild[i]->setObjectName(QStringLiteral("imgBuild_%1").arg(kRowNames[i]));
        imgBuild[i]->setFixedSize(24, 24);
        lblBuild[i] = new QLabel(CoreTexts::Translated(BuildStepCaption(kBuildSteps[i])), this);
        lblBuild[i]->setObjectName(QStringLiteral("lblBuild_%1").arg(kRowNames[i]));
        rows->addWidget(imgBuild[i], static_cast<int>(i), 0);
        rows->addWidget(lblBuild[i], static_cast<int>(i), 1);
    }
    rows->setColumnStretch(1, 1);
    layout->addLayout(rows);
    layout->addSpacing(12);
    // No mnemonic: Escape is the one key a running build takes.
    btnStopBuild = new QPushButton(tr("Stop"), this);
    btnStopBuild->setObjectName("btnStopBuild");
    btnStopBuild->setToolTip(tr("Stop the build (Esc)"));
    btnStopBuild->setFocusPolicy(Qt::NoFocus);
    btnStopBuild->setAutoDefault(false);
    btnStopBuild->hide();
    auto* stopRow = new QHBoxLayout;
    stopRow->addWidget(btnStopBuild);
    stopRow->addStretch();
    layout->addLayout(stopRow);
    layout->addStretch();
    ResetSteps();
}

void TBuildSetupPage::SetBuilding(bool on) {
    btnStopBuild->setVisible(on);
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
    AddPageHeading(layout, this, "lblSetupInfoTitle", tr("Setup Information"), "lblSetupInfoMsg",
                   tr("The following list shows information about the last build."),
                   UiPicture("page-build"));
    txtSetupInfo = new QPlainTextEdit(this);
    txtSetupInfo->setAccessibleName(tr("Build report"));
    txtSetupInfo->setObjectName("txtSetupInfo");
    txtSetupInfo->setReadOnly(true);
    txtSetupInfo->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(txtSetupInfo, 1);
}

QWidget* TSetupInfoPage::FirstInput() {
    return txtSetupInfo;
}

} // namespace vx
