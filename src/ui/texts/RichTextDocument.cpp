#include "ui/texts/RichTextDocument.h"

#include "project/CodePage.h"
#include "texts/RtfTokenizer.h"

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

using rtf::Token;
using rtf::TokenKind;
using rtf::WordIs;

// Set on a document read from a text without a final paragraph mark.
constexpr char kNoFinalMarkProperty[] = "vxNoFinalParagraphMark";
// The colour table of the text a document was read from: with a table the
// device writes the automatic colour as black, so the table is kept.
constexpr char kColourTableProperty[] = "vxColourTable";

// Groups deeper than this share the formatting of the deepest one tracked,
// so hostile nesting costs no memory.
constexpr std::size_t kMaxTrackedGroups = 100000;

// Alignment as the device conversion counts it.
enum Alignment { kLeft = 0, kRight = 1, kCentre = 2 };

// Character formatting while reading: fonts and colours by their number.
struct CharState {
    int font = 0;
    int points = 8;
    int colour = 0; // 0: automatic; N: the Nth colour of the table
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const CharState&) const = default;
};

QString BytesToQString(std::string_view bytes) {
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (char b : bytes)
        text += QChar(rtf::ByteToChar(static_cast<unsigned char>(b)));
    return text;
}

// Destinations whose text is not part of the document.
bool IsHiddenDestination(const Token& t) {
    static constexpr std::string_view kHidden[] = {"stylesheet",
                                                   "info",
                                                   "pict",
                                                   "object",
                                                   "header",
                                                   "headerl",
                                                   "headerr",
                                                   "headerf",
                                                   "footer",
                                                   "footerl",
                                                   "footerr",
                                                   "footerf",
                                                   "listtable",
                                                   "listoverridetable",
                                                   "rsidtbl",
                                                   "generator",
                                                   "xmlnstbl",
                                                   "themedata",
                                                   "colorschememapping",
                                                   "latentstyles",
                                                   "datastore",
                                                   "fldinst",
                                                   "footnote",
                                                   "annotation"};
    return std::any_of(std::begin(kHidden), std::end(kHidden),
                       [&](std::string_view name) { return WordIs(t, name); });
}

// Named characters of word processors (the device conversion knows none).
char16_t NamedCharacter(const Token& t) {
    static constexpr std::pair<std::string_view, char16_t> kNamed[] = {
        {"emdash", u'\u2014'},    {"endash", u'\u2013'}, {"bullet", u'\u2022'},
        {"lquote", u'\u2018'},    {"rquote", u'\u2019'}, {"ldblquote", u'\u201C'},
        {"rdblquote", u'\u201D'}, {"~", u'\u00A0'},      {"_", u'-'},
    };
    for (const auto& [name, ch] : kNamed)
        if (WordIs(t, name))
            return ch;
    return 0;
}

class RtfReader {
public:
    RtfReader(std::string_view rtf, QTextDocument& doc) : tokens_(rtf), cursor_(&doc) {}

    QVariantList ColourTable() const {
        QVariantList table;
        for (const QColor& c : colours_)
            table.append(c);
        return table;
    }

    // True when the text ended with a paragraph mark.
    bool Run() {
        for (Token t = tokens_.Next(); t.kind != TokenKind::End; t = tokens_.Next()) {
            const bool substitute = skipChars_ > 0 && t.kind == TokenKind::Char;
            if (substitute)
                --skipChars_;
            else
                skipChars_ = 0;
            if (t.kind == TokenKind::Char && !substitute)
                Character(t.ch);
            else if (t.kind == TokenKind::GroupClose)
                inFontTable_ = false;
            else if (t.kind == TokenKind::Word)
                ControlWord(t);
            FollowGroups();
        }
        Flush();
        if (!pendingBreak_ && !blockStarted_) {
            StartBlock();
            cursor_.setBlockCharFormat(Format(Current()));
        }
        return pendingBreak_;
    }

private:
    CharState& Current() { return groups_.back(); }

    // Keeps one formatting state per open group, following the scanner's
    // count (which also moves inside skipped groups and font entries).
    void FollowGroups() {
        const std::int64_t depth = tokens_.Depth();
        for (; trackedDepth_ < depth; ++trackedDepth_) {
            if (groups_.size() < kMaxTrackedGroups)
                groups_.push_back(groups_.back());
            else
                ++untracked_;
        }
        for (; trackedDepth_ > depth; --trackedDepth_) {
            if (untracked_ > 0)
                --untracked_;
            else if (groups_.size() > 1)
                groups_.pop_back();
        }
    }

    void ControlWord(const Token& t) {
        CharState& s = Current();
        if (WordIs(t, "par") || WordIs(t, "line"))
            Paragraph();
        else if (WordIs(t, "pard"))
            ParagraphDefaults();
        else if (WordIs(t, "qc"))
            alignment_ = kCentre;
        else if (WordIs(t, "qr"))
            alignment_ = kRight;
        else if (WordIs(t, "pntext") || WordIs(t, "listtext")) {
            bullet_ = true;
            tokens_.SkipRestOfGroup();
        } else if (IsHiddenDestination(t))
            tokens_.SkipRestOfGroup();
        else if (WordIs(t, "fonttbl"))
            inFontTable_ = true;
        else if (WordIs(t, "f"))
            Font(t.param);
        else if (WordIs(t, "fs"))
            s.points = DeviceStepPoints(DeviceSizeStep(rtf::ParamOr(t.param, 11) / 2));
        else if (WordIs(t, "cf"))
            s.colour = rtf::ParamOr(t.param, 0);
        else if (WordIs(t, "b"))
            s.bold = t.param != "0";
        else if (WordIs(t, "i"))
            s.italic = t.param != "0";
        else if (WordIs(t, "ul"))
            s.underline = true;
        else if (WordIs(t, "ulnone"))
            s.underline = false;
        else if (WordIs(t, "plain"))
            s.bold = s.italic = s.underline = false, s.colour = 0;
        else if (WordIs(t, "tab"))
            Character(u'\t');
        else if (WordIs(t, "red"))
            rgb_ = {rtf::ParamOr(t.param, 255), 255, 255};
        else if (WordIs(t, "green"))
            rgb_[1] = rtf::ParamOr(t.param, 255);
        else if (WordIs(t, "blue")) {
            rgb_[2] = rtf::ParamOr(t.param, 255);
            colours_.push_back(QColor(std::clamp(rgb_[0], 0, 255), std::clamp(rgb_[1], 0, 255),
                                      std::clamp(rgb_[2], 0, 255)));
        } else if (WordIs(t, "deff"))
            defaultFont_ = rtf::ParamOr(t.param, 0);
        else if (WordIs(t, "u"))
            Unicode(t.param);
        else if (WordIs(t, "uc"))
            unicodeSkip_ = std::clamp(rtf::ParamOr(t.param, 1), 0, 16);
        else if (t.name == "deflang")
            Reset();
        else if (const char16_t named = NamedCharacter(t))
            Character(named);
    }

    void Font(std::string_view param) {
        if (!inFontTable_) {
            Current().font = rtf::ParamOr(param, 0);
            return;
        }
        const auto entry = tokens_.ReadFontEntry();
        QString name = entry ? BytesToQString(*entry) : QString();
        // A name behind an embedded group ("{\*\panose ...}Arial") keeps its tail.
        name = name.mid(name.lastIndexOf(u'}') + 1).trimmed();
        fonts_.push_back(name);
    }

    void Unicode(std::string_view param) {
        const std::int64_t value = rtf::ParamOr(param, 0);
        Character(static_cast<char16_t>(((value % 65536) + 65536) % 65536));
        skipChars_ = unicodeSkip_;
    }

    // The device conversion starts over at "\deflang" (the header's).
    void Reset() {
        alignment_ = kLeft;
        bullet_ = false;
        Current() = CharState{};
        Current().font = defaultFont_;
    }

    void ParagraphDefaults() {
        alignment_ = kLeft;
        bullet_ = false;
    }

    void Character(char16_t ch) {
        // Line and paragraph separators would split blocks behind our back.
        if ((ch < 32 && ch != u'\t') || ch == u'\u2028' || ch == u'\u2029')
            return;
        OpenPendingBlock();
        if (!blockStarted_)
            StartBlock();
        if (!run_.isEmpty() && !(runState_ == Current()))
            Flush();
        runState_ = Current();
        run_ += QChar(ch);
    }

    void Paragraph() {
        OpenPendingBlock();
        if (!blockStarted_) {
            // An empty paragraph shows the formatting in force at its mark.
            StartBlock();
            cursor_.setBlockCharFormat(Format(Current()));
        }
        Flush();
        pendingBreak_ = true;
        markState_ = Current();
        bullet_ = false;
    }

    // A paragraph mark opens a block only once something follows it: the
    // last mark of a text is the document's end.
    void OpenPendingBlock() {
        if (!pendingBreak_)
            return;
        Flush();
        cursor_.insertBlock(QTextBlockFormat(), Format(markState_));
        pendingBreak_ = false;
        blockStarted_ = false;
    }

    // The paragraph's alignment and bullet as they stand at its start.
    void StartBlock() {
        blockStarted_ = true;
        QTextBlockFormat format;
        format.setAlignment(alignment_ == kCentre  ? Qt::AlignHCenter
                            : alignment_ == kRight ? Qt::AlignRight
                                                   : Qt::AlignLeft);
        cursor_.setBlockFormat(format);
        if (!bullet_)
            return;
        const QTextBlock previous = cursor_.block().previous();
        if (previous.isValid() && previous.textList()) {
            previous.textList()->add(cursor_.block());
        } else {
            QTextListFormat list;
            list.setStyle(QTextListFormat::ListDisc);
            list.setIndent(1);
            cursor_.createList(list);
        }
    }

    void Flush() {
        if (run_.isEmpty())
            return;
        cursor_.insertText(run_, Format(runState_));
        run_.clear();
    }

    QTextCharFormat Format(const CharState& s) const {
        QTextCharFormat format;
        if (s.font >= 0 && static_cast<std::size_t>(s.font) < fonts_.size())
            format.setFontFamilies(QStringList{fonts_[s.font]});
        format.setFontPointSize(s.points);
        if (s.colour >= 1 && static_cast<std::size_t>(s.colour) <= colours_.size())
            format.setForeground(colours_[s.colour - 1]);
        format.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(s.italic);
        format.setFontUnderline(s.underline);
        return format;
    }

    rtf::Tokenizer tokens_;
    QTextCursor cursor_;
    std::vector<CharState> groups_{CharState{}};
    std::int64_t trackedDepth_ = 0;
    std::int64_t untracked_ = 0;
    std::vector<QString> fonts_;
    std::vector<QColor> colours_;
    std::array<int, 3> rgb_{255, 255, 255};
    int defaultFont_ = 0;
    bool inFontTable_ = false;
    int unicodeSkip_ = 1;
    int skipChars_ = 0;
    int alignment_ = kLeft;
    bool bullet_ = false;
    bool blockStarted_ = false;
    bool pendingBreak_ = false;
    CharState markState_;
    QString run_;
    CharState runState_;
};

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
        for (const QVariant& c : doc_.property(kColourTableProperty).toList())
            colours_.push_back(c.value<QColor>().rgb() & 0xFFFFFF);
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
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            CharFormat(it.fragment().charFormat());
            Text(it.fragment().text());
        }
        const QTextBlock next = block.next();
        if (next.isValid()) {
            // A style that ends at the mark is closed before it, so the next
            // paragraph does not open with its closing tag.
            StylesOff(next.charFormat());
            Word("\\par");
        } else if (HasFinalParagraphMark(doc_)) {
            Word("\\par");
        }
    }

    void ParagraphFormat(const QTextBlock& block) {
        QTextList* list = block.textList();
        if (list) {
            if (list != list_) {
                if (list_)
                    Word("\\pard");
                Raw("{\\pntext\\f0\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf0\\pnindent0{\\pntxtb\\'b7}}");
                Word("\\fi-200\\li200");
                list_ = list;
            } else {
                Raw("{\\pntext\\f0\\'b7\\tab}");
            }
            return;
        }
        if (list_) {
            Word("\\pard");
            list_ = nullptr;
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

    int HalfPoints(const QTextCharFormat& f) const {
        double points = f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize()
                                                                  : doc_.defaultFont().pointSizeF();
        if (points <= 0)
            points = 8;
        return static_cast<int>(std::lround(points * 2));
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
            } else if (ch == u'\u2028' || ch == u'\u2029') {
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
    QTextList* list_ = nullptr;
    int alignment_ = kLeft;
    std::string body_;
    bool afterWord_ = false;
};

} // namespace

int DeviceSizeStep(double points) {
    const auto whole = static_cast<long long>(std::trunc(points));
    if (whole >= 1 && whole <= 7)
        return 1;
    if (whole >= 8 && whole <= 12)
        return static_cast<int>(whole) - 6;
    return 7;
}

int DeviceStepPoints(int step) {
    return step >= 1 && step <= kDeviceSizeSteps ? step + 6 : 13;
}

void ReadRichText(std::string_view rtf, QTextDocument& doc) {
    const bool undo = doc.isUndoRedoEnabled();
    doc.setUndoRedoEnabled(false);
    doc.clear();
    RtfReader reader(rtf, doc);
    SetFinalParagraphMark(doc, reader.Run());
    doc.setProperty(kColourTableProperty, reader.ColourTable());
    doc.setUndoRedoEnabled(undo);
    doc.setModified(false);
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
