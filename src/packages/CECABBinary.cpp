// The binary setup-information reader (unit CECAB).
//
// Layout (little-endian, offsets from the start of the file):
//   0x00 "MSCE" or "CE4+"   0x14 processor     0x18..0x2C OS versions
//   0x30 six u16 counts (strings, dirs, files, key paths, values, shortcuts)
//   0x3C six u32 table offsets in the same order
//   0x54 u16 offsets/lengths of the application name, the provider and the
//        unsupported-platforms list
// Tables hold entries of their own sizes, one after another. "CE4+" adds a
// trailer after the shortcut table. Every offset, count and length is checked
// against the file size before use; 64-bit arithmetic keeps offsets near
// 2^32 from wrapping around.

#include "packages/CECAB.h"
#include "project/CodePage.h"

#include <unordered_map>

namespace vx {

using namespace cecab;

namespace {

// Thrown inside the parser when a read would leave the file; never escapes.
struct OutOfFile {};

class Bytes {
public:
    explicit Bytes(const TByteStream& data) : data_(data) {}

    std::uint64_t size() const { return data_.size(); }

    void Need(std::uint64_t at, std::uint64_t count) const {
        if (at > data_.size() || count > data_.size() - at)
            throw OutOfFile{};
    }
    std::uint8_t U8(std::uint64_t at) const {
        Need(at, 1);
        return data_[at];
    }
    std::uint16_t U16(std::uint64_t at) const {
        Need(at, 2);
        return static_cast<std::uint16_t>(data_[at] | data_[at + 1] << 8);
    }
    std::uint32_t U32(std::uint64_t at) const {
        Need(at, 4);
        return static_cast<std::uint32_t>(data_[at]) |
               static_cast<std::uint32_t>(data_[at + 1]) << 8 |
               static_cast<std::uint32_t>(data_[at + 2]) << 16 |
               static_cast<std::uint32_t>(data_[at + 3]) << 24;
    }
    // A text reached through a header offset: it must end inside the file.
    std::string Text(std::uint64_t at) const {
        std::string s;
        for (;; ++at) {
            const std::uint8_t c = U8(at);
            if (!c)
                return s;
            s += static_cast<char>(c);
        }
    }
    // A text inside a table entry ends at its zero byte or at the entry's end.
    std::string TextWithin(std::uint64_t at, std::uint64_t end) const {
        std::string s;
        for (; at < end; ++at) {
            const std::uint8_t c = U8(at);
            if (!c)
                break;
            s += static_cast<char>(c);
        }
        return s;
    }

private:
    const TByteStream& data_;
};

// One table of the file: where each id's first entry lies. A lookup walks
// the table in order as far as needed; an entry whose header cannot be read
// ends the walk, and a lookup that would have had to go past it fails.
class Table {
public:
    // lengthAt: offset of the entry's u16 length inside the entry (0: fixed
    // size entries of `headerSize` bytes); the entry is headerSize + length.
    Table(const Bytes& bytes, std::uint64_t offset, std::uint16_t count, std::uint64_t lengthAt,
          std::uint64_t headerSize) {
        order_.reserve(count);
        first_.assign(std::size_t{count} + 1, kNone);
        std::uint64_t at = offset;
        for (std::uint32_t i = 0; i < count; ++i) {
            if (at + 2 > bytes.size()) {
                broken_ = true;
                break;
            }
            const std::uint16_t id = bytes.U16(at);
            AddFirst(id, at);
            order_.push_back(at);
            if (lengthAt && at + lengthAt + 2 > bytes.size()) {
                broken_ = true;
                break;
            }
            at += headerSize + (lengthAt ? bytes.U16(at + lengthAt) : 0);
        }
    }

    // Offset of the first entry with the id; false when there is none.
    bool Find(std::uint16_t id, std::uint64_t& at) const {
        if (id < first_.size() && first_[id] != kNone) {
            at = first_[id];
            return true;
        }
        if (broken_)
            throw OutOfFile{};
        return false;
    }

    // Entry offsets in table order; throws when the walk broke.
    const std::vector<std::uint64_t>& InOrder() const {
        if (broken_)
            throw OutOfFile{};
        return order_;
    }

private:
    static constexpr std::uint64_t kNone = UINT64_MAX;

    // Ids are 16 bits and mostly 1 to the entry count: a table indexed by id
    // holds them in one allocation instead of one a node.
    void AddFirst(std::uint16_t id, std::uint64_t at) {
        if (id >= first_.size())
            first_.resize(std::max<std::size_t>(id + 1u, first_.size() * 2), kNone);
        if (first_[id] == kNone)
            first_[id] = at;
    }

    std::vector<std::uint64_t> first_; // by id; kNone where no entry has it
    std::vector<std::uint64_t> order_;
    bool broken_ = false;
};

std::string Decimal(std::uint32_t v) {
    return std::to_string(v);
}

std::string Hex2(std::uint8_t b) {
    static const char digits[] = "0123456789ABCDEF";
    return {digits[b >> 4], digits[b & 15]};
}

class BinaryParse {
public:
    BinaryParse(TSetupINF& model, const TByteStream& data) : m_(model), b_(data) {}

    void Run();

private:
    std::uint16_t Count(int table) const { return b_.U16(0x30 + 2 * table); }
    std::uint32_t TableOffset(int table) const { return b_.U32(0x3C + 4 * table); }

    void BuildTables() {
        strings_ = std::make_unique<Table>(b_, TableOffset(0), Count(0), 2, 4);
        dirs_ = std::make_unique<Table>(b_, TableOffset(1), Count(1), 2, 4);
        files_ = std::make_unique<Table>(b_, TableOffset(2), Count(2), 10, 12);
        keys_ = std::make_unique<Table>(b_, TableOffset(3), Count(3), 6, 8);
        values_ = std::make_unique<Table>(b_, TableOffset(4), Count(4), 10, 12);
        shortcuts_ = std::make_unique<Table>(b_, TableOffset(5), Count(5), 0, 14);
    }

    std::string String(std::uint16_t id, bool folder) const {
        std::uint64_t at;
        if (!strings_->Find(id, at))
            return {};
        const std::uint64_t end = at + 4 + b_.U16(at + 2);
        return m_.ToMacroForm(b_.TextWithin(at + 4, end), folder, false);
    }

    // The strings named by the u16 ids in [at, end), up to a 0 id, each with
    // a backslash, joined; without the final backslash.
    std::string JoinedPath(std::uint64_t at, std::uint64_t end, bool folder) const {
        std::string path;
        for (; at + 2 <= end; at += 2) {
            const std::uint16_t id = b_.U16(at);
            if (!id)
                break;
            path += AppendBackslash(String(id, folder));
        }
        return RemoveBackslash(path);
    }

    // Files share few folders: each folder's path is worked out once.
    std::string DirPath(std::uint16_t id, bool folder) const {
        const std::uint32_t key = id * 2u + (folder ? 1u : 0u);
        if (const auto known = dirPaths_.find(key); known != dirPaths_.end())
            return known->second;
        std::string path = NewDirPath(id, folder);
        dirPaths_.emplace(key, path);
        return path;
    }

    std::string NewDirPath(std::uint16_t id, bool folder) const {
        std::uint64_t at;
        if (!dirs_->Find(id, at))
            return {};
        const std::uint64_t end = at + 4 + b_.U16(at + 2);
        std::string path = m_.ToMacroForm(JoinedPath(at + 4, end, folder), folder, false);
        if (!path.empty() && EqualsAsciiNoCase(path, RemoveBackslash(m_.Project.DefaultInstallDir)))
            path = "%InstallDir%";
        return path;
    }

    // The root and path of the key path entry at `at`.
    void KeyPathAt(std::uint64_t at, std::int32_t& root, std::string& path) const {
        root = static_cast<std::int32_t>(b_.U32(at + 2) - 1u);
        const std::uint64_t end = at + 8 + b_.U16(at + 6);
        path = m_.ToMacroForm(JoinedPath(at + 8, end, false), false, false);
    }
    // Those of the entry of an id; untouched when there is none.
    void KeyPath(std::uint16_t id, std::int32_t& root, std::string& path) const {
        std::uint64_t at;
        if (keys_->Find(id, at))
            KeyPathAt(at, root, path);
    }

    // One element of out per id 1 .. Count(table): read fills it from the
    // first entry of that id; an id without an entry keeps a default element.
    template <typename T, typename Read>
    void ReadById(int table, const Table& entries, std::vector<T>& out, Read read) const {
        out.reserve(out.size() + Count(table));
        for (std::uint32_t id = 1; id <= Count(table); ++id) {
            T item;
            std::uint64_t at;
            if (entries.Find(static_cast<std::uint16_t>(id), at))
                read(at, item);
            out.push_back(std::move(item));
        }
    }

    void ReadHeader();
    void ReadStrings();
    void ReadDirs();
    void ReadFiles();
    void ReadRegPaths();
    void ReadRegValues();
    void ReadRegValue(std::uint64_t at, TCEINFRegValue& v) const;
    std::string MultiString(std::uint64_t at, std::uint64_t end) const;
    void ReadShortcuts();
    void ReadTrailer();

    TSetupINF& m_;
    Bytes b_;
    std::unique_ptr<Table> strings_, dirs_, files_, keys_, values_, shortcuts_;
    mutable std::unordered_map<std::uint32_t, std::string> dirPaths_;
};

void BinaryParse::ReadHeader() {
    TCEINFProject& p = m_.Project;
    p.AppName = b_.Text(b_.U16(0x54));
    p.HeaderAppName = p.AppName;
    p.ProgramGroup.clear();
    p.ProcessorType = static_cast<std::int32_t>(b_.U32(0x14));
    p.MinOSVersion =
        Decimal(b_.U32(0x18)) + "." + Decimal(b_.U32(0x1C)) + "." + Decimal(b_.U32(0x28));
    p.MaxOSVersion =
        Decimal(b_.U32(0x20)) + "." + Decimal(b_.U32(0x24)) + "." + Decimal(b_.U32(0x2C));
    p.DefaultInstallDir.clear();
    p.Provider = b_.Text(b_.U16(0x58));
    BuildTables();
    const std::uint16_t listOffset = b_.U16(0x5C);
    if (listOffset) {
        p.DefaultInstallDir = RemoveBackslash(String(1, false));
        const std::uint16_t listLength = b_.U16(0x5E);
        if (listLength) {
            std::uint64_t at = listOffset;
            std::string text = b_.Text(at);
            std::string joined = text;
            std::uint64_t consumed = text.size() + 1;
            while (!text.empty() && consumed < listLength) {
                text = b_.Text(at + consumed);
                consumed += text.size() + 1;
                if (!text.empty())
                    joined += ", " + text;
            }
            p.UnsupportedPlatforms = joined;
        }
    } else {
        p.UnsupportedPlatforms.clear();
        p.DefaultInstallDir = RemoveBackslash(String(b_.U16(0x04), false));
    }
}

void BinaryParse::ReadStrings() {
    m_.Strings.push_back(TCEINFString{0, "%InstallDir%"});
    for (std::uint32_t id = 1; id <= Count(0); ++id) {
        std::string s = String(static_cast<std::uint16_t>(id), false);
        if (EqualsAsciiNoCase(s, m_.Project.DefaultInstallDir))
            m_.Strings.front().Id = static_cast<std::uint16_t>(id);
        else
            m_.Strings.push_back(TCEINFString{static_cast<std::uint16_t>(id), std::move(s)});
    }
}

void BinaryParse::ReadDirs() {
    m_.Dirs.push_back(TCEINFDir{0, "%InstallDir%"});
    for (const std::uint64_t at : dirs_->InOrder()) {
        const std::uint16_t id = b_.U16(at);
        const std::uint64_t end = at + 4 + b_.U16(at + 2);
        std::string path = JoinedPath(at + 4, end, false);
        if (EqualsAsciiNoCase(path, m_.Project.DefaultInstallDir))
            m_.Dirs.front().Id = id;
        else
            m_.Dirs.push_back(TCEINFDir{id, std::move(path)});
    }
}

void BinaryParse::ReadFiles() {
    ReadById(2, *files_, m_.Files, [&](std::uint64_t at, TCEINFFile& f) {
        f.Id = b_.U16(at);
        f.DestDir = DirPath(b_.U16(at + 2), false);
        f.FileNumber = b_.U16(at + 4);
        f.Flags = static_cast<std::int32_t>(b_.U32(at + 6));
        f.FileName = b_.TextWithin(at + 12, at + 12 + b_.U16(at + 10));
    });
}

void BinaryParse::ReadRegPaths() {
    ReadById(3, *keys_, m_.RegPaths, [&](std::uint64_t at, TCEINFRegPath& r) {
        r.Id = b_.U16(at);
        KeyPathAt(at, r.Root, r.Path);
    });
}

// The strings of a multi-string value up to an empty one, joined with ";".
std::string BinaryParse::MultiString(std::uint64_t at, std::uint64_t end) const {
    std::string joined;
    for (std::uint64_t i = at; i < end;) {
        const std::string s = b_.TextWithin(i, end);
        if (s.empty())
            break;
        joined += (i > at ? ";" : "") + m_.ToMacroForm(s, false, false);
        i += s.size() + 1;
    }
    return joined;
}

void BinaryParse::ReadRegValue(std::uint64_t at, TCEINFRegValue& v) const {
    v.Id = b_.U16(at);
    KeyPath(b_.U16(at + 2), v.Root, v.KeyPath);
    const std::uint32_t n = b_.U16(at + 10);
    const std::uint64_t start = at + 12, end = start + n;
    v.ValueName = b_.TextWithin(start, end);
    const std::uint64_t nameSize = v.ValueName.size() + 1;
    if (nameSize >= n)
        return; // no data
    const std::uint64_t data = start + nameSize;
    const std::uint32_t t = (b_.U8(at + 6) + 256u * b_.U8(at + 5) + 65536u * b_.U8(at + 8) +
                             16777216u * b_.U8(at + 7)) &
                            ~2u;
    if (t == 0) {
        v.Data = m_.ToMacroForm(b_.TextWithin(data, end), false, false);
    } else if (t == 1) {
        v.DataType = rdBinary;
        for (std::uint64_t i = data; i < end; ++i)
            v.Data += (i > data ? " " : "") + Hex2(b_.U8(i));
    } else if (t == 0x10000) {
        v.DataType = rdMultiString;
        v.Data = MultiString(data, end);
    } else if (t == 0x10001) {
        v.DataType = rdNumber;
        v.Data = Decimal(b_.U32(data));
    }
}

void BinaryParse::ReadRegValues() {
    ReadById(4, *values_, m_.RegValues,
             [&](std::uint64_t at, TCEINFRegValue& v) { ReadRegValue(at, v); });
}

void BinaryParse::ReadShortcuts() {
    ReadById(5, *shortcuts_, m_.Shortcuts, [&](std::uint64_t at, TCEINFShortcut& s) {
        s.Id = b_.U16(at);
        std::uint64_t fileAt;
        if (files_->Find(b_.U16(at + 6), fileAt))
            s.Target = b_.TextWithin(fileAt + 12, fileAt + 12 + b_.U16(fileAt + 10));
        const std::uint16_t folder = b_.U16(at + 4);
        const std::uint16_t dir = b_.U16(at + 2);
        if (folder)
            s.Dir = RemoveBackslash(CEDirMacro(folder));
        else if (!dir)
            s.Dir = RemoveBackslash(String(1, true));
        else
            s.Dir = DirPath(dir, true);
        s.LinkName = RemoveExtension(String(b_.U16(at + 12), true));
    });
}

void BinaryParse::ReadTrailer() {
    TCEINFProject& p = m_.Project;
    if (!p.ExtendedFormat) {
        p.ExtraVersion1.clear();
        p.ExtraVersion2.clear();
        p.ExtraText.clear();
        return;
    }
    const std::uint64_t at = std::uint64_t{TableOffset(5)} + 14u * Count(5);
    p.ExtraVersion1 = Decimal(b_.U32(at)) + "." + Decimal(b_.U32(at + 4));
    p.ExtraVersion2 = Decimal(b_.U32(at + 8)) + "." + Decimal(b_.U32(at + 12));
    p.ExtraText = b_.Text(b_.U32(at + 20));
}

void BinaryParse::Run() {
    ReadHeader();
    ReadStrings();
    ReadDirs();
    ReadFiles();
    ReadRegPaths();
    ReadRegValues();
    ReadShortcuts();
    ReadTrailer();
}

} // namespace

bool TSetupINF::IsSetupEntry(const std::string& name) const {
    const std::size_t sep = name.find_last_of("\\:");
    const std::size_t start = sep == std::string::npos ? 0 : sep + 1;
    const std::size_t dot = name.rfind('.');
    return dot != std::string::npos && dot >= start &&
           name.compare(dot, std::string::npos, ".000") == 0;
}

bool TSetupINF::LoadSetupFile(const TByteStream& stream) {
    if (stream.size() < 4)
        return false;
    const std::string signature(stream.begin(), stream.begin() + 4);
    if (signature != "MSCE" && signature != "CE4+")
        return false;
    Project.ExtendedFormat = signature == "CE4+" ? 1 : 0;
    try {
        ClearArrays();
        BinaryParse(*this, stream).Run();
        return true;
    } catch (const OutOfFile&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

} // namespace vx
