#include "tests/device/cpu/PeFile.h"

namespace vxtest {
namespace {

struct Bad {
    std::string why;
};

class View {
public:
    explicit View(const std::vector<std::uint8_t>& b) : b_(b) {}
    std::uint16_t U16(std::uint64_t at) const {
        Need(at, 2);
        return static_cast<std::uint16_t>(b_[at] | b_[at + 1] << 8);
    }
    std::uint32_t U32(std::uint64_t at) const {
        Need(at, 4);
        return b_[at] | b_[at + 1] << 8 | b_[at + 2] << 16 |
               static_cast<std::uint32_t>(b_[at + 3]) << 24;
    }
    std::string Str(std::uint64_t at) const {
        std::string s;
        for (; at < b_.size() && b_[at]; ++at)
            s += static_cast<char>(b_[at]);
        Need(at, 1);
        return s;
    }
    void Need(std::uint64_t at, std::uint64_t n) const {
        if (at + n > b_.size())
            throw Bad{"the image ends inside a structure"};
    }

private:
    const std::vector<std::uint8_t>& b_;
};

std::uint64_t FileOffset(const PeFile& pe, std::uint32_t rva) {
    for (const auto& s : pe.Sections)
        if (rva >= s.Rva && rva < s.Rva + s.RawSize)
            return std::uint64_t{s.RawOffset} + (rva - s.Rva);
    if (rva < pe.SizeOfHeaders)
        return rva;
    throw Bad{"an address lies outside the sections' file data"};
}

void ReadImports(const View& v, PeFile& pe, std::uint32_t dirRva) {
    for (std::uint32_t desc = dirRva;; desc += 20) {
        const std::uint64_t at = FileOffset(pe, desc);
        const std::uint32_t ilt = v.U32(at), name = v.U32(at + 12), iat = v.U32(at + 16);
        if (ilt == 0 && name == 0 && iat == 0)
            break;
        const std::string library = v.Str(FileOffset(pe, name));
        const std::uint32_t names = ilt ? ilt : iat;
        for (std::uint32_t i = 0;; ++i) {
            const std::uint32_t entry = v.U32(FileOffset(pe, names + 4 * i));
            if (entry == 0)
                break;
            if (entry & 0x80000000u)
                throw Bad{"an import by ordinal"};
            pe.Imports.push_back({library, v.Str(FileOffset(pe, entry) + 2), iat + 4 * i});
        }
    }
}

void ReadRelocations(const View& v, PeFile& pe, std::uint32_t dirRva, std::uint32_t dirSize) {
    for (std::uint32_t block = 0; block + 8 <= dirSize;) {
        const std::uint64_t at = FileOffset(pe, dirRva + block);
        const std::uint32_t page = v.U32(at), size = v.U32(at + 4);
        if (size < 8 || block + size > dirSize)
            throw Bad{"a base relocation block of a wrong size"};
        for (std::uint32_t e = 8; e + 2 <= size; e += 2) {
            const std::uint16_t entry = v.U16(at + e);
            const std::uint8_t type = static_cast<std::uint8_t>(entry >> 12);
            if (type == 0)
                continue;
            PeBaseRelocation r{page + (entry & 0xFFF), type, 0};
            if (type == 4) { // HIGHADJ takes the next entry as its low half
                e += 2;
                r.Low = v.U16(at + e);
            }
            pe.Relocations.push_back(r);
        }
        block += size;
    }
}

} // namespace

bool ReadPeFile(const std::vector<std::uint8_t>& image, PeFile& pe, std::string& error) {
    try {
        const View v(image);
        if (v.U16(0) != 0x5A4D)
            throw Bad{"no MZ header"};
        const std::uint32_t peAt = v.U32(60);
        if (v.U32(peAt) != 0x4550)
            throw Bad{"no PE signature"};
        pe.Machine = v.U16(peAt + 4);
        const std::uint16_t count = v.U16(peAt + 6), optSize = v.U16(peAt + 20);
        const std::uint32_t opt = peAt + 24;
        if (v.U16(opt) != 0x10B)
            throw Bad{"not PE32"};
        pe.EntryRva = v.U32(opt + 16);
        pe.ImageBase = v.U32(opt + 28);
        pe.SubsystemMajor = v.U16(opt + 48);
        pe.SubsystemMinor = v.U16(opt + 50);
        pe.SizeOfImage = v.U32(opt + 56);
        pe.SizeOfHeaders = v.U32(opt + 60);
        pe.Subsystem = v.U16(opt + 68);
        const std::uint32_t dirs = opt + 96;
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint32_t h = opt + optSize + 40 * i;
            PeSectionInfo s;
            for (int k = 0; k < 8 && image[h + k]; ++k)
                s.Name += static_cast<char>(image[h + k]);
            s.VirtualSize = v.U32(h + 8);
            s.Rva = v.U32(h + 12);
            s.RawSize = v.U32(h + 16);
            s.RawOffset = v.U32(h + 20);
            s.Characteristics = v.U32(h + 36);
            v.Need(s.RawOffset, s.RawSize);
            pe.Sections.push_back(s);
        }
        if (const std::uint32_t imports = v.U32(dirs + 8))
            ReadImports(v, pe, imports);
        if (const std::uint32_t relocs = v.U32(dirs + 40))
            ReadRelocations(v, pe, relocs, v.U32(dirs + 44));
        return true;
    } catch (const Bad& b) {
        error = b.why;
        return false;
    }
}

std::vector<std::uint8_t> LayOutImage(const std::vector<std::uint8_t>& image, const PeFile& pe,
                                      std::uint32_t base) {
    std::vector<std::uint8_t> m(pe.SizeOfImage, 0);
    std::copy(image.begin(), image.begin() + std::min<std::size_t>(pe.SizeOfHeaders, m.size()),
              m.begin());
    for (const auto& s : pe.Sections) {
        const std::uint32_t n = std::min(s.RawSize, s.VirtualSize ? s.VirtualSize : s.RawSize);
        if (s.Rva + std::uint64_t{n} <= m.size())
            std::copy(image.begin() + s.RawOffset, image.begin() + s.RawOffset + n,
                      m.begin() + s.Rva);
    }
    const std::uint32_t delta = base - pe.ImageBase;
    auto get32 = [&](std::uint32_t at) {
        return m[at] | m[at + 1] << 8 | m[at + 2] << 16 |
               static_cast<std::uint32_t>(m[at + 3]) << 24;
    };
    auto put32 = [&](std::uint32_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            m[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    auto put16 = [&](std::uint32_t at, std::uint32_t v) {
        m[at] = static_cast<std::uint8_t>(v);
        m[at + 1] = static_cast<std::uint8_t>(v >> 8);
    };
    for (const auto& r : pe.Relocations) {
        if (r.Rva + 4ull > m.size())
            continue;
        const std::uint32_t word = get32(r.Rva);
        switch (r.Type) {
        case 3: // HIGHLOW
            put32(r.Rva, word + delta);
            break;
        case 2: // LOW
            put16(r.Rva, (word & 0xFFFF) + (delta & 0xFFFF));
            break;
        case 4: { // HIGHADJ: the full address from both halves, moved, high half rounded
            const std::uint32_t full = ((word & 0xFFFF) << 16) +
                                       static_cast<std::uint32_t>(static_cast<std::int16_t>(r.Low));
            put16(r.Rva, ((full + delta + 0x8000) >> 16) & 0xFFFF);
            break;
        }
        case 5: { // JMPADDR: the 26-bit word address of a MIPS jump
            const std::uint32_t target = (word & 0x03FFFFFF) + (delta >> 2);
            put32(r.Rva, (word & 0xFC000000) | (target & 0x03FFFFFF));
            break;
        }
        }
    }
    return m;
}

} // namespace vxtest
