#pragma once
// The layout of a setup package, written by the builder and read by the device
// runtime, the emulator and vxtool. Reading needs only our own inflater;
// the default compressor (ZlibCompress, in ZlibCompress.cpp) is zlib's.
//
//   +------------------------------+ 0
//   | device runtime image         |
//   +------------------------------+ RuntimeSize (= SetupDataOffset)
//   | setup data                   |  wide SoftwareName, wide CompanyName,
//   |                              |  compressed InstallDir, u8 UseDefaultLocation,
//   |                              |  u8 AutoRun, u8 Dialogs, u32 VariableCount
//   |                              |  (+ name/value compressed pairs), u32
//   |                              |  PackageCount, package records, u32
//   |                              |  MessageCount, compressed messages
//   +------------------------------+
//   | one block stream per record  |  u32 BlockCount, then blocks of up to
//   |                              |  65536 bytes, each shaped as a compressed string
//   +------------------------------+ size - 8
//   | u32 SetupDataOffset, "kVX1"  |  trailer
//   +------------------------------+
//
// Package record: u8 UseSetupDir, u8 InstallByDefault, u32 DataOffset (of the
// record's block stream), u32 FileSize, compressed ComponentName.
//
// Wide text: u32 N (UTF-16 units), N UTF-16LE units, no terminator.
// Compressed string / block: u8 Flag (1 zlib, 0 raw), u32 StoredSize,
// [u32 UnpackedSize when Flag is 1], StoredSize bytes. The content of a
// compressed string is the UTF-16LE text with one terminating zero unit.
// All integers little-endian.

#include "format/ByteStream.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vx::format {

inline constexpr std::array<char, 4> kMagic = {'k', 'V', 'X', '1'};
inline constexpr std::uint32_t kBlockSize = 65536;
inline constexpr std::uint32_t kTrailerSize = 8;
// The largest text content a reader accepts (a licence text is far smaller).
inline constexpr std::uint32_t kMaxTextBytes = 64u << 20;
// All the texts of one setup data together: those of a real setup package
// come to kilobytes, so a few MiB is generous and keeps a crafted file from
// taking gigabytes.
inline constexpr std::uint32_t kMaxSetupTextBytes = 8u << 20;

// Whole content in, one complete zlib stream out; false on a compressor error.
using Compressor =
    std::function<bool(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out)>;

// zlib at level 9 with its default settings: the plain compressor.
bool ZlibCompress(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out);

// Inflates exactly unpackedSize bytes from one zlib stream. False when the
// stream is damaged or yields another size.
bool InflateExact(const std::uint8_t* data, std::size_t size, std::uint32_t unpackedSize,
                  std::vector<std::uint8_t>& out);
// Inflates one zlib stream into a buffer of capacity bytes, shrunk to the
// content. False when the stream is damaged or does not fit.
bool InflateField(const std::uint8_t* data, std::size_t size, std::size_t capacity,
                  std::vector<std::uint8_t>& out);

enum class FormatError {
    None,
    Truncated,      // the file ends inside a field
    BadFlag,        // a compressed field whose flag is neither 0 nor 1
    SizeBeyondFile, // a stored size larger than what is left in the file
    TooLarge,       // an unpacked size no stored size of that length can give
    InflateFailed,  // a zlib stream that is damaged or does not fit its buffer
    NotSetupPackage,
    OffsetOutsideFile,
    SizeMismatch, // a block stream whose blocks do not add up to its FileSize
};
const char* FormatErrorText(FormatError error);

// ---- primitives ----
bool WriteU8(ByteSink& sink, std::uint8_t value);
bool WriteU32(ByteSink& sink, std::uint32_t value);
bool ReadU8(ByteSource& source, std::uint8_t& value);
bool ReadU32(ByteSource& source, std::uint32_t& value);

// ---- wide text ----
bool WriteWideText(ByteSink& sink, std::u16string_view text);
// Reads a wide text. A length larger than the rest of the source consumes the
// rest (keeping its complete units); the text ends at its first zero unit.
// False only when not even the length could be read.
bool ReadWideText(ByteSource& source, std::u16string& text);

// ---- compressed strings and blocks ----
std::vector<std::uint8_t> TextContent(std::u16string_view text); // UTF-16LE + zero unit
bool WriteCompressedBytes(ByteSink& sink, const std::uint8_t* data, std::size_t size,
                          const Compressor& compress);
// Writes an already compressed field (Flag 1).
bool WriteStoredBlock(ByteSink& sink, const std::vector<std::uint8_t>& stored,
                      std::uint32_t unpackedSize);
// False when the compressor fails; nothing is written then.
bool WriteCompressedText(ByteSink& sink, std::u16string_view text,
                         const Compressor& compress = ZlibCompress);

// Reads one compressed string or block by its flag; maxUnpacked bounds the
// content a caller accepts.
FormatError ReadCompressedBytes(ByteSource& source, std::uint32_t maxUnpacked,
                                std::vector<std::uint8_t>& content);
// The text ends at its first zero unit.
FormatError ReadCompressedText(ByteSource& source, std::u16string& text);
// Skips a compressed field without inflating it; storedSize tells its length.
FormatError SkipCompressedBytes(ByteSource& source, std::uint32_t* unpackedSize = nullptr);

// ---- setup data ----
struct PackageRecord {
    std::uint8_t UseSetupDir = 1;
    std::uint8_t InstallByDefault = 1;
    std::uint32_t DataOffset = 0;
    std::uint32_t FileSize = 0;
    std::u16string ComponentName;
};

struct SetupVariable {
    std::u16string Name;
    std::u16string Value;
};

struct SetupData {
    std::uint32_t SetupDataOffset = 0; // = the runtime image's size
    std::u16string SoftwareName;
    std::u16string CompanyName;
    std::u16string InstallDir;
    std::uint8_t UseDefaultLocation = 1;
    std::uint8_t AutoRun = 0;
    std::uint8_t Dialogs = 0;
    std::vector<SetupVariable> Variables;
    std::vector<PackageRecord> Packages;
    std::vector<std::u16string> Messages;
};

// Writing the setup data field by field is the builder's job (it reports
// progress between fields); these write the composite pieces.
// recordPos receives the position of the record's DataOffset field.
bool WritePackageRecord(ByteSink& sink, const PackageRecord& record, std::uint32_t& recordPos,
                        const Compressor& compress = ZlibCompress);
bool WriteTrailer(ByteSink& sink, std::uint32_t setupDataOffset);

// Reads the trailer (the last 8 bytes) and checks the magic.
FormatError ReadTrailer(ByteSource& source, std::uint32_t& setupDataOffset);
// Reads the trailer, then the whole setup data. Every package record's
// DataOffset is checked to lie inside the file.
FormatError ReadSetupData(ByteSource& source, SetupData& data);

// ---- block streams ----
// Writes a block stream piece by piece: Begin writes the BlockCount
// placeholder, each piece is one block, End patches the count.
class BlockStreamWriter {
public:
    explicit BlockStreamWriter(ByteSink& sink) : sink_(sink) {}
    bool Begin();
    bool AddPiece(const std::uint8_t* data, std::size_t size, const Compressor& compress);
    bool AddStored(const std::vector<std::uint8_t>& stored, std::uint32_t unpackedSize);
    bool End();
    std::uint32_t BlockCount() const { return count_; }

private:
    ByteSink& sink_;
    std::uint64_t start_ = 0;
    std::uint32_t count_ = 0;
};

// Reads a block stream one block at a time: one stored and one inflated block
// in memory at a time.
class BlockStreamReader {
public:
    explicit BlockStreamReader(ByteSource& source) : source_(source) {}
    FormatError Open(std::uint32_t dataOffset);
    std::uint32_t BlockCount() const { return count_; }
    std::uint32_t BlocksRead() const { return read_; }
    bool AtEnd() const { return read_ >= count_; }
    // The next block's content (at most 65536 bytes).
    FormatError NextBlock(std::vector<std::uint8_t>& content);

private:
    ByteSource& source_;
    std::uint32_t count_ = 0;
    std::uint32_t read_ = 0;
};

// Reads a whole block stream, checking that it yields exactly fileSize bytes.
// Each block's content goes to onBlock when given.
FormatError
WalkBlockStream(ByteSource& source, std::uint32_t dataOffset, std::uint32_t fileSize,
                const std::function<void(const std::vector<std::uint8_t>&)>& onBlock = nullptr);

} // namespace vx::format
