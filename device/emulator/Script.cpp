#include "device/emulator/Script.h"

#include "device/TextCase.h"

#include <algorithm>
#include <cctype>

namespace vx::device {

namespace {

using K = ScriptAction::Kind;

enum class Value { None, Required, MayBeEmpty, CancelTarget };

struct Word {
    const char* name;
    K kind;
    Value value;
};

constexpr Word kWords[] = {{"next", K::Next, Value::None},
                           {"back", K::Back, Value::None},
                           {"cancel", K::Cancel, Value::CancelTarget},
                           {"accept", K::Accept, Value::None},
                           {"decline", K::Decline, Value::None},
                           {"default-location", K::DefaultLocation, Value::None},
                           {"custom-location", K::CustomLocation, Value::None},
                           {"untick", K::Untick, Value::Required},
                           {"tick", K::Tick, Value::Required},
                           {"dest", K::Dest, Value::MayBeEmpty},
                           {"select", K::Select, Value::Required},
                           {"expand", K::Expand, Value::Required},
                           {"link", K::Link, Value::Required},
                           {"yes", K::Yes, Value::None},
                           {"no", K::No, Value::None},
                           {"auto", K::Auto, Value::None}};

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return {};
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// One item of the list, split at its first ":" into the word and the value;
// at is moved past the item's comma.
struct RawItem {
    std::string text; // as written, trimmed
    std::string word;
    std::string value;
    bool hasValue = false;
};

bool ReadQuoted(const std::string& s, std::size_t& at, std::string& value, std::string& error) {
    const std::size_t open = at++;
    for (; at < s.size(); ++at) {
        if (s[at] != '"') {
            value += s[at];
        } else if (at + 1 < s.size() && s[at + 1] == '"') {
            value += '"';
            ++at;
        } else {
            ++at;
            while (at < s.size() && IsBlank(s[at]))
                ++at;
            if (at < s.size() && s[at] != ',') {
                error = "text after the closing double quote: " +
                        Trim(s.substr(open, s.find(',', at) - open));
                return false;
            }
            return true;
        }
    }
    error = "a double quote is not closed: " + Trim(s.substr(open));
    return false;
}

bool ReadItem(const std::string& s, std::size_t& at, RawItem& item, std::string& error) {
    const std::size_t start = at;
    while (at < s.size() && s[at] != ',' && s[at] != ':')
        ++at;
    item.word = Lower(Trim(s.substr(start, at - start)));
    if (at < s.size() && s[at] == ':') {
        item.hasValue = true;
        ++at;
        while (at < s.size() && IsBlank(s[at]))
            ++at;
        if (at < s.size() && s[at] == '"') {
            if (!ReadQuoted(s, at, item.value, error))
                return false;
        } else {
            const std::size_t v = at;
            while (at < s.size() && s[at] != ',')
                ++at;
            item.value = Trim(s.substr(v, at - v));
        }
    }
    item.text = Trim(s.substr(start, at - start));
    ++at; // the comma
    return true;
}

bool ParseNumber(const std::string& s, std::uint32_t& n) {
    if (s.empty() || s.size() > 9 || s.find_first_not_of("0123456789") != std::string::npos)
        return false;
    n = static_cast<std::uint32_t>(std::stoul(s));
    return n > 0;
}

// "package N", "block M" or "package N block M".
bool ParseCancelTarget(const std::string& value, ScriptAction& a) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < value.size()) {
        while (at < value.size() && IsBlank(value[at]))
            ++at;
        const std::size_t b = at;
        while (at < value.size() && !IsBlank(value[at]))
            ++at;
        if (at > b)
            words.push_back(Lower(value.substr(b, at - b)));
    }
    if (words.empty() || words.size() % 2 != 0)
        return false;
    for (std::size_t i = 0; i < words.size(); i += 2) {
        std::uint32_t& into = words[i] == "package" ? a.Package : a.Block;
        if ((words[i] != "package" && words[i] != "block") || into != 0 ||
            !ParseNumber(words[i + 1], into))
            return false;
    }
    return true;
}

bool MakeAction(const RawItem& item, ScriptAction& a, std::string& error) {
    const auto* found = std::find_if(std::begin(kWords), std::end(kWords),
                                     [&](const Word& w) { return item.word == w.name; });
    if (found == std::end(kWords)) {
        error = "unknown script action \"" + item.text + "\"";
        return false;
    }
    a.What = found->kind;
    a.Text = item.text;
    switch (found->value) {
    case Value::None:
        if (item.hasValue) {
            error = "script action \"" + item.text + "\" takes no value";
            return false;
        }
        return true;
    case Value::Required:
        if (item.value.empty()) {
            error = "script action \"" + item.text + "\" needs a value after \":\"";
            return false;
        }
        break;
    case Value::MayBeEmpty:
        if (!item.hasValue) {
            error = "script action \"" + item.text + "\" needs \":\" and a value (may be empty)";
            return false;
        }
        break;
    case Value::CancelTarget:
        if (item.hasValue && !ParseCancelTarget(item.value, a)) {
            error = "script action \"" + item.text +
                    "\": write cancel:package N, cancel:block M or cancel:package N block M";
            return false;
        }
        return true;
    }
    a.Argument = FromUtf8(item.value);
    return true;
}

} // namespace

std::vector<std::u16string> SplitDevicePath(const std::u16string& path) {
    std::vector<std::u16string> names;
    std::size_t at = 0;
    while (at <= path.size()) {
        auto end = path.find_first_of(u"\\/", at);
        if (end == std::u16string::npos)
            end = path.size();
        if (end > at)
            names.push_back(path.substr(at, end - at));
        at = end + 1;
    }
    return names;
}

bool ParseScript(const std::string& text, std::vector<ScriptAction>& actions, std::string& error) {
    actions.clear();
    std::size_t at = 0;
    while (at <= text.size()) {
        RawItem item;
        if (!ReadItem(text, at, item, error))
            return false;
        if (item.text.empty())
            continue;
        ScriptAction a;
        if (!MakeAction(item, a, error))
            return false;
        actions.push_back(std::move(a));
    }
    return true;
}

} // namespace vx::device
