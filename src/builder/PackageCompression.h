#pragma once
// Compression of the setup package's texts and package files: the build's
// compressor and CompressPackage (one block stream of 64 KiB
// pieces, compressed on all cores and written in order).

#include "format/ByteStream.h"
#include "format/SetupPackageFormat.h"
#include "project/VeltrixData.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

namespace vx {

// The libdeflate levels of the build, by kind of piece. bench/CompressionLevels
// measures every level on 64 KiB pieces of executables, ASCII text, UTF-16
// text and already-compressed data next to zlib level 9, each piece in the
// class LooksLikeText puts it in; each class gets the fastest level whose
// output is no larger than zlib level 9's on every kind landing there. Text
// needs 8 (7 came out up to 0.3% larger); executables and compressed data fit
// at 7, which on executables is about 1.6 times as fast as 8. One level for
// everything would have to be 8, and packages are mostly executables and
// MSZIP data, where the build's time goes.
//
// Already compressed data (the MSZIP data of Windows CE cabinets) barely
// shrinks at any level: there the build follows the rule "at most 0.1% larger
// than zlib level 9 over the whole setup package" instead, and spends that
// allowance where deflate would save least. A piece of at least 7.9 bits of
// order-0 entropy a byte (LooksCompressed) goes into stored deflate blocks
// when an estimate says deflate would save at most
// kStoredSavingPerBlock bytes of a 64 KiB piece (in proportion for a shorter
// one); other such pieces get level 2, which is no larger than zlib level 9
// on them (level 1 splits blocks worse and loses half of what a skewed
// stretch saves). On MSZIP cabinets of executables about four pieces in five
// are stored, and the setup package comes out about 0.06% larger than with
// zlib level 9 (bench/BuildSpeed). A stored piece is still a zlib stream with
// its check value, through which the runtime sees damage.
inline constexpr int kTextDeflateLevel = 8;
inline constexpr int kDataDeflateLevel = 7;
inline constexpr int kCompressedDeflateLevel = 2;
inline constexpr int kStoredDeflateLevel = 0;
inline constexpr double kCompressedBitsPerByte = 7.9;
inline constexpr std::size_t kStoredSavingPerBlock = 400;

// True when at least three quarters of the piece is text: printable ASCII,
// tab, CR or LF, one byte each or as UTF-16LE (the form Windows CE programs
// keep their strings in). Text pieces are all above that, executables mostly
// far below, compressed data always.
bool LooksLikeText(const std::uint8_t* data, std::size_t size);

// True when the bytes are spread almost evenly over all 256 values (at
// least 7.9 bits of order-0 entropy per byte), as compressed data is: no
// kind of text or executable comes near.
bool LooksCompressed(const std::uint8_t* data, std::size_t size);

// The libdeflate level for a piece of these bytes (0: stored deflate blocks).
int DeflateLevelFor(const std::uint8_t* data, std::size_t size);

// One zlib stream of the whole content, by libdeflate at the level of its
// kind. Safe to call from several threads at once.
bool DeflateCompress(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out);

// How CompressPackage ended.
enum class CompressResult {
    Ok,
    CompressorFailed, // a block could not be compressed or written
    NoPackage,        // the file cannot be read, or no longer holds its FileSize bytes
    Stopped,          // the stop flag was set
};
const char* CompressResultText(CompressResult result);

struct CompressSettings {
    format::Compressor compress = DeflateCompress; // must be safe to call from several threads
    unsigned threads = 0;                          // 0: one per core
    const std::atomic<bool>* stop = nullptr;       // set: stop after the piece being written
};

// Percentage of the setup package's package bytes done so far.
using TCompressProgress = std::function<void(std::uint32_t percent)>;

// Writes the block stream of the package file at the sink's position. done
// grows by the bytes compressed; progress gets done * 100 / total after each
// block, in order. Pieces are compressed on
// several threads with a bounded number of them in memory; the output does
// not depend on the number of threads.
CompressResult CompressPackage(format::ByteSink& sink, const TPACKAGEFILE& package,
                               std::uint64_t& done, const TCompressProgress& progress,
                               std::uint64_t total, const CompressSettings& settings = {});

// Copies an already written block stream of length bytes from source (at
// offset) to the sink's position, counting packageSize into done and
// reporting progress like CompressPackage. False on a read or write failure,
// and when stop is set (checked after each megabyte).
bool CopyBlockStream(format::ByteSource& source, std::uint64_t offset, std::uint64_t length,
                     format::ByteSink& sink, std::uint64_t packageSize, std::uint64_t& done,
                     const TCompressProgress& progress, std::uint64_t total,
                     const std::atomic<bool>* stop = nullptr);

// done * 100 / total without overflow; 0 when total is 0, at most 100.
std::uint32_t Percent(std::uint64_t done, std::uint64_t total);

} // namespace vx
