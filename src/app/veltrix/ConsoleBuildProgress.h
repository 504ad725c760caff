#pragma once
// The build's progress without a window: the report on one stream (stdout),
// captions, steps and a progress bar on another (stderr). The bar is drawn
// only when that stream is a terminal.

#include "builder/BuildProgress.h"
#include "project/Sinks.h"

#include <cstdio>

namespace vx {

class ConsoleBuildProgress : public BuildProgress {
public:
    ConsoleBuildProgress(std::FILE* report, std::FILE* status, UserMessages& messages,
                         bool drawBar);
    void AddReportLine(const std::u16string& text) override;
    void SetStatus(const std::u16string& text) override;
    void BeginStep(TBuildStep step) override;
    void EndStep(TBuildStep step) override;
    void SetMax(std::uint32_t max) override;
    void SetPosition(std::uint32_t pos) override;
    void ShowProgress(bool on) override;
    void ReportError(const std::u16string& text) override;

private:
    void ClearBar();

    std::FILE* report_;
    std::FILE* status_;
    UserMessages& messages_;
    bool drawBar_;
    bool barShown_ = false;
    bool inStep_ = false;
    std::uint32_t max_ = 0;
    int lastDrawn_ = -1;
};

} // namespace vx
