#include "device/emulator/Transcript.h"

#include "device/BuiltInTexts.h"
#include "device/SetupRuntime.h"
#include "device/TextCase.h"

namespace vx::device {

namespace {

const char* IconName(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Information:
        return "information";
    case MessageIcon::Warning:
        return "warning";
    case MessageIcon::Error:
        return "error";
    case MessageIcon::Question:
        return "question";
    }
    return "none";
}

std::string U8(const std::u16string& text) {
    return ToUtf8(text);
}

} // namespace

const char* PageName(std::uint8_t bit) {
    switch (bit) {
    case kPageWelcome:
        return "Welcome";
    case kPageLicence:
        return "Licence";
    case kPageComponents:
        return "Components";
    case kPageLocation:
        return "Install location";
    case kPageDestination:
        return "Destination";
    case kPageReady:
        return "Ready";
    default:
        return "none";
    }
}

void Transcript::Window(const std::u16string& caption) {
    out_ << "[window] \"" << U8(caption) << "\"\n";
}

void Transcript::Page(const PageView& page, const std::vector<std::u16string>& rootFolders) {
    out_ << "[page] " << PageName(page.Bit) << "\n"
         << "  title: " << U8(page.Title) << "\n";
    if (!page.Html.empty())
        out_ << "  html: " << U8(page.Html) << "\n";
    if (page.Bit == kPageLicence)
        out_ << "  licence text: " << U8(page.LicenceText) << "\n";
    if (page.Bit == kPageLicence || page.Bit == kPageLocation) {
        out_ << "  (" << (page.FirstChosen ? '*' : ' ') << ") " << U8(page.FirstChoice) << "\n"
             << "  (" << (page.FirstChosen ? ' ' : '*') << ") " << U8(page.SecondChoice) << "\n";
    }
    for (const auto& c : page.Components)
        out_ << "  [" << (c.Ticked ? 'x' : ' ') << "] " << U8(c.Name) << "\n";
    if (page.Bit == kPageDestination) {
        out_ << "  destination: " << U8(page.Destination) << "\n";
        Folders(u"\\", rootFolders);
        out_ << "  space: " << U8(page.SpaceLine) << "\n";
    }
    out_ << "  buttons: [" << U8(page.NextCaption) << "]" << (page.NextEnabled ? "" : " (disabled)")
         << " [" << U8(page.BackCaption) << "]" << (page.BackEnabled ? "" : " (disabled)") << " ["
         << U8(page.CancelCaption) << "]\n";
}

void Transcript::InstallingPage(const InstallingView& page) {
    out_ << "[page] Installing\n"
         << "  title: " << U8(page.Title) << "\n"
         << "  status: " << U8(page.StatusLine) << "\n"
         << "  buttons: [" << U8(page.CancelCaption) << "]\n";
}

void Transcript::ComponentLine(const std::u16string& name) {
    out_ << "  component: " << U8(name) << "\n";
}

void Transcript::Progress(std::uint32_t position, std::uint32_t range) {
    if (position == range)
        out_ << "  progress: " << position << "/" << range << " blocks\n";
}

void Transcript::Message(const std::u16string& text, const std::u16string& caption,
                         MessageIcon icon) {
    out_ << "[message] \"" << U8(caption) << "\" (" << IconName(icon) << ")\n"
         << "  text: " << U8(text) << "\n";
    if (icon == MessageIcon::Error)
        lastError_ = text;
}

void Transcript::Answer(MessageAnswer answer) {
    out_ << "  answer: "
         << (answer == MessageAnswer::Yes  ? "Yes"
             : answer == MessageAnswer::No ? "No"
                                           : "OK")
         << "\n";
}

void Transcript::Link(const std::u16string& target) {
    out_ << "[link] " << U8(target) << "\n";
}

void Transcript::DebugOutput(const std::u16string& text) {
    out_ << "[debug] " << U8(text) << "\n";
}

void Transcript::InstallerRun(const std::u16string& commandLine) {
    out_ << "[run] " << U8(kInstallerPath) << (commandLine.empty() ? "" : " ") << U8(commandLine)
         << "\n";
}

void Transcript::Folders(const std::u16string& path, const std::vector<std::u16string>& names) {
    out_ << "  folders of " << U8(path) << ":";
    for (const auto& f : names)
        out_ << " \"" << U8(f) << "\"";
    out_ << "\n";
}

} // namespace vx::device
