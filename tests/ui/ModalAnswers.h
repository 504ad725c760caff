#pragma once
// Answering the program's own modal dialogs from a test: a timer looks for
// the active modal window while the code under test runs its event loop.

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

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

} // namespace vxtest
