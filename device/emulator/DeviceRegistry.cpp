#include "device/emulator/DeviceRegistry.h"

#include "device/TextCase.h"
#include "format/SetupPackageFormat.h"
#include "project/SystemFuncs.h"

#include <cstdio>
#include <sstream>

namespace vx::device {

namespace fs = std::filesystem;

// The emulated registry holds a few settings of the installed programs.
constexpr std::uint64_t kMaxRegistryFileSize = 16u << 20;

DeviceRegistry::Key* DeviceRegistry::FindKey(const std::u16string& key) {
    for (auto& k : keys_)
        if (EqualNoCase(k.Name, key))
            return &k;
    return nullptr;
}

const DeviceRegistry::Key* DeviceRegistry::FindKey(const std::u16string& key) const {
    return const_cast<DeviceRegistry*>(this)->FindKey(key);
}

bool DeviceRegistry::SetValue(const std::u16string& key, const RegistryValue& value) {
    if (key.empty())
        return false;
    Key* k = FindKey(key);
    if (!k) {
        keys_.push_back({key, {}});
        k = &keys_.back();
    }
    for (auto& v : k->Values)
        if (EqualNoCase(v.Name, value.Name)) {
            const std::u16string name = v.Name; // the first spelling stays
            v = value;
            v.Name = name;
            return Save();
        }
    k->Values.push_back(value);
    return Save();
}

const RegistryValue* DeviceRegistry::Find(const std::u16string& key,
                                          const std::u16string& name) const {
    const Key* k = FindKey(key);
    if (!k)
        return nullptr;
    for (const auto& v : k->Values)
        if (EqualNoCase(v.Name, name))
            return &v;
    return nullptr;
}

bool DeviceRegistry::DeleteValue(const std::u16string& key, const std::u16string& name) {
    Key* k = FindKey(key);
    if (!k)
        return false;
    for (auto it = k->Values.begin(); it != k->Values.end(); ++it)
        if (EqualNoCase(it->Name, name)) {
            k->Values.erase(it);
            return Save();
        }
    return false;
}

std::vector<RegistryValue> DeviceRegistry::Values(const std::u16string& key) const {
    const Key* k = FindKey(key);
    return k ? k->Values : std::vector<RegistryValue>{};
}

// ---------------------------------------------------------------- text form

namespace {

std::string Quote(const std::u16string& text) {
    std::string out = "\"";
    for (char c : ToUtf8(text)) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string Hex(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    char b[4];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(b, sizeof b, "%02x", bytes[i]);
        out += (i ? "," : "") + std::string(b);
    }
    return out;
}

std::u16string TextOfBytes(const std::vector<std::uint8_t>& bytes) {
    std::u16string text;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        text += static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    while (!text.empty() && text.back() == 0)
        text.pop_back();
    return text;
}

std::string ValueData(const RegistryValue& v) {
    char b[16];
    switch (v.Kind) {
    case RegistryValue::Type::Text:
        return Quote(v.Text);
    case RegistryValue::Type::Dword:
        std::snprintf(b, sizeof b, "dword:%08x", v.Dword);
        return b;
    case RegistryValue::Type::MultiText:
        return "hex(7):" + Hex(format::TextContent(v.Text + u'\0'));
    case RegistryValue::Type::ExpandText:
        return "hex(2):" + Hex(format::TextContent(v.Text));
    case RegistryValue::Type::Binary:
        return "hex:" + Hex(v.Bytes);
    }
    return "\"\"";
}

// Reads a quoted string from s at pos (at the opening quote).
bool ReadQuoted(const std::string& s, std::size_t& pos, std::u16string& text) {
    if (pos >= s.size() || s[pos] != '"')
        return false;
    std::string raw;
    for (++pos; pos < s.size(); ++pos) {
        if (s[pos] == '\\' && pos + 1 < s.size()) {
            raw += s[++pos];
        } else if (s[pos] == '"') {
            ++pos;
            text = FromUtf8(raw);
            return true;
        } else {
            raw += s[pos];
        }
    }
    return false;
}

bool ParseHex(const std::string& s, std::vector<std::uint8_t>& bytes) {
    std::istringstream in(s);
    std::string item;
    while (std::getline(in, item, ',')) {
        if (item.empty())
            continue;
        unsigned v = 0;
        if (std::sscanf(item.c_str(), "%x", &v) != 1 || v > 0xFF)
            return false;
        bytes.push_back(static_cast<std::uint8_t>(v));
    }
    return true;
}

bool ParseData(const std::string& data, RegistryValue& v) {
    std::size_t pos = 0;
    if (!data.empty() && data[0] == '"') {
        v.Kind = RegistryValue::Type::Text;
        return ReadQuoted(data, pos, v.Text);
    }
    if (data.rfind("dword:", 0) == 0) {
        v.Kind = RegistryValue::Type::Dword;
        unsigned long d = 0;
        if (std::sscanf(data.c_str() + 6, "%lx", &d) != 1)
            return false;
        v.Dword = static_cast<std::uint32_t>(d);
        return true;
    }
    std::vector<std::uint8_t> bytes;
    const auto colon = data.find(':');
    if (colon == std::string::npos || !ParseHex(data.substr(colon + 1), bytes))
        return false;
    const std::string type = data.substr(0, colon);
    if (type == "hex") {
        v.Kind = RegistryValue::Type::Binary;
        v.Bytes = std::move(bytes);
    } else if (type == "hex(7)") {
        v.Kind = RegistryValue::Type::MultiText;
        v.Text = TextOfBytes(bytes);
    } else if (type == "hex(2)") {
        v.Kind = RegistryValue::Type::ExpandText;
        v.Text = TextOfBytes(bytes);
    } else {
        return false;
    }
    return true;
}

} // namespace

std::string DeviceRegistry::ToText() const {
    std::string out = "REGEDIT4\n";
    for (const auto& k : keys_) {
        out += "\n[" + ToUtf8(k.Name) + "]\n";
        for (const auto& v : k.Values)
            out += (v.Name.empty() ? std::string("@") : Quote(v.Name)) + "=" + ValueData(v) + "\n";
    }
    return out;
}

bool DeviceRegistry::FromText(const std::string& text) {
    keys_.clear();
    std::istringstream in(text);
    std::string line, logical;
    Key* current = nullptr;
    bool first = true;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (first) {
            first = false;
            if (line != "REGEDIT4")
                return false;
            continue;
        }
        // A value's hex data may go on over lines ending in "\".
        if (!logical.empty() || (!line.empty() && line.back() == '\\' && line[0] != '[')) {
            const auto start = line.find_first_not_of(" \t");
            logical += start == std::string::npos ? "" : line.substr(start);
            if (!logical.empty() && logical.back() == '\\') {
                logical.pop_back();
                continue;
            }
            line = logical;
            logical.clear();
        }
        if (line.empty() || line[0] == ';')
            continue;
        if (line[0] == '[') {
            const auto close = line.rfind(']');
            if (close == std::string::npos)
                return false;
            const std::u16string name = FromUtf8(line.substr(1, close - 1));
            current = FindKey(name);
            if (!current) {
                keys_.push_back({name, {}});
                current = &keys_.back();
            }
            continue;
        }
        if (!current)
            return false;
        RegistryValue v;
        std::size_t pos = 0;
        if (line[0] == '@') {
            pos = 1;
        } else if (!ReadQuoted(line, pos, v.Name)) {
            return false;
        }
        if (pos >= line.size() || line[pos] != '=' || !ParseData(line.substr(pos + 1), v))
            return false;
        current->Values.push_back(std::move(v));
    }
    return true;
}

bool DeviceRegistry::Open(const fs::path& file) {
    file_ = file;
    keys_.clear();
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(file, ec)))
        return true;
    std::string text;
    return ReadWholeFile(file.string(), kMaxRegistryFileSize, text) == format::InputError::None &&
           FromText(text);
}

bool DeviceRegistry::Save() const {
    if (file_.empty())
        return true;
    // Written beside and renamed, so a failed write keeps the old registry.
    // It lives in the device folder, where no link is ever written through.
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(file_, ec)))
        return false;
    return ReplaceFileContents(file_.string(), ToText());
}

} // namespace vx::device
