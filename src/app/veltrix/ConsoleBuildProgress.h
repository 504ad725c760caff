#pragma once
// The build's progress without a window: the report on one stream (stdout),
// captions, steps and the progress on another (stderr). On a terminal the
// progress is one line redrawn in place; elsewhere it is plain lines.

#include "builder/BuildProgress.h"
#include "project/Sinks.h"

#include <cstdio>
#include <string>

namespace vx {

enum class ProgressDetail {
    Quiet,   // no progress at all; the report and messages still
    Normal,  // one line per setup package (one redrawn line on a terminal)
    Verbose, // one line per setup package and per step (and the bar on a terminal)
};

struct ProgressStyle {
    ProgressDetail detail = ProgressDetail::Normal;
    bool terminal = false; // the status stream is a terminal: redraw in place
};

// The one status line of a terminal: the setup package caption, the step and
// a bar with the step's percentage, cut to width columns.
std::string StatusLine(const std::string& caption, const std::string& step, int percent, int width);

class ConsoleBuildProgress : public BuildProgress {
public:
    ConsoleBuildProgress(std::FILE* report, std::FILE* status, UserMessages& messages,
                         ProgressStyle style);
    void AddReportLine(const Wording& line) override;
    void SetStatus(const Wording& text) override;
    void BeginStep(TBuildStep step) override;
    void EndStep(TBuildStep step) override;
    void SetMax(std::uint32_t max) override;
    void SetPosition(std::uint32_t pos) override;
    void ShowProgress(bool on) override;
    void ReportError(const std::u16string& text, const Wording& detail) override;
    void BuildStopped(const Wording& text) override;

private:
    bool OneLine() const;
    void PrintLine(const std::string& text);
    void Redraw();
    void ClearBar();

    std::FILE* report_;
    std::FILE* status_;
    UserMessages& messages_;
    ProgressStyle style_;
    bool barShown_ = false;
    std::string step_; // the running step's caption; empty between steps
    std::uint32_t max_ = 0;
    int percent_ = -1;
    std::string caption_;
};

} // namespace vx
