#pragma once
// Read access to Microsoft cabinets (Windows CE packages): test a file, list
// its entries, decompress a named entry into memory. libmspack does the
// decompression; nothing is ever written to disk.
//
// A TCABFile keeps what it learnt about its cabinet (the listing and the
// bytes of the entries extracted last) while the file stays unchanged, so a
// package analysis that lists and extracts the same cabinet several times
// opens it once and decompresses each entry it reads once. Short-lived
// cabinets made with the sharing constructor use the same memory.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vx {

// An in-memory stream of bytes; extraction appends to it.
using TByteStream = std::vector<std::uint8_t>;

// The stored DOS date and time of an entry, decoded without time-zone
// conversion.
struct TCABDateTime {
    int Year = 1980;
    int Month = 1;
    int Day = 1;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
};

struct TCABFileEntry {
    std::string Name;      // as stored, including any folder part ("\" separated)
    std::int32_t Size = 0; // uncompressed size
    TCABDateTime DateTime;
};

using TCABFileContents = std::vector<TCABFileEntry>;

// How often cabinets were opened and entries decompressed in this process
// (for the benchmark and the tests of the caching).
struct TCABRunCounters {
    std::uint64_t Opens = 0;
    std::uint64_t Decompressions = 0;
};
TCABRunCounters CABRunCounters();

// Receives the bytes of the entries ExtractEntries decompresses: Begin, any
// number of Write calls, End, for one entry after the other. A false result
// stops the extraction.
class TCABEntrySink {
public:
    virtual ~TCABEntrySink() = default;
    // index: the entry's position in CABFileContents.
    virtual bool Begin(std::size_t index) = 0;
    virtual bool Write(const std::uint8_t* data, std::size_t size) = 0;
    virtual bool End(std::size_t index) = 0;
};

class TCABFile {
public:
    TCABFile();
    TCABFile(const TCABFile&) = delete;
    TCABFile& operator=(const TCABFile&) = delete;
    ~TCABFile();

    // From now on this object shares what `other` knows about cabinets.
    void ShareCacheWith(const TCABFile& other);

    // The cabinet ListContents and ExtractToStream work on (native path).
    std::string CABFile;
    // The entries found by the last ListContents, in cabinet order.
    TCABFileContents CABFileContents;

    // True when the file is a cabinet that libmspack accepts.
    bool IsCabinet(const std::string& path);

    // Replaces CABFileContents with the entries of CABFile; empty when the
    // file cannot be read as a cabinet.
    void ListContents();

    // The name of the first entry, in cabinet order, that `matches`; none
    // when no entry does or the file cannot be read as a cabinet. Leaves
    // CABFileContents as it is: a look-up copies no listing.
    std::optional<std::string> FindEntry(const std::function<bool(const std::string&)>& matches);

    // Appends every entry whose whole name equals `name` (ASCII letters
    // compared without case) to `stream`, in cabinet order. True when the
    // cabinet could be read, also when no entry matched; false when it could
    // not, or an entry failed to decompress (the stream then holds what was
    // appended before).
    bool ExtractToStream(TByteStream& stream, const std::string& name);

    // Hands the entries at these positions of CABFileContents to sink in the
    // order their bytes lie in the cabinet, so that each folder is
    // decompressed once whatever order the positions come in; an entry listed
    // twice is handed over once. Nothing is kept in memory. False when the
    // cabinet cannot be read, a position is not an entry, an entry fails to
    // decompress or the sink stops it; failedEntry then names the entry.
    bool ExtractEntries(const std::vector<std::size_t>& indexes, TCABEntrySink& sink,
                        std::string* failedEntry = nullptr);

    // Decompressed entries larger than this are refused (ExtractToStream
    // false) rather than allocated.
    std::uint32_t MaxExtractSize = 0xFFFFFFFFu;

    struct Cache;

private:
    std::shared_ptr<Cache> cache_;
};

// ASCII-only case folding (comparison: EqualsAsciiNoCase of CodePage.h), used wherever the package
// formats ignore the case of the letters A-Z.
char AsciiUpper(char c);
char AsciiLower(char c);
std::string AsciiUpperCase(std::string s);
std::string AsciiLowerCase(std::string s);

} // namespace vx
