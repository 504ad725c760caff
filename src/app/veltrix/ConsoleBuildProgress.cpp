#include "app/veltrix/ConsoleBuildProgress.h"

#include "project/CodePage.h"

namespace vx {
namespace {

constexpr int kBarWidth = 30;

} // namespace

ConsoleBuildProgress::ConsoleBuildProgress(std::FILE* report, std::FILE* status,
                                           UserMessages& messages, bool drawBar)
    : report_(report), status_(status), messages_(messages), drawBar_(drawBar) {}

void ConsoleBuildProgress::AddReportLine(const std::u16string& text) {
    std::fprintf(report_, "%s\n", WideToUtf8(text).c_str());
    std::fflush(report_);
}

void ConsoleBuildProgress::SetStatus(const std::u16string& text) {
    ClearBar();
    std::fprintf(status_, "%s\n", WideToUtf8(text).c_str());
}

void ConsoleBuildProgress::BeginStep(TBuildStep step) {
    ClearBar();
    inStep_ = true;
    std::fprintf(status_, "  %s...\n", WideToUtf8(BuildStepCaption(step)).c_str());
}

void ConsoleBuildProgress::EndStep(TBuildStep) {
    ClearBar();
    inStep_ = false;
}

void ConsoleBuildProgress::SetMax(std::uint32_t max) {
    max_ = max;
    lastDrawn_ = -1;
}

void ConsoleBuildProgress::SetPosition(std::uint32_t pos) {
    if (!drawBar_ || !inStep_ || max_ == 0)
        return;
    const int filled = static_cast<int>(std::min<std::uint64_t>(pos, max_) * kBarWidth / max_);
    const int percent = static_cast<int>(std::min<std::uint64_t>(pos, max_) * 100 / max_);
    if (percent == lastDrawn_)
        return;
    lastDrawn_ = percent;
    std::fprintf(status_, "\r  [%s%s] %3d%%", std::string(filled, '#').c_str(),
                 std::string(kBarWidth - filled, ' ').c_str(), percent);
    std::fflush(status_);
    barShown_ = true;
}

void ConsoleBuildProgress::ShowProgress(bool on) {
    if (!on)
        ClearBar();
}

void ConsoleBuildProgress::ReportError(const std::u16string& text) {
    ClearBar();
    messages_.Show(text, MsgIcon::Error);
}

void ConsoleBuildProgress::ClearBar() {
    if (barShown_)
        std::fprintf(status_, "\r%*s\r", kBarWidth + 10, "");
    barShown_ = false;
    lastDrawn_ = -1;
}

} // namespace vx
