#pragma once
// How a notebook page of the main window meets the window.
//
// A page is a WizardPage, constructed as Page(PageShell& shell, QWidget* parent).
// The window calls:
//   LoadStep(project)   when the page's step is loaded: fill the controls from
//                       the project. The window holds FLoadingPage meanwhile, so
//                       Modified() emitted during the fill is ignored.
//   StoreStep(project)  when the step is left or saved: copy the controls into
//                       the project. Pages whose controls write through as they
//                       are edited leave it empty.
//   ValidateStep()      before the step is left or the project saved: show the
//                       page's own message and return false to stay.
//   FirstInput()        after the page is shown: the widget that gets the
//                       keyboard focus (nullptr: the page itself).
// The page emits Modified() on every change an author makes (edit, check box,
// list); the window then sets the modified mark (SetModifiedFlag). It may also
// call PageShell::SetModifiedFlag() directly.
//
// The page reaches the window only through PageShell: the project, message
// boxes (caption "Veltrix", owned by the window), the variables palette, the
// status-bar/progress-bar protocol of long operations.

#include "project/VeltrixData.h"

#include <QWidget>

#include <string>

namespace vx {

class MessageBoxes;
class WindowProgress;

class PageShell {
public:
    virtual ~PageShell() = default;
    virtual ProjectState& Project() = 0;
    virtual MessageBoxes& Messages() = 0;
    // The status bar and its progress bar (Begin/End of a long operation).
    virtual WindowProgress& Progress() = 0;
    // Shows the variables palette at the mouse; true with the chosen text, false
    // when the author dismissed it.
    virtual bool PickVariable(std::u16string& text) = 0;
    virtual void SetModifiedFlag() = 0;
    // True while the window fills page controls from the project.
    virtual bool LoadingPage() const = 0;
};

class WizardPage : public QWidget {
    Q_OBJECT
public:
    WizardPage(PageShell& shell, QWidget* parent) : QWidget(parent), shell_(shell) {}

    virtual void LoadStep(const ProjectState& /*project*/) {}
    virtual void StoreStep(ProjectState& /*project*/) {}
    virtual bool ValidateStep() { return true; }
    virtual QWidget* FirstInput() { return nullptr; }

signals:
    void Modified();

protected:
    PageShell& Shell() { return shell_; }

private:
    PageShell& shell_;
};

} // namespace vx
