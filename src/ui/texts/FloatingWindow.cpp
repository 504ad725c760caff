#include "ui/texts/FloatingWindow.h"

#include <QCloseEvent>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <qdrawutil.h>

#include <algorithm>

namespace vx {

namespace {

// The sizing frame of a thin-bordered pop-up, in logical pixels.
constexpr int kFrame = 4;

// The button keeps its 48 x 23 pixels unless its caption needs more.
constexpr QSize kCloseButtonSize(48, 23);

bool IsPlainEscape(const QKeyEvent* key) {
    return key->key() == Qt::Key_Escape &&
           (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
}

QScreen* ScreenOf(const QWidget* window) {
    if (QScreen* screen = QGuiApplication::screenAt(window->geometry().center()))
        return screen;
    return window->screen() ? window->screen() : QGuiApplication::primaryScreen();
}

// Moves one edge range [start, start + length) inside [low, high): the far
// edge first, as a pop-up opened near the bottom or right moves back.
int ClampedStart(int start, int length, int low, int high) {
    if (start + length > high)
        return high - length;
    if (start < low)
        return low;
    return start;
}

} // namespace

// ---- TFloatingWindow ----

TFloatingWindow::TFloatingWindow(QWidget* ownerForm)
    : QWidget(ownerForm, Qt::Popup | Qt::FramelessWindowHint), FOwnerForm(ownerForm) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_DeleteOnClose, false);
}

int TFloatingWindow::FrameWidth() {
    return kFrame;
}
int TFloatingWindow::FrameHeight() {
    return kFrame;
}

void TFloatingWindow::PlaceNearMouse(const QPoint& globalMouse) {
    move(globalMouse.x() - 4 * FrameWidth(), globalMouse.y() - 3 * FrameHeight());
}

bool TFloatingWindow::Popup() {
    if (FLoop)
        return false; // already waiting: a second request is not a choice
    FDone = false;
    FCancelled = false;
    BeforePopup();
    show();
    raise();
    AfterPopup();
    QEventLoop loop;
    FLoop = &loop;
    if (!FDone)
        loop.exec();
    FLoop = nullptr;
    hide();
    return FCancelled ? false : Accepted();
}

void TFloatingWindow::Finish(bool cancelled) {
    FDone = true;
    if (cancelled)
        FCancelled = true;
    if (FLoop)
        FLoop->quit();
}

void TFloatingWindow::KeepOnScreen() {
    const QRect screen = ScreenOf(this)->availableGeometry();
    const QRect frame = geometry();
    move(ClampedStart(frame.left(), frame.width(), screen.left(), screen.left() + screen.width()),
         ClampedStart(frame.top(), frame.height(), screen.top(), screen.top() + screen.height()));
}

void TFloatingWindow::keyPressEvent(QKeyEvent* event) {
    if (IsPlainEscape(event)) {
        Finish(true);
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        event->ignore(); // Escape with a modifier is not a dismissal
        return;
    }
    QWidget::keyPressEvent(event);
}

void TFloatingWindow::closeEvent(QCloseEvent* event) {
    // A click outside closes a pop-up: it ends without a choice. A close
    // request from the desktop (Alt+F4) is meant for the owner as well.
    Finish(false);
    if (event->spontaneous() && FOwnerForm)
        QMetaObject::invokeMethod(FOwnerForm->window(), "close", Qt::QueuedConnection);
    event->accept();
}

void TFloatingWindow::hideEvent(QHideEvent* event) {
    // However the window disappears, nobody may wait for it any longer.
    Finish(false);
    QWidget::hideEvent(event);
}

void TFloatingWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Layout();
}

void TFloatingWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    qDrawWinPanel(&painter, rect(), palette(), false);
}

// Every point of the window counts as its caption: dragging moves it.
void TFloatingWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        FDragOffset = event->globalPosition().toPoint() - pos();
    QWidget::mousePressEvent(event);
}

void TFloatingWindow::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - FDragOffset);
    QWidget::mouseMoveEvent(event);
}

// ---- TFloatingVariables ----

TFloatingVariables::TFloatingVariables(QWidget* ownerForm)
    : TFloatingWindow(ownerForm), FList(new QListWidget(this)),
      FCloseButton(new QPushButton(tr("&Close"), this)) {
    setObjectName("TFloatingVariables");
    FList->setObjectName("FList");
    FList->setAccessibleName(tr("Variables"));
    FCloseButton->setObjectName("FCloseButton");
    FList->setSelectionMode(QAbstractItemView::SingleSelection);
    FList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FList->setFrameStyle(QFrame::Box | QFrame::Plain);
    FList->setLineWidth(1);
    FList->setMouseTracking(true);
    FList->viewport()->setMouseTracking(true);
    FList->installEventFilter(this);
    FList->viewport()->installEventFilter(this);
    FCloseButton->setFocusPolicy(Qt::NoFocus); // no tab stop; Escape or a click
    FCloseButton->resize(kCloseButtonSize);
    connect(FCloseButton, &QPushButton::clicked, this, [this] { Finish(false); });
    Layout();
}

QString TFloatingVariables::SelectedVariable() const {
    const QList<QListWidgetItem*> selected = FList->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

void TFloatingVariables::SetVariables(const QStringList& variables) {
    FList->clear();
    FList->addItems(variables);
}

QStringList TFloatingVariables::Variables() const {
    QStringList variables;
    for (int row = 0; row < FList->count(); ++row)
        variables << FList->item(row)->text();
    return variables;
}

void TFloatingVariables::SetCloseCaption(const QString& caption) {
    FCloseButton->setText(caption);
    FitCloseButton();
}

void TFloatingVariables::FitCloseButton() {
    FCloseButton->resize(FCloseButton->sizeHint().expandedTo(kCloseButtonSize));
}

int TFloatingVariables::ItemHeight() const {
    const int row = FList->count() > 0 ? FList->sizeHintForRow(0) : -1;
    return row > 0 ? row : FList->fontMetrics().height();
}

void TFloatingVariables::Layout() {
    const int fw = FrameWidth();
    const int fh = FrameHeight();
    const int buttonHeight = FCloseButton->height();
    FList->setGeometry(fw, fh, width() - 2 * fw, height() - buttonHeight - 3 * fh);
    FCloseButton->move(fw, height() - buttonHeight - fh);
}

void TFloatingVariables::BeforePopup() {
    FChosen = false;
    FList->setFont(font());
    FCloseButton->setFont(font());
    FitCloseButton();
    const int rows = std::min(FMaxRows, FList->count());
    const int clientHeight = rows * ItemHeight() + 4 * FrameHeight() + FCloseButton->height();
    resize(FAutoWidth ? PreferredWidth() : width(), clientHeight);
    KeepOnScreen();
    FList->clearSelection();
    FList->setCurrentIndex(QModelIndex());
    Layout();
}

void TFloatingVariables::AfterPopup() {
    activateWindow();
    FList->setFocus(Qt::PopupFocusReason);
}

bool TFloatingVariables::Accepted() {
    return FChosen && !FList->selectedItems().isEmpty();
}

int TFloatingVariables::PreferredWidth() {
    // The widest item as the list draws it (text and its margins), the list's
    // border and the window frame on both sides.
    int width =
        std::max(FList->sizeHintForColumn(0), 0) + 2 * FList->frameWidth() + 4 * FrameWidth();
    if (FList->count() > FMaxRows)
        width += FList->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, FList);
    return std::max(width, FCloseButton->width() + 2 * FrameWidth());
}

void TFloatingVariables::Choose() {
    FChosen = true;
    Finish(false);
}

bool TFloatingVariables::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FList->viewport()) {
        if (event->type() == QEvent::MouseMove) {
            // The item under the mouse is highlighted; below the last item
            // the highlight stays where it was.
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (QListWidgetItem* item = FList->itemAt(mouse->position().toPoint()))
                FList->setCurrentItem(item);
        } else if (event->type() == QEvent::MouseButtonRelease) {
            if (!FList->selectedItems().isEmpty())
                Choose();
        }
    } else if (watched == FList && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool shiftEscape =
            key->key() == Qt::Key_Escape && key->modifiers() == Qt::ShiftModifier;
        // Return takes the highlighted item too, so the keyboard alone can choose.
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (shiftEscape || (enter && !FList->selectedItems().isEmpty())) {
            Choose();
            return true;
        }
    }
    return TFloatingWindow::eventFilter(watched, event);
}

// ---- owners ----

QStringList SetupVariables() {
    return {QStringLiteral("%CompanyName%"), QStringLiteral("%SoftwareName%")};
}

TFloatingVariables* CreateVariablesPalette(QWidget* ownerForm) {
    auto* palette = new TFloatingVariables(ownerForm);
    palette->setFont(ownerForm ? ownerForm->font() : QFont());
    palette->SetVariables(SetupVariables());
    palette->SetCloseCaption(QObject::tr("&Cancel"));
    return palette;
}

bool PickVariableFrom(TFloatingVariables& palette, const QWidget* anchor, QString& variable) {
    const QPoint mouse = QCursor::pos();
    const bool mouseOnAnchor = !anchor || anchor->rect().contains(anchor->mapFromGlobal(mouse));
    if (mouseOnAnchor)
        palette.PlaceNearMouse(mouse);
    else
        palette.move(anchor->mapToGlobal(QPoint(0, anchor->height())));
    if (!palette.Popup())
        return false;
    variable = palette.SelectedVariable();
    return true;
}

} // namespace vx
