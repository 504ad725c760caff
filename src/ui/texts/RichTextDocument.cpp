#include "ui/texts/RichTextDocument.h"

#include "project/CodePage.h"
#include "texts/DeviceView.h"
#include "texts/RTF2HTML.h"
#include "texts/RtfTokenizer.h"
#include "ui/devicetext/DeviceTextDocument.h"

#include <QColor>
#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QVariant>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <vector>

namespace vx {
namespace {

// Set on a document read from a text without a final paragraph mark.
constexpr char kNoFinalMarkProperty[] = "vxNoFinalParagraphMark";

// Alignment as the device conversion counts it.
enum Alignment { kLeft = 0, kRight = 1, kCentre = 2 };

// ---- writer ----

struct WrittenState {
    int font = -1; // -1: not written yet
    int halfPoints = -1;
    int colour = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

bool IsBold(const QTextCharFormat& f) {
    return f.fontWeight() > QFont::Medium;
}

QString FamilyOf(const QTextCharFormat& f) {
    const QStringList families = f.fontFamilies().toStringList();
    return families.isEmpty() ? QString() : families.front();
}

bool HasColour(const QTextCharFormat& f) {
    return f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush;
}

int AlignmentOf(const QTextBlock& block) {
    const Qt::Alignment a = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignHCenter)
        return kCentre;
    if (a & (Qt::AlignRight | Qt::AlignTrailing))
        return kRight;
    return kLeft;
}

// Windows-1252 byte of a character, 0 when the code page lacks it.
unsigned char AnsiByte(char16_t ch) {
    static const std::vector<std::pair<char16_t, unsigned char>> kHigh = [] {
        std::vector<std::pair<char16_t, unsigned char>> table;
        for (int b = 128; b < 256; ++b)
            table.emplace_back(rtf::ByteToChar(static_cast<unsigned char>(b)),
                               static_cast<unsigned char>(b));
        return table;
    }();
    for (const auto& [c, b] : kHigh)
        if (c == ch)
            return b;
    return 0;
}

class RtfWriter {
public:
    explicit RtfWriter(const QTextDocument& doc) : doc_(doc) {}

    std::string Run() {
        CollectTables();
        std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033";
        // No empty table: the device would read the text after it as a name.
        if (!fonts_.empty()) {
            rtf += "{\\fonttbl";
            for (std::size_t i = 0; i < fonts_.size(); ++i)
                rtf +=
                    "{\\f" + std::to_string(i) + "\\fnil\\fcharset0 " + FontName(fonts_[i]) + ";}";
            rtf += "}";
        }
        if (!colours_.empty()) {
            rtf += "{\\colortbl ;";
            for (QRgb c : colours_)
                rtf += "\\red" + std::to_string(qRed(c)) + "\\green" + std::to_string(qGreen(c)) +
                       "\\blue" + std::to_string(qBlue(c)) + ";";
            rtf += "}";
        }
        Word("\\viewkind4\\uc1\\pard");
        for (QTextBlock block = doc_.begin(); block.isValid(); block = block.next())
            Block(block);
        return rtf + body_ + "}";
    }

private:
    void CollectTables() {
        for (QTextBlock block = doc_.begin(); block.isValid(); block = block.next()) {
            if (block.length() <= 1)
                Collect(block.charFormat());
            for (auto it = block.begin(); !it.atEnd(); ++it)
                Collect(it.fragment().charFormat());
        }
    }

    void Collect(const QTextCharFormat& f) {
        const QString family = FamilyOf(f);
        if (!family.isEmpty() && std::find(fonts_.begin(), fonts_.end(), family) == fonts_.end())
            fonts_.push_back(family);
        if (HasColour(f)) {
            const QRgb rgb = f.foreground().color().rgb() & 0xFFFFFF;
            if (std::find(colours_.begin(), colours_.end(), rgb) == colours_.end())
                colours_.push_back(rgb);
        }
    }

    // Names go into the font table as raw Windows-1252 bytes, as the device
    // conversion reads them; ";" and braces would end the entry.
    static std::string FontName(const QString& family) {
        std::u16string wide = family.toStdU16String();
        for (char16_t& c : wide)
            if (c == u';' || c == u'{' || c == u'}' || c == u'\\' || c < 32)
                c = u' ';
        return WideToAnsi(wide);
    }

    void Block(const QTextBlock& block) {
        ParagraphFormat(block);
        if (block.length() <= 1)
            CharFormat(block.charFormat());
        QString link;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            CharFormat(format);
            const QString target = format.stringProperty(kDeviceLinkProperty);
            if (!target.isEmpty() && target != link && it != block.begin())
                LinkStart();
            link = target;
            Text(it.fragment().text());
        }
        const QTextBlock next = block.next();
        if (next.isValid()) {
            // A style that ends at the mark is closed before it, so the next
            // paragraph does not open with its closing tag. Not in an empty
            // paragraph: its mark writes its blank, which would lose the style.
            if (block.length() > 1)
                StylesOff(next.charFormat());
            Word("\\par");
        } else if (HasFinalParagraphMark(doc_)) {
            Word("\\par");
        }
    }

    // Neighbouring bullet paragraphs are one list, as the device shows
    // them; items carry no alignment, which the device cannot show. An
    // indented paragraph after an item goes on inside the list.
    void ParagraphFormat(const QTextBlock& block) {
        if (block.textList()) {
            if (!inList_) {
                Raw("{\\pntext\\f0\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf0\\pnindent0{\\pntxtb\\'b7}}");
                Word("\\fi-200\\li200");
                inList_ = true;
            } else {
                Raw("{\\pntext\\f0\\'b7\\tab}");
            }
            return;
        }
        if (inList_ && block.blockFormat().indent() > 0)
            return;
        if (inList_) {
            Word("\\pard");
            inList_ = false;
            alignment_ = kLeft;
        }
        const int alignment = AlignmentOf(block);
        if (alignment != alignment_) {
            Word(alignment == kLeft ? "\\pard" : alignment == kCentre ? "\\qc" : "\\qr");
            alignment_ = alignment;
        }
    }

    int FontIndex(const QTextCharFormat& f) const {
        const auto it = std::find(fonts_.begin(), fonts_.end(), FamilyOf(f));
        // A text without a font takes a number the table lacks.
        return static_cast<int>(it - fonts_.begin());
    }

    static int HalfPoints(const QTextCharFormat& f) {
        return DeviceStepPoints(DeviceSizeOf(f)) * 2;
    }

    int ColourIndex(const QTextCharFormat& f) const {
        if (!HasColour(f))
            return 0;
        const QRgb rgb = f.foreground().color().rgb() & 0xFFFFFF;
        return static_cast<int>(std::find(colours_.begin(), colours_.end(), rgb) -
                                colours_.begin()) +
               1;
    }

    void CharFormat(const QTextCharFormat& f) {
        if (const int font = FontIndex(f); font != state_.font) {
            Word("\\f" + std::to_string(font));
            state_.font = font;
        }
        if (const int half = HalfPoints(f); half != state_.halfPoints) {
            Word("\\fs" + std::to_string(half));
            state_.halfPoints = half;
        }
        if (const int colour = ColourIndex(f); colour != state_.colour) {
            Word("\\cf" + std::to_string(colour));
            state_.colour = colour;
        }
        Style(state_.bold, IsBold(f), "\\b", "\\b0");
        Style(state_.italic, f.fontItalic(), "\\i", "\\i0");
        Style(state_.underline, f.fontUnderline(), "\\ul", "\\ulnone");
    }

    // The device starts a link only after a blank or a formatting change: a
    // link that started inside a word gets a change that changes nothing.
    void LinkStart() { Word(state_.bold ? "\\b" : "\\b0"); }

    void StylesOff(const QTextCharFormat& f) {
        if (!IsBold(f))
            Style(state_.bold, false, "\\b", "\\b0");
        if (!f.fontItalic())
            Style(state_.italic, false, "\\i", "\\i0");
        if (!f.fontUnderline())
            Style(state_.underline, false, "\\ul", "\\ulnone");
    }

    void Style(bool& written, bool wanted, const char* on, const char* off) {
        if (written == wanted)
            return;
        Word(wanted ? on : off);
        written = wanted;
    }

    void Text(const QString& text) {
        for (QChar qc : text) {
            const char16_t ch = qc.unicode();
            if (ch == u'\t') {
                Word("\\tab");
            } else if (ch == u'\u2028') {
                Word("\\line");
            } else if (ch == u'\u2029') {
                Word("\\par");
            } else if (ch == u';' && afterWord_) {
                // The scanner swallows ";" right after a control word.
                Raw("\\'3b");
            } else if (ch == u'\\' || ch == u'{' || ch == u'}') {
                Char('\\');
                Char(static_cast<char>(ch));
            } else if (ch >= 32 && ch < 127) {
                Char(static_cast<char>(ch));
            } else if (const unsigned char b = ch < 256 && ch >= 160 ? ch : AnsiByte(ch)) {
                static constexpr char kHex[] = "0123456789abcdef";
                Raw(std::string("\\'") + kHex[b >> 4] + kHex[b & 15]);
            } else {
                Raw("\\u" + std::to_string(static_cast<std::int16_t>(ch)) + "?");
            }
        }
    }

    void Word(const std::string& word) {
        body_ += word;
        afterWord_ = true;
    }

    void Raw(const std::string& text) {
        if (afterWord_ && !text.empty() && text.front() != '\\' && text.front() != '{')
            body_ += ' ';
        body_ += text;
        afterWord_ = false;
    }

    void Char(char c) {
        if (afterWord_)
            body_ += ' ';
        body_ += c;
        afterWord_ = false;
    }

    const QTextDocument& doc_;
    std::vector<QString> fonts_;
    std::vector<QRgb> colours_;
    WrittenState state_;
    bool inList_ = false;
    int alignment_ = kLeft;
    std::string body_;
    bool afterWord_ = false;
};

} // namespace

int DeviceStepPoints(int step) {
    return step >= 1 && step <= kDeviceSizeSteps ? step + 6 : 13;
}

// The editor shows what the device shows: the text goes through the device
// conversion and is read back as the device's viewer reads it.
void ReadRichText(std::string_view rtf, QTextDocument& doc) {
    DeviceView view = ReadDeviceHtml(RichTextToHTML(rtf, false, IsSetupVariable));
    // Where links start matters to the writer (see LinkStart).
    TakeLinks(ReadDeviceHtml(RichTextToHTML(rtf, true, IsSetupVariable)), view);
    FillDeviceDocument(view, doc, false);
    SetFinalParagraphMark(doc, view.LastClosed);
}

void ReadRichText(const std::u16string& rtf, QTextDocument& doc) {
    ReadRichText(WideToAnsi(rtf), doc);
}

std::string WriteRichText(const QTextDocument& doc) {
    return RtfWriter(doc).Run();
}

std::u16string WriteRichTextWide(const QTextDocument& doc) {
    return AnsiToWide(WriteRichText(doc));
}

bool HasFinalParagraphMark(const QTextDocument& doc) {
    return !doc.property(kNoFinalMarkProperty).toBool();
}

void SetFinalParagraphMark(QTextDocument& doc, bool on) {
    doc.setProperty(kNoFinalMarkProperty, !on);
}

} // namespace vx
