// Every page, menu and dialog, in English and in German, at the scale the
// test runs at (it runs at 1 and at 2, as a high-density screen shows the
// window): no caption is clipped, and at 2 every picture is drawn from one
// made for that density, sharp rather than stretched. At 2 the screens are
// also saved as "x2-..." snapshots, to be looked at.

#include "tests/ui/EveryScreen.h"
#include "tests/ui/WindowSnapshot.h"
#include "ui/shell/WindowTranslations.h"

#include "project/SystemFuncs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace {

QString Where(const QWidget* w) {
    for (; w; w = w->parentWidget())
        if (!w->objectName().isEmpty())
            return w->objectName();
    return QStringLiteral("?");
}

bool Shown(const QWidget* w, const QWidget* top) {
    return w->isVisibleTo(top) && w->width() > 0 && w->height() > 0;
}

// A label's text needs more room than it has.
bool LabelClipped(const QLabel* label) {
    if (label->text().isEmpty() || !label->pixmap().isNull())
        return false;
    const QRect room = label->contentsRect();
    if (label->wordWrap())
        return label->heightForWidth(label->width()) > label->height();
    return label->minimumSizeHint().width() > room.width() + label->margin() * 2 &&
           label->sizeHint().width() > label->width();
}

// A button's caption is wider than the button leaves for it.
bool ButtonClipped(const QAbstractButton* button) {
    const auto* tool = qobject_cast<const QToolButton*>(button);
    if (button->text().isEmpty() || (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly))
        return false;
    if (qobject_cast<const QCheckBox*>(button) || qobject_cast<const QRadioButton*>(button))
        return button->sizeHint().width() > button->width();
    QString text = button->text();
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&'));
    int needed = button->fontMetrics().horizontalAdvance(text) + 4;
    if (!button->icon().isNull())
        needed += button->iconSize().width() + 4;
    return needed > button->width();
}

QStringList ClippedCaptions(QWidget* top) {
    QStringList clipped;
    for (QWidget* w : top->findChildren<QWidget*>()) {
        if (!Shown(w, top))
            continue;
        if (auto* label = qobject_cast<QLabel*>(w); label && LabelClipped(label))
            clipped << Where(w) + QStringLiteral(": ") + label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(w); button && ButtonClipped(button))
            clipped << Where(w) + QStringLiteral(": ") + button->text();
    }
    return clipped;
}

// Pictures drawn at less than the screen's density.
QStringList BlurryPictures(QWidget* top) {
    const qreal ratio = qApp->devicePixelRatio();
    QStringList blurry;
    for (QWidget* w : top->findChildren<QWidget*>()) {
        if (!Shown(w, top))
            continue;
        if (auto* label = qobject_cast<QLabel*>(w);
            label && !label->pixmap().isNull() && label->pixmap().devicePixelRatio() < ratio)
            blurry << Where(w) + QStringLiteral(" (picture)");
        if (auto* button = qobject_cast<QAbstractButton*>(w); button && !button->icon().isNull()) {
            const QPixmap drawn = button->icon().pixmap(button->iconSize(), ratio);
            if (drawn.devicePixelRatio() < ratio)
                blurry << Where(w) + QStringLiteral(" (icon)");
        }
    }
    return blurry;
}

} // namespace

class ScreenFitTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { vx::RegisterRuntimeImages(); }

    void everyScreenFits_data() {
        QTest::addColumn<bool>("german");
        QTest::newRow("English") << false;
        QTest::newRow("German") << true;
    }
    void everyScreenFits() {
        QFETCH(bool, german);
        if (german)
            QVERIFY(vx::InstallWindowTranslations(QLocale(), vx::WindowTranslationsFolder()));
        const bool dense = qApp->devicePixelRatio() > 1.0;
        const QString prefix = QStringLiteral("x%1-%2")
                                   .arg(qApp->devicePixelRatio())
                                   .arg(german ? QStringLiteral("de-") : QString());
        QStringList faults;
        vxtest::VisitEveryScreen([&](const QString& name, QWidget* screen) {
            for (const QString& fault : ClippedCaptions(screen) + BlurryPictures(screen))
                faults << name + QStringLiteral(": ") + fault;
            if (dense)
                vxtest::SaveWindowSnapshot(screen, prefix + QString(name).replace(' ', '-'));
        });
        vx::RemoveWindowTranslations();
        faults.removeDuplicates();
        for (const QString& fault : faults)
            qWarning("%s", qPrintable(fault));
        QVERIFY(faults.isEmpty());
    }
};

int main(int argc, char** argv) {
    qputenv("LANG", "de_DE.UTF-8");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QApplication app(argc, argv);
    vx::SetPaintMessagesHook(
        [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    ScreenFitTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ScreenFitTest.moc"
