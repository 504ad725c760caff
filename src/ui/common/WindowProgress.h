#pragma once
// The one progress object of the main window: panel 0 of the status bar and
// the progress bar in panel 1. Every long operation (open, save, list, add,
// remove, check, export, import, build) follows the same protocol:
//
//   progress.Begin(u"Listing Windows CE packages...", count); // hourglass,
//                      // status text, bar at 0 and shown, commands disabled
//   progress.Step(done);                                      // bar + repaint
//   progress.End();    // bar hidden, idle text, cursor and commands back
//
// Begin/End pairs may nest (a check inside a build). The core's sinks
// (ProgressSink, StatusSink) land here too; the build's own calls (steps,
// report, page switches) go to the Build Setup view, which passes its
// progress and status on to this object.

#include "project/Sinks.h"

#include <cstddef>
#include <functional>
#include <string>

class QLabel;
class QProgressBar;

namespace vx {

class WindowProgress : public ProgressSink, public StatusSink {
public:
    WindowProgress(QLabel* statusText, QProgressBar* bar);

    void Begin(const Wording& status, std::size_t max);
    void Step(std::size_t position);
    void End();
    bool Busy() const { return depth_ > 0; }

    // Called with true when the first operation begins and false when the
    // last one ends: the window disables and enables its commands.
    std::function<void(bool busy)> onBusy;

    // ProgressSink, StatusSink
    void SetMax(std::uint32_t max) override;
    void SetPosition(std::uint32_t position) override;
    void SetStatus(const Wording& text) override;
    void ShowProgress(bool on);
    void SetStatusIdle();

private:
    void SetBusy(bool busy);

    QLabel* statusText_;
    QProgressBar* bar_;
    int depth_ = 0;
};

// The text of status panel 0 when no operation runs.
std::u16string IdleStatusLine();

} // namespace vx
