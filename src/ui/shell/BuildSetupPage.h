#pragma once
// The two pages the build fills: Build Setup (its progress line and the five
// step rows) and Setup Information (the report of the last build), plus the
// placeholder used for pages another part of the program supplies later.

#include "builder/BuildProgress.h"
#include "ui/common/WizardPage.h"

#include <array>

class QLabel;
class QPlainTextEdit;

namespace vx {

class TBuildSetupPage : public WizardPage {
    Q_OBJECT
public:
    TBuildSetupPage(PageShell& shell, QWidget* parent);

    // The looks of a step row.
    enum class RowLook { Waiting, Running, Done };
    void SetCaption(const std::u16string& text);
    void ResetSteps();
    void SetRow(TBuildStep step, RowLook look);
    RowLook Look(TBuildStep step) const;

    QLabel* lblBuildSetup;
    std::array<QLabel*, 5> imgBuild{};
    std::array<QLabel*, 5> lblBuild{};
    QLabel* imgSetupBuildDoing;
    QLabel* imgSetupBuildDone;

private:
    std::array<RowLook, 5> looks_{};
};

class TSetupInfoPage : public WizardPage {
    Q_OBJECT
public:
    TSetupInfoPage(PageShell& shell, QWidget* parent);
    QWidget* FirstInput() override;

    QPlainTextEdit* txtSetupInfo;
};

} // namespace vx
