#pragma once
// The Setup Messages page (wizard step 1): the button captions, messages and
// error messages of the device installer, picked in a tree and edited as
// plain Unicode text. Every keystroke is written straight into the project.

#include "ui/common/WizardPage.h"

class QLabel;
class QPlainTextEdit;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace vx {

class TSetupMessagesPage : public WizardPage {
    Q_OBJECT
public:
    TSetupMessagesPage(PageShell& shell, QWidget* parent);

    // Shows the project's text of the message being edited again (after an
    // open or an import); the tree selection stays.
    void LoadStep(const ProjectState& project) override;
    QWidget* FirstInput() override;

    // A new project: the "Buttons" group selected, every group collapsed.
    void ResetForNewProject();

    // The catalogue position shown in the memos; -1 for a group or nothing.
    int CurrentMessage() const { return FCurrentMessage; }

    QLabel* lblSetupMessages = nullptr;
    QTreeWidget* tvMessages = nullptr;
    QLabel* lblDefMessage = nullptr;
    QPlainTextEdit* txtDefMessage = nullptr;
    QLabel* lblCurMessage = nullptr;
    QPlainTextEdit* txtCurMessage = nullptr;
    QToolButton* btnDefMessage = nullptr;
    QToolButton* btnVarMessages = nullptr;

private:
    void BuildMessageTree();
    void tvMessagesChange(QTreeWidgetItem* node);
    void txtCurMessageChange();
    void btnDefMessageClick();
    void btnVarMessagesClick();
    void ShowCurrentText(const ProjectState& project);

    int FCurrentMessage = -1;
    bool FLoading = false;
};

} // namespace vx
