#pragma once
// Realistic data for the benchmarks, taken from the system: executables and
// libraries in name order, so that every run on a machine reads the same.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace vxbench {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

inline bool IsElfFile(const fs::directory_entry& e) {
    std::error_code ec;
    if (!e.is_regular_file(ec) || e.file_size(ec) < 4096)
        return false;
    std::ifstream in(e.path(), std::ios::binary);
    char magic[4] = {};
    in.read(magic, 4);
    return in && magic[0] == 0x7F && magic[1] == 'E' && magic[2] == 'L' && magic[3] == 'F';
}

// System executables and libraries, in name order, until upTo bytes.
inline std::vector<fs::path> SystemBinaries(std::uint64_t upTo) {
    std::vector<fs::path> all;
    for (const char* dir : {"/usr/bin", "/usr/lib/x86_64-linux-gnu"}) {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir, ec))
            if (IsElfFile(e))
                all.push_back(e.path());
    }
    std::sort(all.begin(), all.end());
    std::vector<fs::path> picked;
    std::uint64_t size = 0;
    for (const auto& p : all) {
        if (size >= upTo)
            break;
        std::error_code ec;
        size += fs::file_size(p, ec);
        picked.push_back(p);
    }
    return picked;
}

inline Bytes ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The files one after the other, cut at limit bytes.
inline Bytes Concatenate(const std::vector<fs::path>& files, std::size_t limit) {
    Bytes out;
    for (const auto& f : files) {
        if (out.size() >= limit)
            break;
        const Bytes b = ReadFile(f);
        out.insert(out.end(), b.begin(), b.end());
    }
    if (out.size() > limit)
        out.resize(limit);
    return out;
}

} // namespace vxbench
