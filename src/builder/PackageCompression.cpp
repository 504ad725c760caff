#include "builder/PackageCompression.h"

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

namespace vx {
namespace {

struct CompressorDeleter {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

// libdeflate compressors are not shareable between threads: one per thread
// and level.
libdeflate_compressor* ThreadCompressor(int level) {
    using Owned = std::unique_ptr<libdeflate_compressor, CompressorDeleter>;
    thread_local Owned text(libdeflate_alloc_compressor(kTextDeflateLevel));
    thread_local Owned data(libdeflate_alloc_compressor(kDataDeflateLevel));
    thread_local Owned compressed(libdeflate_alloc_compressor(kCompressedDeflateLevel));
    thread_local Owned stored(libdeflate_alloc_compressor(kStoredDeflateLevel));
    return level == kTextDeflateLevel         ? text.get()
           : level == kDataDeflateLevel       ? data.get()
           : level == kCompressedDeflateLevel ? compressed.get()
                                              : stored.get();
}

// 1 for printable ASCII, tab, LF and CR. Branch-free so that the counting
// below vectorises: it runs over every byte of every package.
inline std::uint32_t IsTextByte(std::uint8_t c) {
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(c - 0x20) < 0x5F) |
           static_cast<std::uint32_t>(c == '\t') | static_cast<std::uint32_t>(c == '\n') |
           static_cast<std::uint32_t>(c == '\r');
}

// Text characters one byte each, and UTF-16LE characters starting at an even
// or an odd offset.
struct TextCounts {
    std::size_t ascii = 0, wideEven = 0, wideOdd = 0;
};

// Counts the kPairs pairs of bytes from data on.
template <std::size_t kPairs> void CountPairs(const std::uint8_t* data, TextCounts& counts) {
    std::uint32_t ascii = 0, wideEven = 0, wideOdd = 0;
    for (std::size_t k = 0; k < kPairs * 2; k += 2) {
        const std::uint32_t first = IsTextByte(data[k]), second = IsTextByte(data[k + 1]);
        ascii += first + second;
        wideEven += first & static_cast<std::uint32_t>(data[k + 1] == 0);
        wideOdd += second & static_cast<std::uint32_t>(data[k] == 0);
    }
    counts.ascii += ascii;
    counts.wideEven += wideEven;
    counts.wideOdd += wideOdd;
}

using ByteCounts = std::array<std::uint32_t, 256>;

// Bits of order-0 entropy of bytes counted in counts, for all of them.
double EntropyBits(const ByteCounts& counts, std::size_t size) {
    double bits = 0;
    for (const std::uint32_t n : counts)
        if (n)
            bits -= n * std::log2(static_cast<double>(n) / static_cast<double>(size));
    return bits;
}

// Byte counts in four tables, so that consecutive equal bytes count without
// waiting on each other; Add counts more bytes, Sum gives the counts so far.
class ByteCounter {
public:
    void Add(const std::uint8_t* data, std::size_t size) {
        std::size_t i = 0;
        for (; i + 4 <= size; i += 4)
            for (std::size_t k = 0; k < 4; ++k)
                ++tables_[k][data[i + k]];
        for (; i < size; ++i)
            ++tables_[0][data[i]];
    }
    ByteCounts Sum() const {
        ByteCounts counts;
        for (std::size_t v = 0; v < 256; ++v)
            counts[v] = tables_[0][v] + tables_[1][v] + tables_[2][v] + tables_[3][v];
        return counts;
    }

private:
    std::array<ByteCounts, 4> tables_{};
};

// Order-0 entropy of a piece, and what a Huffman code of its byte
// frequencies would save against 8 bits a byte, less the cost of the code
// tables. Deflate may end a block where the bytes change: the saving is also
// taken quarter by quarter, each with its own table, and the larger counts.
struct ByteStatistics {
    double bits = 0; // for the whole piece
    std::size_t huffmanSaving = 0;
};

ByteStatistics StatisticsOf(const std::uint8_t* data, std::size_t size) {
    constexpr double kCodeTableBytes = 150;
    const auto saving = [](double bits, std::size_t n) {
        const double bytes = (8.0 * static_cast<double>(n) - bits) / 8.0 - kCodeTableBytes;
        return bytes > 0 ? bytes : 0.0;
    };
    ByteCounter counter;
    ByteCounts before{};
    double quarters = 0;
    for (std::size_t q = 0; q < 4; ++q) {
        const std::size_t from = size * q / 4, to = size * (q + 1) / 4;
        counter.Add(data + from, to - from);
        const ByteCounts total = counter.Sum();
        ByteCounts quarter;
        for (std::size_t v = 0; v < 256; ++v)
            quarter[v] = total[v] - before[v];
        quarters += saving(EntropyBits(quarter, to - from), to - from);
        before = total;
    }
    ByteStatistics s;
    s.bits = EntropyBits(before, size);
    s.huffmanSaving = static_cast<std::size_t>(std::max(saving(s.bits, size), quarters));
    return s;
}

bool IsCompressed(const ByteStatistics& statistics, std::size_t size) {
    return statistics.bits >= kCompressedBitsPerByte * static_cast<double>(size);
}

std::uint32_t Load32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// What deflate's repeated strings save, roughly: the bytes of strings that
// occur again within its 32 KiB window, less 3 bytes for each reference.
// Within every 12 bytes the scan looks up the positions 0, 4 and 8 and
// remembers 0, 3, 6 and 9: a look-up and a remembered position then meet at
// every distance within 12 bytes, so every repeated string of 15 bytes or
// more is found, with half the work of looking at every byte. In compressed
// data nearly every look-up misses: the test for a hit has no branch that
// could be mispredicted.
std::size_t RepeatSaving(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kWindow = 32768, kMaxMatch = 258, kMinCounted = 7, kReferenceBytes = 3;
    constexpr std::size_t kStride = 12;
    constexpr std::array<std::size_t, 6> kOffsets = {0, 3, 4, 6, 8, 9};
    constexpr unsigned kHashBits = 12;
    std::array<std::uint32_t, 1u << kHashBits> seen{}; // position 0 until one is remembered
    std::size_t saving = 0;
    const std::size_t end = std::min<std::size_t>(size, UINT32_MAX);
    for (std::size_t base = 0; base + kStride + 4 <= end; base += kStride) {
        for (const std::size_t offset : kOffsets) {
            const std::size_t p = base + offset;
            const std::uint32_t value = Load32(data + p);
            const std::uint32_t hash = (value * 2654435761u) >> (32 - kHashBits);
            if (offset % 4 == 0) {
                const std::uint32_t earlier = seen[hash];
                const bool hit = (Load32(data + earlier) == value) & (p - earlier - 1 < kWindow);
                if (hit) {
                    std::size_t length = 4;
                    while (p + length < size && length < kMaxMatch &&
                           data[earlier + length] == data[p + length])
                        ++length;
                    if (length >= kMinCounted) {
                        saving += length - kReferenceBytes;
                        // On after the string, at the start of a stride.
                        base = (p + length) / kStride * kStride;
                        break;
                    }
                }
            }
            if (offset % 3 == 0)
                seen[hash] = static_cast<std::uint32_t>(p);
        }
    }
    return saving;
}

unsigned ThreadCount(unsigned wanted) {
    if (wanted)
        return wanted;
    return std::max(1u, std::thread::hardware_concurrency());
}

// One piece of the package file on its way through a worker.
struct Piece {
    enum class State { Free, Queued, Done, Failed };
    std::vector<std::uint8_t> input = std::vector<std::uint8_t>(format::kBlockSize);
    std::size_t size = 0;
    std::vector<std::uint8_t> stored;
    State state = State::Free;
};

// Reads pieces in order, lets the workers compress them and writes them in
// order. At most window pieces are in memory at once. The writer wakes once
// per batch of half a window, not once per piece: each wake-up takes a core
// from a worker.
class ParallelBlockWriter {
public:
    ParallelBlockWriter(format::Compressor compress, unsigned threads)
        : compress_(std::move(compress)), pieces_(threads * 8) {
        for (unsigned i = 0; i < threads; ++i)
            workers_.emplace_back([this] { Work(); });
    }
    ~ParallelBlockWriter() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        workCv_.notify_all();
        for (auto& w : workers_)
            w.join();
    }
    ParallelBlockWriter(const ParallelBlockWriter&) = delete;
    ParallelBlockWriter& operator=(const ParallelBlockWriter&) = delete;

    // onBlock writes one compressed piece; false stops with CompressorFailed.
    template <class Read, class OnBlock> CompressResult Run(Read read, OnBlock onBlock) {
        bool eof = false;
        for (;;) {
            eof = eof || !Fill(read);
            if (written_ == filled_)
                return CompressResult::Ok;
            WaitForBatch();
            for (; written_ < batchEnd_; ++written_) {
                // The batch is done: no worker touches its pieces any more.
                Piece& p = pieces_[written_ % pieces_.size()];
                if (p.state == Piece::State::Failed || !onBlock(p))
                    return CompressResult::CompressorFailed;
                // p.stored keeps its bytes: the next compression only overwrites
                // them, without filling the buffer with zeros first.
                p.state = Piece::State::Free;
            }
        }
    }

private:
    // Reads pieces until the window is full; false at the end of the file.
    template <class Read> bool Fill(Read& read) {
        while (filled_ - written_ < pieces_.size()) {
            Piece& p = pieces_[filled_ % pieces_.size()];
            p.size = read(p.input.data(), p.input.size());
            if (p.size == 0)
                return false;
            std::lock_guard lock(mutex_);
            p.state = Piece::State::Queued;
            ++filled_;
            workCv_.notify_one();
        }
        return true;
    }

    void WaitForBatch() {
        std::unique_lock lock(mutex_);
        batchEnd_ = written_ + std::min<std::uint64_t>(pieces_.size() / 2, filled_ - written_);
        writerWaiting_ = true;
        doneCv_.wait(lock, [&] { return BatchDone(); });
        writerWaiting_ = false;
    }

    // Under the lock.
    bool BatchDone() const {
        for (std::uint64_t i = written_; i < batchEnd_; ++i)
            if (pieces_[i % pieces_.size()].state == Piece::State::Queued)
                return false;
        return true;
    }

    void Work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            workCv_.wait(lock, [&] { return stop_ || taken_ < filled_; });
            if (stop_)
                return;
            Piece& p = pieces_[taken_++ % pieces_.size()];
            lock.unlock();
            const bool ok = compress_(p.input.data(), p.size, p.stored);
            lock.lock();
            p.state = ok ? Piece::State::Done : Piece::State::Failed;
            if (writerWaiting_ && BatchDone())
                doneCv_.notify_one();
        }
    }

    format::Compressor compress_;
    std::vector<Piece> pieces_;
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable workCv_, doneCv_;
    // filled_, taken_, batchEnd_ and writerWaiting_ change under the lock;
    // written_ changes only while the writer is not waiting.
    std::uint64_t filled_ = 0, taken_ = 0, written_ = 0, batchEnd_ = 0;
    bool writerWaiting_ = false;
    bool stop_ = false;
};

} // namespace

std::uint32_t Percent(std::uint64_t done, std::uint64_t total) {
    if (total == 0)
        return 0;
    done = std::min(done, total);
    // done <= total < 2^64: split to keep done * 100 from overflowing.
    const std::uint64_t whole = done / total * 100;
    const std::uint64_t part =
        total <= UINT64_MAX / 100 ? done % total * 100 / total : done % total / (total / 100 + 1);
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(whole + part, 100));
}

bool LooksLikeText(const std::uint8_t* data, std::size_t size) {
    // Fixed-size chunks give the compiler a loop it can vectorise.
    constexpr std::size_t kChunk = 64;
    TextCounts counts;
    std::size_t i = 0;
    for (; i + kChunk <= size; i += kChunk)
        CountPairs<kChunk / 2>(data + i, counts);
    for (; i + 2 <= size; i += 2)
        CountPairs<1>(data + i, counts);
    if (i < size)
        counts.ascii += IsTextByte(data[i]);
    const std::size_t wide = std::max(counts.wideEven, counts.wideOdd) * 2;
    return std::max(counts.ascii, wide) * 4 >= size * 3;
}

bool LooksCompressed(const std::uint8_t* data, std::size_t size) {
    return size != 0 && IsCompressed(StatisticsOf(data, size), size);
}

int DeflateLevelFor(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return kTextDeflateLevel;
    const ByteStatistics statistics = StatisticsOf(data, size);
    if (!IsCompressed(statistics, size))
        return LooksLikeText(data, size) ? kTextDeflateLevel : kDataDeflateLevel;
    // What deflate would save, roughly: the Huffman code's saving plus the
    // repeated strings', which are only looked for while storing is still in
    // question.
    const std::size_t allowance = kStoredSavingPerBlock * size / format::kBlockSize;
    const std::size_t huffman = statistics.huffmanSaving;
    return huffman <= allowance && huffman + RepeatSaving(data, size) <= allowance
               ? kStoredDeflateLevel
               : kCompressedDeflateLevel;
}

bool DeflateCompress(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out) {
    libdeflate_compressor* c = ThreadCompressor(DeflateLevelFor(data, size));
    if (!c)
        return false;
    out.resize(libdeflate_zlib_compress_bound(c, size));
    const std::size_t n = libdeflate_zlib_compress(c, data, size, out.data(), out.size());
    out.resize(n);
    return n != 0;
}

const char* CompressResultText(CompressResult result) {
    switch (result) {
    case CompressResult::Ok:
        return "compressed";
    case CompressResult::CompressorFailed:
        return "a block could not be compressed or written";
    case CompressResult::NoPackage:
        return "the package file cannot be read or changed while it was read";
    case CompressResult::Stopped:
        return "stopped";
    }
    return "unknown";
}

CompressResult CompressPackage(format::ByteSink& sink, const TPACKAGEFILE& package,
                               std::uint64_t& done, const TCompressProgress& progress,
                               std::uint64_t total, const CompressSettings& settings) {
    format::BlockStreamWriter stream(sink);
    if (!stream.Begin())
        return CompressResult::CompressorFailed;
    format::FileSource file;
    if (!file.Open(package.FileName))
        return CompressResult::NoPackage;
    std::uint64_t read = 0;
    auto readPiece = [&](std::uint8_t* buffer, std::size_t size) {
        const std::size_t n = file.Read(buffer, size);
        read += n;
        return n;
    };
    bool stopped = false;
    auto writeBlock = [&](const std::vector<std::uint8_t>& stored, std::size_t size) {
        if (!stream.AddStored(stored, static_cast<std::uint32_t>(size)))
            return false;
        done += size;
        if (progress)
            progress(Percent(done, total));
        stopped = settings.stop && settings.stop->load();
        return !stopped;
    };
    CompressResult code = CompressResult::Ok;
    try {
        const unsigned threads = ThreadCount(settings.threads);
        if (threads == 1) {
            std::vector<std::uint8_t> buffer(format::kBlockSize), stored;
            while (std::size_t n = readPiece(buffer.data(), buffer.size())) {
                if (!settings.compress(buffer.data(), n, stored) || !writeBlock(stored, n)) {
                    code = CompressResult::CompressorFailed;
                    break;
                }
            }
        } else {
            ParallelBlockWriter writer(settings.compress, threads);
            code =
                writer.Run(readPiece, [&](const Piece& p) { return writeBlock(p.stored, p.size); });
        }
    } catch (const std::exception&) {
        code = CompressResult::CompressorFailed; // no memory or no thread: a compressor error to
                                                 // the caller
    }
    if (stopped)
        return CompressResult::Stopped;
    if (code != CompressResult::Ok)
        return code;
    // A file that changed since its size was taken would give a record whose
    // FileSize disagrees with its blocks.
    if (read != package.FileSize || file.Size() != package.FileSize || !file.SizeUnchanged())
        return CompressResult::NoPackage;
    return stream.End() ? CompressResult::Ok : CompressResult::CompressorFailed;
}

bool CopyBlockStream(format::ByteSource& source, std::uint64_t offset, std::uint64_t length,
                     format::ByteSink& sink, std::uint64_t packageSize, std::uint64_t& done,
                     const TCompressProgress& progress, std::uint64_t total,
                     const std::atomic<bool>* stop) {
    if (!source.Seek(offset) || length > source.Remaining())
        return false;
    // Progress moves with the copied share of the package's bytes.
    const std::uint64_t startDone = done;
    std::vector<std::uint8_t> buffer(1u << 20);
    std::uint64_t copied = 0;
    while (copied < length) {
        const std::size_t n =
            static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), length - copied));
        if (!source.ReadExact(buffer.data(), n) || !sink.Write(buffer.data(), n))
            return false;
        copied += n;
        done = startDone + packageSize * copied / length;
        if (progress)
            progress(Percent(done, total));
        if (stop && stop->load())
            return false;
    }
    done = startDone + packageSize;
    if (length == 0 && progress)
        progress(Percent(done, total));
    return true;
}

} // namespace vx
