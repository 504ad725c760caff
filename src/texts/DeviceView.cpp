#include "texts/DeviceView.h"

#include "project/CodePage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>

namespace vx {
namespace {

// 7 to 13 points at 96 dots per inch, rounded.
constexpr std::array<int, 7> kSizePixels = {9, 11, 12, 13, 15, 16, 17};
// An entity longer than this is no entity.
constexpr std::size_t kMaxEntity = 10;

char16_t Lower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

std::u16string LowerAscii(std::u16string_view text) {
    std::u16string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), Lower);
    return lower;
}

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

int HexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    c = Lower(c);
    return c >= u'a' && c <= u'f' ? c - u'a' + 10 : -1;
}

struct Tag {
    std::u16string Name; // lower case, without "/"
    bool Closing = false;
    std::vector<std::pair<std::u16string, std::u16string>> Attributes; // names in lower case

    std::optional<std::u16string> Attribute(std::u16string_view name) const {
        for (const auto& [n, v] : Attributes)
            if (n == name)
                return v;
        return std::nullopt;
    }
};

// The inside of "<...>": a name, then name=value pairs (values quoted with
// " or ', or bare up to a blank).
Tag ParseTag(std::u16string_view inside) {
    Tag tag;
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < inside.size() && IsBlank(inside[i]))
            ++i;
    };
    skipBlanks();
    if (i < inside.size() && inside[i] == u'/') {
        tag.Closing = true;
        ++i;
    }
    const std::size_t nameStart = i;
    while (i < inside.size() && !IsBlank(inside[i]) && inside[i] != u'/')
        ++i;
    tag.Name = LowerAscii(inside.substr(nameStart, i - nameStart));
    while (i < inside.size()) {
        skipBlanks();
        const std::size_t start = i;
        while (i < inside.size() && !IsBlank(inside[i]) && inside[i] != u'=')
            ++i;
        std::u16string name = LowerAscii(inside.substr(start, i - start));
        skipBlanks();
        std::u16string value;
        if (i < inside.size() && inside[i] == u'=') {
            ++i;
            skipBlanks();
            if (i < inside.size() && (inside[i] == u'"' || inside[i] == u'\'')) {
                const char16_t quote = inside[i++];
                const std::size_t end = std::min(inside.find(quote, i), inside.size());
                value = inside.substr(i, end - i);
                i = end + 1;
            } else {
                const std::size_t valueStart = i;
                while (i < inside.size() && !IsBlank(inside[i]))
                    ++i;
                value = inside.substr(valueStart, i - valueStart);
            }
        }
        if (!name.empty())
            tag.Attributes.emplace_back(std::move(name), std::move(value));
        else if (i == start)
            ++i; // a stray character
    }
    return tag;
}

// "&name;" and "&#N;" / "&#xN;"; nothing for anything else.
std::optional<char16_t> Entity(std::u16string_view body) {
    static constexpr std::pair<std::u16string_view, char16_t> kNamed[] = {
        {u"nbsp", u' '}, {u"lt", u'<'}, {u"gt", u'>'}, {u"amp", u'&'}, {u"quot", u'"'}};
    for (const auto& [name, ch] : kNamed)
        if (body == name)
            return ch;
    if (body.size() < 2 || body[0] != u'#')
        return std::nullopt;
    const bool hex = body[1] == u'x' || body[1] == u'X';
    const std::u16string_view digits = body.substr(hex ? 2 : 1);
    if (digits.empty())
        return std::nullopt;
    std::uint32_t value = 0;
    for (char16_t c : digits) {
        const int d = hex ? HexDigit(c) : (c >= u'0' && c <= u'9' ? c - u'0' : -1);
        if (d < 0)
            return std::nullopt;
        value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(d);
        if (value > 0xFFFF)
            return std::nullopt;
    }
    return static_cast<char16_t>(value);
}

// "N" sets the size, "+N" and "-N" count from the viewer's 3.
std::optional<int> FontSize(std::u16string_view text) {
    if (text.empty())
        return std::nullopt;
    const bool relative = text[0] == u'+' || text[0] == u'-';
    int value = 0;
    const std::u16string_view digits = relative ? text.substr(1) : text;
    if (digits.empty() || digits.size() > 3)
        return std::nullopt;
    for (char16_t c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    if (relative)
        value = 3 + (text[0] == u'-' ? -value : value);
    return std::clamp(value, 1, 7);
}

// "#RRGGBB" only: the viewer ignores a colour it cannot read.
std::optional<std::uint32_t> Colour(std::u16string_view text) {
    if (text.size() != 7 || text[0] != u'#')
        return std::nullopt;
    std::uint32_t value = 0;
    for (char16_t c : text.substr(1)) {
        const int d = HexDigit(c);
        if (d < 0)
            return std::nullopt;
        value = value * 16 + static_cast<std::uint32_t>(d);
    }
    return value;
}

class HtmlReader {
public:
    DeviceView Run(std::u16string_view html) {
        for (std::size_t i = 0; i < html.size();) {
            const char16_t c = html[i];
            if (c == u'<') {
                const std::size_t end = html.find(u'>', i + 1);
                if (end != std::u16string_view::npos) {
                    Apply(ParseTag(html.substr(i + 1, end - i - 1)));
                    i = end + 1;
                    continue;
                }
            } else if (c == u'&') {
                const std::size_t end = html.find(u';', i + 1);
                if (end != std::u16string_view::npos && end - i <= kMaxEntity) {
                    if (const auto ch = Entity(html.substr(i + 1, end - i - 1))) {
                        Character(*ch);
                        i = end + 1;
                        continue;
                    }
                }
            } else if (c == u'\r' || c == u'\n') {
                // The conversion puts line ends between tags only.
                ++i;
                continue;
            }
            Character(c);
            ++i;
        }
        Close(false);
        return std::move(view_);
    }

private:
    DeviceLook Current() const {
        DeviceLook look = fonts_.back();
        look.Bold = bold_;
        look.Italic = italic_;
        look.Underline = underline_;
        look.Link = link_;
        return look;
    }

    void Apply(const Tag& tag) {
        Switch(tag);
        // Until its first character, a paragraph starts with the formatting
        // its opening tags set (an empty item's bullet is drawn with it).
        if (open_ && startPending_ && !tag.Closing)
            paragraph_.StartLook = Current();
    }

    void Switch(const Tag& tag) {
        const std::u16string& n = tag.Name;
        if (n == u"font")
            tag.Closing ? PopFont() : PushFont(tag);
        else if (n == u"b")
            bold_ = !tag.Closing;
        else if (n == u"i")
            italic_ = !tag.Closing;
        else if (n == u"u")
            underline_ = !tag.Closing;
        else if (n == u"a")
            link_ = tag.Closing ? std::u16string() : tag.Attribute(u"href").value_or(u"");
        else if (n == u"br")
            Character(u'\n');
        else if (n == u"p" || n == u"li")
            tag.Closing
                ? Close(true)
                : Open(n == u"li" ? DeviceParagraphKind::Item : DeviceParagraphKind::Paragraph,
                       tag);
        else if (n == u"ul")
            List(tag.Closing);
    }

    void PushFont(const Tag& tag) {
        DeviceLook look = fonts_.back();
        if (const auto face = tag.Attribute(u"face"))
            look.Face = *face;
        if (const auto size = tag.Attribute(u"size"); size && FontSize(*size))
            look.Size = *FontSize(*size);
        if (const auto colour = tag.Attribute(u"color"); colour && Colour(*colour))
            look.Colour = *Colour(*colour);
        fonts_.push_back(look);
    }

    void PopFont() {
        if (fonts_.size() > 1)
            fonts_.pop_back();
    }

    void List(bool closing) {
        Close(false);
        level_ = closing ? std::max(0, level_ - 1) : level_ + 1;
    }

    void Open(DeviceParagraphKind kind, const Tag& tag) {
        Close(false);
        open_ = true;
        paragraph_ = DeviceParagraph{};
        paragraph_.Kind = kind;
        paragraph_.Level = kind == DeviceParagraphKind::Item ? std::max(1, level_) : level_;
        if (kind == DeviceParagraphKind::Paragraph) {
            const std::u16string align = LowerAscii(tag.Attribute(u"align").value_or(u""));
            paragraph_.Alignment = align == u"right"    ? DeviceAlignment::Right
                                   : align == u"center" ? DeviceAlignment::Centre
                                                        : DeviceAlignment::Left;
        }
        paragraph_.StartLook = Current();
        startPending_ = true;
    }

    // closed: by its own closing tag (not by the next paragraph).
    void Close(bool closed) {
        if (!open_)
            return;
        open_ = false;
        if (paragraph_.Runs.empty() && paragraph_.Kind != DeviceParagraphKind::Item)
            return;
        view_.Paragraphs.push_back(std::move(paragraph_));
        view_.LastClosed = closed;
    }

    void Character(char16_t c) {
        if (!open_) {
            // Text outside any paragraph: inside a list it is indented.
            Tag none;
            Open(level_ > 0 ? DeviceParagraphKind::InList : DeviceParagraphKind::Paragraph, none);
        }
        const DeviceLook look = Current();
        if (startPending_) {
            paragraph_.StartLook = look;
            startPending_ = false;
        }
        auto& runs = paragraph_.Runs;
        if (runs.empty() || !(runs.back().Look == look))
            runs.push_back({std::u16string(), look});
        runs.back().Text += c;
    }

    DeviceView view_;
    std::vector<DeviceLook> fonts_{DeviceLook{}};
    bool bold_ = false, italic_ = false, underline_ = false;
    std::u16string link_;
    int level_ = 0;
    bool open_ = false;
    bool startPending_ = false;
    DeviceParagraph paragraph_;
};

std::string Narrow(std::u16string_view text) {
    return WideToUtf8(std::u16string(text));
}

// Each character of runs with its look, the link left out.
std::vector<std::pair<char16_t, DeviceLook>> Shown(const std::vector<DeviceRun>& runs) {
    std::vector<std::pair<char16_t, DeviceLook>> shown;
    for (const DeviceRun& run : runs) {
        DeviceLook look = run.Look;
        look.Link.clear();
        for (char16_t c : run.Text)
            shown.emplace_back(c, look);
    }
    return shown;
}

} // namespace

bool DeviceParagraph::operator==(const DeviceParagraph& other) const {
    return Kind == other.Kind && Alignment == other.Alignment && Level == other.Level &&
           Shown(Runs) == Shown(other.Runs);
}

int DeviceHtmlSizePixels(int size) {
    return kSizePixels[static_cast<std::size_t>(std::clamp(size, 1, 7) - 1)];
}

int DeviceHtmlSizeOfPixels(double pixels) {
    int best = 1;
    for (int size = 1; size <= 7; ++size)
        if (std::abs(DeviceHtmlSizePixels(size) - pixels) <=
            std::abs(DeviceHtmlSizePixels(best) - pixels))
            best = size;
    return best;
}

DeviceView ReadDeviceHtml(std::u16string_view html) {
    return HtmlReader().Run(html);
}

bool TakeLinks(const DeviceView& from, DeviceView& into) {
    if (from.Paragraphs.size() != into.Paragraphs.size())
        return false;
    for (std::size_t i = 0; i < from.Paragraphs.size(); ++i) {
        const auto a = Shown(from.Paragraphs[i].Runs), b = Shown(into.Paragraphs[i].Runs);
        if (a != b)
            return false;
    }
    for (std::size_t i = 0; i < from.Paragraphs.size(); ++i)
        into.Paragraphs[i].Runs = from.Paragraphs[i].Runs;
    return true;
}

std::string DescribeDeviceView(const DeviceView& view) {
    static constexpr const char* kKinds[] = {"p", "li", "in-list"};
    static constexpr const char* kAlign[] = {"left", "right", "centre"};
    std::string out;
    for (const DeviceParagraph& p : view.Paragraphs) {
        out += std::string(kKinds[static_cast<int>(p.Kind)]) + " " +
               kAlign[static_cast<int>(p.Alignment)] + " level " + std::to_string(p.Level) + ":";
        for (const DeviceRun& r : p.Runs) {
            char colour[8];
            std::snprintf(colour, sizeof colour, "%06X", static_cast<unsigned>(r.Look.Colour));
            out += " [" + Narrow(r.Look.Face) + " " + std::to_string(r.Look.Size) + " #" + colour +
                   (r.Look.Bold ? " b" : "") + (r.Look.Italic ? " i" : "") +
                   (r.Look.Underline ? " u" : "") +
                   (r.Look.Link.empty() ? "" : " link " + Narrow(r.Look.Link)) + "] \"" +
                   Narrow(r.Text) + "\"";
        }
        out += "\n";
    }
    return out;
}

} // namespace vx
