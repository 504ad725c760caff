#pragma once
// The emulated device's registry, kept as a REGEDIT4 text file in the device
// folder. Key and value names ignore letter case; every change is saved.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vx::device {

struct RegistryValue {
    enum class Type { Text, Dword, MultiText, Binary, ExpandText };
    std::u16string Name; // empty: the key's default value
    Type Kind = Type::Text;
    std::u16string Text; // Text, ExpandText; MultiText with zero units between items
    std::uint32_t Dword = 0;
    std::vector<std::uint8_t> Bytes; // Binary
};

class DeviceRegistry {
public:
    // Loads the file when it exists; false when it exists but cannot be read.
    bool Open(const std::filesystem::path& file);
    bool Save() const;

    // Keys are full paths beginning with their root ("HKEY_LOCAL_MACHINE\...").
    bool SetValue(const std::u16string& key, const RegistryValue& value);
    const RegistryValue* Find(const std::u16string& key, const std::u16string& name) const;
    bool DeleteValue(const std::u16string& key, const std::u16string& name);
    std::vector<RegistryValue> Values(const std::u16string& key) const;

    std::string ToText() const;
    bool FromText(const std::string& text);

private:
    struct Key {
        std::u16string Name;
        std::vector<RegistryValue> Values;
    };
    Key* FindKey(const std::u16string& key);
    const Key* FindKey(const std::u16string& key) const;

    std::filesystem::path file_;
    std::vector<Key> keys_;
};

inline constexpr char16_t kLocalMachine[] = u"HKEY_LOCAL_MACHINE\\";

} // namespace vx::device
