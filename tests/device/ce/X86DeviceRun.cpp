#include "tests/device/ce/X86DeviceRun.h"

#include <unicorn/unicorn.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <unordered_map>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vxtest {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kLoadBase = 0x00400000; // not the image's own 0x10000
constexpr std::uint32_t kStackTop = 0x00200000, kStackSize = 0x00100000;
constexpr std::uint32_t kHeapBase = 0x10000000, kHeapSize = 0x08000000;
constexpr std::uint32_t kStubBase = 0x7F000000, kStubSize = 0x10000;
constexpr std::uint32_t kExitStub = kStubBase + kStubSize - 16;
constexpr std::uint32_t kReturnStub = kStubBase + kStubSize - 32;
constexpr std::uint32_t kArgsBase = 0x00080000; // the command line
constexpr std::uint32_t kInvalid = 0xFFFFFFFFu;

std::uint32_t U16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return at + 2 <= b.size() ? b[at] | (b[at + 1] << 8) : 0;
}
std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return at + 4 <= b.size() ? U16(b, at) | (U16(b, at + 2) << 16) : 0;
}

std::string Narrow(const std::u16string& text) {
    std::string out;
    for (char16_t c : text)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

class Machine {
public:
    Machine(const fs::path& root) : root_(root) {}
    ~Machine() {
        for (auto& [h, fd] : files_)
            ::close(fd);
        if (uc_)
            uc_close(uc_);
    }

    X86Run Run(const std::vector<std::uint8_t>& image, const std::u16string& commandLine);
    std::vector<std::uint32_t> presses;

private:
    // ---- memory ----
    std::uint32_t Arg(int i) { return Read32(Esp() + 4 + 4 * i); }
    std::uint32_t Esp() {
        std::uint32_t esp = 0;
        uc_reg_read(uc_, UC_X86_REG_ESP, &esp);
        return esp;
    }
    std::uint32_t Read32(std::uint32_t at) {
        std::uint32_t v = 0;
        uc_mem_read(uc_, at, &v, 4);
        return v;
    }
    void Write32(std::uint32_t at, std::uint32_t v) {
        if (at)
            uc_mem_write(uc_, at, &v, 4);
    }
    std::vector<std::uint8_t> ReadBytes(std::uint32_t at, std::uint32_t n) {
        std::vector<std::uint8_t> b(n);
        if (n && uc_mem_read(uc_, at, b.data(), n) != UC_ERR_OK)
            Fail("bad read at " + std::to_string(at));
        return b;
    }
    void WriteBytes(std::uint32_t at, const void* data, std::uint32_t n) {
        if (n && uc_mem_write(uc_, at, data, n) != UC_ERR_OK)
            Fail("bad write at " + std::to_string(at));
    }
    std::u16string ReadWide(std::uint32_t at) {
        std::u16string s;
        for (char16_t c; at && uc_mem_read(uc_, at, &c, 2) == UC_ERR_OK && c; at += 2)
            s += c;
        return s;
    }
    std::string ReadNarrow(std::uint32_t at) {
        std::string s;
        for (char c; at && uc_mem_read(uc_, at, &c, 1) == UC_ERR_OK && c; ++at)
            s += c;
        return s;
    }
    fs::path Host(const std::u16string& devicePath) {
        std::string p = Narrow(devicePath);
        std::replace(p.begin(), p.end(), '\\', '/');
        return root_.string() + p;
    }

    // ---- heap: exact-size reuse, live bytes counted ----
    std::uint32_t Alloc(std::uint32_t size, bool zero);
    void Free(std::uint32_t at);

    // ---- the imports ----
    void Call(const std::string& name);
    bool CallWindows(const std::string& name, std::uint32_t& ret);
    // Writes the next entry of a folder listing as Windows CE's WIN32_FIND_DATAW.
    bool NextFound(std::uint32_t find, std::uint32_t data) {
        auto it = finds_.find(find);
        if (it == finds_.end() || it->second.empty())
            return false;
        const auto [name, folder] = it->second.front();
        it->second.erase(it->second.begin());
        std::vector<std::uint8_t> record(40 + 2 * 260, 0);
        record[0] = folder ? 0x10 : 0x80;
        for (std::size_t i = 0; i < name.size() && i < 259; ++i)
            record[40 + 2 * i] = static_cast<std::uint8_t>(name[i]);
        WriteBytes(data, record.data(), static_cast<std::uint32_t>(record.size()));
        return true;
    }
    WindowRecord* Window(std::uint32_t handle) {
        for (auto& w : result_.Windows)
            if (w.Handle == handle)
                return &w;
        return nullptr;
    }
    std::uint32_t NewStub(const std::string& name) {
        const std::uint32_t at = nextStub_;
        nextStub_ += 16;
        stubs_[at] = name;
        return at;
    }
    void Fail(const std::string& why) {
        if (result_.Error.empty())
            result_.Error = why;
        uc_emu_stop(uc_);
    }
    void End(std::uint32_t code) {
        result_.Finished = true;
        result_.ExitCode = code;
        uc_emu_stop(uc_);
    }
    bool Load(const std::vector<std::uint8_t>& image);
    bool FindResource(std::uint32_t type, std::uint32_t id, std::uint32_t& entry);

    static void OnCode(uc_engine*, std::uint64_t address, std::uint32_t, void* self) {
        auto* m = static_cast<Machine*>(self);
        if (address == kExitStub) {
            std::uint32_t eax = 0;
            uc_reg_read(m->uc_, UC_X86_REG_EAX, &eax);
            m->End(eax);
            return;
        }
        if (address == kReturnStub) {
            // Back from a window procedure: drop its four arguments; the
            // stub's ret then returns to DispatchMessageW's caller.
            const std::uint32_t esp = m->Esp() + 16;
            uc_reg_write(m->uc_, UC_X86_REG_ESP, &esp);
            return;
        }
        const auto stub = m->stubs_.find(static_cast<std::uint32_t>(address));
        if (stub != m->stubs_.end())
            m->Call(stub->second);
    }

    fs::path root_;
    uc_engine* uc_ = nullptr;
    X86Run result_;
    std::vector<std::uint8_t> image_;
    std::uint32_t base_ = kLoadBase;
    std::unordered_map<std::uint32_t, std::string> stubs_;
    std::map<std::uint32_t, std::uint32_t> used_;            // address -> size
    std::multimap<std::uint32_t, std::uint32_t> freeBlocks_; // size -> address
    std::uint32_t heapTop_ = kHeapBase;
    std::uint64_t live_ = 0;
    std::map<std::uint32_t, int> files_;
    std::uint32_t nextHandle_ = 0x100;
    std::map<std::u16string, std::map<std::u16string, std::vector<std::uint8_t>>> registry_;
    std::map<std::uint32_t, std::u16string> keys_;
    std::map<std::uint32_t, std::vector<std::pair<std::string, bool>>> finds_;
    std::uint32_t nextStub_ = kStubBase;
    std::map<std::u16string, std::uint32_t> classes_; // registered class -> window procedure
    std::uint32_t mainWindow_ = 0, mainProc_ = 0;
    bool quit_ = false;
};

std::uint32_t Machine::Alloc(std::uint32_t size, bool zero) {
    size = std::max<std::uint32_t>(16, (size + 15) & ~15u);
    std::uint32_t at = 0;
    const auto reuse = freeBlocks_.find(size);
    if (reuse != freeBlocks_.end()) {
        at = reuse->second;
        freeBlocks_.erase(reuse);
    } else if (heapTop_ + size <= kHeapBase + kHeapSize) {
        at = heapTop_;
        heapTop_ += size;
    } else {
        return 0;
    }
    used_[at] = size;
    live_ += size;
    result_.PeakHeapBytes = std::max(result_.PeakHeapBytes, live_);
    if (zero) {
        const std::vector<std::uint8_t> zeros(size, 0);
        WriteBytes(at, zeros.data(), size);
    }
    return at;
}

void Machine::Free(std::uint32_t at) {
    const auto it = used_.find(at);
    if (it == used_.end()) {
        if (at)
            Fail("free of memory that was not allocated");
        return;
    }
    live_ -= it->second;
    freeBlocks_.emplace(it->second, at);
    used_.erase(it);
}

bool Machine::FindResource(std::uint32_t type, std::uint32_t id, std::uint32_t& entry) {
    const std::uint32_t pe = U32(image_, 60);
    const std::uint32_t rva = U32(image_, pe + 24 + 96 + 16);
    if (!rva)
        return false;
    // Walk the tree in the loaded image: type, name, then the first language.
    std::uint32_t directory = rva;
    const std::uint32_t wanted[3] = {type, id, 0};
    for (int level = 0; level < 3; ++level) {
        const auto header = ReadBytes(base_ + directory, 16);
        const std::uint32_t count = U16(header, 12) + U16(header, 14);
        std::uint32_t target = kInvalid;
        for (std::uint32_t i = 0; i < count; ++i) {
            const auto e = ReadBytes(base_ + directory + 16 + 8 * i, 8);
            if (level == 2 || U32(e, 0) == wanted[level]) {
                target = U32(e, 4);
                break;
            }
        }
        if (target == kInvalid)
            return false;
        if (level < 2 && !(target & 0x80000000u))
            return false;
        directory = rva + (target & 0x7FFFFFFFu);
    }
    entry = base_ + directory;
    return true;
}

bool Machine::Load(const std::vector<std::uint8_t>& image) {
    image_ = image;
    const std::uint32_t pe = U32(image, 60);
    if (U32(image, pe) != 0x4550 || U16(image, pe + 4) != 0x14C)
        return false;
    const std::uint32_t opt = pe + 24;
    const std::uint32_t sizeOfImage = U32(image, opt + 56);
    const std::uint32_t imageBase = U32(image, opt + 28);
    uc_mem_map(uc_, base_, (sizeOfImage + 0xFFF) & ~0xFFFu, UC_PROT_ALL);
    WriteBytes(base_, image.data(), U32(image, opt + 60));
    const std::uint32_t sections = U16(image, pe + 6);
    const std::uint32_t table = opt + U16(image, pe + 20);
    for (std::uint32_t i = 0; i < sections; ++i) {
        const std::uint32_t h = table + 40 * i;
        const std::uint32_t raw = std::min(
            U32(image, h + 16), U32(image, h + 8) ? U32(image, h + 8) : U32(image, h + 16));
        if (U32(image, h + 20) + raw <= image.size())
            WriteBytes(base_ + U32(image, h + 12), image.data() + U32(image, h + 20), raw);
    }
    // Base relocations: HIGHLOW only on x86.
    const std::uint32_t relocRva = U32(image, opt + 96 + 5 * 8),
                        relocSize = U32(image, opt + 100 + 5 * 8);
    const std::uint32_t delta = base_ - imageBase;
    for (std::uint32_t at = relocRva; at < relocRva + relocSize;) {
        const auto block = ReadBytes(base_ + at, 8);
        const std::uint32_t page = U32(block, 0), size = U32(block, 4);
        if (size < 8)
            return false;
        const auto entries = ReadBytes(base_ + at + 8, size - 8);
        for (std::uint32_t i = 0; i + 1 < entries.size(); i += 2) {
            const std::uint32_t e = U16(entries, i);
            if (e >> 12 == 0)
                continue;
            if (e >> 12 != 3)
                return false;
            Write32(base_ + page + (e & 0xFFF), Read32(base_ + page + (e & 0xFFF)) + delta);
        }
        at += size;
    }
    // Imports by name, each to a stub that returns at once after the call is answered.
    const std::uint32_t importRva = U32(image, opt + 96 + 8);
    for (std::uint32_t d = importRva; importRva && Read32(base_ + d + 12); d += 20) {
        const std::uint32_t names = Read32(base_ + d) ? Read32(base_ + d) : Read32(base_ + d + 16);
        const std::uint32_t slots = Read32(base_ + d + 16);
        const std::string library = ReadNarrow(base_ + Read32(base_ + d + 12));
        for (std::uint32_t i = 0;; ++i) {
            const std::uint32_t n = Read32(base_ + names + 4 * i);
            if (!n)
                break;
            if (n & 0x80000000u)
                return false;
            Write32(base_ + slots + 4 * i, NewStub(library + "!" + ReadNarrow(base_ + n + 2)));
        }
    }
    return true;
}

void Machine::Call(const std::string& qualified) {
    const std::string name = qualified.substr(qualified.find('!') + 1);
    std::uint32_t ret = 0;
    if (name == "LocalAlloc" || name == "malloc" || name == "calloc") {
        const std::uint32_t size = name == "LocalAlloc" ? Arg(1)
                                   : name == "malloc"   ? Arg(0)
                                                        : Arg(0) * Arg(1);
        ret = Alloc(size, name == "calloc" || (name == "LocalAlloc" && (Arg(0) & 0x40)));
    } else if (name == "LocalFree" || name == "free") {
        Free(Arg(0));
    } else if (name == "realloc") {
        const auto old = used_.find(Arg(0));
        ret = Alloc(Arg(1), false);
        if (old != used_.end() && ret) {
            const auto bytes = ReadBytes(old->first, std::min(old->second, Arg(1)));
            WriteBytes(ret, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
            Free(old->first);
        }
    } else if (name == "memcpy" || name == "memmove") {
        const auto bytes = ReadBytes(Arg(1), Arg(2));
        WriteBytes(Arg(0), bytes.data(), Arg(2));
        ret = Arg(0);
    } else if (name == "memset") {
        const std::vector<std::uint8_t> bytes(Arg(2), static_cast<std::uint8_t>(Arg(1)));
        WriteBytes(Arg(0), bytes.data(), Arg(2));
        ret = Arg(0);
    } else if (name == "memcmp") {
        const auto a = ReadBytes(Arg(0), Arg(2)), b = ReadBytes(Arg(1), Arg(2));
        const int c = std::memcmp(a.data(), b.data(), a.size());
        ret = static_cast<std::uint32_t>(c < 0 ? -1 : c > 0 ? 1 : 0);
    } else if (name == "strlen") {
        ret = static_cast<std::uint32_t>(ReadNarrow(Arg(0)).size());
    } else if (name == "wcslen") {
        ret = static_cast<std::uint32_t>(ReadWide(Arg(0)).size());
    } else if (name == "GetModuleFileNameW") {
        const std::u16string own = u"\\setup.exe";
        if (Arg(0) != base_ || Arg(2) <= own.size())
            ret = 0;
        else {
            WriteBytes(Arg(1), own.c_str(), static_cast<std::uint32_t>(2 * (own.size() + 1)));
            ret = static_cast<std::uint32_t>(own.size());
        }
    } else if (name == "CreateFileW") {
        const fs::path path = Host(ReadWide(Arg(0)));
        const int fd = Arg(4) == 3 ? ::open(path.c_str(), O_RDONLY)
                                   : ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ret = kInvalid;
        if (fd >= 0) {
            ret = nextHandle_ += 4;
            files_[ret] = fd;
        }
    } else if (name == "ReadFile" || name == "WriteFile") {
        const auto file = files_.find(Arg(0));
        ssize_t n = -1;
        if (file != files_.end() && name == "ReadFile") {
            std::vector<std::uint8_t> bytes(Arg(2));
            n = ::read(file->second, bytes.data(), bytes.size());
            if (n > 0)
                WriteBytes(Arg(1), bytes.data(), static_cast<std::uint32_t>(n));
        } else if (file != files_.end()) {
            const auto bytes = ReadBytes(Arg(1), Arg(2));
            n = ::write(file->second, bytes.data(), bytes.size());
        }
        Write32(Arg(3), n > 0 ? static_cast<std::uint32_t>(n) : 0);
        ret = n >= 0;
    } else if (name == "SetFilePointer") {
        const auto file = files_.find(Arg(0));
        const std::int64_t high = Arg(2) ? Read32(Arg(2)) : 0;
        const off_t pos = file == files_.end()
                              ? -1
                              : ::lseek(file->second, static_cast<off_t>((high << 32) | Arg(1)),
                                        static_cast<int>(Arg(3)));
        ret = pos < 0 ? kInvalid : static_cast<std::uint32_t>(pos);
        if (pos >= 0)
            Write32(Arg(2), static_cast<std::uint32_t>(pos >> 32));
    } else if (name == "GetFileSize") {
        struct stat st {};
        const auto file = files_.find(Arg(0));
        ret = file != files_.end() && ::fstat(file->second, &st) == 0
                  ? static_cast<std::uint32_t>(st.st_size)
                  : kInvalid;
        Write32(Arg(1), 0);
    } else if (name == "CloseHandle") {
        const auto file = files_.find(Arg(0));
        if (file != files_.end()) {
            ::close(file->second);
            files_.erase(file);
        }
        ret = 1;
    } else if (name == "DeleteFileW") {
        ret = ::unlink(Host(ReadWide(Arg(0))).c_str()) == 0;
    } else if (name == "GetFileAttributesW") {
        struct stat st {};
        ret = ::stat(Host(ReadWide(Arg(0))).c_str(), &st) != 0 ? kInvalid
              : S_ISDIR(st.st_mode)                            ? 0x10
                                                               : 0x80;
    } else if (name == "FindFirstFileW") {
        // Only "FOLDER\*" patterns: the folder's entries one by one.
        std::u16string pattern = ReadWide(Arg(0));
        ret = kInvalid;
        if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == u"\\*") {
            pattern.resize(pattern.size() - 2);
            std::error_code ec;
            std::vector<std::pair<std::string, bool>> entries;
            for (const auto& e :
                 fs::directory_iterator(Host(pattern.empty() ? u"\\" : pattern), ec))
                entries.emplace_back(e.path().filename().string(), e.is_directory());
            if (!entries.empty()) {
                ret = nextHandle_ += 4;
                finds_[ret] = std::move(entries);
                ret = NextFound(ret, Arg(1)) ? ret : kInvalid;
            }
        }
    } else if (name == "FindNextFileW") {
        ret = NextFound(Arg(0), Arg(1));
    } else if (name == "FindClose") {
        finds_.erase(Arg(0));
        ret = 1;
    } else if (name == "GetDiskFreeSpaceExW") {
        for (int i = 1; i <= 3; ++i) {
            Write32(Arg(i), 0);
            Write32(Arg(i) ? Arg(i) + 4 : 0, 1); // 4 GiB
        }
        ret = 1;
    } else if (name == "RegCreateKeyExW") {
        ret = 0;
        const std::uint32_t key = nextHandle_ += 4;
        keys_[key] = ReadWide(Arg(1));
        Write32(Arg(7), key);
        Write32(Arg(8), 1);
    } else if (name == "RegSetValueExW") {
        const auto data = ReadBytes(Arg(4), Arg(5));
        registry_[keys_[Arg(0)]][ReadWide(Arg(1))] = data;
        std::string value;
        if (Arg(3) == 4 && data.size() == 4)
            value = std::to_string(U32(data, 0));
        else
            for (std::size_t i = 0; i + 1 < data.size() && (data[i] || data[i + 1]); i += 2)
                value += static_cast<char>(data[i]);
        result_.RegistryWrites.emplace_back(Narrow(keys_[Arg(0)] + u"\\" + ReadWide(Arg(1))),
                                            value);
    } else if (name == "RegQueryValueExW") {
        auto& values = registry_[keys_[Arg(0)]];
        const auto value = values.find(ReadWide(Arg(1)));
        ret = 2; // not found
        if (value != values.end() && Arg(5) && Read32(Arg(5)) >= value->second.size()) {
            WriteBytes(Arg(4), value->second.data(),
                       static_cast<std::uint32_t>(value->second.size()));
            Write32(Arg(5), static_cast<std::uint32_t>(value->second.size()));
            Write32(Arg(3), value->second.size() == 4 ? 4 : 1);
            ret = 0;
        }
    } else if (name == "RegCloseKey") {
        keys_.erase(Arg(0));
    } else if (name == "CreateProcessW") {
        InstallerCall call{Narrow(ReadWide(Arg(0))), Narrow(ReadWide(Arg(1))), {}};
        std::ifstream cab(Host(u"\\eCABFILE.cab"), std::ios::binary);
        call.Cabinet.assign(std::istreambuf_iterator<char>(cab), std::istreambuf_iterator<char>());
        result_.Installer.push_back(std::move(call));
        const std::uint32_t info = Arg(9);
        Write32(info, 0x7000);
        Write32(info + 4, 0x7004);
        ret = 1;
    } else if (name == "WaitForSingleObject") {
        ret = 0;
    } else if (name == "OutputDebugStringW") {
        result_.DebugOutput.push_back(Narrow(ReadWide(Arg(0))));
    } else if (name == "TerminateProcess") {
        End(Arg(1));
    } else if (name == "FindResourceW") {
        std::uint32_t entry = 0;
        ret = Arg(0) == base_ && FindResource(Arg(2), Arg(1), entry) ? entry : 0;
    } else if (name == "LoadResource") {
        ret = Arg(1) ? base_ + Read32(Arg(1)) : 0;
    } else if (name == "SizeofResource") {
        ret = Arg(1) ? Read32(Arg(1) + 4) : 0;
    } else if (name == "DispatchMessageW") {
        // The window procedure runs next, coming back through the return
        // stub: [return stub, hwnd, message, wParam, lParam] goes below the
        // caller's return address, which stays where it is.
        const auto msg = ReadBytes(Arg(0), 16);
        const std::uint32_t esp = Esp() - 20;
        const std::uint32_t frame[5] = {kReturnStub, U32(msg, 0), U32(msg, 4), U32(msg, 8),
                                        U32(msg, 12)};
        WriteBytes(esp, frame, sizeof frame);
        uc_reg_write(uc_, UC_X86_REG_ESP, &esp);
        uc_reg_write(uc_, UC_X86_REG_EIP, &mainProc_);
        return; // EAX will be the procedure's
    } else if (!CallWindows(name, ret)) {
        Fail("the runtime called " + qualified + ", which this device does not answer");
    }
    uc_reg_write(uc_, UC_X86_REG_EAX, &ret);
}

// The window calls, answered by records.
bool Machine::CallWindows(const std::string& name, std::uint32_t& ret) {
    static const std::map<std::string, std::uint32_t> constant = {{"InitCommonControlsEx", 1},
                                                                  {"ImageList_Create", 0x6000},
                                                                  {"ImageList_AddMasked", 0},
                                                                  {"ImageList_Destroy", 1},
                                                                  {"LoadBitmapW", 0x6100},
                                                                  {"DeleteObject", 1},
                                                                  {"LoadIconW", 0x6200},
                                                                  {"LoadCursorW", 0x6300},
                                                                  {"SetCursor", 0},
                                                                  {"GetSysColorBrush", 0x6400},
                                                                  {"GetStockObject", 0x6500},
                                                                  {"CreateFontIndirectW", 0x6600},
                                                                  {"GetSysColor", 0xC0C0C0},
                                                                  {"ShowWindow", 1},
                                                                  {"UpdateWindow", 1},
                                                                  {"MoveWindow", 1},
                                                                  {"InvalidateRect", 1},
                                                                  {"TranslateMessage", 1},
                                                                  {"PeekMessageW", 0},
                                                                  {"DefWindowProcW", 0},
                                                                  {"ShellExecuteEx", 1},
                                                                  {"GetMessagePos", 0},
                                                                  {"ScreenToClient", 1},
                                                                  {"SelectObject", 0x6500},
                                                                  {"SetBkMode", 1},
                                                                  {"SetTextColor", 0},
                                                                  {"DrawTextW", 10},
                                                                  {"FillRect", 1},
                                                                  {"EndPaint", 1},
                                                                  {"BeginPaint", 0x6700},
                                                                  {"InitHTMLControl", 1},
                                                                  {"SHCreateMenuBar", 1}};
    if (const auto c = constant.find(name); c != constant.end()) {
        ret = c->second;
        return true;
    }
    if (name == "GetSystemMetrics") {
        ret = Arg(0) == 0 ? 240 : 320;
    } else if (name == "SystemParametersInfoW") {
        const std::uint32_t area[4] = {0, 26, 240, 294};
        WriteBytes(Arg(2), area, sizeof area);
        ret = 1;
    } else if (name == "GetObjectW") {
        const std::vector<std::uint8_t> font(92, 0);
        WriteBytes(Arg(2), font.data(), std::min<std::uint32_t>(Arg(1), 92));
        ret = 92;
    } else if (name == "LoadLibraryW") {
        const std::string library = Narrow(ReadWide(Arg(0)));
        ret = library == "htmlview.dll" ? 0x5000 : library == "aygshell.dll" ? 0x5100 : 0;
    } else if (name == "GetProcAddressW") {
        const std::string library = Arg(0) == 0x5000 ? "htmlview" : "aygshell";
        ret = NewStub(library + "!" + Narrow(ReadWide(Arg(1))));
    } else if (name == "RegisterClassW") {
        classes_[ReadWide(Read32(Arg(0) + 36))] = Read32(Arg(0) + 4);
        ret = 0xC000;
    } else if (name == "CreateWindowExW") {
        WindowRecord w;
        w.Handle = nextHandle_ += 4;
        const std::u16string className = ReadWide(Arg(1));
        w.ClassName = Narrow(className);
        w.Text = Narrow(ReadWide(Arg(2)));
        w.Style = Arg(3);
        w.Id = Arg(9);
        if (const auto c = classes_.find(className); c != classes_.end()) {
            mainWindow_ = w.Handle;
            mainProc_ = c->second;
        }
        result_.Windows.push_back(w);
        ret = w.Handle;
    } else if (name == "DestroyWindow") {
        if (WindowRecord* w = Window(Arg(0)))
            w->Destroyed = true;
        ret = 1;
    } else if (name == "SetWindowTextW") {
        if (WindowRecord* w = Window(Arg(0)))
            w->Text = Narrow(ReadWide(Arg(1)));
        ret = 1;
    } else if (name == "EnableWindow") {
        if (WindowRecord* w = Window(Arg(0)))
            w->Enabled = Arg(1) != 0;
        ret = 0;
    } else if (name == "GetWindowTextLengthW" || name == "GetWindowTextW") {
        const WindowRecord* w = Window(Arg(0));
        const std::string text = w ? w->Text : "";
        ret = static_cast<std::uint32_t>(text.size());
        if (name == "GetWindowTextW" && Arg(2) > text.size()) {
            std::u16string wide(text.begin(), text.end());
            wide += u'\0';
            WriteBytes(Arg(1), wide.data(), static_cast<std::uint32_t>(2 * wide.size()));
        }
    } else if (name == "GetClientRect") {
        const std::uint32_t rect[4] = {0, 0, 240, 268};
        WriteBytes(Arg(1), rect, sizeof rect);
        ret = 1;
    } else if (name == "SendMessageW") {
        const std::uint32_t message = Arg(1);
        if (message == 0x400 + 102) // DTM_ADDTEXTW
            result_.Html.push_back(Narrow(ReadWide(Arg(3))));
        if (message == 0x1100 + 50) { // TVM_INSERTITEMW: the item's text
            result_.TreeItems.push_back(Narrow(ReadWide(Read32(Arg(3) + 8 + 16))));
            ret = nextHandle_ += 4;
        }
    } else if (name == "MessageBoxW") {
        result_.MessageBoxes.push_back(Narrow(ReadWide(Arg(1))));
        ret = (Arg(3) & 0xF) == 4 ? 7 : 1; // No to a question, else OK
    } else if (name == "PostQuitMessage") {
        quit_ = true;
    } else if (name == "GetMessageW") {
        // The next button press, as WM_COMMAND to the main window; then the quit message.
        if (quit_ || presses.empty() || !mainWindow_) {
            ret = 0;
        } else {
            const std::uint32_t msg[7] = {mainWindow_, 0x0111, presses.front(), 0, 0, 0, 0};
            presses.erase(presses.begin());
            WriteBytes(Arg(0), msg, sizeof msg);
            ret = 1;
        }
    } else {
        return false;
    }
    return true;
}

X86Run Machine::Run(const std::vector<std::uint8_t>& image, const std::u16string& commandLine) {
    if (uc_open(UC_ARCH_X86, UC_MODE_32, &uc_) != UC_ERR_OK) {
        result_.Error = "unicorn cannot emulate x86";
        return result_;
    }
    uc_mem_map(uc_, kStackTop - kStackSize, kStackSize, UC_PROT_READ | UC_PROT_WRITE);
    uc_mem_map(uc_, kHeapBase, kHeapSize, UC_PROT_READ | UC_PROT_WRITE);
    uc_mem_map(uc_, kStubBase, kStubSize, UC_PROT_ALL);
    uc_mem_map(uc_, kArgsBase, 0x10000, UC_PROT_READ | UC_PROT_WRITE);
    const std::vector<std::uint8_t> rets(kStubSize, 0xC3); // ret
    WriteBytes(kStubBase, rets.data(), kStubSize);
    if (!Load(image)) {
        result_.Error = "the image cannot be loaded (machine, relocations or imports)";
        return result_;
    }
    result_.LoadBase = base_;
    std::u16string line = commandLine;
    line += u'\0';
    WriteBytes(kArgsBase, line.data(), static_cast<std::uint32_t>(2 * line.size()));
    // WinMainCRTStartup(instance, 0, command line, SW_SHOW), returning to the exit stub.
    std::uint32_t esp = kStackTop - 64;
    const std::uint32_t frame[5] = {kExitStub, base_, 0, kArgsBase, 5};
    WriteBytes(esp, frame, sizeof frame);
    uc_reg_write(uc_, UC_X86_REG_ESP, &esp);
    uc_hook hook;
    uc_hook_add(uc_, &hook, UC_HOOK_CODE, reinterpret_cast<void*>(&Machine::OnCode), this,
                kStubBase, kStubBase + kStubSize - 1);
    const std::uint32_t pe = U32(image, 60);
    const std::uint64_t entry = base_ + U32(image, pe + 24 + 16);
    const uc_err err = uc_emu_start(uc_, entry, 0, 60ull * 1000 * 1000, 0);
    if (err != UC_ERR_OK && result_.Error.empty()) {
        std::uint32_t eip = 0;
        uc_reg_read(uc_, UC_X86_REG_EIP, &eip);
        result_.Error = std::string("the processor stopped: ") + uc_strerror(err) + " at " +
                        std::to_string(eip);
    }
    if (!result_.Finished && result_.Error.empty())
        result_.Error = "the run did not end (time limit)";
    return result_;
}

} // namespace

X86Run RunX86Image(const std::vector<std::uint8_t>& image, const fs::path& deviceRoot,
                   const std::u16string& commandLine, const std::vector<std::uint32_t>& presses) {
    Machine machine(deviceRoot);
    machine.presses = presses;
    return machine.Run(image, commandLine);
}

} // namespace vxtest
