// The window in German: the translation has a German text for every English
// one, and no page, menu or dialog shows a caption left in English. Captions
// are compared twice: with the English texts the translation knows, and with
// what the same screen shows without a translation (which also finds a text
// that never went through the translation system). The author's data (the
// project's names, packages and setup texts) is not a caption and is never
// translated.

#include "tests/ui/EveryScreen.h"
#include "tests/ui/WindowSnapshot.h"
#include "ui/common/CoreTexts.h"
#include "ui/shell/WindowTranslations.h"

#include "builder/BuildReport.h"
#include "builder/BuildSetup.h"
#include "project/ProjectFile.h"
#include "project/SystemFuncs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QListWidget>
#include <QMap>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSet>
#include <QTreeWidget>
#include <QXmlStreamReader>

namespace {

QString Normalized(QString text) {
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    text.remove(tags);
    text.remove(QChar(0x200B)); // the break chances of a wrapped path
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text.simplified();
}

struct Translation {
    QSet<QString> english;   // sources whose German differs
    QSet<QString> unchanged; // sources German keeps as they are ("OK", "ARM")
    QStringList unfinished;
};

Translation ReadTranslation() {
    Translation result;
    QFile file(QStringLiteral(VX_SOURCE_DIR "/translations/veltrix_de.ts"));
    if (!file.open(QIODevice::ReadOnly))
        return result;
    QXmlStreamReader xml(&file);
    QString source;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            const bool unfinished =
                xml.attributes().value(QLatin1String("type")) == QLatin1String("unfinished");
            const QString german = xml.readElementText();
            if (unfinished || german.isEmpty())
                result.unfinished << source;
            (german == source ? result.unchanged : result.english) << Normalized(source);
        }
    }
    return result;
}

bool Inside(const QWidget* widget, const QWidget* top, const char* name) {
    for (const QWidget* w = widget; w && w != top->parentWidget(); w = w->parentWidget())
        if (w->objectName() == QLatin1String(name))
            return true;
    return false;
}

// Lists of the installed fonts, of drives and folders, and the packages' rows.
bool IsData(const QWidget* w) {
    static const QStringList names = {QStringLiteral("cmbFonts"), QStringLiteral("lstDirs"),
                                      QStringLiteral("cmbDrives"), QStringLiteral("lvPackages")};
    return names.contains(w->objectName());
}

// The captions a screen shows: labels, buttons, group titles, list items,
// headers, menu entries, the window title and the lines of the build report.
// Edits, the device mock-up (the setup texts) and the packages' rows (the
// author's files) are data.
QStringList Captions(QWidget* top) {
    QStringList texts{top->windowTitle()};
    if (auto* menu = qobject_cast<QMenu*>(top)) {
        texts << menu->title();
        for (QAction* action : menu->actions())
            texts << action->text();
    }
    for (QWidget* w : top->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(top) || Inside(w, top, "pnlDevice"))
            continue;
        if (auto* label = qobject_cast<QLabel*>(w))
            texts << label->text();
        else if (auto* report = qobject_cast<QPlainTextEdit*>(w);
                 report && report->objectName() == QLatin1String("txtSetupInfo"))
            texts << report->toPlainText().split(QLatin1Char('\n'));
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            texts << button->text() << button->toolTip();
        else if (auto* box = qobject_cast<QGroupBox*>(w))
            texts << box->title();
        else if (IsData(w))
            continue;
        else if (auto* combo = qobject_cast<QComboBox*>(w); combo && !combo->isEditable())
            for (int i = 0; i < combo->count(); ++i)
                texts << combo->itemText(i);
        else if (auto* list = qobject_cast<QListWidget*>(w))
            for (int i = 0; i < list->count(); ++i)
                texts << list->item(i)->text();
        else if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
            for (int c = 0; c < tree->columnCount(); ++c)
                texts << tree->headerItem()->text(c);
            if (!IsData(tree))
                for (QTreeWidgetItemIterator it(tree); *it; ++it)
                    texts << (*it)->text(0);
        }
    }
    // The product's name with the project's file name, web addresses, paths
    // and the variables of the setup texts.
    static const QRegularExpression names(
        QStringLiteral("^(Veltrix - \\[[^]]*\\]|https?://\\S*|/.*|%[A-Za-z]+%)$"));
    static const QRegularExpression words(QStringLiteral("[A-Za-z]{2}"));
    QStringList result;
    for (const QString& text : texts)
        if (const QString n = Normalized(text); n.contains(words) && !names.match(n).hasMatch())
            result << n;
    return result;
}

// Each screen's captions; with a prefix, each screen's snapshot too.
QMap<QString, QStringList> CaptionsOfEveryScreen(const QString& snapshotPrefix = {}) {
    QMap<QString, QStringList> screens;
    vxtest::VisitEveryScreen([&](const QString& name, QWidget* screen) {
        screens[name] += Captions(screen);
        if (!snapshotPrefix.isEmpty())
            vxtest::SaveWindowSnapshot(screen, snapshotPrefix + QString(name).replace(' ', '-'));
    });
    return screens;
}

// The Project Manager bar's items whose caption does not fit: a word wider
// than the item, or an item that reaches past the bar.
QStringList ClippedBarItems(QWidget* screen) {
    QStringList clipped;
    for (auto* list : screen->findChildren<QListWidget*>()) {
        if (!list->objectName().startsWith(QLatin1String("barItems")) || !list->isVisible())
            continue;
        for (int row = 0; row < list->count(); ++row) {
            const QListWidgetItem* item = list->item(row);
            const QRect rect = list->visualItemRect(item);
            int widest = 0;
            for (const QString& word : item->text().split(QLatin1Char(' ')))
                widest = std::max(widest, list->fontMetrics().horizontalAdvance(word));
            if (widest > rect.width() || rect.left() < 0 ||
                rect.right() >= list->viewport()->width())
                clipped << item->text();
        }
    }
    return clipped;
}

} // namespace

class WindowTranslationTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        vx::RegisterRuntimeImages();
        translation_ = ReadTranslation();
        QVERIFY2(!translation_.english.isEmpty(), "no translations/veltrix_de.ts");
    }

    void germanIsComplete() {
        QVERIFY2(translation_.unfinished.isEmpty(),
                 qPrintable(translation_.unfinished.join(QLatin1Char('\n'))));
    }

    void noCaptionLeftInEnglish() {
        const QMap<QString, QStringList> english = CaptionsOfEveryScreen();
        QVERIFY(vx::InstallWindowTranslations(QLocale(), vx::WindowTranslationsFolder()));
        const QMap<QString, QStringList> german = CaptionsOfEveryScreen(QStringLiteral("de-"));
        vx::RemoveWindowTranslations();
        QCOMPARE(german.keys(), english.keys());
        QStringList left;
        for (auto it = german.cbegin(); it != german.cend(); ++it) {
            const QSet<QString> before(english[it.key()].cbegin(), english[it.key()].cend());
            for (const QString& text : it.value()) {
                const bool known = translation_.english.contains(text);
                const bool same = before.contains(text) && !translation_.unchanged.contains(text);
                if (known || same)
                    left << it.key() + QStringLiteral(": ") + text;
            }
        }
        left.removeDuplicates();
        for (const QString& text : left)
            qWarning("left in English: %s", qPrintable(text));
        QVERIFY(left.isEmpty());
    }

    // German words are longer: the bar widens so that each caption fits.
    void barCaptionsFit() {
        QVERIFY(vx::InstallWindowTranslations(QLocale(), vx::WindowTranslationsFolder()));
        QStringList clipped;
        vxtest::VisitMainWindow(
            [&](const QString&, QWidget* screen) { clipped << ClippedBarItems(screen); });
        vx::RemoveWindowTranslations();
        clipped.removeDuplicates();
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QLatin1String(", "))));
    }

    // The core words its results in English; the window shows each in German.
    void coreTextsByTheirResult() {
        QVERIFY(vx::InstallWindowTranslations(QLocale(), vx::WindowTranslationsFolder()));
        const vx::Wording building{vx::report::kBuilding, {u"ARM", u"1", u"4"}};
        const vx::Wording texts[] = {
            vx::LoadResultText(vx::LoadResult::NotAProject),
            vx::BuildResultText(vx::BuildResult::CannotSave),
            building,
        };
        for (const auto& text : texts) {
            const QString shown = vx::CoreTexts::Translated(text);
            QVERIFY2(shown != QString::fromStdU16String(text.English()), qPrintable(shown));
            QVERIFY(!translation_.english.contains(Normalized(shown)));
        }
        QCOMPARE(vx::CoreTexts::Translated(building),
                 QStringLiteral("Setup-Paket für ARM wird erstellt (1 von 4)..."));
        // A report line: the German format, the same arguments; the message
        // in an error line is the German message.
        QCOMPARE(vx::CoreTexts::Translated({vx::report::kPackageGrew, {u"/a/%2.cab", u"7", u"9"}}),
                 QStringLiteral("„/a/%2.cab“ ist während der Erstellung von 7 auf 9 Bytes "
                                "gewachsen"));
        QCOMPARE(vx::CoreTexts::Translated(
                     {vx::report::kErrorLine, {vx::BuildResultText(vx::BuildResult::CannotSave)}}),
                 QStringLiteral("FEHLER: ") +
                     vx::CoreTexts::Translated(vx::BuildResultText(vx::BuildResult::CannotSave)));
        // A text the window does not know (a file's name) stays as it is.
        QCOMPARE(vx::CoreTexts::Translated(u"/home/author/app.cab"),
                 QStringLiteral("/home/author/app.cab"));
        // Every line of the report and cause of a failure has its German.
        for (const char16_t* format : vx::report::AllReportFormats()) {
            const vx::Wording line{format, {u"A", u"B", u"C"}};
            QVERIFY2(vx::CoreTexts::Translated(line) != QString::fromStdU16String(line.English()),
                     qPrintable(QString::fromStdU16String(format)));
        }
        vx::RemoveWindowTranslations();
        // Without a translation each result reads as the core words it.
        for (const auto& text : texts)
            QCOMPARE(vx::CoreTexts::Translated(text), QString::fromStdU16String(text.English()));
    }

private:
    Translation translation_;
};

int main(int argc, char** argv) {
    // The user's language as a desktop session sets it.
    qputenv("LANG", "de_DE.UTF-8");
    qputenv("LC_ALL", "de_DE.UTF-8");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QApplication app(argc, argv);
    vx::SetPaintMessagesHook(
        [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    WindowTranslationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "WindowTranslationTest.moc"
