#pragma once
// A small, forgiving tokenizer for XML-like text. It builds no tree and does
// not validate: a document becomes a flat list of items (text, tags,
// comments, server-script blocks) and each tag is split into its name and
// attributes. Callers match opening and closing tags by name themselves.

#include <cstdint>
#include <string>
#include <vector>

namespace vx {

struct TXMLParam {
    std::string Key;
    std::string Value; // without its quotes; empty when written without "="
    std::string Text;  // the attribute as written
};

struct TXMLTag {
    std::string TagName; // as written, with a leading "/", "?" or "!"
    std::string Text;    // everything between "<" and ">"
    bool IsOpen = true;  // false for a self-closing tag ("/" last)
    std::vector<TXMLParam> Params;
};

enum class TXMLItemKind : std::uint8_t { Text, Comment, ServerScript, Tag };

struct TXMLItem {
    TXMLItemKind Kind = TXMLItemKind::Text;
    std::string Text; // text, comment or script content (tags: empty, see Tag)
    TXMLTag Tag;      // only for Kind == Tag
};

class TXMLParser {
public:
    // The document as loaded by the caller (8-bit text).
    std::string Source;
    // Result of the last Parse.
    std::vector<TXMLItem> Items;
    // Name of the most recently parsed tag; kept between documents.
    std::string LastTagName;

    // Splits Source into Items, replacing the previous ones.
    void Parse();

    // Source after normalisation (blank runs inside tags shrunk).
    const std::string& WorkingText() const { return work_; }

    // Splits the text between "<" and ">" into name, attributes and IsOpen.
    static TXMLTag ParseTag(const std::string& text);

private:
    void Normalise();
    void MakeItem(std::size_t lt, std::size_t tagEnd);
    void AddText(std::size_t from, std::size_t to);

    std::string work_;
};

} // namespace vx
