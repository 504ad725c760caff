#pragma once
// What the build pipeline tells the world: the Build Setup page, the status
// bar's progress bar, the report memo and error boxes in the window; stderr
// and stdout in the unattended build. Every operation does nothing by default.

#include <cstdint>
#include <string>

namespace vx {

class BuildProgress {
public:
    virtual ~BuildProgress() = default;
    virtual void ClearReport() {}
    // An empty text appends an empty line.
    virtual void AddReportLine(const std::u16string& /*text*/) {}
    virtual void SetBuildCaption(const std::u16string& /*text*/) {}
    virtual void ResetStepIndicators() {}
    // Steps 1-5: updating packages, setup information, messages, compressing,
    // closing.
    virtual void BeginStep(int /*step*/) {}
    virtual void EndStep(int /*step*/) {}
    virtual void ShowBuildPage() {}
    virtual void ShowProgress(bool /*on*/) {}
    virtual void SetProgressMax(std::uint32_t /*max*/) {}
    virtual void SetProgressPos(std::uint32_t /*pos*/) {}
    virtual void SetStatusIdle() {}
    virtual void ReportError(const std::u16string& /*text*/) {}
    // Wizard step of the main window.
    virtual void GoToStep(int /*step*/) {}
};

} // namespace vx
