// Rich text through a QTextDocument: what the editor loads and stores again
// must give the device the same HTML, and typing must change only what was
// typed. Bad input is loaded as well as it goes, never crashing or hanging.

#include "ui/texts/RichTextDocument.h"
#include "project/CodePage.h"
#include "project/DefaultTexts.h"
#include "tests/ui/DeviceHtml.h"
#include "texts/RTF2HTML.h"

#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QtTest>

namespace {

using vxtest::DiffersOnlyBy;

QString Html(std::string_view rtf) {
    return vxtest::DeviceHtml(rtf);
}

const std::string kHeader = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil"
                            "\\fcharset0 Tahoma;}{\\f1\\fnil\\fcharset0 Arial;}}"
                            "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
                            "\\viewkind4\\uc1\\pard\\lang1046\\f0\\fs16 ";

std::string Stored(std::string_view rtf) {
    QTextDocument doc;
    vx::ReadRichText(rtf, doc);
    return vx::WriteRichText(doc);
}

std::string StoredAfterTyping(std::string_view rtf, const QString& words) {
    QTextDocument doc;
    vx::ReadRichText(rtf, doc);
    QTextCursor cursor(&doc);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(words);
    return vx::WriteRichText(doc);
}

} // namespace

class RichTextDocumentTest : public QObject {
    Q_OBJECT

private slots:
    void roundTripKeepsDeviceHtml_data();
    void roundTripKeepsDeviceHtml();
    void typingChangesOnlyTheWords_data() { roundTripKeepsDeviceHtml_data(); }
    void typingChangesOnlyTheWords();
    void documentShowsTheFormatting();
    void sizesFollowTheDeviceScale_data();
    void sizesFollowTheDeviceScale();
    void charactersOutsideAsciiAreEscaped();
    void badInputLoadsAsWellAsItGoes_data();
    void badInputLoadsAsWellAsItGoes();
};

void RichTextDocumentTest::roundTripKeepsDeviceHtml_data() {
    QTest::addColumn<QByteArray>("rtf");
    const auto defaults = vx::BuildDefaultTexts();
    for (int position : {6, 12, 18, 20})
        QTest::addRow("default %d", position)
            << QByteArray::fromStdString(vx::WideToAnsi(defaults[position]));
    // Plain text framed as the messages import frames it, also ending in an
    // empty line (whose font the frame's table lacks).
    for (const char16_t* plain : {u"line one\r\nline two", u"ends in an empty line\r\n"})
        QTest::addRow("framed \"%s\"", qPrintable(QString::fromUtf16(plain).simplified()))
            << QByteArray::fromStdString(vx::WideToAnsi(vx::PlainTextToRichText(plain)));
    const std::vector<std::pair<const char*, std::string>> bodies = {
        {"bold", "plain \\b bold words\\b0  after\\par}"},
        {"italic", "plain \\i italic\\i0  after\\par}"},
        {"underline", "plain \\ul underlined\\ulnone  after\\par}"},
        {"colours", "\\cf1 red \\cf2 blue\\cf0  automatic\\par}"},
        {"font", "Tahoma \\f1 Arial text\\f0  back\\par}"},
        {"sizes", "\\fs14 one \\fs16 two \\fs18 three \\fs20 four \\fs22 five \\fs24 six "
                  "\\fs26 seven\\par}"},
        {"alignment", "\\qc centred\\par\\pard\\qr right\\par\\pard left\\par}"},
        {"bullets", "intro\\par{\\pntext\\f0\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf0\\pnindent0{"
                    "\\pntxtb\\'B7}}\\fi-200\\li200 one\\par{\\pntext\\f0\\'B7\\tab}two\\par\\pard "
                    "after\\par}"},
        {"bullets at the end", "{\\pntext\\f0\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf0\\pnindent0{"
                               "\\pntxtb\\'B7}}\\fi-200\\li200 only item\\par}"},
        {"bold over the mark", "\\b bold paragraph\\par\\b0 plain paragraph\\par}"},
        {"bold closed at the mark", "\\b bold paragraph\\b0\\par plain paragraph\\par}"},
        {"empty paragraphs", "a\\par\\par\\fs20\\par b\\par}"},
        {"code page", "caf\\'e9 \\'80 \\u8364? \\u1046? \\'93quoted\\'94\\par}"},
        {"escapes", "a \\{ b \\} c \\\\ d < & > \\'3b x\\par}"},
        {"tab", "a\\tab b\\par}"},
        {"links", "Visit www.example.com. or mail me@example.org now\\par}"},
        {"everything at once", "\\qc\\f1\\fs20\\cf2\\b\\i\\ul All %SoftwareName% styles\\par}"},
        {"no final mark", "text without a final mark}"},
    };
    for (const auto& [name, body] : bodies)
        QTest::addRow("%s", name) << QByteArray::fromStdString(kHeader + body);
}

void RichTextDocumentTest::roundTripKeepsDeviceHtml() {
    QFETCH(QByteArray, rtf);
    const std::string stored = Stored(rtf.toStdString());
    QCOMPARE(Html(stored), Html(rtf.toStdString()));
    // What was stored reads back to the same text.
    QCOMPARE(Stored(stored), stored);
    for (unsigned char c : stored)
        QVERIFY2(c >= 32 && c < 127, stored.c_str());
}

void RichTextDocumentTest::typingChangesOnlyTheWords() {
    QFETCH(QByteArray, rtf);
    const QString words = QStringLiteral(" and more words");
    const std::string stored = StoredAfterTyping(rtf.toStdString(), words);
    // Typed into an empty last line, the leading blank stays the line's "&nbsp;".
    QTextDocument doc;
    vx::ReadRichText(rtf.toStdString(), doc);
    const QString shown = doc.lastBlock().length() <= 1 ? words.mid(1) : words;
    QVERIFY2(DiffersOnlyBy(Html(rtf.toStdString()), Html(stored), shown), qPrintable(Html(stored)));
}

void RichTextDocumentTest::documentShowsTheFormatting() {
    QTextDocument doc;
    vx::ReadRichText(kHeader + "\\qc\\f1\\fs20\\cf1\\b\\i\\ul styled\\par\\pard{\\pntext "
                               "\\'B7\\tab}\\fi-200 item\\par}",
                     doc);
    QCOMPARE(doc.blockCount(), 2);
    const QTextBlock first = doc.firstBlock();
    QCOMPARE(first.text(), QStringLiteral("styled"));
    QCOMPARE(first.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    const QTextCharFormat f = first.begin().fragment().charFormat();
    QCOMPARE(f.fontFamilies().toStringList(), QStringList{QStringLiteral("Arial")});
    QCOMPARE(f.fontPointSize(), 10.0);
    QCOMPARE(f.foreground().color(), QColor(255, 0, 0));
    QVERIFY(f.fontWeight() == QFont::Bold && f.fontItalic() && f.fontUnderline());
    QVERIFY(first.next().textList() != nullptr);
    QCOMPARE(first.next().text(), QStringLiteral("item"));
}

void RichTextDocumentTest::sizesFollowTheDeviceScale_data() {
    QTest::addColumn<int>("halfPoints");
    QTest::addColumn<int>("points");
    QTest::newRow("1 pt") << 2 << 7;
    QTest::newRow("7 pt") << 14 << 7;
    QTest::newRow("8.5 pt") << 17 << 8;
    QTest::newRow("9 pt") << 18 << 9;
    QTest::newRow("12 pt") << 24 << 12;
    QTest::newRow("13 pt") << 26 << 13;
    QTest::newRow("36 pt") << 72 << 13;
    QTest::newRow("0 pt") << 0 << 13;
}

void RichTextDocumentTest::sizesFollowTheDeviceScale() {
    QFETCH(int, halfPoints);
    QFETCH(int, points);
    QTextDocument doc;
    const std::string rtf = kHeader + "\\fs" + std::to_string(halfPoints) + " x\\par}";
    vx::ReadRichText(rtf, doc);
    QCOMPARE(doc.firstBlock().begin().fragment().charFormat().fontPointSize(), double(points));
    QCOMPARE(Html(vx::WriteRichText(doc)), Html(rtf));
}

void RichTextDocumentTest::charactersOutsideAsciiAreEscaped() {
    QTextDocument doc;
    vx::ReadRichText(kHeader + "x\\par}", doc);
    QTextCursor cursor(&doc);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QString::fromUtf16(u"\u00e9\u20ac\u0416\U0001F600;{}\\"));
    const std::string rtf = vx::WriteRichText(doc);
    QVERIFY2(rtf.find("x\\'e9\\'80\\u1046?\\u-10179?\\u-8704?;\\{\\}\\\\") != std::string::npos,
             rtf.c_str());
    QCOMPARE(Html(rtf),
             QString::fromUtf16(
                 u"<p><font face=\"Tahoma\" color=\"#000000\" size=\"2\">x\u00e9\u20ac\u0416"
                 u"\U0001F600;{}\\</font></p>\r\n"));
}

void RichTextDocumentTest::badInputLoadsAsWellAsItGoes_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::newRow("empty") << QByteArray();
    QByteArray binary(64 * 1024, '\0');
    QRandomGenerator random(12);
    for (char& b : binary)
        b = static_cast<char>(random.bounded(256));
    QTest::newRow("binary") << binary;
    QTest::newRow("unclosed groups") << QByteArray("{\\rtf1{{{\\b bold {\\i text");
    QTest::newRow("extra closing braces") << QByteArray("}}}}{\\rtf1 text}}}}\\par}}");
    QTest::newRow("unknown control words")
        << QByteArray("{\\rtf1\\foo\\bar123\\zz-5 text \\*\\qq {\\unknown x}\\par}");
    QTest::newRow("deep nesting") << QByteArray(10000, '{') + "deep" + QByteArray(10000, '}');
    QTest::newRow("very deep nesting") << QByteArray(300000, '{') + "\\b x";
    QTest::newRow("out of range unicode")
        << QByteArray("{\\rtf1 a\\u99999999999?b\\u-70000?c\\u65601?d\\u-1?\\u0?\\par}");
    QTest::newRow("cut escapes") << QByteArray("{\\rtf1 a\\'4");
    QTest::newRow("lone backslash") << QByteArray("\\");
    QTest::newRow("font table without end") << QByteArray("{\\rtf1{\\fonttbl{\\f0 Tahoma");
    QTest::newRow("skip count") << QByteArray(
        "{\\rtf1\\uc3 a\\u8364\\'80\\'80\\'80b\\uc0\\u8364 c}");
    QTest::newRow("word processor groups")
        << QByteArray("{\\rtf1{\\stylesheet{\\s0 Normal;}}{\\info{\\author X}}{\\b bold} plain "
                      "\\emdash\\~\\ldblquote q\\rdblquote\\par}");
}

void RichTextDocumentTest::badInputLoadsAsWellAsItGoes() {
    QFETCH(QByteArray, rtf);
    const std::string once = Stored(rtf.toStdString());
    // What the editor stores is stable and converts.
    QCOMPARE(QString::fromStdString(Stored(once)), QString::fromStdString(once));
    QCOMPARE(Html(once), Html(Stored(once)));
}

QTEST_MAIN(RichTextDocumentTest)
#include "RichTextDocumentTest.moc"
