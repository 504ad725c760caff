// The variables palette: how it is dismissed (Escape, a click outside, its
// button), how a variable is chosen (click, keyboard), its size and where it
// opens.

#include "tests/ui/WindowSnapshot.h"

#include "tests/ui/Child.h"
#include "ui/texts/FloatingWindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

#include <functional>

using vxtest::Child;

namespace {

// Set when a palette had to be closed by the test's guard: the action did
// not end the wait loop.
bool guardFired = false;

// Runs action once the palette's wait loop is running. A guard hides the
// palette if it is still up two seconds later, so a fault fails the test
// instead of hanging it.
void WhilePoppedUp(vx::TFloatingVariables& palette, std::function<void()> action) {
    QTimer::singleShot(0, &palette, [&palette, action] {
        QVERIFY(palette.isVisible());
        action();
    });
    QTimer::singleShot(2000, &palette, [&palette] {
        if (palette.isVisible()) {
            guardFired = true;
            palette.hide();
        }
    });
}

// A click that reaches the program as the desktop delivers it (through the
// window), so an open pop-up sees it.
void ClickOnWindow(QWidget* widget, const QPoint& pos) {
    QWindow* window = widget->window()->windowHandle();
    QTest::mouseClick(window, Qt::LeftButton, {}, widget->mapTo(widget->window(), pos));
}

QPoint CenterOfItem(QListWidget* list, int row) {
    return list->visualItemRect(list->item(row)).center();
}

} // namespace

class VariablesPaletteTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<QWidget> owner;
    QLineEdit* edit = nullptr;
    vx::TFloatingVariables* palette = nullptr;

private slots:
    void init() {
        owner = std::make_unique<QWidget>();
        owner->resize(300, 200);
        edit = new QLineEdit(owner.get());
        edit->setGeometry(10, 10, 200, 24);
        palette = vx::CreateVariablesPalette(owner.get());
        owner->show();
        QVERIFY(QTest::qWaitForWindowExposed(owner.get()));
        palette->move(owner->mapToGlobal(QPoint(20, 40)));
    }
    void cleanup() {
        owner.reset();
        QVERIFY2(!guardFired, "the palette stayed open");
        guardFired = false;
    }

    void ownersGetTheTwoVariablesAndCancel() {
        QCOMPARE(palette->Variables(), QStringList({"%CompanyName%", "%SoftwareName%"}));
        QCOMPARE(Child<QPushButton>(*palette, "FCloseButton")->text(), QString("&Cancel"));
        QCOMPARE(palette->font(), owner->font());
        QVERIFY(palette->windowFlags() & Qt::Popup);
        QCOMPARE(Child<QPushButton>(*palette, "FCloseButton")->focusPolicy(), Qt::NoFocus);
        // A second owner (the caption editor) copies the first one's items.
        vx::TFloatingVariables copy(owner.get());
        QCOMPARE(Child<QPushButton>(copy, "FCloseButton")->text(), QString("&Close"));
        copy.SetVariables(palette->Variables());
        QCOMPARE(copy.Variables(), palette->Variables());
    }

    void escapeDismissesWithoutAChoice() {
        WhilePoppedUp(*palette, [this] {
            QTest::keyClick(Child<QListWidget>(*palette, "FList"),
                            Qt::Key_Down); // highlighted, not chosen
            QTest::keyClick(Child<QListWidget>(*palette, "FList"), Qt::Key_Escape);
        });
        QVERIFY(!palette->Popup());
        QVERIFY(!palette->isVisible());
    }

    void clickOutsideDismissesWithoutAChoice() {
        WhilePoppedUp(*palette, [this] {
            QTest::mouseMove(Child<QListWidget>(*palette, "FList")->viewport(),
                             CenterOfItem(Child<QListWidget>(*palette, "FList"), 1));
            ClickOnWindow(owner.get(), QPoint(290, 190));
        });
        QVERIFY(!palette->Popup());
        QVERIFY(!palette->isVisible());
    }

    void buttonDismissesWithoutAChoice() {
        WhilePoppedUp(*palette, [this] {
            Child<QListWidget>(*palette, "FList")->setCurrentRow(0);
            ClickOnWindow(Child<QPushButton>(*palette, "FCloseButton"), QPoint(5, 5));
        });
        QVERIFY(!palette->Popup());
    }

    void clickedVariableGoesInAtTheCaret() {
        edit->setText("\\Apps\\");
        edit->setCursorPosition(6);
        WhilePoppedUp(*palette, [this] {
            QListWidget* list = Child<QListWidget>(*palette, "FList");
            QTest::mouseMove(list->viewport(), CenterOfItem(list, 1));
            ClickOnWindow(list->viewport(), CenterOfItem(list, 1));
        });
        QString variable;
        QVERIFY(vx::PickVariableFrom(*palette, edit, variable));
        QCOMPARE(variable, QString("%SoftwareName%"));
        edit->insert(variable);
        QCOMPARE(edit->text(), QString("\\Apps\\%SoftwareName%"));
    }

    void keyboardChoosesTheHighlightedItem_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("return") << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::newRow("shift+escape") << int(Qt::Key_Escape) << int(Qt::ShiftModifier);
    }

    void keyboardChoosesTheHighlightedItem() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        WhilePoppedUp(*palette, [this, key, modifiers] {
            QListWidget* list = Child<QListWidget>(*palette, "FList");
            QVERIFY(list->hasFocus());
            QVERIFY(list->selectedItems().isEmpty()); // each popup starts with no selection
            QTest::keyClick(list, Qt::Key_Down);
            QTest::keyClick(list, Qt::Key_Down);
            QTest::keyClick(list, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        });
        QVERIFY(palette->Popup());
        QCOMPARE(palette->SelectedVariable(), QString("%SoftwareName%"));
    }

    void returnWithoutHighlightChoosesNothing() {
        WhilePoppedUp(*palette, [this] {
            QTest::keyClick(Child<QListWidget>(*palette, "FList"), Qt::Key_Return);
            QVERIFY(palette->isVisible());
            QTest::keyClick(Child<QListWidget>(*palette, "FList"), Qt::Key_Escape);
        });
        QVERIFY(!palette->Popup());
    }

    void twoItemsShowTwoRowsAndFitTheWidestItem() {
        WhilePoppedUp(*palette, [this] {
            QListWidget* list = Child<QListWidget>(*palette, "FList");
            QVERIFY(!list->verticalScrollBar()->isVisible());
            for (int row = 0; row < list->count(); ++row) {
                // Each item is shown whole: nothing scrolled away or cut off.
                const QRect item = list->visualItemRect(list->item(row));
                QVERIFY(list->viewport()->rect().contains(item));
                QVERIFY(item.width() >=
                        list->fontMetrics().horizontalAdvance(list->item(row)->text()));
            }
            const int frame = vx::TFloatingWindow::FrameHeight();
            QCOMPARE(palette->height(), 2 * list->sizeHintForRow(0) + 4 * frame +
                                            Child<QPushButton>(*palette, "FCloseButton")->height());
            QVERIFY(
                palette->rect().contains(Child<QPushButton>(*palette, "FCloseButton")->geometry()));
            QVERIFY(Child<QPushButton>(*palette, "FCloseButton")->width() >=
                    Child<QPushButton>(*palette, "FCloseButton")->sizeHint().width());
            vxtest::SaveWindowSnapshot(palette, "TFloatingVariables");
            QTest::keyClick(list, Qt::Key_Escape);
        });
        palette->Popup();
    }

    void moreItemsThanRowsScroll() {
        QStringList many;
        for (int i = 0; i < 12; ++i)
            many << QString("%Variable%1%").arg(i);
        palette->SetVariables(many);
        WhilePoppedUp(*palette, [this] {
            QListWidget* list = Child<QListWidget>(*palette, "FList");
            QCOMPARE(palette->height(), 8 * list->sizeHintForRow(0) +
                                            4 * vx::TFloatingWindow::FrameHeight() +
                                            Child<QPushButton>(*palette, "FCloseButton")->height());
            QVERIFY(list->verticalScrollBar()->isVisible());
            QTest::keyClick(list, Qt::Key_Escape);
        });
        palette->Popup();
    }

    void opensFullyOnTheScreen_data() {
        QTest::addColumn<QPoint>("mouseFromBottomRight");
        QTest::newRow("bottom right corner") << QPoint(-1, -1);
        QTest::newRow("near the right edge") << QPoint(-5, -300);
        QTest::newRow("near the bottom edge") << QPoint(-300, -5);
    }

    void opensFullyOnTheScreen() {
        QFETCH(QPoint, mouseFromBottomRight);
        const QRect screen = owner->screen()->availableGeometry();
        palette->PlaceNearMouse(screen.bottomRight() + mouseFromBottomRight);
        WhilePoppedUp(*palette, [this, screen] {
            QVERIFY2(screen.contains(palette->geometry()), qPrintable(QString("%1,%2 %3x%4")
                                                                          .arg(palette->x())
                                                                          .arg(palette->y())
                                                                          .arg(palette->width())
                                                                          .arg(palette->height())));
            QTest::keyClick(Child<QListWidget>(*palette, "FList"), Qt::Key_Escape);
        });
        palette->Popup();
    }

    void opensAtTheMouseOrUnderAKeyboardPressedButton() {
        auto* button = new QPushButton("V", owner.get());
        button->setGeometry(220, 10, 24, 24);
        button->show();
        // The mouse elsewhere: the button was pressed by keyboard.
        QCursor::setPos(owner->mapToGlobal(QPoint(100, 150)));
        WhilePoppedUp(*palette, [this, button] {
            QCOMPARE(palette->pos(), button->mapToGlobal(QPoint(0, button->height())));
            QTest::keyClick(Child<QListWidget>(*palette, "FList"), Qt::Key_Escape);
        });
        QString variable;
        QVERIFY(!vx::PickVariableFrom(*palette, button, variable));
        QVERIFY(variable.isEmpty());

        const QPoint mouse = button->mapToGlobal(QPoint(5, 5));
        QCursor::setPos(mouse);
        const int fw = vx::TFloatingWindow::FrameWidth();
        const int fh = vx::TFloatingWindow::FrameHeight();
        WhilePoppedUp(*palette, [this, mouse, fw, fh] {
            QCOMPARE(palette->pos(), QPoint(mouse.x() - 4 * fw, mouse.y() - 3 * fh));
            QTest::keyClick(Child<QListWidget>(*palette, "FList"), Qt::Key_Escape);
        });
        QVERIFY(!vx::PickVariableFrom(*palette, button, variable));
    }
};

QTEST_MAIN(VariablesPaletteTest)
#include "VariablesPaletteTest.moc"
