#include "texts/RtfTokenizer.h"

#include "project/CodePage.h"

#include <algorithm>
#include <limits>
#include <string>

namespace vx::rtf {
namespace {

bool EndsWordName(unsigned char b) {
    return b < 32 || b == ' ' || b == '-' || (b >= '0' && b <= '9') || b == ';' || b == '\\' ||
           b == '{' || b == '}';
}

bool IsParamByte(unsigned char b) {
    return b == '-' || (b >= '0' && b <= '9') || (b >= 'a' && b <= 'z');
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
            depth_ += b == '{' ? 1 : -1;
            return {b == '{' ? TokenKind::GroupOpen : TokenKind::GroupClose, 0, {}, {}};
        }
        if (b != '\\') {
            ++pos_;
            return {TokenKind::Char, ByteToChar(b), {}, {}};
        }
        const std::size_t after = pos_ + 1;
        const auto next = after < rtf_.size() ? static_cast<unsigned char>(rtf_[after]) : 0;
        if (next == '\\' || next == '{' || next == '}') {
            pos_ += 2;
            return {TokenKind::Char, static_cast<char16_t>(next), {}, {}};
        }
        if (next == '\'') {
            // Missing hex bytes at the end of the text count as 0.
            const std::size_t hi = pos_ + 2, lo = pos_ + 3;
            const int value = (hi < rtf_.size() ? HexValue(rtf_[hi]) : 0) * 16 +
                              (lo < rtf_.size() ? HexValue(rtf_[lo]) : 0);
            pos_ = std::min(pos_ + 4, rtf_.size());
            return {TokenKind::Char, ByteToChar(static_cast<unsigned char>(value)), {}, {}};
        }
        if (next == '*') {
            SkipRestOfGroup();
            continue;
        }
        std::size_t end = after;
        while (end < rtf_.size() && !EndsWordName(rtf_[end]))
            ++end;
        std::size_t paramEnd = end;
        while (paramEnd < rtf_.size() && IsParamByte(rtf_[paramEnd]))
            ++paramEnd;
        Token token{TokenKind::Word, 0, rtf_.substr(std::min(after, rtf_.size()), end - after),
                    rtf_.substr(end, paramEnd - end)};
        pos_ = paramEnd;
        if (pos_ < rtf_.size() && rtf_[pos_] == ' ')
            ++pos_;
        while (pos_ < rtf_.size() && IsTrailerByte(rtf_[pos_]))
            ++pos_;
        return token;
    }
    return {};
}

void Tokenizer::SkipRestOfGroup() {
    const std::int64_t stopDepth = depth_ - 1;
    while (pos_ < rtf_.size()) {
        const char b = rtf_[pos_++];
        if (b == '{') {
            ++depth_;
        } else if (b == '}' && --depth_ == stopDepth) {
            return;
        }
    }
}

std::optional<std::string_view> Tokenizer::ReadFontEntry() {
    --depth_;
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

void Tokenizer::SkipByte() {
    if (pos_ < rtf_.size())
        ++pos_;
}

bool WordIs(const Token& token, std::string_view lowerName) {
    return token.kind == TokenKind::Word && EqualsAsciiNoCase(token.name, lowerName);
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
