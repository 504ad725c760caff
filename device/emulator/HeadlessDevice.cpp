#include "device/emulator/HeadlessDevice.h"

#include "device/TextCase.h"

#include <algorithm>

namespace vx::device {

Outcome HeadlessDevice::Run(SetupRuntime& runtime, const std::u16string& args) {
    runtime_ = &runtime;
    runtime.Start(args);
    script_.Play(runtime, *this);
    return runtime.GetOutcome();
}

MessageAnswer HeadlessDevice::ShowMessage(MessageOwner, const std::u16string& text,
                                          const std::u16string& caption, MessageIcon icon,
                                          MessageButtons buttons) {
    transcript_.Message(text, caption, icon);
    const MessageAnswer answer =
        buttons == MessageButtons::Ok ? MessageAnswer::Ok : script_.AnswerQuestion();
    transcript_.Answer(answer);
    return answer;
}

void HeadlessDevice::ShowMainWindow(const std::u16string& caption) {
    if (windowShown_)
        return;
    windowShown_ = true;
    transcript_.Window(caption);
}

bool HeadlessDevice::ShowPage(const PageView& page) {
    std::vector<std::u16string> root;
    if (page.Bit == kPageDestination && runtime_) {
        // The tree is made with the page, and its root expanded.
        if (!expanded_.count(u"\\"))
            expanded_[u"\\"] = runtime_->ListFolders(u"\\");
        root = expanded_[u"\\"];
    }
    transcript_.Page(page, root);
    return true;
}

bool HeadlessDevice::ShowInstallingPage(const InstallingView& page) {
    transcript_.InstallingPage(page);
    return true;
}

void HeadlessDevice::SetComponentLine(const std::u16string& name) {
    transcript_.ComponentLine(name);
    script_.PackageStarted();
}

void HeadlessDevice::SetProgress(std::uint32_t position, std::uint32_t range) {
    transcript_.Progress(position, range);
    script_.BlocksDone(position);
}

void HeadlessDevice::DispatchPendingMessages() {
    script_.InstallingTick(*this);
}

void HeadlessDevice::OpenLink(const std::u16string& target) {
    transcript_.Link(target);
}

void HeadlessDevice::InstallerStarting(const std::u16string& commandLine) {
    transcript_.InstallerRun(commandLine);
}

void HeadlessDevice::Choose(bool first) {
    if (runtime_->CurrentPage == kPageLicence)
        runtime_->ChooseLicence(first);
    else
        runtime_->ChooseLocation(first);
}

void HeadlessDevice::Tick(std::size_t packageIndex, bool ticked) {
    runtime_->TickComponent(packageIndex, ticked);
}

void HeadlessDevice::TypeDestination(const std::u16string& text) {
    runtime_->SetDestinationText(text);
}

bool HeadlessDevice::FindShown(const std::u16string& path, std::u16string& shown) const {
    shown.assign(1, u'\\');
    for (const auto& name : SplitDevicePath(path)) {
        const auto parent = expanded_.find(shown);
        if (parent == expanded_.end())
            return false;
        const auto& children = parent->second;
        const auto child = std::find_if(children.begin(), children.end(),
                                        [&](const auto& c) { return EqualNoCase(c, name); });
        if (child == children.end())
            return false;
        if (shown.size() > 1)
            shown += u'\\';
        shown += *child;
    }
    return true;
}

bool HeadlessDevice::ExpandFolder(const std::u16string& path, std::u16string& shown,
                                  std::vector<std::u16string>& subfolders) {
    if (!FindShown(path, shown))
        return false;
    if (!expanded_.count(shown))
        expanded_[shown] = runtime_->ListFolders(shown);
    subfolders = expanded_[shown];
    return true;
}

bool HeadlessDevice::SelectFolder(const std::u16string& path, std::u16string& shown) {
    if (!FindShown(path, shown))
        return false;
    // Only a change of the selection puts the folder into the edit box.
    if (shown != selected_) {
        selected_ = shown;
        runtime_->SetDestinationText(shown);
    }
    shown = runtime_->CurrentView().Destination;
    return true;
}

bool HeadlessDevice::ClickLink(const std::u16string& target) {
    runtime_->ClickLink(target);
    return true;
}

} // namespace vx::device
