#pragma once
// Plays a script on the device: the one interpreter behind the headless run
// and the window. It checks that each action fits the page that waits, writes
// what it does to the transcript and presses the controls through
// ScriptControls, which the headless device implements on the runtime and the
// window on its own widgets. A script that does not fit the page stops the
// setup as Cancel would, names the step, and makes the exit status 2.

#include "device/SetupRuntime.h"
#include "device/emulator/Script.h"
#include "device/emulator/Transcript.h"

#include <string>
#include <vector>

namespace vx::device {

// The controls a script presses.
class ScriptControls {
public:
    virtual ~ScriptControls() = default;
    virtual void PressNext() = 0;
    virtual void PressBack() = 0;
    virtual void PressCancel() = 0;
    // The radio buttons of the Licence and Install location pages.
    virtual void Choose(bool first) = 0;
    virtual void Tick(std::size_t packageIndex, bool ticked) = 0;
    virtual void TypeDestination(const std::u16string& text) = 0;
    // Expands a folder the Destination tree shows (any letter case) and gives
    // its path as shown and its subfolders; false when the tree does not show it.
    virtual bool ExpandFolder(const std::u16string& path, std::u16string& shown,
                              std::vector<std::u16string>& subfolders) = 0;
    // Selects a shown folder; false when the tree does not show it.
    virtual bool SelectFolder(const std::u16string& path, std::u16string& shown) = 0;
    // Clicks a link of the page's HTML view; false when it cannot be clicked.
    virtual bool ClickLink(const std::u16string& target) = 0;
    virtual void PressInstallingCancel() = 0;
    // Lets the window catch up before the next action.
    virtual void Settle() {}
};

class ScriptDriver {
public:
    ScriptDriver(std::vector<ScriptAction> actions, Transcript& transcript)
        : actions_(std::move(actions)), transcript_(transcript) {}

    bool Empty() const { return actions_.empty(); }
    // Plays the script while a page waits, until the setup ends. When the
    // script runs out while a page waits, Cancel is pressed.
    void Play(SetupRuntime& runtime, ScriptControls& controls);
    // The open question's answer: the next action when it is yes or no, else No.
    MessageAnswer AnswerQuestion();

    // ---- the Installing page ----
    void PackageStarted();
    void BlocksDone(std::uint32_t position) { block_ = position; }
    // Presses the Installing page's Cancel when the next action says so now.
    void InstallingTick(ScriptControls& controls);

    // 2 after a script error, else 0 when the outcome is an installation, 1 otherwise.
    int ExitStatus(Outcome outcome) const;
    // The script error, naming its step; empty when none.
    const std::string& Error() const { return error_; }

private:
    bool Apply(const ScriptAction& a, SetupRuntime& rt, ScriptControls& c, std::string& error);
    bool ApplyDestination(const ScriptAction& a, ScriptControls& c, std::string& error);
    void AutoStep(SetupRuntime& rt, ScriptControls& c);
    const ScriptAction* Peek() const {
        return next_ < actions_.size() ? &actions_[next_] : nullptr;
    }
    const ScriptAction& Take();
    void NoteUnplayed();

    std::vector<ScriptAction> actions_;
    std::size_t next_ = 0;
    bool auto_ = false;
    std::string error_;
    std::uint32_t package_ = 0;
    std::uint32_t block_ = 0;
    Transcript& transcript_;
};

// The link targets of an HTML text (href values), in order.
std::vector<std::u16string> LinkTargets(const std::u16string& html);

} // namespace vx::device
