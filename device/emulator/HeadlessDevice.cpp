#include "HeadlessDevice.h"

#include "DeviceText.h"
#include "DeviceTexts.h"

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

MessageAnswer HeadlessDevice::ShowMessage(MessageOwner, const std::u16string& text,
                                          const std::u16string& caption, MessageIcon icon,
                                          MessageButtons buttons) {
    out_ << "[message] \"" << U8(caption) << "\" (" << IconName(icon) << ")\n"
         << "  text: " << U8(text) << "\n";
    if (buttons == MessageButtons::Ok) {
        out_ << "  answer: OK\n";
        return MessageAnswer::Ok;
    }
    const ScriptAction* a = Peek();
    MessageAnswer answer = MessageAnswer::No;
    if (a && (a->What == ScriptAction::Kind::Yes || a->What == ScriptAction::Kind::No)) {
        answer = a->What == ScriptAction::Kind::Yes ? MessageAnswer::Yes : MessageAnswer::No;
        ++next_;
        out_ << "> " << a->Text << "\n";
    } else {
        out_ << "  (no scripted answer)\n";
    }
    out_ << "  answer: " << (answer == MessageAnswer::Yes ? "Yes" : "No") << "\n";
    return answer;
}

void HeadlessDevice::ShowMainWindow(const std::u16string& caption) {
    if (windowShown_)
        return;
    windowShown_ = true;
    out_ << "[window] \"" << U8(caption) << "\"\n";
}

bool HeadlessDevice::ShowPage(const PageView& page) {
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
        out_ << "  destination: " << U8(page.Destination) << "\n  folders of \\:";
        if (runtime_)
            for (const auto& f : runtime_->ListFolders(u"\\"))
                out_ << " \"" << U8(f) << "\"";
        out_ << "\n  space: " << U8(page.SpaceLine) << "\n";
    }
    out_ << "  buttons: [" << U8(page.NextCaption) << "]" << (page.NextEnabled ? "" : " (disabled)")
         << " [" << U8(page.BackCaption) << "]" << (page.BackEnabled ? "" : " (disabled)") << " ["
         << U8(page.CancelCaption) << "]\n";
    return true;
}

bool HeadlessDevice::ShowInstallingPage(const InstallingView& page) {
    out_ << "[page] Installing\n"
         << "  title: " << U8(page.Title) << "\n"
         << "  status: " << U8(page.StatusLine) << "\n"
         << "  buttons: [" << U8(page.CancelCaption) << "]\n";
    return true;
}

void HeadlessDevice::SetComponentLine(const std::u16string& name) {
    out_ << "  component: " << U8(name) << "\n";
}

void HeadlessDevice::SetProgress(std::uint32_t position, std::uint32_t range) {
    if (position == range)
        out_ << "  progress: " << position << "/" << range << " blocks\n";
}

void HeadlessDevice::DispatchPendingMessages() {
    // The Installing page's Cancel, when the script presses it now.
    const ScriptAction* a = Peek();
    if (a && a->What == ScriptAction::Kind::Cancel && runtime_) {
        ++next_;
        out_ << "> " << a->Text << "\n";
        runtime_->PressInstallingCancel();
    }
}

void HeadlessDevice::OpenLink(const std::u16string& target) {
    out_ << "[link] " << U8(target) << "\n";
}

void HeadlessDevice::InstallerStarting(const std::u16string& commandLine) {
    out_ << "[run] " << U8(kInstallerPath) << (commandLine.empty() ? "" : " ") << U8(commandLine)
         << "\n";
}

void HeadlessDevice::AutoStep() {
    const int page = runtime_->CurrentPage;
    if (page == kPageLicence && !runtime_->LicenceAccepted) {
        out_ << "> auto: accept\n";
        runtime_->ChooseLicence(true);
    }
    out_ << "> auto: next\n";
    runtime_->PressNext();
    if (!runtime_->Ended() && runtime_->CurrentPage == page) {
        out_ << "  (auto: the page does not move on; Cancel)\n";
        runtime_->PressCancel();
    }
}

bool HeadlessDevice::Apply(const ScriptAction& a, std::string& error) {
    using K = ScriptAction::Kind;
    SetupRuntime& rt = *runtime_;
    const auto page = static_cast<std::uint8_t>(rt.CurrentPage);
    auto needPage = [&](std::uint8_t bit) {
        if (page == bit)
            return true;
        error = "\"" + a.Text + "\" needs the " + PageName(bit) + " page, not " + PageName(page);
        return false;
    };
    switch (a.What) {
    case K::Next:
        if (!rt.CurrentView().NextEnabled)
            out_ << "  (Next is disabled)\n";
        rt.PressNext();
        return true;
    case K::Back:
        if (!rt.CurrentView().BackEnabled)
            out_ << "  (Back is disabled)\n";
        rt.PressBack();
        return true;
    case K::Cancel:
        rt.PressCancel();
        return true;
    case K::Accept:
    case K::Decline:
        if (!needPage(kPageLicence))
            return false;
        rt.ChooseLicence(a.What == K::Accept);
        out_ << "  next: " << (rt.CurrentView().NextEnabled ? "enabled" : "disabled") << "\n";
        return true;
    case K::DefaultLocation:
    case K::CustomLocation:
        if (!needPage(kPageLocation))
            return false;
        rt.ChooseLocation(a.What == K::DefaultLocation);
        out_ << "  next: [" << U8(rt.CurrentView().NextCaption) << "]\n";
        return true;
    case K::Tick:
    case K::Untick: {
        if (!needPage(kPageComponents))
            return false;
        for (const auto& c : rt.CurrentView().Components)
            if (EqualNoCase(c.Name, a.Argument)) {
                rt.TickComponent(c.PackageIndex, a.What == K::Tick);
                return true;
            }
        error = "no component named \"" + U8(a.Argument) + "\"";
        return false;
    }
    case K::Dest:
        if (!needPage(kPageDestination))
            return false;
        rt.SetDestinationText(a.Argument);
        out_ << "  destination: " << U8(a.Argument) << "\n";
        return true;
    case K::Yes:
    case K::No:
        error = "\"" + a.Text + "\" answers a question, and none is open";
        return false;
    case K::Auto:
        auto_ = true;
        return true;
    }
    return true;
}

int HeadlessDevice::Run(const std::u16string& args) {
    SetupRuntime& rt = *runtime_;
    rt.Start(args);
    bool scriptError = false;
    while (!rt.Ended()) {
        if (auto_) {
            AutoStep();
            continue;
        }
        const ScriptAction* a = Peek();
        if (!a) {
            out_ << "> (the script has ended while a page waits: Cancel)\n";
            rt.PressCancel();
            break;
        }
        ++next_;
        out_ << "> " << a->Text << "\n";
        std::string error;
        if (!Apply(*a, error)) {
            out_ << "  script error: " << error << "; Cancel\n";
            rt.PressCancel();
            scriptError = true;
        }
    }
    out_ << "[outcome] " << OutcomeText(rt.GetOutcome()) << "\n";
    if (scriptError)
        return 2;
    return rt.GetOutcome() == Outcome::Installed ? 0 : 1;
}

} // namespace vx::device
