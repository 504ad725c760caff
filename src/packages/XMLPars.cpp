/*
 * Turns loosely formed markup into a flat item list in one forward pass. Parse has Normalise build
 * work_ and then walks that copy, not Source, by index. What lies between angle brackets goes to
 * MakeItem, which hands ordinary tags to ParseTag; what lies between tags goes to AddText.
 * LastTagName, set by MakeItem, steers the walk, since a script or style body ends only at its own
 * closing tag. Input that breaks off inside a tag ends the pass and keeps the items found so far.
 */
#include "packages/XMLPars.h"
#include "project/CodePage.h"

#include <algorithm>

namespace vx {

namespace {

// Signed, unlike std::string::npos, so a failed search is tested with < 0 and positions may step
// one before the start.
constexpr std::ptrdiff_t npos = -1;

bool IsWhite(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
bool IsQuote(char c) {
    return c == '"' || c == '\'';
}

std::ptrdiff_t Size(const std::string& s) {
    return static_cast<std::ptrdiff_t>(s.size());
}

// Text search ignoring the case of the ASCII letters.
std::ptrdiff_t FindText(const std::string& s, const std::string& needle, std::ptrdiff_t from) {
    const std::string_view text(s);
    for (auto i = static_cast<std::size_t>(std::max<std::ptrdiff_t>(from, 0));
         i + needle.size() <= text.size(); ++i)
        if (EqualsAsciiNoCase(text.substr(i, needle.size()), needle))
            return static_cast<std::ptrdiff_t>(i);
    return npos;
}

// A start at or past the end is a plain miss, so callers may pass the position after the last
// character.
std::ptrdiff_t FindChar(const std::string& s, char c, std::ptrdiff_t from) {
    if (from < 0 || from >= Size(s))
        return npos;
    const std::size_t p = s.find(c, static_cast<std::size_t>(from));
    return p == std::string::npos ? npos : static_cast<std::ptrdiff_t>(p);
}

// First position at or after `from` (below `end`) where `match` holds outside
// quotes. A quote opens a part that ends at the next quote of its kind; an
// unclosed part makes the search fail.
template <typename Match>
std::ptrdiff_t FindOutsideQuotes(const std::string& s, std::ptrdiff_t from, std::ptrdiff_t end,
                                 Match match) {
    for (std::ptrdiff_t i = std::max<std::ptrdiff_t>(from, 0); i < end; ++i) {
        const char c = s[static_cast<std::size_t>(i)];
        if (IsQuote(c)) {
            const std::ptrdiff_t close = FindChar(s, c, i + 1);
            if (close < 0 || close >= end)
                return npos;
            i = close;
            continue;
        }
        if (match(c))
            return i;
    }
    return npos;
}

std::ptrdiff_t SkipWhite(const std::string& s, std::ptrdiff_t from) {
    for (std::ptrdiff_t i = from; i < Size(s); ++i)
        if (!IsWhite(s[static_cast<std::size_t>(i)]))
            return i;
    return npos;
}

std::ptrdiff_t SkipWhiteBack(const std::string& s, std::ptrdiff_t from) {
    for (std::ptrdiff_t i = std::min(from, Size(s) - 1); i >= 0; --i)
        if (!IsWhite(s[static_cast<std::size_t>(i)]))
            return i;
    return npos;
}

// Half-open range; substr cuts off an end beyond the text, as when Parse asks for three characters
// near the end.
std::string Slice(const std::string& s, std::ptrdiff_t from, std::ptrdiff_t to) {
    if (from < 0 || to <= from)
        return {};
    return s.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
}

} // namespace

// Inside a tag, parm  name="a  b" becomes parm name="a  b": double-quoted parts are copied byte
// for byte. Tabs also stay, and IsWhite accepts them later.
void TXMLParser::Normalise() {
    const std::string& src = Source;
    work_.clear();
    work_.reserve(src.size());
    std::size_t i = 0;
    while (i < src.size()) {
        const char c = src[i++];
        work_ += c;
        if (c != '<')
            continue;
        bool blankRun = false; // the last byte written for this tag is a blank made here
        while (i < src.size()) {
            const char t = src[i++];
            if (t == '>') {
                work_ += t;
                break;
            }
            if (t == '"') {
                const std::size_t close = src.find('"', i);
                // Without a closing quote the rest of the source is copied as it is, which ends
                // both loops.
                const std::size_t stop = close == std::string::npos ? src.size() : close + 1;
                work_ += t;
                work_.append(src, i, stop - i);
                i = stop;
                blankRun = false;
            } else if (t == ' ' || t == '\r' || t == '\n') {
                if (!blankRun)
                    work_ += ' ';
                blankRun = true;
            } else {
                work_ += t;
                blankRun = false;
            }
        }
    }
}

// Each pass starts with p just past the previous part. For parm name="x" value="1"/ the first has
// p = 4, q = 5, e = 9 and w = 13, giving key name and value x.
TXMLTag TXMLParser::ParseTag(const std::string& t) {
    TXMLTag tag;
    tag.Text = t;
    const std::ptrdiff_t n = Size(t);
    const std::ptrdiff_t last = SkipWhiteBack(t, n - 1);
    tag.IsOpen = !(last >= 0 && t[static_cast<std::size_t>(last)] == '/');
    std::ptrdiff_t p = FindOutsideQuotes(t, 0, n, IsWhite);
    // Either there is no white space outside quotes or a quote before it stays open; the whole
    // text is then the name.
    if (p < 0) {
        tag.TagName = t;
        return tag;
    }
    tag.TagName = Slice(t, 0, p);
    for (;;) {
        const std::ptrdiff_t q = SkipWhite(t, p + 1);
        if (q < 0)
            return tag;
        const std::ptrdiff_t e = FindOutsideQuotes(t, q, n, [](char c) { return c == '='; });
        // With no further = the remainder becomes a single attribute, trailing white space
        // removed.
        if (e < 0) {
            const std::ptrdiff_t r = SkipWhiteBack(t, n - 1);
            if (r >= q) {
                const std::string key = Slice(t, q, r + 1);
                tag.Params.push_back(TXMLParam{key, {}, key});
            }
            return tag;
        }
        std::ptrdiff_t v = SkipWhite(t, e + 1);
        if (v < 0)
            v = n;
        std::ptrdiff_t w = FindOutsideQuotes(t, v, n, IsWhite);
        if (w < 0)
            w = n;
        std::string value = Slice(t, v, w);
        // The order matters in a self-closing tag: "1"/ loses its opening quote, then the slash,
        // and only then is the closing quote last and removable.
        if (!value.empty() && IsQuote(value.front()))
            value.erase(0, 1);
        if (!value.empty() && value.back() == '/')
            value.pop_back();
        if (!value.empty() && IsQuote(value.back()))
            value.pop_back();
        // Steps back over blanks before the =, so name = "x" still gives key name. With nothing
        // before the =, no attribute is added.
        const std::ptrdiff_t k = SkipWhiteBack(t, e - 1);
        if (k >= q)
            tag.Params.push_back(TXMLParam{Slice(t, q, k + 1), value, Slice(t, q, w)});
        p = w;
    }
}

void TXMLParser::AddText(std::size_t from, std::size_t to) {
    if (to > from)
        Items.push_back(TXMLItem{TXMLItemKind::Text, work_.substr(from, to - from), {}});
}

// lt and tagEnd are the positions of < and > in work_; an empty pair makes no item.
void TXMLParser::MakeItem(std::size_t lt, std::size_t tagEnd) {
    if (tagEnd <= lt + 1)
        return;
    const std::size_t n = tagEnd - lt - 1;
    const std::string content = work_.substr(lt + 1, n);
    if (content[0] == '%') {
        Items.push_back(
            TXMLItem{TXMLItemKind::ServerScript, n >= 2 ? content.substr(1, n - 2) : "", {}});
    } else if (n >= 3 && FindText(content, "!--", 0) == 0) {
        // Three characters go in front and two behind: !--a-- has n = 6 and keeps one. Below 5 the
        // unsigned n - 5 would wrap.
        Items.push_back(
            TXMLItem{TXMLItemKind::Comment, n >= 5 ? content.substr(3, n - 5) : "", {}});
    } else {
        TXMLItem item;
        item.Kind = TXMLItemKind::Tag;
        item.Tag = ParseTag(content);
        // A closing tag stores its slash too, so /script no longer equals script and Parse returns
        // to ordinary text.
        LastTagName = item.Tag.TagName;
        Items.push_back(std::move(item));
    }
}

void TXMLParser::Parse() {
    Normalise();
    Items.clear();
    const std::string& w = work_;
    if (w.empty())
        return;
    // Unless both element starts occur somewhere, nothing is split and the normalised text becomes
    // one item.
    if (FindText(w, "<characteristic", 0) < 0 || FindText(w, "<parm", 0) < 0) {
        AddText(0, w.size());
        return;
    }
    const std::ptrdiff_t n = Size(w);
    std::ptrdiff_t scan = 0, tagEnd = 0, prevTagEnd = -1;
    for (;;) {
        if (w[static_cast<std::size_t>(scan)] == '<') {
            const std::ptrdiff_t lt = scan;
            if (lt + 1 < n && w[static_cast<std::size_t>(lt + 1)] == '%') {
                // Starting at lt + 2 keeps the opening percent sign from also counting as part of
                // the end mark.
                const std::ptrdiff_t e = FindText(w, "%>", lt + 2);
                tagEnd = e < 0 ? npos : e + 1;
            } else if (lt + 1 < n && FindText(Slice(w, lt + 1, lt + 4), "!--", 0) == 0) {
                const std::ptrdiff_t e = FindText(w, "-->", lt + 2);
                tagEnd = e < 0 ? npos : e + 2;
            } else {
                tagEnd = FindOutsideQuotes(w, lt + 1, n, [](char c) { return c == '>'; });
            }
            if (tagEnd < 0)
                return;
            MakeItem(static_cast<std::size_t>(lt), static_cast<std::size_t>(tagEnd));
            // scan rests on the closing >, so the next pass takes the text path and searches from
            // tagEnd + 1.
            scan = prevTagEnd = tagEnd;
            continue;
        }
        std::ptrdiff_t next;
        if (EqualsAsciiNoCase(LastTagName, "script") || EqualsAsciiNoCase(LastTagName, "style")) {
            // Any other < in the body is plain text. If the closing tag is missing, parsing stops
            // without an item for the body.
            next = FindText(w, "</" + LastTagName, tagEnd + 1);
            if (next < 0)
                return;
        } else {
            next = FindChar(w, '<', tagEnd + 1);
            if (next < 0) {
                AddText(static_cast<std::size_t>(prevTagEnd + 1), w.size());
                return;
            }
        }
        // Between adjacent tags next equals prevTagEnd + 1, and AddText adds nothing.
        AddText(static_cast<std::size_t>(prevTagEnd + 1), static_cast<std::size_t>(next));
        scan = next;
    }
}

} // namespace vx
