#pragma once
// Answering the program's own modal windows from a test: a timer looks for
// the active modal window while the code under test runs its event loop.

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace vxtest {

// Calls act for every modal window that comes up while it lives. act must
// close the window (accept or reject), else it is called again.
class ModalAnswers {
public:
    explicit ModalAnswers(std::function<void(QWidget*)> act) : act_(std::move(act)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget())
                act_(modal);
        });
        timer_.start(2);
    }

private:
    std::function<void(QWidget*)> act_;
    QTimer timer_;
};

// Calls act once, on the next modal window that comes up, once it is the
// active window (its focus set) or a fifth of a second has passed. A window
// act leaves open (a failed check returns early) is then closed, so nothing
// hangs.
inline void AnswerNextModal(std::function<void(QWidget*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    auto waited = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, act, waited] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || (!modal->isActiveWindow() && ++*waited < 20))
            return;
        timer->stop();
        timer->deleteLater();
        act(modal);
        if (modal->isVisible()) {
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        }
    });
    timer->start();
}

} // namespace vxtest
