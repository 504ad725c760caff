#include "runtimes/ElfToPe.h"

#include "format/ExeLayout.h"
#include "format/LittleEndian.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace vx::runtimes {
namespace {

using exe::AlignUp;

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kSectionAlign = 0x1000;
constexpr std::uint32_t kFileAlign = 0x200;
constexpr std::uint32_t kHeadersSize = 0x400; // room for more section headers (.rsrc comes later)
constexpr std::uint32_t kPeOffset = 0x40;

constexpr std::uint32_t kShtSymtab = 2;
constexpr std::uint32_t kShtRela = 4;
constexpr std::uint32_t kShtNobits = 8;
constexpr std::uint32_t kShtRel = 9;
constexpr std::uint32_t kShfWrite = 1;
constexpr std::uint32_t kShfAlloc = 2;
constexpr std::uint32_t kShfExec = 4;
constexpr std::uint16_t kShnUndef = 0;
constexpr std::uint16_t kShnAbs = 0xFFF1;
constexpr std::uint32_t kMipsLo16 = 6;

struct Failure {
    std::string text;
};

class Reader {
public:
    explicit Reader(const Bytes& b) : b_(b) {}
    bool Has(std::uint64_t at, std::uint64_t n) const { return at + n <= b_.size(); }
    std::uint16_t U16(std::uint64_t at) const {
        Need(at, 2);
        return static_cast<std::uint16_t>(U16At(b_.data() + at));
    }
    std::uint32_t U32(std::uint64_t at) const {
        Need(at, 4);
        return U32At(b_.data() + at);
    }
    std::string Str(std::uint64_t at) const {
        std::string s;
        while (at < b_.size() && b_[at])
            s += static_cast<char>(b_[at++]);
        if (at >= b_.size())
            throw Failure{"a name runs past the end of the file"};
        return s;
    }
    void Need(std::uint64_t at, std::uint64_t n) const {
        if (!Has(at, n))
            throw Failure{"the file ends inside a structure"};
    }
    const Bytes& bytes() const { return b_; }

private:
    const Bytes& b_;
};

struct ElfSection {
    std::string name;
    std::uint32_t type = 0, flags = 0, addr = 0, offset = 0, size = 0, link = 0, info = 0,
                  entsize = 0;
};
struct ElfSymbol {
    std::string name;
    std::uint32_t value = 0;
    std::uint16_t shndx = 0;
};
struct ElfReloc {
    std::uint32_t offset = 0, type = 0, sym = 0;
};

struct Elf {
    std::uint16_t machine = 0;
    std::uint32_t entry = 0;
    std::vector<ElfSection> sections;
    std::vector<ElfSymbol> symbols;
    // Per relocation section: the relocations of one allocated section.
    std::vector<std::vector<ElfReloc>> relocs;
};

Elf ReadElf(const Bytes& bytes) {
    const Reader r(bytes);
    r.Need(0, 52);
    if (bytes[0] != 0x7F || bytes[1] != 'E' || bytes[2] != 'L' || bytes[3] != 'F')
        throw Failure{"not an ELF file"};
    if (bytes[4] != 1 || bytes[5] != 1)
        throw Failure{"not a 32-bit little-endian ELF file"};
    if (r.U16(16) != 2)
        throw Failure{"not an ELF executable"};
    Elf elf;
    elf.machine = r.U16(18);
    elf.entry = r.U32(24);
    const std::uint32_t shoff = r.U32(32);
    const std::uint16_t shentsize = r.U16(46), shnum = r.U16(48), shstrndx = r.U16(50);
    if (shentsize != 40 || shstrndx >= shnum)
        throw Failure{"unexpected ELF section table"};
    for (std::uint32_t i = 0; i < shnum; ++i) {
        const std::uint64_t at = shoff + std::uint64_t{i} * 40;
        r.Need(at, 40);
        ElfSection s;
        s.type = r.U32(at + 4);
        s.flags = r.U32(at + 8);
        s.addr = r.U32(at + 12);
        s.offset = r.U32(at + 16);
        s.size = r.U32(at + 20);
        s.link = r.U32(at + 24);
        s.info = r.U32(at + 28);
        s.entsize = r.U32(at + 36);
        s.name = std::to_string(r.U32(at)); // resolved below
        if (s.type != kShtNobits)
            r.Need(s.offset, s.size);
        elf.sections.push_back(s);
    }
    const ElfSection& names = elf.sections[shstrndx];
    for (auto& s : elf.sections)
        s.name = r.Str(names.offset + std::stoul(s.name));
    for (const auto& s : elf.sections) {
        if (s.type != kShtSymtab)
            continue;
        if (s.link >= elf.sections.size() || s.entsize != 16)
            throw Failure{"unexpected ELF symbol table"};
        const ElfSection& strings = elf.sections[s.link];
        for (std::uint32_t at = s.offset; at + 16 <= s.offset + s.size; at += 16)
            elf.symbols.push_back(
                {r.Str(strings.offset + r.U32(at)), r.U32(at + 4), r.U16(at + 14)});
    }
    for (const auto& s : elf.sections) {
        if (s.type != kShtRel && s.type != kShtRela)
            continue;
        if (s.info >= elf.sections.size() || !(elf.sections[s.info].flags & kShfAlloc))
            continue; // relocations of debugging sections
        const std::uint32_t step = s.type == kShtRel ? 8 : 12;
        std::vector<ElfReloc> list;
        for (std::uint32_t at = s.offset; at + step <= s.offset + s.size; at += step) {
            const std::uint32_t info = r.U32(at + 4);
            list.push_back({r.U32(at), info & 0xFF, info >> 8});
        }
        elf.relocs.push_back(std::move(list));
    }
    return elf;
}

struct PeSection {
    std::string name;
    std::uint32_t rva = 0, virtualSize = 0, characteristics = 0;
    Bytes data; // the initialised part
};

struct BaseEntry {
    std::uint32_t rva = 0;
    BaseReloc type = BaseReloc::None;
    std::uint16_t low = 0; // HighAdj: the low half of the address
};

std::string Upper(std::string s) {
    for (auto& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

bool StartsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

class Converter {
public:
    Converter(const Elf& elf, const Bytes& bytes, const ElfToPeOptions& options)
        : elf_(elf), bytes_(bytes), options_(options), base_(options.ImageBase) {}

    Bytes Run() {
        MakeSections();
        MakeBaseRelocs();
        MakeImports();
        AddRelocSection();
        return Write();
    }

private:
    std::uint16_t Machine() const {
        if (options_.Machine)
            return options_.Machine;
        switch (elf_.machine) {
        case kElfArm:
            return kPeMachineArm;
        case kElfMips:
            return kPeMachineMips;
        case kElfSh:
            return kPeMachineSh4;
        }
        throw Failure{"ELF machine " + std::to_string(elf_.machine) + " is not ARM, MIPS or SH"};
    }

    void MakeSections() {
        std::vector<const ElfSection*> alloc;
        for (const auto& s : elf_.sections)
            if ((s.flags & kShfAlloc) && s.size > 0)
                alloc.push_back(&s);
        std::sort(alloc.begin(), alloc.end(),
                  [](const ElfSection* a, const ElfSection* b) { return a->addr < b->addr; });
        std::uint32_t next = base_ + kSectionAlign;
        for (const ElfSection* s : alloc) {
            if (s->addr % kSectionAlign != 0 || s->addr < next)
                throw Failure{"section " + s->name +
                              " does not start on a page of its own after the headers"};
            PeSection pe;
            pe.name = s->name.substr(0, 8);
            pe.rva = s->addr - base_;
            pe.virtualSize = s->size;
            if (s->type == kShtNobits) {
                pe.characteristics = 0xC0000080; // uninitialised data, read, write
            } else {
                pe.data.assign(bytes_.begin() + s->offset, bytes_.begin() + s->offset + s->size);
                pe.characteristics = (s->flags & kShfExec)    ? 0x60000020  // code, execute, read
                                     : (s->flags & kShfWrite) ? 0xC0000040  // data, read, write
                                                              : 0x40000040; // data, read
            }
            next = AlignUp(s->addr + s->size, kSectionAlign);
            sections_.push_back(std::move(pe));
        }
        if (sections_.empty())
            throw Failure{"no sections to load"};
        if (elf_.entry < base_ + kSectionAlign || !Locate(elf_.entry - base_, 4).first)
            throw Failure{"the entry point lies outside the sections"};
    }

    // The section and offset of rva, when size bytes from there are initialised data.
    std::pair<PeSection*, std::uint32_t> Locate(std::uint32_t rva, std::uint32_t size) {
        for (auto& s : sections_)
            if (rva >= s.rva && rva - s.rva + std::uint64_t{size} <= s.data.size())
                return {&s, rva - s.rva};
        return {nullptr, 0};
    }

    std::uint32_t Word(std::uint32_t rva) {
        auto [s, at] = Locate(rva, 4);
        if (!s)
            throw Failure{"a relocation lies outside the sections"};
        return Reader(s->data).U32(at);
    }

    void PutWord(std::uint32_t rva, std::uint32_t value) {
        auto [s, at] = Locate(rva, 4);
        if (!s)
            throw Failure{"an import slot lies outside the sections"};
        for (int i = 0; i < 4; ++i)
            s->data[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }

    bool AbsoluteSymbol(std::uint32_t index) const {
        if (index == 0)
            return true;
        if (index >= elf_.symbols.size())
            throw Failure{"a relocation names a symbol that does not exist"};
        const std::uint16_t shndx = elf_.symbols[index].shndx;
        return shndx == kShnAbs || shndx == kShnUndef;
    }

    void MakeBaseRelocs() {
        for (const auto& list : elf_.relocs) {
            for (std::size_t i = 0; i < list.size(); ++i) {
                const ElfReloc& r = list[i];
                const BaseReloc type = BaseRelocFor(elf_.machine, r.type);
                if (type == BaseReloc::Unsupported)
                    throw Failure{"relocation type " + std::to_string(r.type) +
                                  " has no Windows CE base relocation"};
                if (type == BaseReloc::None || AbsoluteSymbol(r.sym))
                    continue;
                const std::uint32_t rva = r.offset - base_;
                Word(rva); // inside the sections
                BaseEntry e{rva, type, 0};
                if (type == BaseReloc::HighAdj)
                    e.low = LowHalfFor(list, i);
                relocs_.push_back(e);
            }
        }
    }

    // A MIPS HI16 pairs with the next LO16 of its list; the address's low
    // half is that instruction's immediate.
    std::uint16_t LowHalfFor(const std::vector<ElfReloc>& list, std::size_t hi) {
        for (std::size_t j = hi + 1; j < list.size(); ++j)
            if (list[j].type == kMipsLo16)
                return static_cast<std::uint16_t>(Word(list[j].offset - base_) & 0xFFFF);
        throw Failure{"a HI16 relocation without its LO16"};
    }

    struct Slot {
        std::string name;
        std::uint32_t rva;
    };
    struct Library {
        std::string name;      // "COREDLL.dll"
        std::uint32_t end = 0; // the zero word after its slots
        std::vector<Slot> slots;
    };

    std::string LibraryOf(const std::string& name) const {
        const auto it = options_.Exports.find(name);
        if (it == options_.Exports.end())
            throw Failure{"imported name " + name + " is not in the export list"};
        return it->second;
    }

    std::vector<Library> FindLibraries() {
        std::vector<Library> libs;
        std::vector<Slot> slots;
        for (const auto& s : elf_.symbols) {
            if (s.shndx == kShnUndef)
                continue;
            if (StartsWith(s.name, "__vxiat_end_"))
                libs.push_back({s.name.substr(12) + ".dll", s.value - base_, {}});
            else if (StartsWith(s.name, "__imp_"))
                slots.push_back({s.name.substr(6), s.value - base_});
        }
        std::sort(libs.begin(), libs.end(),
                  [](const Library& a, const Library& b) { return a.end < b.end; });
        std::sort(slots.begin(), slots.end(),
                  [](const Slot& a, const Slot& b) { return a.rva < b.rva; });
        for (const Slot& slot : slots) {
            auto lib = std::find_if(libs.begin(), libs.end(),
                                    [&](const Library& l) { return slot.rva < l.end; });
            if (lib == libs.end())
                throw Failure{"import slot " + slot.name + " lies after every library's end"};
            if (Upper(LibraryOf(slot.name)) != Upper(lib->name))
                throw Failure{"import slot " + slot.name + " lies among " + lib->name + "'s"};
            lib->slots.push_back(slot);
        }
        for (const auto& lib : libs)
            for (std::size_t i = 0; i < lib.slots.size(); ++i)
                if (lib.slots[i].rva != lib.end - 4 * (lib.slots.size() - i))
                    throw Failure{lib.name + "'s import slots do not lie together"};
        libs.erase(std::remove_if(libs.begin(), libs.end(),
                                  [](const Library& l) { return l.slots.empty(); }),
                   libs.end());
        return libs;
    }

    void MakeImports() {
        const std::vector<Library> libs = FindLibraries();
        if (libs.empty())
            return;
        // The directory goes after the last section's data, which must be the slots'.
        PeSection& last = sections_.back();
        for (const auto& lib : libs)
            if (lib.end < last.rva)
                throw Failure{"the import slots are not in the last section"};
        Bytes& d = last.data;
        auto at = [&] { return last.rva + static_cast<std::uint32_t>(d.size()); };
        auto put32 = [&](std::uint32_t pos, std::uint32_t v) {
            for (int i = 0; i < 4; ++i)
                d[pos - last.rva + i] = static_cast<std::uint8_t>(v >> (8 * i));
        };
        d.resize(AlignUp(static_cast<std::uint32_t>(d.size()), 4));
        importRva_ = at();
        importSize_ = static_cast<std::uint32_t>(20 * (libs.size() + 1));
        d.resize(d.size() + importSize_);
        std::vector<std::uint32_t> ilt;
        for (const auto& lib : libs) {
            ilt.push_back(at());
            d.resize(d.size() + 4 * (lib.slots.size() + 1));
        }
        for (std::size_t l = 0; l < libs.size(); ++l) {
            for (std::size_t i = 0; i < libs[l].slots.size(); ++i) {
                const std::uint32_t hint = at();
                d.push_back(0);
                d.push_back(0);
                for (char c : libs[l].slots[i].name)
                    d.push_back(static_cast<std::uint8_t>(c));
                d.push_back(0);
                if (d.size() % 2)
                    d.push_back(0);
                put32(ilt[l] + 4 * static_cast<std::uint32_t>(i), hint);
                PutWord(libs[l].slots[i].rva, hint); // the slot holds it until the loader binds
            }
            const std::uint32_t name = at();
            for (char c : libs[l].name)
                d.push_back(static_cast<std::uint8_t>(c));
            d.push_back(0);
            const std::uint32_t desc = importRva_ + 20 * static_cast<std::uint32_t>(l);
            put32(desc, ilt[l]);
            put32(desc + 12, name);
            put32(desc + 16, libs[l].slots.front().rva);
        }
        last.virtualSize =
            std::max<std::uint32_t>(last.virtualSize, static_cast<std::uint32_t>(d.size()));
        iatRva_ = libs.front().slots.front().rva;
        iatSize_ = libs.back().end + 4 - iatRva_;
    }

    void AddRelocSection() {
        std::sort(relocs_.begin(), relocs_.end(),
                  [](const BaseEntry& a, const BaseEntry& b) { return a.rva < b.rva; });
        Bytes d;
        auto put16 = [&](std::uint16_t v) {
            d.push_back(static_cast<std::uint8_t>(v));
            d.push_back(static_cast<std::uint8_t>(v >> 8));
        };
        for (std::size_t i = 0; i < relocs_.size();) {
            const std::uint32_t page = relocs_[i].rva & ~(kSectionAlign - 1);
            const std::size_t blockStart = d.size();
            d.resize(d.size() + 8);
            for (; i < relocs_.size() && (relocs_[i].rva & ~(kSectionAlign - 1)) == page; ++i) {
                const BaseEntry& e = relocs_[i];
                put16(static_cast<std::uint16_t>(static_cast<unsigned>(e.type) << 12 |
                                                 (e.rva & 0xFFF)));
                if (e.type == BaseReloc::HighAdj)
                    put16(e.low);
            }
            if (d.size() % 4)
                put16(0); // padding entry (type 0)
            const std::uint32_t blockSize = static_cast<std::uint32_t>(d.size() - blockStart);
            for (int k = 0; k < 4; ++k) {
                d[blockStart + k] = static_cast<std::uint8_t>(page >> (8 * k));
                d[blockStart + 4 + k] = static_cast<std::uint8_t>(blockSize >> (8 * k));
            }
        }
        if (d.empty())
            return;
        const PeSection& last = sections_.back();
        PeSection reloc;
        reloc.name = ".reloc";
        reloc.rva = AlignUp(last.rva + std::max<std::uint32_t>(last.virtualSize, 1), kSectionAlign);
        reloc.virtualSize = static_cast<std::uint32_t>(d.size());
        reloc.characteristics = 0x42000040; // data, discardable, read
        reloc.data = std::move(d);
        relocRva_ = reloc.rva;
        relocSize_ = reloc.virtualSize;
        sections_.push_back(std::move(reloc));
    }

    Bytes Write() {
        Bytes out(kHeadersSize, 0);
        auto put16 = [&](std::size_t at, std::uint32_t v) {
            out[at] = static_cast<std::uint8_t>(v);
            out[at + 1] = static_cast<std::uint8_t>(v >> 8);
        };
        auto put32 = [&](std::size_t at, std::uint32_t v) {
            for (int i = 0; i < 4; ++i)
                out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
        };
        const std::size_t sectionTable = kPeOffset + 24 + 224;
        if (sectionTable + 40 * (sections_.size() + 1) > kHeadersSize)
            throw Failure{"too many sections"};
        out[0] = 'M';
        out[1] = 'Z';
        put32(60, kPeOffset);
        out[kPeOffset] = 'P';
        out[kPeOffset + 1] = 'E';
        const std::size_t coff = kPeOffset + 4;
        put16(coff, Machine());
        put16(coff + 2, static_cast<std::uint32_t>(sections_.size()));
        put16(coff + 16, 224);
        put16(coff + 18, 0x010E); // executable, 32-bit, no line numbers or local symbols
        const std::size_t opt = coff + 20;
        std::uint32_t codeSize = 0, dataSize = 0, bssSize = 0, codeBase = 0, dataBase = 0;
        std::uint32_t fileAt = kHeadersSize;
        for (std::size_t i = 0; i < sections_.size(); ++i) {
            const PeSection& s = sections_[i];
            const std::uint32_t raw =
                AlignUp(static_cast<std::uint32_t>(s.data.size()), kFileAlign);
            const std::size_t h = sectionTable + 40 * i;
            for (std::size_t k = 0; k < s.name.size(); ++k)
                out[h + k] = static_cast<std::uint8_t>(s.name[k]);
            put32(h + 8, s.virtualSize);
            put32(h + 12, s.rva);
            put32(h + 16, raw);
            put32(h + 20, raw ? fileAt : 0);
            put32(h + 36, s.characteristics);
            if (s.characteristics & 0x20) {
                codeSize += raw;
                codeBase = codeBase ? codeBase : s.rva;
            } else if (s.characteristics & 0x80) {
                bssSize += AlignUp(s.virtualSize, kFileAlign);
            } else {
                dataSize += raw;
                dataBase = dataBase ? dataBase : s.rva;
            }
            if (raw) {
                out.resize(fileAt + raw, 0);
                std::copy(s.data.begin(), s.data.end(), out.begin() + fileAt);
                fileAt += raw;
            }
        }
        const PeSection& last = sections_.back();
        put16(opt, 0x10B);
        out[opt + 2] = 2; // linker version
        put32(opt + 4, codeSize);
        put32(opt + 8, dataSize);
        put32(opt + 12, bssSize);
        put32(opt + 16, elf_.entry - base_);
        put32(opt + 20, codeBase);
        put32(opt + 24, dataBase);
        put32(opt + 28, base_);
        put32(opt + 32, kSectionAlign);
        put32(opt + 36, kFileAlign);
        put16(opt + 40, options_.SubsystemMajor); // operating system version
        put16(opt + 42, options_.SubsystemMinor);
        put16(opt + 48, options_.SubsystemMajor);
        put16(opt + 50, options_.SubsystemMinor);
        put32(opt + 56, AlignUp(last.rva + last.virtualSize, kSectionAlign));
        put32(opt + 60, kHeadersSize);
        put16(opt + 68, 9);       // Windows CE GUI
        put32(opt + 72, 0x10000); // stack reserve
        put32(opt + 76, 0x1000);
        put32(opt + 80, 0x100000); // heap reserve
        put32(opt + 84, 0x1000);
        put32(opt + 92, 16);
        const std::size_t dirs = opt + 96;
        put32(dirs + 8 * 1, importRva_);
        put32(dirs + 8 * 1 + 4, importSize_);
        put32(dirs + 8 * 5, relocRva_);
        put32(dirs + 8 * 5 + 4, relocSize_);
        put32(dirs + 8 * 12, iatRva_);
        put32(dirs + 8 * 12 + 4, iatSize_);
        return out;
    }

    const Elf& elf_;
    const Bytes& bytes_;
    const ElfToPeOptions& options_;
    const std::uint32_t base_;
    std::vector<PeSection> sections_;
    std::vector<BaseEntry> relocs_;
    std::uint32_t importRva_ = 0, importSize_ = 0, iatRva_ = 0, iatSize_ = 0;
    std::uint32_t relocRva_ = 0, relocSize_ = 0;
};

} // namespace

BaseReloc BaseRelocFor(std::uint16_t elfMachine, std::uint32_t type) {
    switch (elfMachine) {
    case kElfArm:
        switch (type) {
        case 2:  // R_ARM_ABS32
        case 38: // R_ARM_TARGET1 (constructor lists), absolute here
            return BaseReloc::HighLow;
        case 0:  // R_ARM_NONE
        case 1:  // R_ARM_PC24
        case 3:  // R_ARM_REL32
        case 27: // R_ARM_PLT32
        case 28: // R_ARM_CALL
        case 29: // R_ARM_JUMP24
        case 40: // R_ARM_V4BX
        case 42: // R_ARM_PREL31
            return BaseReloc::None;
        }
        return BaseReloc::Unsupported;
    case kElfMips:
        switch (type) {
        case 2: // R_MIPS_32
            return BaseReloc::HighLow;
        case 4: // R_MIPS_26
            return BaseReloc::JmpAddr;
        case 5: // R_MIPS_HI16
            return BaseReloc::HighAdj;
        case 6: // R_MIPS_LO16
            return BaseReloc::Low;
        case 0:  // R_MIPS_NONE
        case 10: // R_MIPS_PC16
            return BaseReloc::None;
        }
        return BaseReloc::Unsupported;
    case kElfSh:
        switch (type) {
        case 1: // R_SH_DIR32
            return BaseReloc::HighLow;
        case 0:  // R_SH_NONE
        case 2:  // R_SH_REL32
        case 3:  // R_SH_DIR8WPN
        case 4:  // R_SH_IND12W
        case 5:  // R_SH_DIR8WPL
        case 6:  // R_SH_DIR8WPZ
        case 7:  // R_SH_DIR8BP
        case 8:  // R_SH_DIR8W
        case 9:  // R_SH_DIR8L
        case 25: // R_SH_SWITCH16 (the difference of two labels)
        case 26: // R_SH_SWITCH32
        case 27: // R_SH_USES (relaxation notes)
        case 28: // R_SH_COUNT
        case 29: // R_SH_ALIGN
        case 30: // R_SH_CODE
        case 31: // R_SH_DATA
        case 32: // R_SH_LABEL
        case 33: // R_SH_SWITCH8
            return BaseReloc::None;
        }
        return BaseReloc::Unsupported;
    }
    return BaseReloc::Unsupported;
}

ElfToPeResult ElfToPe(const std::vector<std::uint8_t>& elf, const ElfToPeOptions& options) {
    ElfToPeResult result;
    try {
        const Elf parsed = ReadElf(elf);
        Converter converter(parsed, elf, options);
        result.Image = converter.Run();
    } catch (const Failure& f) {
        result.Error = f.text;
    }
    return result;
}

std::map<std::string, std::string> ParseExportList(const std::string& text) {
    std::map<std::string, std::string> exports;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string library, name;
        if (fields >> library >> name)
            exports[name] = library;
    }
    return exports;
}

} // namespace vx::runtimes
