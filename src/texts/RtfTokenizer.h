#pragma once
// The byte scanner shared by the rich-text conversions. It understands just
// enough RTF to walk what the rich edit control writes: groups, escaped
// characters, "\'hh" bytes, "\*" destinations and control words with their
// parameters. It never fails: any byte sequence yields some token stream.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vx::rtf {

enum class TokenKind { End, Char, GroupOpen, GroupClose, Word };

struct Token {
    TokenKind kind = TokenKind::End;
    char16_t ch = 0;        // Char: the character (bytes 128-255 through Windows-1252)
    std::string_view name;  // Word: the bytes after the backslash
    std::string_view param; // Word: the run of "-", digits and small letters after it
};

class Tokenizer {
public:
    explicit Tokenizer(std::string_view rtf) : rtf_(rtf) {}

    // The next token; bytes below 32 are dropped, "\*" groups are skipped.
    Token Next();

    // Skips to just after the "}" that closes the group the scan is in.
    void SkipRestOfGroup();

    // A "\f" inside the font table: the name after the next blank up to the
    // next ";". The entry's closing "}" is consumed and the depth lowered by
    // one. No name when no blank is left.
    std::optional<std::string_view> ReadFontEntry();

    // Skips the substitute byte that follows "\u".
    void SkipByte();

    // Open groups at the scan position (lowered by every "}", also by those
    // consumed inside skipped groups and font entries; may go below 0).
    std::int64_t Depth() const { return depth_; }

private:
    std::string_view rtf_;
    std::size_t pos_ = 0;
    std::int64_t depth_ = 0;
};

// Case-insensitive comparison of a control word with an all-lower-case name.
bool WordIs(const Token& token, std::string_view lowerName);

// The parameter as a number: an optional "-" and decimal digits within the
// signed 32-bit range. Anything else (also empty) yields the fallback.
std::int32_t ParamOr(std::string_view param, std::int32_t fallback);

// One byte of 8-bit text as a character (Windows-1252, the frames' code page).
char16_t ByteToChar(unsigned char byte);

} // namespace vx::rtf
