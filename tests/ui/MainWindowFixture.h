#pragma once
// The main window as the window tests open and close it: a new project shown
// and exposed, every message box answered with its default unless the test
// queued an answer, no file dialog answer left from an earlier test.

#include "project/VeltrixData.h"
#include "ui/common/FileDialogs.h"
#include "ui/common/MessageBoxes.h"
#include "ui/shell/VeltrixMain.h"

#include <QtTest>

#include <memory>
#include <string>

namespace vxtest {

inline std::unique_ptr<vx::TVeltrixMainForm> OpenMainWindow(vx::ProjectState& project) {
    vx::MessageBoxes::ResetSeam();
    vx::MessageBoxes::SetAnswerUnqueuedWithDefault(true);
    vx::FileDialogs::ResetSeam();
    project = vx::NewProjectState();
    auto form = std::make_unique<vx::TVeltrixMainForm>(project, false);
    form->show();
    form->StartInteractive({});
    if (!QTest::qWaitForWindowExposed(form.get()))
        return nullptr;
    return form;
}

inline void CloseMainWindow(std::unique_ptr<vx::TVeltrixMainForm>& form) {
    vx::MessageBoxes::ResetSeam();
    vx::MessageBoxes::SetAnswerUnqueuedWithDefault(true); // the close question, if any
    form.reset();
    vx::MessageBoxes::ResetSeam();
}

// The text of the last message box shown, "" when none was.
inline std::u16string LastMessageBoxText() {
    const auto& shown = vx::MessageBoxes::Recorded();
    return shown.empty() ? u"" : shown.back().text;
}

} // namespace vxtest
