#include "ui/shell/BuildStopGate.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>

namespace vx {
namespace {

// Events through which the author could start, change or close something.
bool IsInput(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::InputMethod:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

bool IsEscape(QEvent* event) {
    return static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
}

} // namespace

TBuildStopGate* TBuildStopGate::active_ = nullptr;

TBuildStopGate::TBuildStopGate(QAbstractButton* stopButton)
    : previous_(active_), stopButton_(stopButton) {
    active_ = this;
    qApp->installEventFilter(this);
    if (stopButton_)
        connect(stopButton_, &QAbstractButton::clicked, this, [this] { stop_ = true; });
}

TBuildStopGate::~TBuildStopGate() {
    qApp->removeEventFilter(this);
    active_ = previous_;
}

void TBuildStopGate::ProcessWindowEvents() {
    TBuildStopGate* gate = active_;
    if (!gate) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return;
    }
    const bool was = gate->filtering_;
    gate->filtering_ = true;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    gate->filtering_ = was;
}

bool TBuildStopGate::Admits(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
        type == QEvent::MouseButtonDblClick)
        return stopButton_ && watched == stopButton_ && stopButton_->isVisible();
    // The window manager's close button waits for the build; the program's
    // own close() is not held back.
    if (type == QEvent::Close)
        return !event->spontaneous();
    return false; // keys too: Escape has been taken, nothing is passed on
}

bool TBuildStopGate::eventFilter(QObject* watched, QEvent* event) {
    // Only the build's own repaints filter: a message box the build shows
    // (an error) runs its own loop and takes input as usual.
    if (!filtering_ || !IsInput(event->type()))
        return false;
    if (event->type() == QEvent::KeyPress && IsEscape(event))
        stop_ = true;
    if (Admits(watched, event))
        return false;
    // Taken: a shortcut override marks the key as the focus widget's, so no
    // shortcut runs for it either.
    event->accept();
    return true;
}

} // namespace vx
