#include "tests/device/cpu/CeCpu.h"

#include "tests/device/cpu/PeFile.h"

#include <unicorn/unicorn.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>

namespace vxtest {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kTrapBase = 0x7F000000; // one 8-byte slot per import
constexpr std::uint32_t kTrapSize = 0x10000;
constexpr std::uint32_t kReturnTrap = kTrapBase + kTrapSize - 8; // WinMain returns here
constexpr std::uint32_t kStackBase = 0x02000000;
constexpr std::uint32_t kStackSize = 0x00100000;
constexpr std::uint32_t kHeapBase = 0x10000000;
constexpr std::uint32_t kHeapSize = 0x04000000;
constexpr std::uint32_t kInvalidHandle = 0xFFFFFFFF;
constexpr std::uint32_t kLocalMachine = 0x80000002;
constexpr std::uint64_t kMaxInstructions = 2'000'000'000;

// How a processor passes arguments and returns.
struct Abi {
    uc_arch arch;
    uc_mode mode;
    int cpuModel;
    int args[4], ret, sp, ra, pc;
    std::uint32_t stackArgs;   // where the fifth argument lies above sp
    std::uint32_t trapCode[2]; // a slot's instructions: return to the caller
};

const Abi kArm{UC_ARCH_ARM,
               UC_MODE_ARM,
               UC_CPU_ARM_SA1100, // StrongARM: ARMv4, as the oldest devices have
               {UC_ARM_REG_R0, UC_ARM_REG_R1, UC_ARM_REG_R2, UC_ARM_REG_R3},
               UC_ARM_REG_R0,
               UC_ARM_REG_SP,
               UC_ARM_REG_LR,
               UC_ARM_REG_PC,
               0,
               {0xE1A0F00E, 0xE1A0F00E}}; // mov pc, lr
const Abi kMips{UC_ARCH_MIPS,
                static_cast<uc_mode>(UC_MODE_MIPS32 | UC_MODE_LITTLE_ENDIAN),
                UC_CPU_MIPS32_4KC,
                {UC_MIPS_REG_4, UC_MIPS_REG_5, UC_MIPS_REG_6, UC_MIPS_REG_7},
                UC_MIPS_REG_2,
                UC_MIPS_REG_29,
                UC_MIPS_REG_31,
                UC_MIPS_REG_PC,
                16, // o32: the caller keeps 16 bytes for the register arguments
                {0x03E00008, 0x00000000}}; // jr $ra; nop

std::u16string Upper(std::u16string s) {
    for (auto& c : s)
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - 32);
    return s;
}

std::string Narrow(const std::u16string& s) {
    std::string out;
    for (char16_t c : s)
        out += c < 128 ? static_cast<char>(c) : '?';
    return out;
}

class Machine;
using Handler = std::function<std::uint32_t(Machine&)>;

class Machine {
public:
    Machine(const Abi& abi, const CeRunOptions& options, CeRunResult& result)
        : abi_(abi), options_(options), result_(result) {}
    ~Machine() {
        if (uc_)
            uc_close(uc_);
    }

    bool Open() {
        if (uc_open(abi_.arch, abi_.mode, &uc_) != UC_ERR_OK)
            return Fail("the CPU emulator cannot be opened");
        uc_ctl_set_cpu_model(uc_, abi_.cpuModel);
        return Map(kTrapBase, kTrapSize) && Map(kStackBase, kStackSize) &&
               Map(kHeapBase, kHeapSize);
    }

    bool Map(std::uint32_t at, std::uint32_t size) {
        if (uc_mem_map(uc_, at, size, UC_PROT_ALL) != UC_ERR_OK)
            return Fail("cannot map memory at " + Hex(at));
        return true;
    }

    bool Load(const Bytes& file, const PeFile& pe, std::uint32_t base) {
        const Bytes laid = LayOutImage(file, pe, base);
        if (!Map(base, (pe.SizeOfImage + 0xFFF) & ~0xFFFu))
            return false;
        uc_mem_write(uc_, base, laid.data(), laid.size());
        base_ = base;
        // Every import's slot points at a trap of its own.
        for (std::size_t i = 0; i < pe.Imports.size(); ++i) {
            const std::uint32_t trap = kTrapBase + 8 * static_cast<std::uint32_t>(i);
            Write32(base + pe.Imports[i].SlotRva, trap);
            Write32(trap, abi_.trapCode[0]);
            Write32(trap + 4, abi_.trapCode[1]);
            imports_.push_back(pe.Imports[i].Name);
        }
        Write32(kReturnTrap, abi_.trapCode[0]);
        uc_hook hook;
        uc_hook_add(uc_, &hook, UC_HOOK_CODE, reinterpret_cast<void*>(&OnTrap), this, kTrapBase,
                    kTrapBase + kTrapSize - 1);
        uc_hook_add(uc_, &hook, UC_HOOK_MEM_INVALID, reinterpret_cast<void*>(&OnBadAccess), this, 1,
                    0);
        uc_hook_add(uc_, &hook, UC_HOOK_INTR, reinterpret_cast<void*>(&OnInterrupt), this, 1, 0);
        return true;
    }

    void Run(std::uint32_t entry, const std::u16string& commandLine) {
        const std::uint32_t cmd = AllocText(commandLine);
        const std::uint32_t args[4] = {base_, 0, cmd, 1};
        for (int i = 0; i < 4; ++i)
            Reg(abi_.args[i], args[i]);
        Reg(abi_.sp, kStackBase + kStackSize - 64);
        Reg(abi_.ra, kReturnTrap);
        const uc_err err = uc_emu_start(uc_, entry, kReturnTrap, 0, kMaxInstructions);
        if (!result_.Finished && result_.Fault.empty()) {
            if (Reg(abi_.pc) == kReturnTrap) {
                result_.Finished = true;
                result_.ExitCode = static_cast<int>(Reg(abi_.ret));
            } else {
                result_.Fault = err != UC_ERR_OK
                                    ? std::string("emulation fault: ") + uc_strerror(err)
                                    : "stopped before the end";
                result_.Fault += " at " + Hex(Reg(abi_.pc));
            }
        }
    }

    // ---- what the handlers use ----
    std::uint32_t Arg(int i) {
        if (i < 4)
            return Reg(abi_.args[i]);
        return Read32(Reg(abi_.sp) + abi_.stackArgs + 4 * static_cast<std::uint32_t>(i - 4));
    }
    std::uint32_t Read32(std::uint32_t at) {
        std::uint8_t b[4] = {};
        uc_mem_read(uc_, at, b, 4);
        return b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24;
    }
    void Write32(std::uint32_t at, std::uint32_t v) {
        const std::uint8_t b[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                                   static_cast<std::uint8_t>(v >> 16),
                                   static_cast<std::uint8_t>(v >> 24)};
        uc_mem_write(uc_, at, b, 4);
    }
    Bytes ReadBytes(std::uint32_t at, std::uint32_t n) {
        Bytes b(n);
        if (n && uc_mem_read(uc_, at, b.data(), n) != UC_ERR_OK)
            Fail("a call reads memory that is not there at " + Hex(at));
        return b;
    }
    void WriteBytes(std::uint32_t at, const void* data, std::uint32_t n) {
        if (n && uc_mem_write(uc_, at, data, n) != UC_ERR_OK)
            Fail("a call writes memory that is not there at " + Hex(at));
    }
    std::u16string ReadText(std::uint32_t at) {
        std::u16string s;
        if (!at)
            return s;
        for (;; at += 2) {
            std::uint8_t b[2] = {};
            if (uc_mem_read(uc_, at, b, 2) != UC_ERR_OK || (b[0] | b[1]) == 0 || s.size() > 65536)
                break;
            s += static_cast<char16_t>(b[0] | b[1] << 8);
        }
        return s;
    }
    void WriteText(std::uint32_t at, const std::u16string& s) {
        Bytes b;
        for (char16_t c : s) {
            b.push_back(static_cast<std::uint8_t>(c));
            b.push_back(static_cast<std::uint8_t>(c >> 8));
        }
        b.push_back(0);
        b.push_back(0);
        WriteBytes(at, b.data(), static_cast<std::uint32_t>(b.size()));
    }

    std::uint32_t Alloc(std::uint32_t size, bool zero) {
        const std::uint32_t rounded = std::max<std::uint32_t>(8, (size + 7) & ~7u);
        std::uint32_t at = 0;
        auto it = freeBySize_.lower_bound(rounded);
        if (it != freeBySize_.end() && it->first <= rounded * 2) {
            at = it->second;
            used_[at] = it->first;
            freeBySize_.erase(it);
        } else {
            if (heapTop_ + rounded > kHeapSize)
                return 0;
            at = kHeapBase + heapTop_;
            heapTop_ += rounded;
            used_[at] = rounded;
        }
        inUse_ += used_[at];
        result_.HeapPeak = std::max(result_.HeapPeak, inUse_);
        if (zero) {
            const Bytes z(used_[at], 0);
            WriteBytes(at, z.data(), used_[at]);
        }
        return at;
    }
    std::uint32_t SizeOf(std::uint32_t at) {
        auto it = used_.find(at);
        return it == used_.end() ? 0 : it->second;
    }
    bool Free(std::uint32_t at) {
        auto it = used_.find(at);
        if (it == used_.end())
            return false;
        inUse_ -= it->second;
        freeBySize_.emplace(it->second, at);
        used_.erase(it);
        return true;
    }
    std::uint32_t AllocText(const std::u16string& s) {
        const std::uint32_t at = Alloc(static_cast<std::uint32_t>(2 * (s.size() + 1)), false);
        WriteText(at, s);
        return at;
    }

    void End(int code) {
        result_.Finished = true;
        result_.ExitCode = code;
        uc_emu_stop(uc_);
    }
    bool Fail(const std::string& why) {
        if (result_.Fault.empty())
            result_.Fault = why;
        if (uc_)
            uc_emu_stop(uc_);
        return false;
    }

    const CeRunOptions& Options() const { return options_; }
    CeRunResult& Result() { return result_; }
    std::map<std::string, Handler>* handlers = nullptr;

    static std::string Hex(std::uint32_t v) {
        char b[16];
        std::snprintf(b, sizeof b, "0x%08X", v);
        return b;
    }

private:
    std::uint32_t Reg(int id) {
        std::uint32_t v = 0;
        uc_reg_read(uc_, id, &v);
        return v;
    }
    void Reg(int id, std::uint32_t v) { uc_reg_write(uc_, id, &v); }

    static void OnTrap(uc_engine*, std::uint64_t address, std::uint32_t, void* user) {
        auto* m = static_cast<Machine*>(user);
        if (address == kReturnTrap || (address - kTrapBase) % 8 != 0)
            return;
        const std::size_t index = (address - kTrapBase) / 8;
        if (index >= m->imports_.size()) {
            m->Fail("a jump into the trap area at " + Hex(static_cast<std::uint32_t>(address)));
            return;
        }
        const std::string& name = m->imports_[index];
        ++m->result_.Calls[name];
        auto it = m->handlers->find(name);
        const std::uint32_t value = it == m->handlers->end() ? 0 : it->second(*m);
        // The trap's own instruction then returns to the caller.
        m->Reg(m->abi_.ret, value);
    }
    static bool OnBadAccess(uc_engine*, uc_mem_type, std::uint64_t address, int size, std::int64_t,
                            void* user) {
        auto* m = static_cast<Machine*>(user);
        m->Fail("bad memory access of " + std::to_string(size) + " bytes at " +
                Hex(static_cast<std::uint32_t>(address)) + " from " + Hex(m->Reg(m->abi_.pc)));
        return false;
    }
    static void OnInterrupt(uc_engine*, std::uint32_t number, void* user) {
        auto* m = static_cast<Machine*>(user);
        m->Fail("processor exception " + std::to_string(number) + " at " + Hex(m->Reg(m->abi_.pc)));
    }

    const Abi& abi_;
    const CeRunOptions& options_;
    CeRunResult& result_;
    uc_engine* uc_ = nullptr;
    std::uint32_t base_ = 0;
    std::vector<std::string> imports_;
    std::uint32_t heapTop_ = 0;
    std::map<std::uint32_t, std::uint32_t> used_;
    std::multimap<std::uint32_t, std::uint32_t> freeBySize_;
    std::uint64_t inUse_ = 0;
};

// ---- the device: files, registry, processes ----

class Device {
public:
    explicit Device(const CeRunOptions& options) : root_(options.DeviceRoot) {}

    // The host path of a device path; letter case is ignored for what exists.
    bool HostPath(const std::u16string& devicePath, fs::path& out) const {
        fs::path p = root_;
        std::u16string part;
        auto step = [&]() {
            if (part.empty() || part == u".")
                return true;
            if (part == u"..")
                return false;
            const std::string name = Narrow(part);
            std::error_code ec;
            fs::path next = p / name;
            if (!fs::exists(next, ec) && fs::is_directory(p, ec))
                for (const auto& e : fs::directory_iterator(p, ec))
                    if (Upper(e.path().filename().u16string()) == Upper(part))
                        next = e.path();
            p = next;
            part.clear();
            return true;
        };
        for (char16_t c : devicePath) {
            if (c == u'\\' || c == u'/') {
                if (!step())
                    return false;
            } else {
                part += c;
            }
        }
        if (!step())
            return false;
        out = p;
        return true;
    }

    struct File {
        std::fstream stream;
    };
    std::map<std::uint32_t, std::unique_ptr<File>> files;
    std::map<std::uint32_t, std::u16string> keys; // open registry keys by handle
    std::uint32_t nextHandle = 0x100;

private:
    fs::path root_;
};

std::uint32_t CreateFile(Machine& m, Device& d) {
    const std::u16string name = m.ReadText(m.Arg(0));
    const std::uint32_t access = m.Arg(1), disposition = m.Arg(4);
    fs::path host;
    if (!d.HostPath(name, host))
        return kInvalidHandle;
    std::error_code ec;
    const bool exists = fs::is_regular_file(host, ec);
    const bool write = (access & 0x40000000u) != 0;
    if ((disposition == 1 && exists) || ((disposition == 3 || disposition == 5) && !exists))
        return kInvalidHandle;
    if (disposition == 2 || disposition == 5 || (!exists && write) || disposition == 1)
        std::ofstream(host, std::ios::binary | std::ios::trunc);
    auto file = std::make_unique<Device::File>();
    file->stream.open(host,
                      std::ios::binary | std::ios::in | (write ? std::ios::out : std::ios::in));
    if (!file->stream)
        return kInvalidHandle;
    const std::uint32_t handle = d.nextHandle++;
    d.files[handle] = std::move(file);
    return handle;
}

std::fstream* FileOf(Device& d, std::uint32_t handle) {
    auto it = d.files.find(handle);
    return it == d.files.end() ? nullptr : &it->second->stream;
}

std::uint32_t ReadFileCall(Machine& m, Device& d) {
    std::fstream* f = FileOf(d, m.Arg(0));
    const std::uint32_t want = m.Arg(2), readAt = m.Arg(3);
    if (!f)
        return 0;
    Bytes b(want);
    f->read(reinterpret_cast<char*>(b.data()), want);
    const auto got = static_cast<std::uint32_t>(f->gcount());
    f->clear();
    m.WriteBytes(m.Arg(1), b.data(), got);
    if (readAt)
        m.Write32(readAt, got);
    return 1;
}

std::uint32_t WriteFileCall(Machine& m, Device& d) {
    std::fstream* f = FileOf(d, m.Arg(0));
    const std::uint32_t n = m.Arg(2), wroteAt = m.Arg(3);
    if (!f)
        return 0;
    const Bytes b = m.ReadBytes(m.Arg(1), n);
    f->write(reinterpret_cast<const char*>(b.data()), n);
    if (wroteAt)
        m.Write32(wroteAt, *f ? n : 0);
    return *f ? 1 : 0;
}

std::uint32_t SetFilePointerCall(Machine& m, Device& d) {
    std::fstream* f = FileOf(d, m.Arg(0));
    if (!f)
        return kInvalidHandle;
    std::int64_t move = static_cast<std::int32_t>(m.Arg(1));
    if (const std::uint32_t high = m.Arg(2))
        move = static_cast<std::int64_t>((static_cast<std::uint64_t>(m.Read32(high)) << 32) |
                                         m.Arg(1));
    const std::ios::seekdir dir = m.Arg(3) == 0   ? std::ios::beg
                                  : m.Arg(3) == 1 ? std::ios::cur
                                                  : std::ios::end;
    f->clear();
    f->seekg(move, dir);
    f->seekp(f->tellg());
    if (!*f)
        return kInvalidHandle;
    const auto pos = static_cast<std::uint64_t>(f->tellg());
    if (const std::uint32_t high = m.Arg(2))
        m.Write32(high, static_cast<std::uint32_t>(pos >> 32));
    return static_cast<std::uint32_t>(pos);
}

std::uint32_t GetFileSizeCall(Machine& m, Device& d) {
    std::fstream* f = FileOf(d, m.Arg(0));
    if (!f)
        return kInvalidHandle;
    const auto pos = f->tellg();
    f->seekg(0, std::ios::end);
    const auto size = static_cast<std::uint64_t>(f->tellg());
    f->seekg(pos);
    if (m.Arg(1))
        m.Write32(m.Arg(1), static_cast<std::uint32_t>(size >> 32));
    return static_cast<std::uint32_t>(size);
}

std::uint32_t FileAttributes(Machine& m, Device& d) {
    fs::path host;
    std::error_code ec;
    if (!d.HostPath(m.ReadText(m.Arg(0)), host) || !fs::exists(host, ec))
        return kInvalidHandle;
    return fs::is_directory(host, ec) ? 0x10 : 0x80;
}

std::uint32_t DeleteFileCall(Machine& m, Device& d) {
    fs::path host;
    std::error_code ec;
    return d.HostPath(m.ReadText(m.Arg(0)), host) && fs::remove(host, ec) ? 1 : 0;
}

std::uint32_t FreeSpace(Machine& m) {
    constexpr std::uint64_t kFree = 256u << 20;
    for (int i = 1; i <= 3; ++i)
        if (const std::uint32_t at = m.Arg(i)) {
            m.Write32(at, static_cast<std::uint32_t>(kFree));
            m.Write32(at + 4, 0);
        }
    return 1;
}

// ---- registry ----

std::uint32_t RegCreateKey(Machine& m, Device& d) {
    const std::uint32_t parent = m.Arg(0);
    std::u16string path;
    if (parent == kLocalMachine)
        path = u"HKEY_LOCAL_MACHINE";
    else if (d.keys.count(parent))
        path = d.keys[parent];
    else
        return 6; // ERROR_INVALID_HANDLE
    path += u"\\" + Upper(m.ReadText(m.Arg(1)));
    const std::uint32_t handle = d.nextHandle++;
    d.keys[handle] = path;
    m.Write32(m.Arg(7), handle);
    if (m.Arg(8))
        m.Write32(m.Arg(8), 1); // created
    return 0;
}

std::u16string ValueKey(Machine& m, Device& d) {
    return d.keys[m.Arg(0)] + u"\\" + Upper(m.ReadText(m.Arg(1)));
}

std::uint32_t RegSetValue(Machine& m, Device& d) {
    if (!d.keys.count(m.Arg(0)))
        return 6;
    m.Result().Registry[ValueKey(m, d)] = m.ReadBytes(m.Arg(4), m.Arg(5));
    return 0;
}

std::uint32_t RegQueryValue(Machine& m, Device& d) {
    if (!d.keys.count(m.Arg(0)))
        return 6;
    const auto it = m.Result().Registry.find(ValueKey(m, d));
    if (it == m.Result().Registry.end())
        return 2; // ERROR_FILE_NOT_FOUND
    const std::uint32_t sizeAt = m.Arg(5);
    const auto size = static_cast<std::uint32_t>(it->second.size());
    if (m.Arg(3))
        m.Write32(m.Arg(3), size == 4 ? 4 : 1); // REG_DWORD or REG_SZ
    if (m.Arg(4) && sizeAt && m.Read32(sizeAt) >= size)
        m.WriteBytes(m.Arg(4), it->second.data(), size);
    if (sizeAt)
        m.Write32(sizeAt, size);
    return 0;
}

// ---- processes ----

std::uint32_t CreateProcess(Machine& m, Device& d) {
    StartedProgram started{m.ReadText(m.Arg(0)), m.ReadText(m.Arg(1)), {}, false};
    fs::path cab;
    std::error_code ec;
    if (d.HostPath(u"\\eCABFILE.cab", cab) && fs::is_regular_file(cab, ec)) {
        std::ifstream in(cab, std::ios::binary);
        started.Cabinet.assign(std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>());
        started.HadCabinet = true;
    }
    m.Result().Started.push_back(std::move(started));
    if (const std::uint32_t info = m.Arg(9)) {
        m.Write32(info, d.nextHandle++);
        m.Write32(info + 4, d.nextHandle++);
        m.Write32(info + 8, 1000);
        m.Write32(info + 12, 1001);
    }
    return 1;
}

// ---- memory and the C library part ----

std::uint32_t Realloc(Machine& m) {
    const std::uint32_t old = m.Arg(0), size = m.Arg(1);
    const std::uint32_t fresh = m.Alloc(size, false);
    if (old && fresh) {
        const Bytes b = m.ReadBytes(old, std::min(m.SizeOf(old), size));
        m.WriteBytes(fresh, b.data(), static_cast<std::uint32_t>(b.size()));
        m.Free(old);
    }
    return fresh;
}

std::uint32_t MemCopy(Machine& m) {
    const Bytes b = m.ReadBytes(m.Arg(1), m.Arg(2));
    m.WriteBytes(m.Arg(0), b.data(), m.Arg(2));
    return m.Arg(0);
}

std::uint32_t MemSet(Machine& m) {
    const Bytes b(m.Arg(2), static_cast<std::uint8_t>(m.Arg(1)));
    m.WriteBytes(m.Arg(0), b.data(), m.Arg(2));
    return m.Arg(0);
}

std::uint32_t MemCompare(Machine& m) {
    const Bytes a = m.ReadBytes(m.Arg(0), m.Arg(2)), b = m.ReadBytes(m.Arg(1), m.Arg(2));
    const auto r = std::lexicographical_compare_three_way(a.begin(), a.end(), b.begin(), b.end());
    return r < 0 ? static_cast<std::uint32_t>(-1) : r > 0 ? 1 : 0;
}

std::uint32_t StrLen(Machine& m) {
    std::uint32_t n = 0;
    while (m.ReadBytes(m.Arg(0) + n, 1)[0])
        ++n;
    return n;
}

std::map<std::string, Handler> Handlers(Device& d) {
    std::map<std::string, Handler> h;
    auto dev = [&d](std::uint32_t (*f)(Machine&, Device&)) {
        return [f, &d](Machine& m) { return f(m, d); };
    };
    auto value = [](std::uint32_t v) { return [v](Machine&) { return v; }; };
    h["CreateFileW"] = dev(CreateFile);
    h["ReadFile"] = dev(ReadFileCall);
    h["WriteFile"] = dev(WriteFileCall);
    h["SetFilePointer"] = dev(SetFilePointerCall);
    h["GetFileSize"] = dev(GetFileSizeCall);
    h["GetFileAttributesW"] = dev(FileAttributes);
    h["DeleteFileW"] = dev(DeleteFileCall);
    h["CloseHandle"] = [&d](Machine& m) {
        d.files.erase(m.Arg(0));
        return 1u;
    };
    h["GetDiskFreeSpaceExW"] = [](Machine& m) { return FreeSpace(m); };
    h["GetModuleFileNameW"] = [](Machine& m) {
        const std::u16string own = m.Options().OwnPath;
        const std::uint32_t room = m.Arg(2);
        if (room <= own.size())
            return 0u;
        m.WriteText(m.Arg(1), own);
        return static_cast<std::uint32_t>(own.size());
    };
    h["FindFirstFileW"] = value(kInvalidHandle);
    h["RegCreateKeyExW"] = dev(RegCreateKey);
    h["RegSetValueExW"] = dev(RegSetValue);
    h["RegQueryValueExW"] = dev(RegQueryValue);
    h["RegCloseKey"] = [&d](Machine& m) {
        d.keys.erase(m.Arg(0));
        return 0u;
    };
    h["CreateProcessW"] = dev(CreateProcess);
    h["WaitForSingleObject"] = value(0);
    h["TerminateProcess"] = [](Machine& m) {
        m.End(static_cast<int>(m.Arg(1)));
        return 1u;
    };
    h["LocalAlloc"] = [](Machine& m) { return m.Alloc(m.Arg(1), (m.Arg(0) & 0x40) != 0); };
    h["LocalFree"] = [](Machine& m) { return m.Free(m.Arg(0)) || !m.Arg(0) ? 0u : m.Arg(0); };
    h["malloc"] = [](Machine& m) { return m.Alloc(m.Arg(0), false); };
    h["calloc"] = [](Machine& m) { return m.Alloc(m.Arg(0) * m.Arg(1), true); };
    h["realloc"] = [](Machine& m) { return Realloc(m); };
    h["free"] = [](Machine& m) {
        m.Free(m.Arg(0));
        return 0u;
    };
    h["memcpy"] = [](Machine& m) { return MemCopy(m); };
    h["memmove"] = [](Machine& m) { return MemCopy(m); };
    h["memset"] = [](Machine& m) { return MemSet(m); };
    h["memcmp"] = [](Machine& m) { return MemCompare(m); };
    h["strlen"] = [](Machine& m) { return StrLen(m); };
    h["wcslen"] = [](Machine& m) {
        return static_cast<std::uint32_t>(m.ReadText(m.Arg(0)).size());
    };
    h["MessageBoxW"] = [](Machine& m) {
        m.Result().MessageBoxes.push_back(m.ReadText(m.Arg(1)));
        return 1u; // IDOK
    };
    h["OutputDebugStringW"] = [](Machine& m) {
        m.Result().DebugOutput.push_back(m.ReadText(m.Arg(0)));
        return 0u;
    };
    // Windows: handles that are not zero, no messages (the loop ends at once).
    for (const char* name : {"LoadIconW", "LoadCursorW", "GetStockObject", "GetSysColorBrush",
                             "CreateFontIndirectW", "SelectObject", "RegisterClassW"})
        h[name] = value(0x5000);
    h["GetSysColor"] = value(0x00C0C0C0);
    h["GetSystemMetrics"] = value(240);
    h["GetMessageW"] = value(0);
    h["PeekMessageW"] = value(0);
    return h;
}

} // namespace

CeRunResult RunCeImage(const std::vector<std::uint8_t>& file, const CeRunOptions& options) {
    CeRunResult result;
    PeFile pe;
    std::string error;
    if (!ReadPeFile(file, pe, error)) {
        result.Fault = "not a PE image: " + error;
        return result;
    }
    const Abi* abi = pe.Machine == 0x01C0 ? &kArm : pe.Machine == 0x0166 ? &kMips : nullptr;
    if (!abi) {
        result.Fault = "no CPU emulation for machine " + Machine::Hex(pe.Machine);
        return result;
    }
    Device device(options);
    auto handlers = Handlers(device);
    Machine machine(*abi, options, result);
    machine.handlers = &handlers;
    if (machine.Open() && machine.Load(file, pe, options.LoadBase))
        machine.Run(options.LoadBase + pe.EntryRva, options.CommandLine);
    return result;
}

} // namespace vxtest
