#include "Script.h"

#include "DeviceText.h"

#include <algorithm>
#include <cctype>

namespace vx::device {

namespace {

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

} // namespace

bool ParseScript(const std::string& text, std::vector<ScriptAction>& actions, std::string& error) {
    using K = ScriptAction::Kind;
    static const struct {
        const char* name;
        K kind;
        bool argument;
    } kWords[] = {{"next", K::Next, false},
                  {"back", K::Back, false},
                  {"cancel", K::Cancel, false},
                  {"accept", K::Accept, false},
                  {"decline", K::Decline, false},
                  {"default-location", K::DefaultLocation, false},
                  {"custom-location", K::CustomLocation, false},
                  {"untick", K::Untick, true},
                  {"tick", K::Tick, true},
                  {"dest", K::Dest, true},
                  {"yes", K::Yes, false},
                  {"no", K::No, false},
                  {"auto", K::Auto, false}};
    actions.clear();
    std::size_t at = 0;
    while (at <= text.size()) {
        auto end = text.find(',', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string item = Trim(text.substr(at, end - at));
        at = end + 1;
        if (item.empty())
            continue;
        const auto colon = item.find(':');
        const std::string word = Lower(Trim(item.substr(0, colon)));
        const auto* found = std::find_if(std::begin(kWords), std::end(kWords),
                                         [&](const auto& w) { return word == w.name; });
        if (found == std::end(kWords)) {
            error = "unknown script action \"" + item + "\"";
            return false;
        }
        ScriptAction a;
        a.What = found->kind;
        a.Text = item;
        if (found->argument) {
            if (colon == std::string::npos || colon + 1 >= item.size()) {
                error = "script action \"" + item + "\" needs a value after \":\"";
                return false;
            }
            a.Argument = FromUtf8(item.substr(colon + 1));
        } else if (colon != std::string::npos) {
            error = "script action \"" + item + "\" takes no value";
            return false;
        }
        actions.push_back(std::move(a));
    }
    return true;
}

} // namespace vx::device
