#pragma once
// Wizard step 2, notebook page 3: a 240 x 320 mock-up of one setup dialog as
// the device shows it, filled with the project's texts. Moving the mouse over
// an editable element frames it; clicking it opens the caption editor on the
// catalogue position behind it.

#include "ui/common/WizardPage.h"

#include <vector>

class QKeyEvent;
class QLabel;
class QPushButton;
class QTextEdit;

namespace vx {

class TDeviceLabel;
class TDeviceShape;
class TDialogEditorForm;
class TRichTextLabel;

class TDialogEditorPage : public WizardPage {
    Q_OBJECT
public:
    TDialogEditorPage(PageShell& shell, QWidget* parent);

    // Step 2 while the editor is open: the texts again, without new layout.
    void LoadStep(const ProjectState& project) override;
    QWidget* FirstInput() override;

    // Edit Dialog: the mock-up of the dialog with this IncludedDialogs bit
    // (0: Installing), laid out afresh, and its caption as the page's name.
    void OpenDialog(int bit, const QString& caption);
    void ShowDialogPreview(bool layout, bool repaint);

    QWidget* Highlighted() const { return FHighlighted; }
    // Frames the element and opens the caption editor on it, as Return on a
    // framed element does (a screen reader's press too); false when the
    // element is not one of the mock-up's editable ones.
    bool EditElement(QWidget* element);

    // The device panel's size.
    static constexpr int kDeviceWidth = 240;
    static constexpr int kDeviceHeight = 320;

signals:
    void CloseEditor();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateDevice();
    void LayoutPage();
    TDeviceShape* Shape(const char* name, int kind, const QRect& geometry);
    TDeviceLabel* Label(const char* name, const QRect& geometry);
    void Track(QWidget* element);
    // Text n of the project ("" where a damaged file left fewer texts).
    QString Text(int position);
    void LoadRichBody(int position, int height, bool layout, bool repaint);
    void PlaceRadios(int firstTop, bool show);

    QWidget* HoverTarget(const QPoint& devicePoint) const;
    void HighlightControl(QWidget* element);
    void NoHighlight();
    void shpHighlightMouseDown();
    std::vector<QWidget*> FocusOrder() const;
    bool MoveHighlight(bool forward);
    bool DeviceKey(QKeyEvent* key);

    TDialogEditorForm* captionEditor_;
    int FEditedDialog = 1;
    QWidget* FHighlighted = nullptr;
    bool openedByKey_ = false; // the frame stays on the element afterwards

    QLabel* imgDialogEditor;
    QLabel* lblDialogEditorTitle;
    QLabel* lblDialogName;
    QLabel* lblDialogEditorMsg;
    QPushButton* btnCloseDialogEditor;
    QTextEdit* txtHTMLLabels;

    QWidget* pnlDevice;
    TDeviceShape *shpTitle, *shpLine1, *shpLine2, *shpLine3, *shpMenu;
    QLabel *imgWinLogo, *imgCloseButton, *imgDirList;
    TDeviceLabel *lblTitle, *lblDialogTitle;
    TDeviceShape *shpCancelButton, *shpBackButton, *shpNextButton;
    TDeviceLabel *lblCancelButton, *lblBackButton, *lblNextButton;
    TDeviceShape *shpRadio1, *shpRadio2, *shpRadioButton1, *shpRadioButton2;
    TDeviceLabel *lblRadio1, *lblRadio2;
    TDeviceShape *shpList, *shpInstallDir, *shpProgress, *shpLicense, *shpHighlight;
    TDeviceLabel *lblDlgInstallDir, *lblFreeSpace, *lblUnpacking, *lblLicense;
    TRichTextLabel* lblHTMLMsg;
};

} // namespace vx
