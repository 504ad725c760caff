#pragma once
// A stand-in for the main window, for testing pages on their own: it holds
// the project, answers message boxes through their seam, hands out the
// variables a test queued, and counts the modified marks.

#include "ui/common/MessageBoxes.h"
#include "ui/common/WindowProgress.h"
#include "ui/common/WizardPage.h"

#include <QLabel>
#include <QProgressBar>
#include <QtGlobal>

#include <deque>
#include <optional>
#include <string>

namespace vxtest {

class FakePageShell : public vx::PageShell {
public:
    vx::ProjectState project = vx::NewProjectState();
    vx::MessageBoxes boxes{nullptr};
    // Answers of the next PickVariable calls; nullopt: dismissed.
    std::deque<std::optional<std::u16string>> variables;
    int pickCalls = 0;
    int modifiedMarks = 0;
    bool loading = false;

    vx::ProjectState& Project() override { return project; }
    vx::MessageBoxes& Messages() override { return boxes; }
    vx::WindowProgress& Progress() override {
        qFatal("the information pages run no long operation");
    }
    bool PickVariable(std::u16string& text) override {
        ++pickCalls;
        if (variables.empty() || !variables.front()) {
            if (!variables.empty())
                variables.pop_front();
            return false;
        }
        text = *variables.front();
        variables.pop_front();
        return true;
    }
    void SetModifiedFlag() override { ++modifiedMarks; }
    bool LoadingPage() const override { return loading; }

    // Counts the page's Modified signal as the window would.
    void Watch(vx::WizardPage& page) {
        QObject::connect(&page, &vx::WizardPage::Modified, [this] { SetModifiedFlag(); });
    }
};

// The stand-in with a real status bar, for pages that run a long operation
// (a build for Preview on Device).
class PreviewShell : public FakePageShell {
public:
    vx::WindowProgress& Progress() override { return progress; }
    QLabel status;
    QProgressBar bar;
    vx::WindowProgress progress{&status, &bar};
};

} // namespace vxtest
