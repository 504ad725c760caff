#include "format/SetupPackageFormat.h"

#include "format/Inflater.h"

#include <algorithm>
#include <memory>

namespace vx::format {
namespace {

constexpr std::uint8_t kFlagRaw = 0;
constexpr std::uint8_t kFlagZlib = 1;
// Deflate expands at most about 1032:1, so a stored size caps what it can
// honestly unpack to; a larger claim is refused before anything is allocated.
constexpr std::uint64_t kMaxInflateRatio = 1032;

std::uint64_t MaxUnpackedFor(std::uint32_t storedSize) {
    return static_cast<std::uint64_t>(storedSize) * kMaxInflateRatio + 64;
}

} // namespace

const char* FormatErrorText(FormatError error) {
    switch (error) {
    case FormatError::None:
        return "no error";
    case FormatError::Truncated:
        return "the file ends inside a field";
    case FormatError::BadFlag:
        return "a compressed field has an unknown flag";
    case FormatError::SizeBeyondFile:
        return "a stored size runs past the end of the file";
    case FormatError::TooLarge:
        return "an unpacked size is larger than its data can hold";
    case FormatError::InflateFailed:
        return "a compressed stream is damaged";
    case FormatError::NotSetupPackage:
        return "not a setup package (no trailer)";
    case FormatError::OffsetOutsideFile:
        return "an offset points outside the file";
    case FormatError::SizeMismatch:
        return "a package's blocks do not add up to its size";
    }
    return "unknown error";
}

bool InflateExact(const std::uint8_t* data, std::size_t size, std::uint32_t unpackedSize,
                  std::vector<std::uint8_t>& out) {
    out.resize(unpackedSize);
    auto inflater = std::make_unique<Inflater>();
    const std::ptrdiff_t made = InflateBuffer(*inflater, data, size, out.data(), out.size());
    return made == static_cast<std::ptrdiff_t>(unpackedSize);
}

bool InflateField(const std::uint8_t* data, std::size_t size, std::size_t capacity,
                  std::vector<std::uint8_t>& out) {
    out.resize(capacity);
    auto inflater = std::make_unique<Inflater>();
    const std::ptrdiff_t made = InflateBuffer(*inflater, data, size, out.data(), out.size());
    if (made < 0)
        return false;
    out.resize(static_cast<std::size_t>(made));
    return true;
}

bool WriteU8(ByteSink& sink, std::uint8_t value) {
    return sink.Write(&value, 1);
}

bool WriteU32(ByteSink& sink, std::uint32_t value) {
    const std::uint8_t b[4] = {
        static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
        static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
    return sink.Write(b, 4);
}

bool ReadU8(ByteSource& source, std::uint8_t& value) {
    return source.ReadExact(&value, 1);
}

bool ReadU32(ByteSource& source, std::uint32_t& value) {
    std::uint8_t b[4];
    if (!source.ReadExact(b, 4))
        return false;
    value = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    return true;
}

bool WriteWideText(ByteSink& sink, std::u16string_view text) {
    if (!WriteU32(sink, static_cast<std::uint32_t>(text.size())))
        return false;
    // The same units as a compressed string's content, without its zero unit.
    const auto units = TextContent(text);
    return sink.Write(units.data(), units.size() - 2);
}

namespace {

std::u16string UnitsUpToZero(const std::uint8_t* bytes, std::size_t units) {
    std::u16string text;
    text.reserve(units);
    for (std::size_t i = 0; i < units; ++i) {
        const char16_t c = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        if (c == 0)
            break;
        text += c;
    }
    return text;
}

} // namespace

bool ReadWideText(ByteSource& source, std::u16string& text) {
    std::uint32_t count = 0;
    if (!ReadU32(source, count))
        return false;
    const std::uint64_t want = static_cast<std::uint64_t>(count) * 2;
    const std::size_t take =
        static_cast<std::size_t>(std::min<std::uint64_t>(want, source.Remaining()));
    std::vector<std::uint8_t> bytes(take);
    const std::size_t got = source.Read(bytes.data(), take);
    text = UnitsUpToZero(bytes.data(), got / 2);
    return true;
}

std::vector<std::uint8_t> TextContent(std::u16string_view text) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve((text.size() + 1) * 2);
    for (char16_t c : text) {
        bytes.push_back(static_cast<std::uint8_t>(c));
        bytes.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

bool WriteStoredBlock(ByteSink& sink, const std::vector<std::uint8_t>& stored,
                      std::uint32_t unpackedSize) {
    return WriteU8(sink, kFlagZlib) && WriteU32(sink, static_cast<std::uint32_t>(stored.size())) &&
           WriteU32(sink, unpackedSize) && sink.Write(stored.data(), stored.size());
}

bool WriteCompressedBytes(ByteSink& sink, const std::uint8_t* data, std::size_t size,
                          const Compressor& compress) {
    std::vector<std::uint8_t> stored;
    if (!compress(data, size, stored))
        return false;
    return WriteStoredBlock(sink, stored, static_cast<std::uint32_t>(size));
}

bool WriteCompressedText(ByteSink& sink, std::u16string_view text, const Compressor& compress) {
    const auto content = TextContent(text);
    return WriteCompressedBytes(sink, content.data(), content.size(), compress);
}

namespace {

struct FieldHeader {
    std::uint8_t flag = 0;
    std::uint32_t storedSize = 0;
    std::uint32_t unpackedSize = 0;
};

FormatError ReadFieldHeader(ByteSource& source, FieldHeader& h) {
    if (!ReadU8(source, h.flag) || !ReadU32(source, h.storedSize))
        return FormatError::Truncated;
    if (h.flag != kFlagRaw && h.flag != kFlagZlib)
        return FormatError::BadFlag;
    if (h.flag == kFlagZlib) {
        if (!ReadU32(source, h.unpackedSize))
            return FormatError::Truncated;
    } else {
        h.unpackedSize = h.storedSize;
    }
    if (h.storedSize > source.Remaining())
        return FormatError::SizeBeyondFile;
    if (h.flag == kFlagZlib && h.unpackedSize > MaxUnpackedFor(h.storedSize))
        return FormatError::TooLarge;
    return FormatError::None;
}

} // namespace

FormatError ReadCompressedBytes(ByteSource& source, std::uint32_t maxUnpacked,
                                std::vector<std::uint8_t>& content) {
    FieldHeader h;
    if (auto e = ReadFieldHeader(source, h); e != FormatError::None)
        return e;
    if (h.unpackedSize > maxUnpacked)
        return FormatError::TooLarge;
    std::vector<std::uint8_t> stored(h.storedSize);
    if (!source.ReadExact(stored.data(), stored.size()))
        return FormatError::Truncated;
    if (h.flag == kFlagRaw) {
        content = std::move(stored);
        return FormatError::None;
    }
    // A zero UnpackedSize stands for a buffer of the stored size rounded up
    // to 256 bytes. One inflate call fills the buffer: a stream that does not
    // fit is damaged, a shorter content shrinks it.
    std::uint64_t capacity = h.unpackedSize;
    if (capacity == 0)
        capacity = (static_cast<std::uint64_t>(h.storedSize) + 255) & ~std::uint64_t{255};
    capacity = std::min<std::uint64_t>(capacity, maxUnpacked);
    if (!InflateField(stored.data(), stored.size(), static_cast<std::size_t>(capacity), content))
        return FormatError::InflateFailed;
    return FormatError::None;
}

FormatError ReadCompressedText(ByteSource& source, std::u16string& text) {
    std::vector<std::uint8_t> content;
    if (auto e = ReadCompressedBytes(source, kMaxTextBytes, content); e != FormatError::None)
        return e;
    text = UnitsUpToZero(content.data(), content.size() / 2);
    return FormatError::None;
}

FormatError SkipCompressedBytes(ByteSource& source, std::uint32_t* unpackedSize) {
    FieldHeader h;
    if (auto e = ReadFieldHeader(source, h); e != FormatError::None)
        return e;
    if (!source.Seek(source.Position() + h.storedSize))
        return FormatError::Truncated;
    if (unpackedSize)
        *unpackedSize = h.unpackedSize;
    return FormatError::None;
}

bool WritePackageRecord(ByteSink& sink, const PackageRecord& record, std::uint32_t& recordPos,
                        const Compressor& compress) {
    if (!WriteU8(sink, record.UseSetupDir) || !WriteU8(sink, record.InstallByDefault))
        return false;
    recordPos = static_cast<std::uint32_t>(sink.Position());
    return WriteU32(sink, record.DataOffset) && WriteU32(sink, record.FileSize) &&
           WriteCompressedText(sink, record.ComponentName, compress);
}

bool WriteTrailer(ByteSink& sink, std::uint32_t setupDataOffset) {
    return WriteU32(sink, setupDataOffset) && sink.Write(kMagic.data(), kMagic.size());
}

FormatError ReadTrailer(ByteSource& source, std::uint32_t& setupDataOffset) {
    if (source.Size() < kTrailerSize || !source.Seek(source.Size() - kTrailerSize))
        return FormatError::NotSetupPackage;
    std::array<char, 4> magic{};
    if (!ReadU32(source, setupDataOffset) || !source.ReadExact(magic.data(), magic.size()) ||
        magic != kMagic)
        return FormatError::NotSetupPackage;
    if (setupDataOffset > source.Size() - kTrailerSize)
        return FormatError::OffsetOutsideFile;
    return FormatError::None;
}

namespace {

// A text of the setup data, counted against what is left of budget.
FormatError ReadBudgetedText(ByteSource& source, std::u16string& text, std::uint64_t& budget) {
    std::vector<std::uint8_t> content;
    const auto max = static_cast<std::uint32_t>(std::min<std::uint64_t>(kMaxTextBytes, budget));
    if (auto e = ReadCompressedBytes(source, max, content); e != FormatError::None)
        return e;
    budget -= content.size();
    text = UnitsUpToZero(content.data(), content.size() / 2);
    return FormatError::None;
}

FormatError ReadVariables(ByteSource& source, std::vector<SetupVariable>& variables,
                          std::uint64_t& budget) {
    std::uint32_t count = 0;
    if (!ReadU32(source, count))
        return FormatError::Truncated;
    // Each pair takes at least 18 bytes: a count beyond that is damage.
    if (count > source.Remaining() / 18)
        return FormatError::SizeBeyondFile;
    variables.resize(count);
    for (auto& v : variables) {
        if (auto e = ReadBudgetedText(source, v.Name, budget); e != FormatError::None)
            return e;
        if (auto e = ReadBudgetedText(source, v.Value, budget); e != FormatError::None)
            return e;
    }
    return FormatError::None;
}

FormatError ReadPackageRecords(ByteSource& source, std::uint32_t dataEnd,
                               std::vector<PackageRecord>& records, std::uint64_t& budget) {
    std::uint32_t count = 0;
    if (!ReadU32(source, count))
        return FormatError::Truncated;
    if (count > source.Remaining() / 19) // the smallest record is 19 bytes
        return FormatError::SizeBeyondFile;
    records.resize(count);
    for (auto& r : records) {
        if (!ReadU8(source, r.UseSetupDir) || !ReadU8(source, r.InstallByDefault) ||
            !ReadU32(source, r.DataOffset) || !ReadU32(source, r.FileSize))
            return FormatError::Truncated;
        if (auto e = ReadBudgetedText(source, r.ComponentName, budget); e != FormatError::None)
            return e;
        if (r.DataOffset > dataEnd || dataEnd - r.DataOffset < 4)
            return FormatError::OffsetOutsideFile;
    }
    return FormatError::None;
}

FormatError ReadMessages(ByteSource& source, std::vector<std::u16string>& messages,
                         std::uint64_t& budget) {
    std::uint32_t count = 0;
    if (!ReadU32(source, count))
        return FormatError::Truncated;
    if (count > source.Remaining() / 9) // the smallest compressed string is 9 bytes
        return FormatError::SizeBeyondFile;
    messages.resize(count);
    for (auto& m : messages)
        if (auto e = ReadBudgetedText(source, m, budget); e != FormatError::None)
            return e;
    return FormatError::None;
}

} // namespace

FormatError ReadSetupData(ByteSource& source, SetupData& data) {
    if (auto e = ReadTrailer(source, data.SetupDataOffset); e != FormatError::None)
        return e;
    const auto dataEnd = static_cast<std::uint32_t>(source.Size() - kTrailerSize);
    if (!source.Seek(data.SetupDataOffset))
        return FormatError::OffsetOutsideFile;
    if (!ReadWideText(source, data.SoftwareName) || !ReadWideText(source, data.CompanyName))
        return FormatError::Truncated;
    std::uint64_t budget = kMaxSetupTextBytes;
    if (auto e = ReadBudgetedText(source, data.InstallDir, budget); e != FormatError::None)
        return e;
    if (!ReadU8(source, data.UseDefaultLocation) || !ReadU8(source, data.AutoRun) ||
        !ReadU8(source, data.Dialogs))
        return FormatError::Truncated;
    if (auto e = ReadVariables(source, data.Variables, budget); e != FormatError::None)
        return e;
    if (auto e = ReadPackageRecords(source, dataEnd, data.Packages, budget); e != FormatError::None)
        return e;
    return ReadMessages(source, data.Messages, budget);
}

bool BlockStreamWriter::Begin() {
    start_ = sink_.Position();
    count_ = 0;
    return WriteU32(sink_, 0);
}

bool BlockStreamWriter::AddPiece(const std::uint8_t* data, std::size_t size,
                                 const Compressor& compress) {
    if (!WriteCompressedBytes(sink_, data, size, compress))
        return false;
    ++count_;
    return true;
}

bool BlockStreamWriter::AddStored(const std::vector<std::uint8_t>& stored,
                                  std::uint32_t unpackedSize) {
    if (!WriteStoredBlock(sink_, stored, unpackedSize))
        return false;
    ++count_;
    return true;
}

bool BlockStreamWriter::End() {
    const std::uint64_t end = sink_.Position();
    return sink_.Seek(start_) && WriteU32(sink_, count_) && sink_.Seek(end);
}

FormatError BlockStreamReader::Open(std::uint32_t dataOffset) {
    read_ = count_ = 0;
    if (!source_.Seek(dataOffset))
        return FormatError::OffsetOutsideFile;
    if (!ReadU32(source_, count_))
        return FormatError::Truncated;
    if (count_ > source_.Remaining() / 5) // the smallest block is 5 bytes
        return FormatError::SizeBeyondFile;
    return FormatError::None;
}

FormatError BlockStreamReader::NextBlock(std::vector<std::uint8_t>& content) {
    if (AtEnd())
        return FormatError::Truncated;
    ++read_;
    return ReadCompressedBytes(source_, kBlockSize, content);
}

FormatError WalkBlockStream(ByteSource& source, std::uint32_t dataOffset, std::uint32_t fileSize,
                            const std::function<void(const std::vector<std::uint8_t>&)>& onBlock) {
    BlockStreamReader reader(source);
    if (auto e = reader.Open(dataOffset); e != FormatError::None)
        return e;
    std::uint64_t total = 0;
    std::vector<std::uint8_t> content;
    while (!reader.AtEnd()) {
        if (auto e = reader.NextBlock(content); e != FormatError::None)
            return e;
        total += content.size();
        if (total > fileSize)
            return FormatError::SizeMismatch;
        if (onBlock)
            onBlock(content);
    }
    return total == fileSize ? FormatError::None : FormatError::SizeMismatch;
}

} // namespace vx::format
