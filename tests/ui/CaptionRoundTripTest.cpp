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
#include "ui/texts/DialogEditorForm.h"
#include "texts/RTF2HTML.h"

#include <QRandomGenerator>
#include <QTextEdit>
#include <QtTest>

#include <string>
#include <vector>

namespace {

constexpr int kCases = 400;
constexpr int kWelcomeBody = 6;

vx::DeviceView ViewOf(const std::u16string& rtf) {
    return vx::ReadDeviceHtml(vx::RichTextToHTML(rtf, true, vx::IsSetupVariable));
}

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
            // The rich edit control lets an item be aligned too. (Written
            // after "\fi" the alignment would open a nested list on the device.)
            const int align = Below(4);
            const std::string alignWord = align == 1 ? "\\qc" : align == 2 ? "\\qr" : "";
            if (item && !inList)
                rtf +=
                    "{\\pntext\\f0\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf0\\pnindent0{\\pntxtb\\'B7}}" +
                    alignWord + "\\fi-200\\li200";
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

QTEST_MAIN(CaptionRoundTripTest)
#include "CaptionRoundTripTest.moc"
