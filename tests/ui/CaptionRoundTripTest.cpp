// Opening a caption in the editor and pressing OK without a change must not
// change what the device shows. Checked over generated captions in the rich
// edit control's style: colour tables, several fonts, every size, bold,
// italic, underline, "\plain", alignments, tabs, variables, special
// characters and bullet lists (also aligned items, empty items and lists at
// the start or the end) in random combinations from fixed seeds.
//
// "What the device shows" is the device HTML read as its viewer reads it
// (ReadDeviceHtml): paragraphs with kind and alignment and every character's
// face, size, colour, styles and link.

#include "project/CodePage.h"
#include "project/DefaultTexts.h"
#include "texts/DeviceView.h"
#include "texts/RTF2HTML.h"
#include "ui/devicetext/DeviceTextDocument.h"
#include "ui/texts/DialogEditorForm.h"

#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextList>
#include <QtTest>

#include <string>
#include <vector>

namespace {

constexpr int kCases = 300;
constexpr int kWelcomeBody = 6;

vx::DeviceView ViewOf(const std::u16string& rtf) {
    return vx::ReadDeviceHtml(vx::RichTextToHTML(rtf, true, vx::IsSetupVariable));
}

// What the editor shows: its document read back the way the device view is
// made (an empty line shows its blank).
vx::DeviceView EditorView(const QTextDocument& doc) {
    vx::DeviceView view;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        vx::DeviceParagraph p;
        const int indent = block.blockFormat().indent();
        p.Kind = block.textList() ? vx::DeviceParagraphKind::Item
                 : indent > 0     ? vx::DeviceParagraphKind::InList
                                  : vx::DeviceParagraphKind::Paragraph;
        p.Level = block.textList() ? block.textList()->format().indent() : indent;
        const Qt::Alignment a = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        p.Alignment = p.Kind == vx::DeviceParagraphKind::Item ? vx::DeviceAlignment::Left
                      : a & Qt::AlignHCenter                  ? vx::DeviceAlignment::Centre
                      : a & Qt::AlignRight                    ? vx::DeviceAlignment::Right
                                                              : vx::DeviceAlignment::Left;
        auto look = [](const QTextCharFormat& f) {
            vx::DeviceLook l;
            const QStringList families = f.fontFamilies().toStringList();
            l.Face = families.isEmpty() ? u"" : families.front().toStdU16String();
            l.Size = vx::DeviceSizeOf(f);
            l.Colour = f.hasProperty(QTextFormat::ForegroundBrush)
                           ? f.foreground().color().rgb() & 0xFFFFFF
                           : 0;
            l.Bold = f.fontWeight() > QFont::Medium;
            l.Italic = f.fontItalic();
            l.Underline = f.fontUnderline();
            return l;
        };
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            QString text = it.fragment().text();
            text.replace(QChar::LineSeparator, QLatin1Char('\n'));
            p.Runs.push_back({text.toStdU16String(), look(it.fragment().charFormat())});
        }
        if (p.Runs.empty() && p.Kind == vx::DeviceParagraphKind::Paragraph)
            p.Runs.push_back({u" ", look(block.charFormat())});
        view.Paragraphs.push_back(std::move(p));
    }
    return view;
}

// Texts in the manner of word processors (a mend of the device conversion
// reads them): style sheets, groups per run, \listtext bullets, \line,
// named quotes, no-break spaces, \u with substitutes.
const char* const kWordProcessorTexts[] = {
    // LibreOffice
    "{\\rtf1\\ansi\\deff4{\\fonttbl{\\f4\\froman\\fprq2\\fcharset0 Liberation Serif;}"
    "{\\f5\\fswiss\\fcharset0 Liberation Sans;}}{\\colortbl;\\red0\\green0\\blue0;"
    "\\red200\\green0\\blue0;}{\\stylesheet{\\s0\\snext0 Normal;}}{\\info{\\title T}}"
    "\\pard\\plain \\s1\\f5\\fs32\\b{\\loch Welcome to M\\u252\\'fcller\\u8217\\'92s}"
    "\\par \\pard\\plain \\f4\\fs24{\\loch A no-break\\u160\\'a0space, \\cf2 red} "
    "text\\par \\pard\\plain{\\listtext\\pard\\plain \\u8226\\'95\\tab}\\ls1\\li720"
    "\\fi-360{\\loch First item}\\par \\pard\\plain{\\listtext\\pard\\plain \\u8226\\'95"
    "\\tab}\\ls1\\li720\\fi-360{\\loch Second }{\\i italic}\\par \\pard\\plain "
    "Line one\\line line two.\\par }",
    // pandoc
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 \\fswiss Helvetica;}}\n{\\pard \\ql \\f0 "
    "\\sa180 \\li0 \\fi0 \\b \\fs36 Title\\par}\n{\\pard \\qc \\f0 \\sa180 \\li0 "
    "\\fi0 A dash \\u8211- and {\\i emphasis}.\\par}\n}",
    // AbiWord
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fnil Nimbus Sans;}}"
    "\\pard\\plain\\ql{\\f0\\fs24 Don\\rquote t \\ldblquote quote\\rdblquote\\par}"
    "{\\listtext\\pard\\fi-431\\li720\\bullet \t}\\pard\\plain{\\fi-431\\li720"
    "{\\f0\\fs24 Item\\par}}}",
};

class CaptionMaker {
public:
    explicit CaptionMaker(quint32 seed) : random_(seed) {}

    std::string Make() {
        fonts_ = 1 + Below(3);
        colours_ = Below(2) ? 1 + Below(4) : 0;
        std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl";
        const char* faces[] = {"Tahoma", "Arial", "Times New Roman"};
        for (int f = 0; f < fonts_; ++f)
            rtf += "{\\f" + std::to_string(f) + "\\fnil\\fcharset0 " + faces[f] + ";}";
        rtf += "}";
        if (colours_ > 0) {
            rtf += "\r\n{\\colortbl ;";
            for (int c = 0; c < colours_; ++c)
                rtf += "\\red" + std::to_string(Below(256)) + "\\green" +
                       std::to_string(Below(256)) + "\\blue" + std::to_string(Below(256)) + ";";
            rtf += "}";
        }
        rtf += "\r\n\\viewkind4\\uc1\\pard\\lang1033\\f0\\fs16 ";
        const int paragraphs = 1 + Below(7);
        bool inList = false;
        for (int p = 0; p < paragraphs; ++p) {
            const bool item = Below(3) == 0;
            // The rich edit control lets an item be aligned too, before or
            // after its indent.
            const int align = Below(4);
            const std::string alignWord = align == 1 ? "\\qc" : align == 2 ? "\\qr" : "";
            const bool alignFirst = Below(2) == 0;
            if (item && !inList)
                rtf +=
                    "{\\pntext\\f0\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf0\\pnindent0{\\pntxtb\\'B7}}" +
                    (alignFirst ? alignWord + "\\fi-200\\li200" : "\\fi-200\\li200" + alignWord);
            else if (item)
                rtf += "{\\pntext\\f0\\'B7\\tab}" + alignWord;
            else
                rtf += (inList || Below(2) != 0 ? "\\pard" : "") + alignWord;
            inList = item;
            rtf += " ";
            const int runs = Below(5); // 0: an empty paragraph
            for (int r = 0; r < runs; ++r)
                rtf += Formatting() + Words();
            if (p + 1 < paragraphs || Below(4) != 0)
                rtf += "\\par\r\n";
        }
        return rtf + "}\r\n";
    }

private:
    int Below(int n) { return static_cast<int>(random_.bounded(n)); }

    std::string Formatting() {
        std::string f;
        const int changes = Below(4);
        for (int i = 0; i < changes; ++i) {
            switch (Below(9)) {
            case 0:
                f += "\\f" + std::to_string(Below(fonts_));
                break;
            case 1:
            case 2:
                f += "\\fs" + std::to_string(14 + 2 * Below(7) + (Below(5) == 0 ? 1 : 0));
                break;
            case 3:
                f += "\\cf" + std::to_string(Below(colours_ + 1));
                break;
            case 4:
                f += Below(2) ? "\\b" : "\\b0";
                break;
            case 5:
                f += Below(2) ? "\\i" : "\\i0";
                break;
            case 6:
                f += Below(2) ? "\\ul" : "\\ulnone";
                break;
            case 7:
                f += Below(3) == 0 ? "\\plain" : "\\tab";
                break;
            default:
                f += "\\cf" + std::to_string(Below(colours_ + 1)) + "\\b\\i";
                break;
            }
        }
        return f.empty() ? f : f + " ";
    }

    std::string Words() {
        static const char* kWords[] = {"word",
                                       "two words",
                                       " leading",
                                       "double  space",
                                       "trailing ",
                                       "%SoftwareName%",
                                       "by %CompanyName%.",
                                       "a < b > c & d",
                                       "caf\\'e9 \\'80uro",
                                       "\\{braces\\} \\\\",
                                       "www.example.com.",
                                       "mail@example.org",
                                       "x"};
        return kWords[Below(static_cast<int>(std::size(kWords)))];
    }

    QRandomGenerator random_;
    int fonts_ = 1;
    int colours_ = 0;
};

} // namespace

class CaptionRoundTripTest : public QObject {
    Q_OBJECT

private slots:
    void okWithoutChangeKeepsTheDeviceView();
    void defaultTextsKeepTheirView();
    void editorShowsWhatTheDeviceShows();
};

void CaptionRoundTripTest::okWithoutChangeKeepsTheDeviceView() {
    vx::ProjectState project;
    project.DefaultTexts = vx::BuildDefaultTexts();
    project.Messages = project.DefaultTexts;
    vx::TDialogEditorForm editor(project, nullptr);
    QTextEdit preview;
    editor.SetPreviewEdit(&preview);
    for (int n = 0; n < kCases; ++n) {
        const std::string rtf = CaptionMaker(static_cast<quint32>(n)).Make();
        const std::u16string original = vx::AnsiToWide(rtf);
        project.Messages[kWelcomeBody] = original;
        editor.LoadCaption(kWelcomeBody);
        editor.StoreCaption();
        const std::u16string& stored = project.Messages[kWelcomeBody];
        const vx::DeviceView before = ViewOf(original), after = ViewOf(stored);
        if (!(before == after))
            QFAIL(
                qPrintable(QStringLiteral("seed %1\nRTF: %2\nstored: %3\nbefore:\n%4after:\n%5")
                               .arg(n)
                               .arg(QString::fromStdString(rtf), QString::fromStdU16String(stored),
                                    QString::fromStdString(vx::DescribeDeviceView(before)),
                                    QString::fromStdString(vx::DescribeDeviceView(after)))));
        // What OK stored reads back to itself.
        editor.LoadCaption(kWelcomeBody);
        editor.StoreCaption();
        QCOMPARE(QString::fromStdU16String(project.Messages[kWelcomeBody]),
                 QString::fromStdU16String(stored));
    }
}

void CaptionRoundTripTest::defaultTextsKeepTheirView() {
    vx::ProjectState project;
    project.DefaultTexts = vx::BuildDefaultTexts();
    project.Messages = project.DefaultTexts;
    vx::TDialogEditorForm editor(project, nullptr);
    for (int position : {6, 12, 18, 20}) {
        editor.LoadCaption(position);
        editor.StoreCaption();
        QVERIFY2(ViewOf(project.Messages[position]) == ViewOf(project.DefaultTexts[position]),
                 qPrintable(QString::number(position)));
    }
}

// Generated captions and word processors' texts: the editor's document is
// the device's view, and OK keeps that view.
void CaptionRoundTripTest::editorShowsWhatTheDeviceShows() {
    vx::ProjectState project;
    project.DefaultTexts = vx::BuildDefaultTexts();
    project.Messages = project.DefaultTexts;
    vx::TDialogEditorForm editor(project, nullptr);
    std::vector<std::string> texts(std::begin(kWordProcessorTexts), std::end(kWordProcessorTexts));
    for (int n = 0; n < 60; ++n)
        texts.push_back(CaptionMaker(static_cast<quint32>(1000 + n)).Make());
    for (const std::string& rtf : texts) {
        project.Messages[kWelcomeBody] = vx::AnsiToWide(rtf);
        editor.LoadCaption(kWelcomeBody);
        const vx::DeviceView device = ViewOf(project.Messages[kWelcomeBody]);
        const vx::DeviceView shown =
            EditorView(*editor.findChild<QTextEdit*>("txtCurMessage")->document());
        QVERIFY2(shown == device, qPrintable(QString::fromStdString(
                                      rtf + "\nshown:\n" + vx::DescribeDeviceView(shown) +
                                      "device:\n" + vx::DescribeDeviceView(device))));
        editor.StoreCaption();
        QVERIFY(ViewOf(project.Messages[kWelcomeBody]) == device);
    }
}

QTEST_MAIN(CaptionRoundTripTest)
#include "CaptionRoundTripTest.moc"
