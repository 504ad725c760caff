#pragma once
// Helpers shared by the tests: temporary folders, whole-file I/O, the real
// cabinets beside the repository, and cabinets made at test time with gcab.

#include "project/Sinks.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vxtest {

namespace fs = std::filesystem;

// A fresh folder under the system temporary folder, removed with its content.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }
    fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
};

std::vector<std::uint8_t> ReadBytes(const fs::path& file);
void WriteBytes(const fs::path& file, const std::vector<std::uint8_t>& bytes);
void WriteText(const fs::path& file, const std::string& text);

// The folder of real Windows CE cabinets and its EXPECTED.json.
fs::path FixturesDir();
bool HaveFixtures();

// A file to put into a cabinet: its name inside the cabinet and its bytes.
struct CabEntry {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

// Makes a cabinet with gcab (MSZIP when compress is true). Returns its path.
fs::path MakeCabinet(const fs::path& dir, const std::string& cabName,
                     const std::vector<CabEntry>& entries, bool compress = true);

// A progress sink that keeps what it was told.
struct RecordingProgressSink : vx::ProgressSink {
    std::uint32_t max = 0;
    std::vector<std::uint32_t> positions;
    void SetMax(std::uint32_t m) override { max = m; }
    void SetPosition(std::uint32_t p) override { positions.push_back(p); }
};

// Message boxes that keep what they were shown and answer Ok.
struct RecordingMessages : vx::UserMessages {
    std::vector<std::u16string> texts;
    std::vector<vx::MsgIcon> icons;
    vx::MsgAnswer Show(const std::u16string& text, vx::MsgIcon icon, vx::MsgButtons) override {
        texts.push_back(text);
        icons.push_back(icon);
        return vx::MsgAnswer::Ok;
    }
};

// Deterministic pseudo-random bytes for payloads.
std::vector<std::uint8_t> PseudoRandomBytes(std::size_t size, std::uint32_t seed);

} // namespace vxtest
