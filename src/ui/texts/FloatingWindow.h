#pragma once
// A small borderless pop-up that runs its own wait loop while it is shown,
// and the variables palette built on it: a list of setup variables from which
// the author picks one to insert into a text.
//
//     TFloatingVariables* palette = CreateVariablesPalette(mainWindow);
//     QString variable;
//     if (PickVariableFrom(*palette, button, variable))
//         edit->insert(variable);
//
// Escape, the Cancel button and a click outside end it without a choice.

#include <QWidget>

class QEventLoop;
class QListWidget;
class QPushButton;

namespace vx {

class TFloatingWindow : public QWidget {
    Q_OBJECT
public:
    explicit TFloatingWindow(QWidget* ownerForm);

    // Shows the pop-up and waits until it is dismissed; true when the pop-up
    // accepted (for the palette: a variable was chosen).
    bool Popup();

    // Puts the top-left corner a little above and left of the mouse, so the
    // pop-up opens under it (4 frame widths left, 3 frame heights up).
    void PlaceNearMouse(const QPoint& globalMouse);

    // The width and height of the pop-up's sizing frame.
    static int FrameWidth();
    static int FrameHeight();

protected:
    virtual void Layout() {}
    virtual void BeforePopup() {}
    virtual void AfterPopup() {}
    virtual bool Accepted() { return true; }
    virtual int PreferredWidth() { return 1; }

    // Ends the wait loop; cancelled marks a dismissal with Escape.
    void Finish(bool cancelled);
    // Keeps the whole window on its screen.
    void KeepOnScreen();

    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

    QWidget* FOwnerForm;
    bool FDone = true;
    bool FCancelled = false;

private:
    QEventLoop* FLoop = nullptr;
    QPoint FDragOffset;
};

class TFloatingVariables : public TFloatingWindow {
    Q_OBJECT
public:
    // An empty palette whose button reads "&Close"; owners fill it (see
    // CreateVariablesPalette).
    explicit TFloatingVariables(QWidget* ownerForm);

    // The selected item's text; empty when none is selected.
    QString SelectedVariable() const;

    void SetVariables(const QStringList& variables);
    QStringList Variables() const;
    void SetCloseCaption(const QString& caption);

protected:
    void Layout() override;
    void BeforePopup() override;
    void AfterPopup() override;
    bool Accepted() override;
    int PreferredWidth() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Choose();
    int ItemHeight() const;
    // The close button as wide as its caption needs, at least its usual size.
    void FitCloseButton();

    QListWidget* FList;
    QPushButton* FCloseButton;
    bool FAutoWidth = true;
    int FMaxRows = 8;
    bool FChosen = false;
};

// The two variables every palette lists, in this order.
QStringList SetupVariables();

// A palette owned by (and destroyed with) ownerForm, in its font, listing
// SetupVariables(), its button captioned "&Cancel".
TFloatingVariables* CreateVariablesPalette(QWidget* ownerForm);

// Opens the palette where the author clicked: under the mouse when the mouse
// is over anchor, else (the anchor was pressed by keyboard) just below the
// anchor. True with the chosen variable's text when one was chosen.
bool PickVariableFrom(TFloatingVariables& palette, const QWidget* anchor, QString& variable);

} // namespace vx
