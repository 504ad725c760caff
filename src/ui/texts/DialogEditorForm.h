#pragma once
// The caption editor: the modal dialog in which the author edits one setup
// text of a dialog, opened from the device mock-up. Rich positions are edited
// as formatted text with a toolbar and stored as RTF; plain positions as
// plain text. OK writes the text into the project and updates the mock-up
// element at once; Cancel leaves both as they were.
//
//     editor.SetPreviewEdit(txtHTMLLabels);   // the rich label's source
//     editor.SetTargetLabel(element);         // shows the text in the mock-up
//     editor.LoadCaption(position);
//     if (editor.exec() == QDialog::Accepted) ...mark the project modified

#include "project/VeltrixData.h"

#include <QColor>
#include <QDialog>

class QAction;
class QActionGroup;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QTextCharFormat;
class QTextEdit;
class QToolBar;
class QToolButton;

namespace vx {

class TFloatingVariables;

class TDialogEditorForm : public QDialog {
    Q_OBJECT
public:
    TDialogEditorForm(ProjectState& project, QWidget* parent);

    void SetPreviewEdit(QTextEdit* edit) { FPreviewEdit = edit; }
    // A label (its "text" property gets a plain caption) or the rich label.
    void SetTargetLabel(QWidget* label) { FTargetLabel = label; }

    void LoadCaption(int position);
    void StoreCaption();
    void UpdateToolbar();

    int Position() const { return FPosition; }

    // Files larger than this are refused by Import Caption.
    static constexpr qint64 kMaxImportBytes = 64LL * 1024 * 1024;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildToolbar();
    void BuildColourMenu();
    void LayoutControls();
    bool IsRich() const;

    void txtCurMessageSelectionChange();
    void cmbFontsChange();
    void cmbFontSizeChange();
    void pltColorsChange(const QColor& colour);
    void btnOtherColorsClick();
    void btnBoldClick();
    void btnItalicClick();
    void btnUnderlineClick();
    void AlignClick(Qt::Alignment alignment, QAction* button);
    void btnBulletClick();
    void btnDefMessageClick();
    void btnVarMessagesClick();
    void btnImportCaptionClick();
    void btnOkClick();

    void MergeFormat(const QTextCharFormat& format);
    void ShowFontColour(const QColor& colour);
    void LoadText(QTextEdit* edit, const std::u16string& text);
    bool ImportFile(const std::string& path);

    ProjectState& project_;
    int FPosition = -1;
    bool FUpdatingToolbar = false;
    QTextEdit* FPreviewEdit = nullptr;
    QWidget* FTargetLabel = nullptr;
    TFloatingVariables* FVariables = nullptr;
    QColor FFontColour = Qt::black;

    QWidget* dkTop;
    QToolBar* tbDialogEditor;
    QComboBox* cmbFonts;
    QComboBox* cmbFontSize;
    QToolButton* btnFontColor;
    QWidget* pltColors;
    QAction* btnOtherColors;
    QAction* btnBold;
    QAction* btnItalic;
    QAction* btnUnderline;
    QActionGroup* grpAlignment;
    QAction* btnLeft;
    QAction* btnCenter;
    QAction* btnRight;
    QAction* btnBullet;
    QLabel* lblDefMessage;
    QFrame* pnlDefMessage;
    QTextEdit* txtDefMessage;
    QLabel* lblCurMessage;
    QFrame* pnlCurMessage;
    QTextEdit* txtCurMessage;
    QToolButton* btnImportCaption;
    QToolButton* btnDefMessage;
    QToolButton* btnVarMessages;
    QPushButton* btnOk;
    QPushButton* btnCancel;
};

} // namespace vx
