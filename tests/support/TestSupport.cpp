#include "tests/support/TestSupport.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>
#include <unistd.h>

namespace vxtest {

TempDir::TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "vxtest-XXXXXX").string();
    if (!mkdtemp(tmpl.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    // Files a test made read-only must not survive it.
    for (auto it = fs::recursive_directory_iterator(path_, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

std::vector<std::uint8_t> ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}

void WriteText(const fs::path& file, const std::string& text) {
    WriteBytes(file, std::vector<std::uint8_t>(text.begin(), text.end()));
}

fs::path FixturesDir() {
    return fs::path(VX_FIXTURES_DIR);
}

bool HaveFixtures() {
    return fs::exists(FixturesDir() / "EXPECTED.json");
}

fs::path MakeCabinet(const fs::path& dir, const std::string& cabName,
                     const std::vector<CabEntry>& entries, bool compress) {
    const fs::path staging = dir / (cabName + ".staging");
    fs::create_directories(staging);
    std::string cmd = "cd '" + staging.string() + "' && gcab -c -n";
    if (compress)
        cmd += " -z";
    const fs::path cab = dir / cabName;
    cmd += " '" + cab.string() + "'";
    for (const auto& e : entries) {
        WriteBytes(staging / e.name, e.bytes);
        cmd += " '" + e.name + "'";
    }
    cmd += " >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0)
        throw std::runtime_error("gcab failed for " + cab.string());
    fs::remove_all(staging);
    return cab;
}

std::vector<std::uint8_t> PseudoRandomBytes(std::size_t size, std::uint32_t seed) {
    std::mt19937 gen(seed);
    std::vector<std::uint8_t> out(size);
    for (auto& b : out)
        b = static_cast<std::uint8_t>(gen());
    return out;
}

} // namespace vxtest
