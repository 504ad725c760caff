#include "device/emulator/ScriptDriver.h"

#include "device/TextCase.h"

#include <algorithm>

namespace vx::device {

namespace {

std::string U8(const std::u16string& text) {
    return ToUtf8(text);
}

bool NeedPage(int current, std::uint8_t bit, std::string& error) {
    if (current == bit)
        return true;
    error = std::string("it needs the ") + PageName(bit) + " page, not " +
            PageName(static_cast<std::uint8_t>(current));
    return false;
}

std::size_t FindNoCase(const std::u16string& text, std::u16string_view what, std::size_t from) {
    const std::u16string upper = UpperText(text), key = UpperText(what);
    return upper.find(key, from);
}

} // namespace

std::vector<std::u16string> LinkTargets(const std::u16string& html) {
    std::vector<std::u16string> targets;
    for (std::size_t at = FindNoCase(html, u"href=", 0); at != std::u16string::npos;
         at = FindNoCase(html, u"href=", at)) {
        at += 5;
        if (at >= html.size())
            break;
        const char16_t quote = html[at];
        std::size_t end;
        if (quote == u'"' || quote == u'\'') {
            end = html.find(quote, ++at);
        } else {
            end = html.find_first_of(u" \t\r\n>", at);
        }
        if (end == std::u16string::npos)
            end = html.size();
        targets.push_back(html.substr(at, end - at));
        at = end;
    }
    return targets;
}

const ScriptAction& ScriptDriver::Take() {
    const ScriptAction& a = actions_[next_++];
    transcript_.Out() << "> " << a.Text << "\n";
    return a;
}

void ScriptDriver::Play(SetupRuntime& rt, ScriptControls& c) {
    auto& out = transcript_.Out();
    while (!rt.Ended()) {
        c.Settle();
        if (auto_) {
            AutoStep(rt, c);
            continue;
        }
        if (!Peek()) {
            out << "> (the script has ended while a page waits: Cancel)\n";
            c.PressCancel();
            break;
        }
        const std::size_t step = next_ + 1;
        const ScriptAction& a = Take();
        std::string error;
        if (!Apply(a, rt, c, error)) {
            error_ = "step " + std::to_string(step) + " \"" + a.Text + "\" does not fit: " + error;
            out << "  script error: " << error_ << "; Cancel\n";
            c.PressCancel();
            break;
        }
    }
    if (!rt.Ended()) // a window that did not take the Cancel
        rt.PressCancel();
    NoteUnplayed();
}

void ScriptDriver::NoteUnplayed() {
    if (!error_.empty() || auto_ || !Peek())
        return;
    auto& out = transcript_.Out();
    out << "[script] not played, the setup has ended:";
    for (std::size_t i = next_; i < actions_.size(); ++i)
        out << " " << actions_[i].Text;
    out << "\n";
}

void ScriptDriver::AutoStep(SetupRuntime& rt, ScriptControls& c) {
    auto& out = transcript_.Out();
    const int page = rt.CurrentPage;
    if (page == kPageLicence && !rt.LicenceAccepted) {
        out << "> auto: accept\n";
        c.Choose(true);
    }
    out << "> auto: next\n";
    c.PressNext();
    if (!rt.Ended() && rt.CurrentPage == page) {
        out << "  (auto: the page does not move on; Cancel)\n";
        c.PressCancel();
        if (!rt.Ended()) // a window that did not take the Cancel
            rt.PressCancel();
    }
}

bool ScriptDriver::Apply(const ScriptAction& a, SetupRuntime& rt, ScriptControls& c,
                         std::string& error) {
    using K = ScriptAction::Kind;
    auto& out = transcript_.Out();
    const PageView view = rt.CurrentView();
    switch (a.What) {
    case K::Next:
        if (!view.NextEnabled)
            out << "  (Next is disabled)\n";
        else
            c.PressNext();
        return true;
    case K::Back:
        if (!view.BackEnabled)
            out << "  (Back is disabled)\n";
        else
            c.PressBack();
        return true;
    case K::Cancel:
        if (a.Package || a.Block) {
            error = "it needs the Installing page";
            return false;
        }
        c.PressCancel();
        return true;
    case K::Accept:
    case K::Decline:
        if (!NeedPage(rt.CurrentPage, kPageLicence, error))
            return false;
        c.Choose(a.What == K::Accept);
        out << "  next: " << (rt.CurrentView().NextEnabled ? "enabled" : "disabled") << "\n";
        return true;
    case K::DefaultLocation:
    case K::CustomLocation:
        if (!NeedPage(rt.CurrentPage, kPageLocation, error))
            return false;
        c.Choose(a.What == K::DefaultLocation);
        out << "  next: [" << U8(rt.CurrentView().NextCaption) << "]\n";
        return true;
    case K::Tick:
    case K::Untick:
        if (!NeedPage(rt.CurrentPage, kPageComponents, error))
            return false;
        for (const auto& item : view.Components)
            if (EqualNoCase(item.Name, a.Argument)) {
                c.Tick(item.PackageIndex, a.What == K::Tick);
                return true;
            }
        error = "no component named \"" + U8(a.Argument) + "\"";
        return false;
    case K::Dest:
    case K::Select:
    case K::Expand:
        return NeedPage(rt.CurrentPage, kPageDestination, error) && ApplyDestination(a, c, error);
    case K::Link: {
        const auto links = LinkTargets(view.Html);
        if (std::find(links.begin(), links.end(), a.Argument) == links.end()) {
            error = "the " + std::string(PageName(view.Bit)) + " page has no link to \"" +
                    U8(a.Argument) + "\"";
            return false;
        }
        if (!c.ClickLink(a.Argument)) {
            error = "the link to \"" + U8(a.Argument) + "\" cannot be clicked";
            return false;
        }
        return true;
    }
    case K::Yes:
    case K::No:
        error = "it answers a question, and none is open";
        return false;
    case K::Auto:
        auto_ = true;
        return true;
    }
    return true;
}

bool ScriptDriver::ApplyDestination(const ScriptAction& a, ScriptControls& c, std::string& error) {
    using K = ScriptAction::Kind;
    auto& out = transcript_.Out();
    std::u16string shown;
    switch (a.What) {
    case K::Dest:
        c.TypeDestination(a.Argument);
        out << "  destination: " << U8(a.Argument) << "\n";
        return true;
    case K::Select:
        if (!c.SelectFolder(a.Argument, shown))
            break;
        out << "  destination: " << U8(shown) << "\n";
        return true;
    default: {
        std::vector<std::u16string> subfolders;
        if (!c.ExpandFolder(a.Argument, shown, subfolders))
            break;
        transcript_.Folders(shown, subfolders);
        return true;
    }
    }
    error = "the Destination tree does not show \"" + U8(a.Argument) +
            "\" (expand the folders above it first)";
    return false;
}

MessageAnswer ScriptDriver::AnswerQuestion() {
    using K = ScriptAction::Kind;
    const ScriptAction* a = Peek();
    if (a && (a->What == K::Yes || a->What == K::No))
        return Take().What == K::Yes ? MessageAnswer::Yes : MessageAnswer::No;
    transcript_.Out() << "  (no scripted answer)\n";
    return MessageAnswer::No;
}

void ScriptDriver::PackageStarted() {
    ++package_;
    block_ = 0;
}

void ScriptDriver::InstallingTick(ScriptControls& c) {
    const ScriptAction* a = Peek();
    if (!a || a->What != ScriptAction::Kind::Cancel || (a->Package && a->Package != package_) ||
        block_ < a->Block)
        return;
    Take();
    c.PressInstallingCancel();
}

int ScriptDriver::ExitStatus(Outcome outcome) const {
    if (!error_.empty())
        return 2;
    return outcome == Outcome::Installed ? 0 : 1;
}

} // namespace vx::device
