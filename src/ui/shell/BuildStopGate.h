#pragma once
// The one way into a running build. The build runs on the window's thread and
// repaints through ProcessPaintMessages, which takes no input from the author.
// While a TBuildStopGate lives, those repaints (ProcessWindowEvents) take every
// event instead but let through only two pieces of input: the Escape key and a
// click on the Stop button. Both set the stop flag the build reads between
// its pieces of work; all other keys, clicks, wheel turns, shortcuts and close
// requests are dropped, so nothing else can start during the build.

#include <QObject>

#include <atomic>

class QAbstractButton;

namespace vx {

class TBuildStopGate : public QObject {
public:
    explicit TBuildStopGate(QAbstractButton* stopButton);
    ~TBuildStopGate() override;
    TBuildStopGate(const TBuildStopGate&) = delete;
    TBuildStopGate& operator=(const TBuildStopGate&) = delete;

    // The flag for BuildOptions::stop.
    const std::atomic<bool>& Flag() const { return stop_; }
    bool StopRequested() const { return stop_.load(); }

    // The window's ProcessPaintMessages: pending events except the author's
    // input, or, while a gate lives, every event through the gate.
    static void ProcessWindowEvents();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Admits(QObject* watched, QEvent* event);

    static TBuildStopGate* active_;
    TBuildStopGate* previous_;
    QAbstractButton* stopButton_;
    std::atomic<bool> stop_{false};
    bool filtering_ = false;
};

} // namespace vx
