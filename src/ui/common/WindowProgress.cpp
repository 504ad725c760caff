#include "ui/common/WindowProgress.h"

#include "builder/BuildChecks.h"
#include "project/SystemFuncs.h"
#include "ui/common/CoreTexts.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>

#include <algorithm>
#include <limits>

namespace vx {
namespace {

int ToBarValue(std::size_t value) {
    return static_cast<int>(std::min<std::size_t>(value, std::numeric_limits<int>::max()));
}

} // namespace

std::u16string IdleStatusLine() {
    return QCoreApplication::translate("vx::WindowProgress", "Veltrix - Windows CE setup authoring")
        .toStdU16String();
}

WindowProgress::WindowProgress(QLabel* statusText, QProgressBar* bar)
    : statusText_(statusText), bar_(bar) {}

void WindowProgress::Begin(const Wording& status, std::size_t max) {
    if (depth_++ == 0)
        SetBusy(true);
    SetStatus(status);
    bar_->setRange(0, std::max(ToBarValue(max), 1));
    bar_->setValue(0);
    bar_->show();
    ProcessPaintMessages();
}

void WindowProgress::Step(std::size_t position) {
    bar_->setValue(std::min(ToBarValue(position), bar_->maximum()));
    ProcessPaintMessages();
}

void WindowProgress::End() {
    if (depth_ == 0)
        return;
    if (--depth_ > 0)
        return;
    bar_->hide();
    SetStatusIdle();
    SetBusy(false);
}

void WindowProgress::SetBusy(bool busy) {
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
    if (onBusy)
        onBusy(busy);
}

void WindowProgress::SetMax(std::uint32_t max) {
    bar_->setRange(0, std::max(ToBarValue(max), 1));
}

void WindowProgress::SetPosition(std::uint32_t position) {
    bar_->setValue(std::min(ToBarValue(position), bar_->maximum()));
}

void WindowProgress::SetStatus(const Wording& text) {
    // The core's idle text is the product name; the window shows its own line.
    statusText_->setText(text.format == kIdleStatusText
                             ? QString::fromStdU16String(IdleStatusLine())
                             : CoreTexts::Translated(text));
}

void WindowProgress::ShowProgress(bool on) {
    bar_->setVisible(on);
    if (on)
        bar_->setValue(0);
}

void WindowProgress::SetStatusIdle() {
    statusText_->setText(QString::fromStdU16String(IdleStatusLine()));
}

} // namespace vx
