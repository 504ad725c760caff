#include "packages/cabfiles.h"
#include "format/ByteStream.h"
#include "project/CodePage.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mspack.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <unordered_map>

namespace vx {

namespace {

std::atomic<std::uint64_t> gOpens{0};
std::atomic<std::uint64_t> gDecompressions{0};

// Extracted entries up to this size are kept for the next identical request.
constexpr std::size_t kMaxCachedBytes = 16u << 20;

// The name handed to libmspack as the output file: our open() turns it into
// the memory target instead of a file.
constexpr const char* kMemoryTarget = "<memory>";

// A file read through a buffer: libmspack reads a cabinet's headers a few
// bytes at a time and seeks back and forth among them, which unbuffered
// would be a system call each. Invariant: the descriptor's offset is
// start + size; the logical position is start + at.
struct ReadBuffer {
    static constexpr std::size_t kSize = 64 * 1024;
    // Allocated at the first read and never filled with zeros: a cabinet
    // read in small pieces refills it often, and only read bytes are used.
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t size = 0; // bytes read into it
    std::size_t at = 0;
    off_t start = 0;

    off_t Position() const { return start + static_cast<off_t>(at); }
};

// Reads into p from fd, retrying after interruptions; -1 on an error.
ssize_t ReadSome(int fd, void* p, std::size_t size) {
    for (;;) {
        const ssize_t n = ::read(fd, p, size);
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

// A file as libmspack sees it: a real file opened for reading, or the
// in-memory or sink target of an extraction.
struct VxFile {
    int fd = -1;                   // real file
    ReadBuffer in;                 // its bytes read ahead
    TByteStream* target = nullptr; // memory target
    TCABEntrySink* sink = nullptr; // or sink target
    std::uint64_t limit = 0;       // most bytes the target may receive
    std::uint64_t written = 0;
};

// mspack_system with the state of one decompressor: where extracted bytes go.
struct VxSystem {
    mspack_system base;
    TByteStream* target = nullptr;
    TCABEntrySink* sink = nullptr;
    std::uint64_t limit = 0;
};

VxFile* AsVx(mspack_file* f) {
    return reinterpret_cast<VxFile*>(f);
}

mspack_file* SysOpen(mspack_system* self, const char* filename, int mode) {
    auto* sys = reinterpret_cast<VxSystem*>(self);
    if (mode == MSPACK_SYS_OPEN_WRITE) {
        if ((!sys->target && !sys->sink) || std::strcmp(filename, kMemoryTarget) != 0)
            return nullptr; // nothing is ever written to disk
        auto* f = new (std::nothrow) VxFile;
        if (!f)
            return nullptr;
        f->target = sys->target;
        f->sink = sys->sink;
        f->limit = sys->limit;
        return reinterpret_cast<mspack_file*>(f);
    }
    if (mode != MSPACK_SYS_OPEN_READ)
        return nullptr;
    std::uint64_t size = 0;
    format::InputError error;
    const int fd = format::OpenForInput(filename, size, error);
    if (fd < 0)
        return nullptr;
    auto* f = new (std::nothrow) VxFile;
    if (!f) {
        ::close(fd);
        return nullptr;
    }
    f->fd = fd;
    return reinterpret_cast<mspack_file*>(f);
}

void SysClose(mspack_file* file) {
    VxFile* f = AsVx(file);
    if (!f)
        return;
    if (f->fd >= 0)
        ::close(f->fd);
    delete f;
}

int SysRead(mspack_file* file, void* buffer, int bytes) {
    VxFile* f = AsVx(file);
    if (!f || f->fd < 0 || bytes < 0)
        return -1;
    ReadBuffer& in = f->in;
    auto* out = static_cast<std::uint8_t*>(buffer);
    auto left = static_cast<std::size_t>(bytes);
    while (left) {
        if (in.at < in.size) {
            const std::size_t n = std::min(left, in.size - in.at);
            std::memcpy(out, in.bytes.get() + in.at, n);
            in.at += n;
            out += n;
            left -= n;
            continue;
        }
        in.start += static_cast<off_t>(in.size);
        in.size = 0;
        in.at = 0;
        if (left >= ReadBuffer::kSize) { // large reads go straight to the caller
            const ssize_t n = ReadSome(f->fd, out, left);
            if (n < 0)
                return -1;
            in.start += n;
            out += n;
            left -= static_cast<std::size_t>(n);
            if (n == 0)
                break;
            continue;
        }
        if (!in.bytes)
            in.bytes.reset(new (std::nothrow) std::uint8_t[ReadBuffer::kSize]);
        if (!in.bytes)
            return -1; // out of memory: the read fails
        const ssize_t n = ReadSome(f->fd, in.bytes.get(), ReadBuffer::kSize);
        in.size = n > 0 ? static_cast<std::size_t>(n) : 0;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
    }
    return bytes - static_cast<int>(left);
}

int SysWrite(mspack_file* file, void* buffer, int bytes) {
    VxFile* f = AsVx(file);
    if (!f || (!f->target && !f->sink) || bytes < 0)
        return -1;
    const auto count = static_cast<std::uint64_t>(bytes);
    if (f->written + count > f->limit)
        return -1;
    const auto* p = static_cast<const std::uint8_t*>(buffer);
    if (f->sink) {
        if (!f->sink->Write(p, count))
            return -1;
        f->written += count;
        return bytes;
    }
    try {
        f->target->insert(f->target->end(), p, p + count);
    } catch (...) {
        return -1; // out of memory: the extraction fails
    }
    f->written += count;
    return bytes;
}

int SysSeek(mspack_file* file, off_t offset, int mode) {
    VxFile* f = AsVx(file);
    if (!f || f->fd < 0)
        return -1;
    ReadBuffer& in = f->in;
    off_t target = offset;
    if (mode == MSPACK_SYS_SEEK_CUR) {
        target += in.Position();
    } else if (mode == MSPACK_SYS_SEEK_END) {
        struct stat st {};
        if (::fstat(f->fd, &st) != 0)
            return -1;
        target += st.st_size;
    }
    if (target < 0)
        return -1;
    // A seek inside the buffer moves in it; any other re-reads from there.
    if (target >= in.start && target <= in.start + static_cast<off_t>(in.size)) {
        in.at = static_cast<std::size_t>(target - in.start);
        return 0;
    }
    if (::lseek(f->fd, target, SEEK_SET) < 0)
        return -1;
    in.size = 0;
    in.at = 0;
    in.start = target;
    return 0;
}

off_t SysTell(mspack_file* file) {
    VxFile* f = AsVx(file);
    if (!f || f->fd < 0)
        return -1;
    return f->in.Position();
}

void SysMessage(mspack_file*, const char*, ...) {
    // libmspack's warnings about odd cabinets are not shown: callers get a result.
}

void* SysAlloc(mspack_system*, size_t bytes) {
    return std::malloc(bytes);
}
void SysFree(void* ptr) {
    std::free(ptr);
}
void SysCopy(void* src, void* dest, size_t bytes) {
    std::memmove(dest, src, bytes);
}

// Identity of a file on disk, to notice when a cabinet changed between runs.
struct FileStamp {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = -1;
    std::int64_t mtimeNs = 0;
    bool operator==(const FileStamp&) const = default;
};

bool StampOf(const std::string& path, FileStamp& stamp) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    stamp.dev = st.st_dev;
    stamp.ino = st.st_ino;
    stamp.size = st.st_size;
    stamp.mtimeNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

} // namespace

TCABRunCounters CABRunCounters() {
    return TCABRunCounters{gOpens.load(), gDecompressions.load()};
}

// What one or several TCABFile objects know about the cabinet they read last.
struct TCABFile::Cache {
    VxSystem sys{};
    mscab_decompressor* cabd = nullptr;
    mscabd_cabinet* cab = nullptr;

    std::string path;
    FileStamp stamp;
    bool known = false; // path and stamp describe a file that was opened
    TCABFileContents entries;

    // The last extraction: requested name (upper-cased), size limit and bytes.
    bool haveLast = false;
    std::string lastName;
    std::uint32_t lastLimit = 0;
    bool lastOk = false;
    TByteStream lastBytes;

    Cache() {
        sys.base.open = SysOpen;
        sys.base.close = SysClose;
        sys.base.read = SysRead;
        sys.base.write = SysWrite;
        sys.base.seek = SysSeek;
        sys.base.tell = SysTell;
        sys.base.message = SysMessage;
        sys.base.alloc = SysAlloc;
        sys.base.free = SysFree;
        sys.base.copy = SysCopy;
        sys.base.null_ptr = nullptr;
    }
    Cache(const Cache&) = delete;
    Cache& operator=(const Cache&) = delete;

    ~Cache() {
        Forget();
        if (cabd)
            mspack_destroy_cab_decompressor(cabd);
    }

    void Forget() {
        if (cab && cabd)
            cabd->close(cabd, cab);
        cab = nullptr;
        known = false;
        entries.clear();
        haveLast = false;
        lastBytes.clear();
    }

    // Makes the cache describe `file` as it is now. False when it is not a
    // readable cabinet.
    bool Refresh(const std::string& file) {
        FileStamp now;
        if (!StampOf(file, now)) {
            Forget();
            return false;
        }
        if (known && path == file && stamp == now)
            return cab != nullptr;
        Forget();
        path = file;
        stamp = now;
        known = true;
        if (!cabd)
            cabd = mspack_create_cab_decompressor(&sys.base);
        if (!cabd)
            return false;
        ++gOpens;
        cab = cabd->open(cabd, file.c_str());
        if (!cab)
            return false;
        // Sized once: a listing of thousands of entries is not copied while it grows.
        std::size_t count = 0;
        for (mscabd_file* f = cab->files; f; f = f->next)
            ++count;
        entries.reserve(count);
        for (mscabd_file* f = cab->files; f; f = f->next) {
            TCABFileEntry e;
            e.Name = f->filename ? f->filename : "";
            e.Size = static_cast<std::int32_t>(f->length);
            e.DateTime =
                TCABDateTime{f->date_y, f->date_m, f->date_d, f->time_h, f->time_m, f->time_s};
            entries.push_back(std::move(e));
        }
        return true;
    }

    // The entries at these positions of the listing, in the order of their
    // bytes: by folder, then by offset inside it. Empty when a position is
    // not an entry.
    std::vector<std::pair<std::size_t, mscabd_file*>>
    InDataOrder(std::vector<std::size_t> indexes) {
        std::sort(indexes.begin(), indexes.end());
        indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
        std::unordered_map<const mscabd_folder*, std::size_t> folderOrder;
        for (mscabd_folder* fol = cab->folders; fol; fol = fol->next)
            folderOrder.emplace(fol, folderOrder.size());
        struct Picked {
            std::size_t folder;
            off_t offset;
            std::size_t index;
            mscabd_file* file;
        };
        std::vector<Picked> picked;
        std::size_t at = 0;
        auto next = indexes.begin();
        for (mscabd_file* f = cab->files; f && next != indexes.end(); f = f->next, ++at)
            if (at == *next) {
                picked.push_back({folderOrder[f->folder], f->offset, at, f});
                ++next;
            }
        if (next != indexes.end())
            return {};
        std::sort(picked.begin(), picked.end(), [](const Picked& a, const Picked& b) {
            return std::tie(a.folder, a.offset, a.index) < std::tie(b.folder, b.offset, b.index);
        });
        std::vector<std::pair<std::size_t, mscabd_file*>> ordered;
        for (const Picked& p : picked)
            ordered.emplace_back(p.index, p.file);
        return ordered;
    }

    // Decompresses every entry named `name` onto the end of `out`.
    bool Extract(const std::string& name, std::uint32_t limit, TByteStream& out) {
        for (mscabd_file* f = cab->files; f; f = f->next) {
            if (!f->filename || !EqualsAsciiNoCase(f->filename, name))
                continue;
            if (f->length > limit)
                return false;
            // Room for the entry at once, unless it claims more than a cached entry may hold.
            out.reserve(out.size() + std::min<std::size_t>(f->length, kMaxCachedBytes));
            sys.target = &out;
            sys.limit = f->length;
            ++gDecompressions;
            const int err = cabd->extract(cabd, f, kMemoryTarget);
            sys.target = nullptr;
            if (err != MSPACK_ERR_OK)
                return false;
        }
        return true;
    }
};

TCABFile::TCABFile() : cache_(std::make_shared<Cache>()) {}

TCABFile::~TCABFile() = default;

void TCABFile::ShareCacheWith(const TCABFile& other) {
    cache_ = other.cache_;
}

bool TCABFile::IsCabinet(const std::string& path) {
    return cache_->Refresh(path);
}

void TCABFile::ListContents() {
    CABFileContents.clear();
    if (cache_->Refresh(CABFile))
        CABFileContents = cache_->entries;
}

std::optional<std::string>
TCABFile::FindEntry(const std::function<bool(const std::string&)>& matches) {
    Cache& c = *cache_;
    if (!c.Refresh(CABFile))
        return std::nullopt;
    for (const TCABFileEntry& e : c.entries)
        if (matches(e.Name))
            return e.Name;
    return std::nullopt;
}

bool TCABFile::ExtractToStream(TByteStream& stream, const std::string& name) {
    Cache& c = *cache_;
    if (!c.Refresh(CABFile))
        return false;
    const std::string key = AsciiUpperCase(name);
    if (c.haveLast && c.lastName == key && c.lastLimit == MaxExtractSize) {
        stream.insert(stream.end(), c.lastBytes.begin(), c.lastBytes.end());
        return c.lastOk;
    }
    const std::size_t start = stream.size();
    const bool ok = c.Extract(name, MaxExtractSize, stream);
    c.haveLast = false;
    c.lastBytes.clear();
    if (stream.size() - start <= kMaxCachedBytes) {
        c.lastBytes.assign(stream.begin() + static_cast<std::ptrdiff_t>(start), stream.end());
        c.lastName = key;
        c.lastLimit = MaxExtractSize;
        c.lastOk = ok;
        c.haveLast = true;
    }
    return ok;
}

bool TCABFile::ExtractEntries(const std::vector<std::size_t>& indexes, TCABEntrySink& sink,
                              std::string* failedEntry) {
    Cache& c = *cache_;
    if (!c.Refresh(CABFile))
        return false;
    const auto picked = c.InDataOrder(indexes);
    if (picked.empty() && !indexes.empty())
        return false;
    for (const auto& [index, f] : picked) {
        c.sys.sink = &sink;
        c.sys.limit = f->length;
        ++gDecompressions;
        const bool ok = sink.Begin(index) &&
                        c.cabd->extract(c.cabd, f, kMemoryTarget) == MSPACK_ERR_OK &&
                        sink.End(index);
        c.sys.sink = nullptr;
        if (!ok) {
            if (failedEntry)
                *failedEntry = f->filename ? f->filename : "";
            return false;
        }
    }
    return true;
}

char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string AsciiUpperCase(std::string s) {
    for (char& c : s)
        c = AsciiUpper(c);
    return s;
}

std::string AsciiLowerCase(std::string s) {
    for (char& c : s)
        c = AsciiLower(c);
    return s;
}

} // namespace vx
