#pragma once
// What the build pipeline tells the world: the Build Setup page, the status
// bar and its progress bar, the report memo and error boxes in the window;
// stderr and stdout in the unattended build. The progress bar and the status
// text are the core's ProgressSink and StatusSink; the rest is the build's
// own. Every operation does nothing by default.

#include "project/Sinks.h"

#include <cstdint>
#include <string>

namespace vx {

// The steps of writing one setup package, in the order they run.
enum class TBuildStep : int {
    UpdatingPackages = 1,
    SavingSetupInfo = 2,
    SavingMessages = 3,
    Compressing = 4,
    Closing = 5,
};
inline constexpr TBuildStep kBuildSteps[] = {
    TBuildStep::UpdatingPackages, TBuildStep::SavingSetupInfo, TBuildStep::SavingMessages,
    TBuildStep::Compressing, TBuildStep::Closing};

// The caption of a build step, as the Build Setup page and the console show it.
inline const char16_t* BuildStepCaption(TBuildStep step) {
    switch (step) {
    case TBuildStep::UpdatingPackages:
        return u"Updating packages' information";
    case TBuildStep::SavingSetupInfo:
        return u"Saving Setup information";
    case TBuildStep::SavingMessages:
        return u"Saving Setup messages and dialogs";
    case TBuildStep::Compressing:
        return u"Compressing packages";
    case TBuildStep::Closing:
        return u"Closing setup package";
    }
    return u"";
}

// An error message with its detail beneath it, as a message box shows them.
inline std::u16string ErrorWithDetail(const std::u16string& text, const std::u16string& detail) {
    return detail.empty() ? text : text + u"\n\n" + detail;
}

class BuildProgress : public ProgressSink, public StatusSink {
public:
    // The progress bar: the range and position within the running step.
    void SetMax(std::uint32_t /*max*/) override {}
    void SetPosition(std::uint32_t /*position*/) override {}
    // The caption of the setup package being built ("Building ARM setup
    // package (1 of 2)...").
    void SetStatus(const Wording& /*text*/) override {}

    virtual void ClearReport() {}
    // An empty line appends an empty line.
    virtual void AddReportLine(const Wording& /*line*/) {}
    virtual void ResetStepIndicators() {}
    virtual void BeginStep(TBuildStep /*step*/) {}
    virtual void EndStep(TBuildStep /*step*/) {}
    virtual void ShowBuildPage() {}
    virtual void ShowProgress(bool /*on*/) {}
    // The status text shown when no operation runs.
    virtual void SetStatusIdle() {}
    // The error message and, beneath it, what exactly went wrong.
    virtual void ReportError(const std::u16string& /*text*/, const Wording& /*detail*/) {}
    // The author stopped the build; text says what was kept.
    virtual void BuildStopped(const Wording& /*text*/) {}
    // The build failed; its error has been reported.
    virtual void BuildFailed() {}
    // The build succeeded and its caller asked for the summary to be shown.
    virtual void ShowSummary() {}
};

} // namespace vx
