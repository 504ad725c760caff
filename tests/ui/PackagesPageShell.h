#pragma once
// The stand-in main window for the packages page: the page shell of the
// other page tests plus a real status line and progress bar, and a second
// notebook page so a test can show another step while adding packages.

#include "tests/ui/FakePageShell.h"
#include "ui/common/WindowProgress.h"
#include "ui/packages/PackagesPage.h"

#include <QLabel>
#include <QProgressBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <vector>

namespace vxtest {

class PackagesPageShell : public FakePageShell {
public:
    QWidget window;
    QStackedWidget* notebook = new QStackedWidget(&window);
    QWidget* otherPage = new QWidget;
    QLabel* status = new QLabel(&window);
    QProgressBar* bar = new QProgressBar(&window);
    vx::WindowProgress progress{status, bar};
    vx::TPackagesPage* page = nullptr;
    // Every position the bar showed, in order.
    std::vector<int> barValues;

    PackagesPageShell() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(notebook, 1);
        layout->addWidget(status);
        layout->addWidget(bar);
        page = new vx::TPackagesPage(*this, nullptr);
        notebook->addWidget(page);
        notebook->addWidget(otherPage);
        Watch(*page);
        bar->hide();
        window.resize(600, 420);
        QObject::connect(bar, &QProgressBar::valueChanged,
                         [this](int v) { barValues.push_back(v); });
    }

    vx::WindowProgress& Progress() override { return progress; }

    void ShowPackagesPage() { notebook->setCurrentWidget(page); }
    void ShowOtherPage() { notebook->setCurrentWidget(otherPage); }
};

} // namespace vxtest
