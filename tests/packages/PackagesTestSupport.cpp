#include "tests/packages/PackagesTestSupport.h"

#include "packages/CECAB.h"
#include "project/PathFuncs.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vxtest {

namespace {

void Put16(Bytes& b, std::size_t at, std::uint32_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
    Put16(b, at, v & 0xFFFF);
    Put16(b, at + 2, v >> 16);
}
void Add16(Bytes& b, std::uint32_t v) {
    b.resize(b.size() + 2);
    Put16(b, b.size() - 2, v);
}
void Add32(Bytes& b, std::uint32_t v) {
    b.resize(b.size() + 4);
    Put32(b, b.size() - 4, v);
}
void AddText(Bytes& b, const std::string& s) {
    b.insert(b.end(), s.begin(), s.end());
    b.push_back(0);
}
void AddIds(Bytes& b, const std::vector<std::uint16_t>& ids) {
    for (auto id : ids)
        Add16(b, id);
    Add16(b, 0);
}

} // namespace

Bytes BuildInf(const InfRecipe& s) {
    Bytes b(100, 0);
    std::copy(s.signature.begin(), s.signature.begin() + 4, b.begin());
    Put32(b, 0x04, s.word04);
    Put32(b, 0x14, s.processor);
    for (int i = 0; i < 6; ++i)
        Put32(b, 0x18 + 4 * static_cast<std::size_t>(i), s.os[static_cast<std::size_t>(i)]);
    Put16(b, 0x30, static_cast<std::uint32_t>(s.strings.size()));
    Put16(b, 0x32, static_cast<std::uint32_t>(s.dirs.size()));
    Put16(b, 0x34, static_cast<std::uint32_t>(s.files.size()));
    Put16(b, 0x36, static_cast<std::uint32_t>(s.keys.size()));
    Put16(b, 0x38, static_cast<std::uint32_t>(s.values.size()));
    Put16(b, 0x3A, static_cast<std::uint32_t>(s.shortcuts.size()));

    Put16(b, 0x54, static_cast<std::uint32_t>(b.size()));
    Put16(b, 0x56, static_cast<std::uint32_t>(s.appName.size() + 1));
    AddText(b, s.appName);
    Put16(b, 0x58, static_cast<std::uint32_t>(b.size()));
    Put16(b, 0x5A, static_cast<std::uint32_t>(s.provider.size() + 1));
    AddText(b, s.provider);
    if (s.hasUnsupported) {
        Put16(b, 0x5C, static_cast<std::uint32_t>(b.size()));
        const std::size_t start = b.size();
        for (const auto& t : s.unsupported)
            AddText(b, t);
        Put16(b, 0x5E, static_cast<std::uint32_t>(b.size() - start));
    }

    Put32(b, 0x3C, static_cast<std::uint32_t>(b.size()));
    for (const auto& [id, text] : s.strings) {
        Add16(b, id);
        Add16(b, static_cast<std::uint32_t>(text.size() + 1));
        AddText(b, text);
    }
    Put32(b, 0x40, static_cast<std::uint32_t>(b.size()));
    for (const auto& [id, ids] : s.dirs) {
        Add16(b, id);
        Add16(b, static_cast<std::uint32_t>(2 * ids.size() + 2));
        AddIds(b, ids);
    }
    Put32(b, 0x44, static_cast<std::uint32_t>(b.size()));
    for (const auto& f : s.files) {
        Add16(b, f.id);
        Add16(b, f.dir);
        Add16(b, f.number);
        Add32(b, f.flags);
        Add16(b, static_cast<std::uint32_t>(f.name.size() + 1));
        AddText(b, f.name);
    }
    Put32(b, 0x48, static_cast<std::uint32_t>(b.size()));
    for (const auto& k : s.keys) {
        Add16(b, k.id);
        Add32(b, k.root);
        Add16(b, static_cast<std::uint32_t>(2 * k.strings.size() + 2));
        AddIds(b, k.strings);
    }
    Put32(b, 0x4C, static_cast<std::uint32_t>(b.size()));
    for (const auto& v : s.values) {
        Add16(b, v.id);
        Add16(b, v.key);
        b.push_back(0);
        b.push_back(0);
        Add32(b, v.flags);
        const auto n = static_cast<int>(v.name.size() + 1 + v.data.size()) + v.lengthDelta;
        Add16(b, static_cast<std::uint32_t>(n));
        AddText(b, v.name);
        b.insert(b.end(), v.data.begin(), v.data.end());
    }
    Put32(b, 0x50, static_cast<std::uint32_t>(b.size()));
    for (const auto& c : s.shortcuts) {
        Add16(b, c.id);
        Add16(b, c.dir);
        Add16(b, c.folder);
        Add16(b, c.target);
        Add32(b, 0);
        Add16(b, c.name);
    }
    if (s.signature == "CE4+") {
        for (auto v : s.trailer)
            Add32(b, v);
        Add32(b, static_cast<std::uint32_t>(s.trailerText.size() + 1));
        Add32(b, static_cast<std::uint32_t>(b.size() + 4));
        AddText(b, s.trailerText);
    }
    Put32(b, 0x08, static_cast<std::uint32_t>(b.size()));
    return b;
}

namespace {

// The LZX bit stream of a cabinet: 16-bit little-endian words, bits taken
// from the top.
class BitWriter {
public:
    void Bits(std::uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i) {
            word_ = static_cast<std::uint16_t>(word_ << 1 | (value >> i & 1));
            if (++used_ == 16)
                Flush();
        }
    }
    Bytes Finish() {
        if (used_) {
            word_ = static_cast<std::uint16_t>(word_ << (16 - used_));
            Flush();
        }
        return out_;
    }

private:
    void Flush() {
        out_.push_back(static_cast<std::uint8_t>(word_));
        out_.push_back(static_cast<std::uint8_t>(word_ >> 8));
        word_ = 0;
        used_ = 0;
    }
    Bytes out_;
    std::uint16_t word_ = 0;
    int used_ = 0;
};

// One LZX uncompressed block holding `data` (at most 32768 bytes).
Bytes LzxStored(const Bytes& data) {
    BitWriter w;
    w.Bits(0, 1); // no x86 call translation
    w.Bits(3, 3); // uncompressed block
    w.Bits(static_cast<std::uint32_t>(data.size()) >> 8, 16);
    w.Bits(static_cast<std::uint32_t>(data.size()) & 0xFF, 8);
    Bytes out = w.Finish(); // aligned to 16 bits
    for (int r = 0; r < 3; ++r)
        Add32(out, 1); // R0, R1, R2
    out.insert(out.end(), data.begin(), data.end());
    if (data.size() & 1)
        out.push_back(0);
    return out;
}

} // namespace

Bytes BuildCabinet(const std::vector<RawEntry>& entries, RawCompression compression) {
    Bytes all;
    for (const auto& e : entries)
        all.insert(all.end(), e.bytes.begin(), e.bytes.end());
    if (all.size() > 32768)
        throw std::runtime_error("BuildCabinet: one data block only");

    Bytes files;
    std::uint32_t offset = 0;
    for (const auto& e : entries) {
        Add32(files, static_cast<std::uint32_t>(e.bytes.size()));
        Add32(files, offset);
        Add16(files, 0);
        Add16(files, e.dosDate);
        Add16(files, e.dosTime);
        Add16(files, 0x20);
        AddText(files, e.name);
        offset += static_cast<std::uint32_t>(e.bytes.size());
    }
    const Bytes packed = compression == RawCompression::None ? all : LzxStored(all);

    const std::uint32_t filesAt = 36 + 8;
    const std::uint32_t dataAt = filesAt + static_cast<std::uint32_t>(files.size());
    Bytes b = {'M', 'S', 'C', 'F'};
    Add32(b, 0);
    Add32(b, dataAt + 8 + static_cast<std::uint32_t>(packed.size()));
    Add32(b, 0);
    Add32(b, filesAt);
    Add32(b, 0);
    b.push_back(3);
    b.push_back(1);
    Add16(b, 1);
    Add16(b, static_cast<std::uint32_t>(entries.size()));
    Add16(b, 0);
    Add16(b, 0x1234);
    Add16(b, 0);
    // folder
    Add32(b, dataAt);
    Add16(b, 1);
    Add16(b, compression == RawCompression::None ? 0 : (16u << 8 | 3)); // LZX, 64 KiB window
    b.insert(b.end(), files.begin(), files.end());
    // data block
    Add32(b, 0);
    Add16(b, static_cast<std::uint32_t>(packed.size()));
    Add16(b, static_cast<std::uint32_t>(all.size()));
    b.insert(b.end(), packed.begin(), packed.end());
    return b;
}

Bytes ExtractEntry(const std::filesystem::path& cab, const std::string& name) {
    vx::TCABFile c;
    c.CABFile = cab.string();
    Bytes out;
    c.ExtractToStream(out, name);
    return out;
}

std::string SetupEntryName(const std::filesystem::path& cab, bool binary) {
    vx::TCABFile c;
    c.CABFile = cab.string();
    c.ListContents();
    for (const auto& e : c.CABFileContents) {
        const std::string upper = vx::AsciiUpperCase(e.Name);
        if (binary ? upper.size() > 4 && upper.ends_with(".000")
                   : vx::ExtractFileName(upper) == "_SETUP.XML")
            return e.Name;
    }
    return {};
}

std::string ReadTextFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

} // namespace vxtest
