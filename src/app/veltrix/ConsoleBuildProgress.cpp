#include "app/veltrix/ConsoleBuildProgress.h"

#include "project/CodePage.h"

#include <array>

namespace vx {
namespace {

constexpr std::array<const char*, 5> kStepCaptions = {
    "Updating packages' information", "Saving Setup information",
    "Saving Setup messages and dialogs", "Compressing packages", "Closing setup package"};

constexpr int kBarWidth = 30;

} // namespace

ConsoleBuildProgress::ConsoleBuildProgress(std::FILE* report, std::FILE* status,
                                           UserMessages& messages, bool drawBar)
    : report_(report), status_(status), messages_(messages), drawBar_(drawBar) {}

void ConsoleBuildProgress::AddReportLine(const std::u16string& text) {
    std::fprintf(report_, "%s\n", WideToUtf8(text).c_str());
    std::fflush(report_);
}

void ConsoleBuildProgress::SetBuildCaption(const std::u16string& text) {
    ClearBar();
    std::fprintf(status_, "%s\n", WideToUtf8(text).c_str());
}

void ConsoleBuildProgress::BeginStep(int step) {
    ClearBar();
    step_ = step;
    if (step >= 1 && step <= 5)
        std::fprintf(status_, "  %s...\n", kStepCaptions[step - 1]);
}

void ConsoleBuildProgress::EndStep(int) {
    ClearBar();
    step_ = 0;
}

void ConsoleBuildProgress::SetProgressMax(std::uint32_t max) {
    max_ = max;
    lastDrawn_ = -1;
}

void ConsoleBuildProgress::SetProgressPos(std::uint32_t pos) {
    if (!drawBar_ || step_ == 0 || max_ == 0)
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
