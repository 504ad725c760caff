// What a screen reader finds: every page, menu and dialog is walked through
// its accessibility interfaces (as assistive technology reads them), and no
// element a user can operate is left without a name. The navigation bar, the
// device mock-up and the caption editor's toolbar are also used by keyboard
// alone.

#include "project/SystemFuncs.h"
#include "tests/ui/EveryScreen.h"
#include "ui/texts/DialogEditorPage.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

bool IsOperable(QAccessible::Role role) {
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonDropGrid:
    case QAccessible::PageTab:
    case QAccessible::List:
    case QAccessible::Tree:
    case QAccessible::Table:
    case QAccessible::MenuItem:
    case QAccessible::Link:
        return true;
    default:
        return false;
    }
}

QString Describe(QAccessibleInterface* element) {
    const QObject* object = element->object();
    QString where;
    for (; object; object = object->parent())
        if (!object->objectName().isEmpty()) {
            where = object->objectName();
            break;
        }
    return QStringLiteral("role %1 in %2").arg(int(element->role())).arg(where);
}

// The operable elements below element that have no name, depth first.
void Unnamed(QAccessibleInterface* element, QStringList& found, int depth = 0) {
    if (!element || !element->isValid() || depth > 40)
        return;
    const QAccessible::State state = element->state();
    if (state.invisible || state.offscreen)
        return;
    if (IsOperable(element->role()) && element->text(QAccessible::Name).trimmed().isEmpty())
        found << Describe(element);
    for (int i = 0; i < element->childCount(); ++i)
        Unnamed(element->child(i), found, depth + 1);
}

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        vx::RegisterRuntimeImages();
        vx::MessageBoxes::SetAnswerUnqueuedWithDefault(true);
    }

    // The Project Manager bar: Tab reaches it, the arrow keys choose a page
    // and Enter or Space opens it.
    void navigationBarByKeyboard() {
        vx::ProjectState project = vx::NewProjectState();
        vx::TVeltrixMainForm form(project, false);
        form.show();
        form.StartInteractive({});
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QListWidget* items = form.barManager->GroupItems(0);
        QVERIFY(items->focusPolicy() & Qt::TabFocus);
        QVERIFY(form.barManager->GroupHeader(1)->focusPolicy() & Qt::TabFocus);
        QCOMPARE(items->accessibleName(), form.barManager->GroupHeader(0)->text());
        items->setFocus();
        QTest::keyClick(items, Qt::Key_Down);
        QTest::keyClick(items, Qt::Key_Return);
        QCOMPARE(form.CurrentStep(), vx::TWizardStep::SetupMessages);
        QTest::keyClick(items, Qt::Key_Down);
        QTest::keyClick(items, Qt::Key_Space);
        QCOMPARE(form.CurrentStep(), vx::TWizardStep::SetupDialogs);
        QCOMPARE(items->item(2)->data(Qt::AccessibleDescriptionRole).toString(),
                 QStringLiteral("Current page"));
    }

    // The device mock-up: its texts are named buttons; the arrow keys move
    // the highlight from text to text and Enter opens the caption editor.
    void deviceMockUpByKeyboard() {
        vx::ProjectState project = vx::NewProjectState();
        vx::TVeltrixMainForm form(project, false);
        form.show();
        form.StartInteractive({});
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.NavigateTo(vx::TWizardStep::SetupDialogs, true);
        emit form.pgSetupDialogs->EditDialog(vx::kPageLocation, QStringLiteral("Install location"));
        auto* device = form.pgDialogEditor->findChild<QWidget*>(QStringLiteral("pnlDevice"));
        QVERIFY(device && device->focusPolicy() & Qt::TabFocus);
        QVERIFY(!device->accessibleDescription().isEmpty());
        device->setFocus(Qt::TabFocusReason);
        QWidget* first = form.pgDialogEditor->Highlighted();
        QVERIFY(first);
        QTest::keyClick(device, Qt::Key_Down);
        QWidget* second = form.pgDialogEditor->Highlighted();
        QVERIFY(second && second != first);
        QVERIFY(second->y() >= first->y());
        QTest::keyClick(device, Qt::Key_Up);
        QCOMPARE(form.pgDialogEditor->Highlighted(), first);
        QAccessibleInterface* element = QAccessible::queryAccessibleInterface(first);
        QCOMPARE(element->role(), QAccessible::PushButton);
        QVERIFY(!element->text(QAccessible::Name).isEmpty());
        bool editorOpened = false;
        QTimer::singleShot(0, this, [&] {
            if (auto* editor = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                editorOpened = true;
                editor->reject();
            }
        });
        QTest::keyClick(device, Qt::Key_Return);
        QVERIFY(editorOpened);
        QCOMPARE(form.pgDialogEditor->Highlighted(), first); // the keyboard goes on from here
        // A screen reader presses the other text: the editor opens on it.
        QAccessibleInterface* other = QAccessible::queryAccessibleInterface(second);
        QVERIFY(other->actionInterface());
        QCOMPARE(other->actionInterface()->actionNames(),
                 QStringList{QAccessibleActionInterface::pressAction()});
        editorOpened = false;
        QTimer::singleShot(0, this, [&] {
            QTimer::singleShot(0, this, [&] {
                if (auto* editor = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                    editorOpened = true;
                    editor->reject();
                }
            });
        });
        other->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(editorOpened);
        QCOMPARE(form.pgDialogEditor->Highlighted(), second);
    }

    // The caption editor's toolbar: every part is reached by Tab.
    void captionEditorToolbarByKeyboard() {
        vx::ProjectState project = vx::NewProjectState();
        QWidget owner;
        auto* editor = new vx::TDialogEditorForm(project, &owner);
        auto* toolbar = editor->findChild<QToolBar*>();
        QVERIFY(toolbar);
        int parts = 0;
        for (QWidget* part : toolbar->findChildren<QWidget*>()) {
            if (!qobject_cast<QToolButton*>(part) && !qobject_cast<QComboBox*>(part))
                continue;
            if (qobject_cast<QToolButton*>(part) &&
                part->objectName() == QLatin1String("qt_toolbar_ext_button"))
                continue; // the overflow arrow, shown only when the bar is too narrow
            ++parts;
            QVERIFY2(part->focusPolicy() & Qt::TabFocus, qPrintable(part->objectName()));
        }
        QVERIFY(parts >= 10);
    }

    void everyOperableElementHasAName() {
        QStringList unnamed;
        vxtest::VisitEveryScreen([&](const QString& name, QWidget* screen) {
            QStringList found;
            Unnamed(QAccessible::queryAccessibleInterface(screen), found);
            for (const QString& element : found)
                unnamed << name + QStringLiteral(": ") + element;
        });
        unnamed.removeDuplicates();
        for (const QString& element : unnamed)
            qWarning("no accessible name: %s", qPrintable(element));
        QVERIFY(unnamed.isEmpty());
    }
};

int main(int argc, char** argv) {
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QApplication app(argc, argv);
    vx::SetPaintMessagesHook(
        [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    AccessibilityTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "AccessibilityTest.moc"
