#pragma once
// The byte scanner shared by the rich-text conversions. It understands just
// enough RTF to walk what the rich edit control and word processors write:
// groups, escaped characters, "\'hh" bytes, "\*" destinations, control
// symbols and control words with their parameters. It never fails: any byte
// sequence yields some token stream.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace vx::rtf {

enum class TokenKind { End, Char, GroupOpen, GroupClose, Word };

struct Token {
    TokenKind kind = TokenKind::End;
    char16_t ch = 0;        // Char: the character (bytes 128-255 through Windows-1252)
    std::string_view name;  // Word: the letters after the backslash
    std::string_view param; // Word: an optional "-" and the digits after the name
};

class Tokenizer {
public:
    explicit Tokenizer(std::string_view rtf) : rtf_(rtf) {}

    // The next token; bytes below 32 are dropped, "\*" groups are skipped.
    // Control symbols: "\~" is a no-break space, "\_" a hyphen, the others
    // ("\-", "\|", ...) are nothing. A word is followed by one blank at most,
    // then by any run of ";", "{" and "}", which is consumed without
    // changing the depth.
    Token Next();

    // Skips to just after the "}" that closes the group the scan is in.
    void SkipRestOfGroup();

    // Skips the group holding the control word just read, counting the
    // braces from the end of its name and parameter, so a brace that ended
    // the word still counts (as "\*" skips a group from its backslash).
    void SkipWordGroup();

    // After a control word: skips up to and including the first control word
    // named lowerName of its group and the one blank after that, and is true.
    // False, with the whole group skipped, when the group holds none.
    bool SkipGroupThrough(std::string_view lowerName);

    // A "\f" inside the font table: the name after the next blank up to the
    // next ";". The entry's closing "}" is consumed and the depth lowered by
    // one. No name when no blank is left.
    std::optional<std::string_view> ReadFontEntry();

    // Skips the substitutes that follow "\u": as many as the "\uc" in force
    // says (1 unless set), each an ordinary byte or a "\'hh"; any other
    // backslash or a brace ends them early.
    void SkipSubstitutes();

    // Skips the byte that follows.
    void SkipByte();

    // Open groups at the scan position (lowered by every "}", also by those
    // consumed inside skipped groups and font entries; may go below 0).
    std::int64_t Depth() const { return depth_; }

    // How many substitutes follow a "\u" here: "\ucN" sets it for the rest
    // of its group.
    std::int32_t SubstituteCount() const { return substitutes_; }

private:
    Token ControlWord(std::size_t nameStart);
    void SetSubstituteCount(std::int32_t count);
    void Lower();

    struct Saved {
        std::int64_t depth;
        std::int32_t count;
    };

    std::string_view rtf_;
    std::size_t pos_ = 0;
    std::int64_t depth_ = 0;
    std::size_t wordEnd_ = 0; // just after the last word's name and parameter
    std::int32_t substitutes_ = 1;
    // The counts to restore when the group that set another one closes.
    std::vector<Saved> savedCounts_;
};

// Case-insensitive comparison of a control word with an all-lower-case name.
bool WordIs(const Token& token, std::string_view lowerName);

// Destinations that carry no visible text (style sheet, document
// information, pictures, headers, field instructions ...).
bool IsTextlessDestination(const Token& token);

// The parameter as a number: an optional "-" and decimal digits within the
// signed 32-bit range. Anything else (also empty) yields the fallback.
std::int32_t ParamOr(std::string_view param, std::int32_t fallback);

// One byte of 8-bit text as a character (Windows-1252, the frames' code page).
char16_t ByteToChar(unsigned char byte);

} // namespace vx::rtf
