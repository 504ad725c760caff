#include "app/veltrix/ConsoleBuildProgress.h"

#include "project/CodePage.h"

#include <algorithm>
#include <sys/ioctl.h>
#include <unistd.h>

namespace vx {
namespace {

constexpr int kBarWidth = 12;
constexpr int kDefaultColumns = 80;
// Back to the start of the line and erase it.
constexpr char kEraseLine[] = "\r\033[K";

int TerminalColumns(std::FILE* stream) {
    winsize size{};
    if (::ioctl(fileno(stream), TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return kDefaultColumns;
}

// Cuts UTF-8 text after count characters, never inside one.
std::string FirstColumns(const std::string& text, int count) {
    int seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool starts = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        if (starts && seen++ == count)
            return text.substr(0, i);
    }
    return text;
}

} // namespace

std::string StatusLine(const std::string& caption, const std::string& step, int percent,
                       int width) {
    // "Building ARM setup package (1 of 4)..." reads on with its step.
    std::string line = caption;
    if (line.size() >= 3 && line.compare(line.size() - 3, 3, "...") == 0 && !step.empty())
        line.resize(line.size() - 3);
    if (!step.empty())
        line += (line.empty() ? "" : ": ") + step;
    if (percent >= 0) {
        percent = std::clamp(percent, 0, 100);
        const int filled = percent * kBarWidth / 100;
        line += " " + std::to_string(percent) + "% [" + std::string(filled, '#') +
                std::string(kBarWidth - filled, ' ') + "]";
    }
    // The last column stays free, so the terminal never wraps the line.
    return FirstColumns(line, std::max(width - 1, 0));
}

ConsoleBuildProgress::ConsoleBuildProgress(std::FILE* report, std::FILE* status,
                                           UserMessages& messages, ProgressStyle style)
    : report_(report), status_(status), messages_(messages), style_(style) {}

void ConsoleBuildProgress::AddReportLine(const Wording& line) {
    // Both streams may be the same terminal: the report line goes above the bar.
    const bool redraw = barShown_;
    ClearBar();
    std::fprintf(report_, "%s\n", WideToUtf8(line.English()).c_str());
    std::fflush(report_);
    if (redraw)
        Redraw();
}

void ConsoleBuildProgress::SetStatus(const Wording& text) {
    caption_ = WideToUtf8(text.English());
    percent_ = -1;
    if (OneLine())
        Redraw();
    else
        PrintLine(caption_);
}

void ConsoleBuildProgress::BeginStep(TBuildStep step) {
    step_ = WideToUtf8(BuildStepCaption(step));
    percent_ = -1;
    if (OneLine())
        Redraw();
    else if (style_.detail == ProgressDetail::Verbose)
        PrintLine("  " + step_ + "...");
}

void ConsoleBuildProgress::EndStep(TBuildStep) {
    if (!OneLine())
        ClearBar();
    step_.clear();
    percent_ = -1;
}

void ConsoleBuildProgress::SetMax(std::uint32_t max) {
    max_ = max;
}

void ConsoleBuildProgress::SetPosition(std::uint32_t pos) {
    if (!style_.terminal || style_.detail == ProgressDetail::Quiet || step_.empty() || max_ == 0)
        return;
    const int percent = static_cast<int>(std::min<std::uint64_t>(pos, max_) * 100 / max_);
    if (percent == percent_)
        return;
    percent_ = percent;
    Redraw();
}

void ConsoleBuildProgress::ShowProgress(bool on) {
    if (!on)
        ClearBar();
}

void ConsoleBuildProgress::ReportError(const std::u16string& text, const Wording& detail) {
    ClearBar();
    messages_.Show(ErrorWithDetail(text, detail.English()), MsgIcon::Error);
}

void ConsoleBuildProgress::BuildStopped(const Wording& text) {
    ClearBar();
    messages_.Show(text.English(), MsgIcon::Information);
}

bool ConsoleBuildProgress::OneLine() const {
    return style_.terminal && style_.detail == ProgressDetail::Normal;
}

void ConsoleBuildProgress::PrintLine(const std::string& text) {
    if (style_.detail == ProgressDetail::Quiet)
        return;
    ClearBar();
    std::fprintf(status_, "%s\n", text.c_str());
    std::fflush(status_);
}

void ConsoleBuildProgress::Redraw() {
    if (!style_.terminal || style_.detail == ProgressDetail::Quiet)
        return;
    // Verbose lines name the setup package and the step already: the bar alone.
    const bool verbose = style_.detail == ProgressDetail::Verbose;
    if (verbose && percent_ < 0)
        return;
    const std::string line =
        StatusLine(verbose ? std::string() : caption_, verbose ? std::string() : step_, percent_,
                   TerminalColumns(status_));
    std::fprintf(status_, "%s%s", kEraseLine, line.c_str());
    std::fflush(status_);
    barShown_ = true;
}

void ConsoleBuildProgress::ClearBar() {
    if (barShown_) {
        std::fputs(kEraseLine, status_);
        std::fflush(status_);
    }
    barShown_ = false;
}

} // namespace vx
