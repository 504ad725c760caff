#include "texts/RTF2HTML.h"

#include "project/CodePage.h"
#include "project/DefaultTexts.h"
#include "texts/RtfTokenizer.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vx {
namespace {

using rtf::Token;
using rtf::TokenKind;
using rtf::WordIs;

constexpr std::size_t kMaxFontName = 63;
constexpr std::size_t kMaxColourText = 10;
// A longer "word" is no web or mail address. The bound also keeps the output
// of hostile input (a link restarted inside one endless word) linear.
constexpr std::size_t kMaxLinkText = 2048;

constexpr char16_t kCrLf[] = u"\r\n";

// Bold, italic, underline.
enum StyleState : std::uint8_t { kOff = 0, kToOpen = 1, kOpen = 2, kToClose = 3 };
constexpr std::array<const char16_t*, 3> kOpenTags = {u"<b>", u"<i>", u"<u>"};
constexpr std::array<const char16_t*, 3> kCloseTags = {u"</b>", u"</i>", u"</u>"};

// Attributes of a font tag.
constexpr std::uint8_t kFace = 1, kSize = 2, kColour = 4, kAllAttrs = 7;

enum ListState { kNoList = 0, kListStarts = 1, kItemStarts = 2, kItemEnded = 3, kListEnds = 4 };

// The open link: its tag is closed once CharsLeft characters are written.
struct TLINKDATA {
    bool InLink = false;
    std::int32_t CharsLeft = 0;
};

bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
    return text.size() >= prefix.size() && EqualsAsciiNoCase(text.substr(0, prefix.size()), prefix);
}

// The ranges are of the code page: "\'92" (a closing quote) is 146.
unsigned CodePageValue(char16_t c) {
    if (c > 0xFF)
        for (unsigned b = 0x80; b < 0xA0; ++b)
            if (rtf::ByteToChar(static_cast<unsigned char>(b)) == c)
                return b;
    return c;
}

// Punctuation that ends a sentence rather than an address ("/" is not one).
bool IsTrailingPunctuation(char16_t c) {
    const unsigned v = CodePageValue(c);
    return (v >= 33 && v <= 46) || (v >= 58 && v <= 64) || (v >= 91 && v <= 96) ||
           (v >= 123 && v <= 146) || (v >= 149 && v <= 191);
}

std::u16string BytesToText(std::string_view bytes) {
    std::u16string text;
    text.reserve(bytes.size());
    for (char b : bytes)
        text += rtf::ByteToChar(static_cast<unsigned char>(b));
    return text;
}

// Characters that word processors (and the rich edit control) write as words.
char16_t NamedCharacter(const Token& t) {
    static constexpr std::pair<std::string_view, char16_t> kNamed[] = {
        {"lquote", u'\u2018'},    {"rquote", u'\u2019'}, {"ldblquote", u'\u201C'},
        {"rdblquote", u'\u201D'}, {"endash", u'\u2013'}, {"emdash", u'\u2014'},
        {"bullet", u'\u2022'},
    };
    for (const auto& [name, ch] : kNamed)
        if (WordIs(t, name))
            return ch;
    return 0;
}

char16_t UnicodeParam(std::string_view param) {
    const std::int64_t value = rtf::ParamOr(param, 0);
    return static_cast<char16_t>(((value % 65536) + 65536) % 65536);
}

std::u16string HexColourComponent(std::int32_t value) {
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    auto bits = static_cast<std::uint32_t>(value);
    std::u16string hex;
    do {
        hex.insert(hex.begin(), kDigits[bits & 15]);
        bits >>= 4;
    } while (bits != 0);
    if (hex.size() < 2)
        hex.insert(hex.begin(), u'0');
    return hex;
}

// Positions in the plain text searched forward only, so that repeated
// look-ups from a position that only grows cost linear time in all.
class ForwardFinder {
public:
    ForwardFinder(const std::u16string& text, bool (*match)(char16_t))
        : text_(text), match_(match) {}
    // The first index at or after from whose character matches, or the size.
    std::size_t From(std::size_t from) {
        // The last answer still holds while from lies between its query and it.
        if (!valid_ || from < from_ || from > found_)
            found_ = from;
        from_ = from;
        valid_ = true;
        while (found_ < text_.size() && !match_(text_[found_]))
            ++found_;
        return found_;
    }

private:
    const std::u16string& text_;
    bool (*match_)(char16_t);
    std::size_t found_ = 0, from_ = 0;
    bool valid_ = false;
};

class HtmlConverter {
public:
    HtmlConverter(std::string_view rtf, const std::u16string& plain, bool allowLinks,
                  const TVariableCheckEvent& isVariable)
        : tokens_(rtf), plain_(plain), allowLinks_(allowLinks), isVariable_(isVariable),
          wordEnds_(plain, [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r'; }),
          atSigns_(plain, [](char16_t c) { return c == u'@'; }),
          percents_(plain, [](char16_t c) { return c == u'%'; }) {}

    std::u16string Run() {
        for (Token token = tokens_.Next(); token.kind != TokenKind::End; token = tokens_.Next()) {
            if (token.kind == TokenKind::Char)
                CharStep(token.ch);
            else if (token.kind == TokenKind::GroupClose)
                inFontTable_ = false;
            else if (token.kind == TokenKind::Word)
                ControlWord(token);
        }
        if (list_ != kNoList)
            html_ += u"</ul>";
        return std::move(html_);
    }

private:
    void ControlWord(const Token& t) {
        if (const char16_t named = NamedCharacter(t))
            CharStep(named);
        else if (rtf::IsTextlessDestination(t))
            tokens_.SkipWordGroup();
        else if (WordIs(t, "listtext"))
            tokens_.SkipGroupThrough("tab"); // the bullet the writer drew
        else if (WordIs(t, "line"))
            CharStep(13);
        else if (WordIs(t, "par"))
            Par();
        else if (WordIs(t, "f"))
            Font(t.param);
        else if (WordIs(t, "fs"))
            FontSize(t.param);
        else if (WordIs(t, "cf"))
            Colour(t.param);
        else if (WordIs(t, "b"))
            Toggle(style_[0], t.param);
        else if (WordIs(t, "i"))
            Toggle(style_[1], t.param);
        else if (WordIs(t, "ul"))
            SetStyle(style_[2], kToOpen);
        else if (WordIs(t, "ulnone"))
            SetStyle(style_[2], Closed(style_[2]));
        else if (WordIs(t, "plain"))
            Plain();
        else if (WordIs(t, "tab"))
            CharStep(9);
        else if (WordIs(t, "qc") || WordIs(t, "qr"))
            Align(WordIs(t, "qc") ? 2 : 1);
        else if (WordIs(t, "pard"))
            Pard();
        else if (WordIs(t, "pntext"))
            BulletText();
        else if (WordIs(t, "fi"))
            FirstIndent(t.param);
        else if (WordIs(t, "red"))
            colourText_ = u"#" + HexColourComponent(rtf::ParamOr(t.param, 255));
        else if (WordIs(t, "green") || WordIs(t, "blue"))
            ColourComponent(t.param, WordIs(t, "blue"));
        else if (WordIs(t, "deff"))
            defaultFont_ = rtf::ParamOr(t.param, 0);
        else if (WordIs(t, "fonttbl"))
            inFontTable_ = true;
        else if (WordIs(t, "u"))
            Unicode(t.param);
        else if (t.name == "deflang")
            Reset();
    }

    static std::uint8_t Closed(std::uint8_t state) {
        return state == kOpen || state == kToClose ? kToClose : kOff;
    }

    void SetStyle(std::uint8_t& style, std::uint8_t state) {
        written_ = false;
        style = state;
    }

    void Toggle(std::uint8_t& style, std::string_view param) {
        SetStyle(style, param == "0" ? Closed(style) : std::uint8_t{kToOpen});
    }

    void Par() {
        if (!started_) {
            // An empty paragraph still shows a blank line.
            const bool wasWritten = written_;
            written_ = false;
            CharStep(u' ');
            written_ = wasWritten;
        }
        ParagraphEnd();
        if (list_ == kItemStarts)
            list_ = kItemEnded;
        started_ = false;
        indentSeen_ = false;
    }

    void Font(std::string_view param) {
        if (inFontTable_) {
            if (auto name = tokens_.ReadFontEntry())
                fonts_.push_back(BytesToText(name->substr(0, kMaxFontName)));
            return;
        }
        ChangeAttr(font_, rtf::ParamOr(param, 0), kFace);
    }

    void FontSize(std::string_view param) {
        const std::int32_t points = rtf::ParamOr(param, 11) / 2;
        const std::int32_t size = points >= 1 && points <= 7    ? 1
                                  : points >= 8 && points <= 12 ? points - 6
                                                                : 7;
        ChangeAttr(size_, size, kSize);
    }

    void Colour(std::string_view param) { ChangeAttr(colour_, rtf::ParamOr(param, 0), kColour); }

    void ChangeAttr(std::int32_t& current, std::int32_t value, std::uint8_t attr) {
        if (value == current)
            return;
        current = value;
        due_ |= attr;
        written_ = false;
    }

    void Plain() {
        bool closing = false;
        for (auto& s : style_) {
            if (s == kOpen)
                s = kToClose;
            closing = closing || s == kToClose;
        }
        if (closing || colour_ != 0) {
            colour_ = 0;
            written_ = false;
            CharStep(0);
        }
    }

    // A paragraph starts again to take its alignment; a list item, drawn
    // left-aligned, does not (it would open a second list around itself).
    void Align(int alignment) {
        alignment_ = alignment;
        if (list_ != kListStarts && list_ != kItemStarts)
            started_ = false;
    }

    void Pard() {
        alignment_ = 0;
        if (list_ != kNoList)
            list_ = kListEnds;
        started_ = false;
        indentSeen_ = false;
    }

    void BulletText() {
        list_ = kItemStarts;
        started_ = false;
        tokens_.SkipWordGroup();
    }

    // A hanging indent (as the rich edit control writes for bullets) starts
    // a list; other indents are only indents. Writers that repeat "\pard"
    // and "\fi" for every item keep one list; some repeat "\fi" within a
    // paragraph, which counts once.
    void FirstIndent(std::string_view param) {
        if (rtf::ParamOr(param, 0) >= 0 || indentSeen_)
            return;
        indentSeen_ = true;
        list_ = list_ == kListEnds ? kItemStarts : kListStarts;
        started_ = false;
        CharStep(0);
    }

    void ColourComponent(std::string_view param, bool last) {
        colourText_ += HexColourComponent(rtf::ParamOr(param, 255));
        if (colourText_.size() > kMaxColourText)
            colourText_.resize(kMaxColourText);
        if (last)
            colours_.push_back(colourText_);
    }

    void Unicode(std::string_view param) {
        CharStep(UnicodeParam(param));
        tokens_.SkipSubstitutes();
    }

    void Reset() {
        alignment_ = 0;
        list_ = kNoList;
        started_ = false;
        due_ = kAllAttrs;
        font_ = defaultFont_;
        size_ = 2;
        colour_ = 0;
        style_ = {kOff, kOff, kOff};
        written_ = false;
    }

    // --- The character step.

    void CharStep(char16_t c) {
        if (!keepVariable_) {
            if (!started_)
                StartParagraph();
            if (!written_)
                WriteFormatting();
        }
        Links(c);
        WriteChar(c);
        if (c == u'%')
            CheckVariable();
        AdvancePlain(c);
    }

    void StartParagraph() {
        if (paragraphOpen_)
            CloseStyles();
        switch (list_) {
        case kNoList:
            ParagraphTag();
            break;
        case kListStarts:
            html_ += u"<ul>\r\n<li>";
            break;
        case kItemStarts:
            html_ += u"<li>";
            break;
        case kItemEnded:
            html_ += u"</li>";
            break;
        default:
            html_ += u"</ul>\r\n";
            list_ = kNoList;
            ParagraphTag();
            break;
        }
        for (std::size_t s = 0; s < style_.size(); ++s)
            if (style_[s] == kOpen)
                html_ += kOpenTags[s];
        due_ = kAllAttrs;
        written_ = false;
        insideWord_ = false;
        paragraphOpen_ = true;
        started_ = true;
    }

    void ParagraphTag() {
        html_ += alignment_ == 1   ? u"<p align=right>"
                 : alignment_ == 2 ? u"<p align=center>"
                                   : u"<p>";
    }

    // Closes open and closing styles; a closing one is done with.
    void CloseStyles() {
        for (std::size_t s = 0; s < style_.size(); ++s) {
            if (style_[s] == kOpen || style_[s] == kToClose)
                html_ += kCloseTags[s];
            if (style_[s] == kToClose)
                style_[s] = kOff;
        }
    }

    void WriteFormatting() {
        if (due_ != 0)
            WriteFontTag();
        for (std::size_t s = 0; s < style_.size(); ++s) {
            if (style_[s] == kToOpen) {
                html_ += kOpenTags[s];
                style_[s] = kOpen;
            } else if (style_[s] == kToClose) {
                html_ += kCloseTags[s];
                style_[s] = kOff;
            }
        }
        insideWord_ = false;
        written_ = true;
    }

    void WriteFontTag() {
        html_ += u"<font";
        // A number without a table entry (the import frame's "\f1") writes
        // no attribute of its kind.
        if ((due_ & kFace) && font_ >= 0 && static_cast<std::size_t>(font_) < fonts_.size())
            Attribute(u"face", fonts_[font_]);
        if ((due_ & kColour) && !colours_.empty()) {
            if (colour_ == 0)
                Attribute(u"color", u"#000000");
            else if (colour_ > 0 && static_cast<std::size_t>(colour_) <= colours_.size())
                Attribute(u"color", colours_[colour_ - 1]);
        }
        if (due_ & kSize)
            Attribute(u"size", std::u16string(1, static_cast<char16_t>(u'0' + size_)));
        html_ += u">";
        lastAttrs_ = due_;
        due_ = 0;
        ++openFonts_;
    }

    void Attribute(std::u16string_view name, std::u16string_view value) {
        html_ += u' ';
        html_ += name;
        html_ += u"=\"";
        html_ += value;
        html_ += u'"';
    }

    void Links(char16_t c) {
        const bool started = !insideWord_ && c != u' ' && allowLinks_ && StartLink();
        if (!started && link_.InLink && link_.CharsLeft == 0) {
            html_ += u"</a>";
            link_.InLink = false;
        }
    }

    bool StartLink() {
        if (plainPos_ >= plain_.size())
            return false;
        const std::size_t end = wordEnds_.From(plainPos_);
        if (end - plainPos_ > kMaxLinkText)
            return false;
        std::u16string_view word(plain_.data() + plainPos_, end - plainPos_);
        const bool isMail = atSigns_.From(plainPos_) < end;
        if (!isMail && !StartsWithNoCase(word, u"http://") && !StartsWithNoCase(word, u"www."))
            return false;
        while (!word.empty() && IsTrailingPunctuation(word.back()))
            word.remove_suffix(1);
        if (word.empty())
            return false;
        link_.CharsLeft = static_cast<std::int32_t>(word.size());
        html_ += isMail ? u"<a href=\"mailto:" : u"<a href=\"";
        html_ += word;
        html_ += u"\">";
        link_.InLink = true;
        return true;
    }

    void WriteChar(char16_t c) {
        switch (c) {
        case 0:
            return;
        case 9:
            html_ += u'\t';
            return;
        case 13:
            // A line break within the paragraph; like a tab it is no visible
            // character of a link.
            html_ += u"<br>";
            insideWord_ = false;
            return;
        case u' ':
            html_ += insideWord_ ? u" " : u"&nbsp;";
            insideWord_ = false;
            break;
        case u'<':
            html_ += keepVariable_ ? u"<" : u"&lt;";
            insideWord_ = true;
            break;
        case u'>':
            html_ += keepVariable_ ? u">" : u"&gt;";
            insideWord_ = true;
            break;
        default:
            html_ += c;
            insideWord_ = true;
            break;
        }
        if (link_.InLink)
            --link_.CharsLeft;
    }

    void CheckVariable() {
        if (keepVariable_) {
            keepVariable_ = false;
            return;
        }
        if (!isVariable_)
            return;
        std::size_t end = plain_.size();
        if (plainPos_ < plain_.size()) {
            const std::size_t next = percents_.From(plainPos_ + 1);
            end = next < plain_.size() ? next + 1 : next;
        }
        const std::size_t from = std::min(plainPos_, plain_.size());
        keepVariable_ = isVariable_(std::u16string_view(plain_.data() + from, end - from));
    }

    void AdvancePlain(char16_t c) {
        if (plainPos_ >= plain_.size() || plain_[plainPos_] != c)
            return;
        ++plainPos_;
        while (plainPos_ < plain_.size() && plain_[plainPos_] < 32)
            ++plainPos_;
    }

    void ParagraphEnd() {
        if (link_.InLink) {
            html_ += u"</a>";
            link_.InLink = false;
        }
        CloseStyles();
        if (openFonts_ > 0) {
            for (; openFonts_ > 0; --openFonts_)
                html_ += u"</font>";
            if (written_) {
                due_ = lastAttrs_;
                written_ = false;
            }
        }
        if (paragraphOpen_) {
            if (list_ == kNoList)
                html_ += u"</p>\r\n";
            else if (list_ == kListStarts || list_ == kItemStarts)
                html_ += u"</li>\r\n";
        }
        paragraphOpen_ = false;
        started_ = false;
    }

    rtf::Tokenizer tokens_;
    const std::u16string& plain_;
    const bool allowLinks_;
    const TVariableCheckEvent& isVariable_;
    ForwardFinder wordEnds_, atSigns_, percents_;
    std::u16string html_;

    bool inFontTable_ = false;
    std::vector<std::u16string> fonts_;
    std::vector<std::u16string> colours_;
    std::u16string colourText_;
    std::int32_t defaultFont_ = 0;
    std::int32_t font_ = 0, size_ = 2, colour_ = 0;
    std::uint8_t due_ = kAllAttrs, lastAttrs_ = 0;
    std::int64_t openFonts_ = 0;
    std::array<std::uint8_t, 3> style_ = {kOff, kOff, kOff};
    bool written_ = false;
    int alignment_ = 0;
    int list_ = kNoList;
    bool started_ = false, paragraphOpen_ = false, insideWord_ = false, keepVariable_ = false;
    bool indentSeen_ = false; // a hanging indent since the last "\pard" or "\par"
    std::size_t plainPos_ = 0;
    TLINKDATA link_;
};

// The plain text: characters, and CR LF between paragraphs. The HTML
// conversion walks it in step with the RTF, so both read the same words.
class PlainTextWalk {
public:
    explicit PlainTextWalk(std::string_view rtf) : tokens_(rtf) {}

    std::u16string Run() {
        for (Token t = tokens_.Next(); t.kind != TokenKind::End; t = tokens_.Next()) {
            if (t.kind == TokenKind::Char)
                Append(t.ch);
            else if (t.kind == TokenKind::GroupClose)
                inFontTable_ = false;
            else if (t.kind == TokenKind::Word)
                ControlWord(t);
        }
        return std::move(plain_);
    }

private:
    void ControlWord(const Token& t) {
        if (const char16_t named = NamedCharacter(t))
            Append(named);
        else if (rtf::IsTextlessDestination(t) || WordIs(t, "pntext"))
            tokens_.SkipWordGroup();
        else if (WordIs(t, "listtext"))
            tokens_.SkipGroupThrough("tab");
        else if (WordIs(t, "par"))
            Par();
        else if (WordIs(t, "line"))
            Line();
        else if (WordIs(t, "tab"))
            Append(u'\t');
        else if (WordIs(t, "f") && inFontTable_)
            tokens_.ReadFontEntry();
        else if (WordIs(t, "fonttbl"))
            inFontTable_ = true;
        else if (WordIs(t, "u"))
            Unicode(t.param);
    }

    // Each paragraph mark separates; the last one ends the text.
    void Par() {
        if (breakPending_)
            plain_ += kCrLf;
        breakPending_ = true;
    }

    void Line() {
        WritePendingBreak();
        plain_ += kCrLf;
    }

    void Unicode(std::string_view param) {
        Append(UnicodeParam(param));
        tokens_.SkipSubstitutes();
    }

    void Append(char16_t c) {
        WritePendingBreak();
        plain_ += c;
    }

    void WritePendingBreak() {
        if (breakPending_) {
            plain_ += kCrLf;
            breakPending_ = false;
        }
    }

    rtf::Tokenizer tokens_;
    std::u16string plain_;
    bool inFontTable_ = false, breakPending_ = false;
};

bool IsAnsiChar(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return true;
    for (unsigned b = 0x80; b < 0xA0; ++b)
        if (rtf::ByteToChar(static_cast<unsigned char>(b)) == c)
            return true;
    return false;
}

} // namespace

std::u16string RichTextToHTML(std::string_view rtf, bool allowLinks,
                              const TVariableCheckEvent& isVariable) {
    const std::u16string plain = RichTextToPlainText(rtf);
    return HtmlConverter(rtf, plain, allowLinks, isVariable).Run();
}

std::u16string RichTextToHTML(std::u16string_view rtf, bool allowLinks,
                              const TVariableCheckEvent& isVariable) {
    return RichTextToHTML(std::string_view(WideToAnsi(rtf)), allowLinks, isVariable);
}

std::u16string RichTextToPlainText(std::string_view rtf) {
    return PlainTextWalk(rtf).Run();
}

std::u16string RichTextToPlainText(std::u16string_view rtf) {
    return RichTextToPlainText(std::string_view(WideToAnsi(rtf)));
}

std::u16string PlainTextToRichText(std::u16string_view plain) {
    std::u16string body;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        const char16_t c = plain[i];
        if (c == u'\r' || c == u'\n') {
            // CR LF, and the lone CR or LF of files from other systems.
            if (c == u'\r' && i + 1 < plain.size() && plain[i + 1] == u'\n')
                ++i;
            body += u"\\par ";
        } else if (c == u'\t') {
            // A tab byte would be dropped with the other control bytes.
            body += u"\\tab ";
        } else if (c == u'\\' || c == u'{' || c == u'}') {
            body += u'\\';
            body += c;
        } else if (c < 0x80 || IsAnsiChar(c)) {
            body += c;
        } else {
            // Outside the code page: the character's number, signed as RTF has it.
            const auto number = static_cast<std::int16_t>(c);
            for (char d : "\\u" + std::to_string(number) + "?")
                body += static_cast<char16_t>(d);
        }
    }
    return InRichTextFrame(body);
}

bool IsSetupVariable(std::u16string_view name) {
    return EqualsAsciiNoCase(name, u"%SoftwareName%") || EqualsAsciiNoCase(name, u"%CompanyName%");
}

} // namespace vx
