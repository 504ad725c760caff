#include "texts/RtfTokenizer.h"

#include "project/CodePage.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <string>

namespace vx::rtf {
namespace {

bool IsLetter(unsigned char b) {
    return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
}

bool IsDigit(unsigned char b) {
    return b >= '0' && b <= '9';
}

bool IsTrailerByte(char b) {
    return b == ';' || b == '{' || b == '}';
}

int HexValue(unsigned char b) {
    if (b >= '0' && b <= '9')
        return b - '0';
    if (b >= 'a' && b <= 'f')
        return b - 'a' + 10;
    if (b >= 'A' && b <= 'F')
        return b - 'A' + 10;
    return 0;
}

unsigned char ByteAt(std::string_view text, std::size_t at) {
    return at < text.size() ? static_cast<unsigned char>(text[at]) : 0;
}

// The end of a word's name and parameter that starts at the letter at
// nameStart: letters, then an optional "-" and digits.
std::size_t NameEnd(std::string_view text, std::size_t nameStart) {
    std::size_t end = nameStart;
    while (IsLetter(ByteAt(text, end)))
        ++end;
    return end;
}

std::size_t ParamEnd(std::string_view text, std::size_t from) {
    std::size_t end = from;
    if (ByteAt(text, end) == '-' && IsDigit(ByteAt(text, end + 1)))
        ++end;
    while (IsDigit(ByteAt(text, end)))
        ++end;
    return end;
}

} // namespace

Token Tokenizer::Next() {
    while (pos_ < rtf_.size()) {
        const auto b = static_cast<unsigned char>(rtf_[pos_]);
        if (b < 32) {
            ++pos_;
            continue;
        }
        if (b == '{' || b == '}') {
            ++pos_;
            if (b == '{')
                ++depth_;
            else
                Lower();
            return {b == '{' ? TokenKind::GroupOpen : TokenKind::GroupClose, 0, {}, {}};
        }
        if (b != '\\') {
            ++pos_;
            return {TokenKind::Char, ByteToChar(b), {}, {}};
        }
        const unsigned char next = ByteAt(rtf_, pos_ + 1);
        if (IsLetter(next))
            return ControlWord(pos_ + 1);
        if (next == '\\' || next == '{' || next == '}') {
            pos_ += 2;
            return {TokenKind::Char, static_cast<char16_t>(next), {}, {}};
        }
        if (next == '\'') {
            // Missing hex bytes at the end of the text count as 0.
            const int value =
                HexValue(ByteAt(rtf_, pos_ + 2)) * 16 + HexValue(ByteAt(rtf_, pos_ + 3));
            pos_ = std::min(pos_ + 4, rtf_.size());
            return {TokenKind::Char, ByteToChar(static_cast<unsigned char>(value)), {}, {}};
        }
        if (next == '*') {
            SkipRestOfGroup();
            continue;
        }
        // A control symbol: the backslash and one byte.
        pos_ = std::min(pos_ + 2, rtf_.size());
        if (next == '~')
            return {TokenKind::Char, u'\u00A0', {}, {}};
        if (next == '_')
            return {TokenKind::Char, u'-', {}, {}};
    }
    return {};
}

Token Tokenizer::ControlWord(std::size_t nameStart) {
    const std::size_t nameEnd = NameEnd(rtf_, nameStart);
    wordEnd_ = ParamEnd(rtf_, nameEnd);
    Token token{TokenKind::Word, 0, rtf_.substr(nameStart, nameEnd - nameStart),
                rtf_.substr(nameEnd, wordEnd_ - nameEnd)};
    pos_ = wordEnd_;
    if (pos_ < rtf_.size() && rtf_[pos_] == ' ')
        ++pos_;
    while (pos_ < rtf_.size() && IsTrailerByte(rtf_[pos_]))
        ++pos_;
    if (WordIs(token, "uc"))
        SetSubstituteCount(ParamOr(token.param, 1));
    return token;
}

void Tokenizer::SetSubstituteCount(std::int32_t count) {
    if (savedCounts_.empty() || savedCounts_.back().depth != depth_)
        savedCounts_.push_back({depth_, substitutes_});
    substitutes_ = std::max(count, 0);
}

void Tokenizer::Lower() {
    --depth_;
    // Depths saved only ever grow, so the groups that closed are at the end.
    while (!savedCounts_.empty() && savedCounts_.back().depth > depth_) {
        substitutes_ = savedCounts_.back().count;
        savedCounts_.pop_back();
    }
}

void Tokenizer::SkipRestOfGroup() {
    const std::int64_t stopDepth = depth_ - 1;
    while (pos_ < rtf_.size()) {
        const char b = rtf_[pos_++];
        if (b == '{') {
            ++depth_;
        } else if (b == '}') {
            Lower();
            if (depth_ == stopDepth)
                return;
        }
    }
}

void Tokenizer::SkipWordGroup() {
    pos_ = wordEnd_;
    SkipRestOfGroup();
}

bool Tokenizer::SkipGroupThrough(std::string_view lowerName) {
    std::int64_t depth = depth_;
    for (std::size_t at = wordEnd_; at < rtf_.size();) {
        const char b = rtf_[at];
        if (b == '}' && depth == depth_)
            break;
        if (b == '{' || b == '}') {
            depth += b == '{' ? 1 : -1;
            ++at;
            continue;
        }
        if (b != '\\') {
            ++at;
            continue;
        }
        const unsigned char next = ByteAt(rtf_, at + 1);
        if (!IsLetter(next)) {
            // Braces count even when escaped, as in every skipped group.
            at += next == '{' || next == '}' ? 1 : 2;
            continue;
        }
        const std::size_t nameEnd = NameEnd(rtf_, at + 1);
        const std::size_t end = ParamEnd(rtf_, nameEnd);
        if (EqualsAsciiNoCase(rtf_.substr(at + 1, nameEnd - at - 1), lowerName)) {
            depth_ = depth;
            pos_ = end < rtf_.size() && rtf_[end] == ' ' ? end + 1 : end;
            return true;
        }
        at = end;
    }
    SkipWordGroup();
    return false;
}

std::optional<std::string_view> Tokenizer::ReadFontEntry() {
    Lower();
    const std::size_t blank = rtf_.find(' ', pos_);
    if (blank == std::string_view::npos) {
        pos_ = rtf_.size();
        return std::nullopt;
    }
    const std::size_t semicolon = rtf_.find(';', blank + 1);
    if (semicolon == std::string_view::npos) {
        pos_ = rtf_.size();
        return rtf_.substr(blank + 1);
    }
    pos_ = std::min(semicolon + 2, rtf_.size());
    return rtf_.substr(blank + 1, semicolon - blank - 1);
}

void Tokenizer::SkipSubstitutes() {
    for (std::int32_t left = substitutes_; left > 0 && pos_ < rtf_.size();) {
        const auto b = static_cast<unsigned char>(rtf_[pos_]);
        if (b == '{' || b == '}' || (b == '\\' && ByteAt(rtf_, pos_ + 1) != '\''))
            return;
        if (b == '\\')
            pos_ = std::min(pos_ + 4, rtf_.size());
        else
            ++pos_;
        // Bytes below 32 are no text, so no substitute either.
        if (b >= 32)
            --left;
    }
}

void Tokenizer::SkipByte() {
    if (pos_ < rtf_.size())
        ++pos_;
}

bool WordIs(const Token& token, std::string_view lowerName) {
    return token.kind == TokenKind::Word && EqualsAsciiNoCase(token.name, lowerName);
}

bool IsTextlessDestination(const Token& token) {
    static constexpr std::string_view kTextless[] = {"stylesheet",
                                                     "info",
                                                     "listtable",
                                                     "listoverridetable",
                                                     "revtbl",
                                                     "rsidtbl",
                                                     "filetbl",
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
                                                     "footnote",
                                                     "fldinst",
                                                     "themedata",
                                                     "colorschememapping",
                                                     "latentstyles",
                                                     "datastore",
                                                     "xmlnstbl",
                                                     "pgdsctbl",
                                                     "generator",
                                                     "userprops"};
    return token.kind == TokenKind::Word &&
           std::any_of(std::begin(kTextless), std::end(kTextless),
                       [&](std::string_view name) { return WordIs(token, name); });
}

std::int32_t ParamOr(std::string_view param, std::int32_t fallback) {
    const bool negative = !param.empty() && param.front() == '-';
    std::string_view digits = negative ? param.substr(1) : param;
    if (digits.empty())
        return fallback;
    std::int64_t value = 0;
    const std::int64_t limit = negative ? -std::int64_t{std::numeric_limits<std::int32_t>::min()}
                                        : std::numeric_limits<std::int32_t>::max();
    for (char c : digits) {
        if (c < '0' || c > '9')
            return fallback;
        value = value * 10 + (c - '0');
        if (value > limit)
            return fallback;
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

char16_t ByteToChar(unsigned char byte) {
    static const std::u16string table = [] {
        std::string all(256, '\0');
        for (int i = 0; i < 256; ++i)
            all[i] = static_cast<char>(i);
        return AnsiToWide(all);
    }();
    return table[byte];
}

} // namespace vx::rtf
