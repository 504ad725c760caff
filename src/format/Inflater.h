#pragma once
// Our own decoder of zlib streams (a 2-byte header, deflate data, a big-endian
// Adler-32 of the content). It is built for the desktop and for the device
// runtime alike, so it needs nothing but <cstdint> and <cstddef>: no heap, no
// exceptions, no RTTI; its tables are fixed arrays inside the object.
//
// It refuses what zlib's inflate refuses (a preset dictionary counts as a
// refusal here) and accepts what it accepts, so that a setup package reads
// the same with either. Bytes after the Adler-32 are left unread.

#include <cstddef>
#include <cstdint>

namespace vx::format {

inline constexpr std::size_t kInflateWindowSize = 32768;

enum class InflateStatus : std::uint8_t {
    StreamEnd,  // the stream ended and its Adler-32 matched
    NeedInput,  // all input was taken; more is needed
    NeedOutput, // the output area is full; more room is needed
    Failed,     // the stream is damaged; Error() tells how
};

enum class InflateError : std::uint8_t {
    None,
    BadHeader,          // check bits, method or window size
    PresetDictionary,   // a stream that needs a dictionary we do not have
    BadBlockType,       // block type 3
    BadStoredLength,    // a stored block's length and its complement disagree
    TooManyCodes,       // more than 286 literal/length or 30 distance codes
    BadCodeLengthCode,  // the code-length code is not a complete code
    BadRepeat,          // a repeat with nothing before it, or past the code count
    NoEndOfBlock,       // the literal/length code has no end-of-block code
    BadLiteralCode,     // the literal/length code is over-subscribed or incomplete
    BadDistanceCode,    // the distance code is over-subscribed or incomplete
    BadSymbol,          // an unused literal/length or distance code in the data
    DistanceTooFarBack, // a match reaching before the first byte
    BadCheck,           // the Adler-32 differs from the content's
};

std::uint32_t Adler32(std::uint32_t adler, const std::uint8_t* data, std::size_t size) noexcept;

class Inflater {
public:
    // window: kInflateWindowSize bytes the inflater keeps the latest output
    // in, so that output can be asked for in pieces. Without one (nullptr) the
    // whole content must come in one call's output area: a match reaching
    // before it is refused.
    explicit Inflater(std::uint8_t* window = nullptr) noexcept;
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // Starts a new stream.
    void Reset() noexcept;

    // Takes input and fills output until the stream ends, the input runs out
    // or the output is full. inUsed and outMade tell how much of each was
    // used by this call. At the end, bytes after the stream stay unused.
    InflateStatus Inflate(const std::uint8_t* in, std::size_t inSize, std::size_t& inUsed,
                          std::uint8_t* out, std::size_t outSize, std::size_t& outMade) noexcept;

    InflateError Error() const noexcept { return error_; }
    std::uint64_t TotalOut() const noexcept { return totalOut_; }

    // Table sizes: the primary tables, and room for the second-level tables
    // the longest codes need (bounded for complete codes: a subtable of 2^k
    // entries takes at least k + 1 of the codes).
    static constexpr unsigned kLitBits = 10;
    static constexpr unsigned kDistBits = 8;
    static constexpr unsigned kLitEntries = (1u << kLitBits) + 48 * 32;
    static constexpr unsigned kDistEntries = (1u << kDistBits) + 3 * 128 + 32;
    static constexpr unsigned kCodeLenBits = 7;

private:
    enum class State : std::uint8_t {
        Header,
        BlockHeader,
        StoredHeader,
        Stored,
        TableHeader,
        CodeLengthLengths,
        CodeLengths,
        Codes,
        Copy,
        Check,
        End,
        Failed,
    };
    enum class Step : std::uint8_t { Go, NeedInput, NeedOutput, Fail, End };
    struct Io;

    Step Run(Io& io);
    Step Fail(InflateError error);
    void Fill(Io& io);
    void Align();
    Step ReadHeader(Io& io);
    Step ReadBlockHeader(Io& io);
    Step ReadStoredHeader(Io& io);
    Step CopyStored(Io& io);
    Step ReadTableHeader(Io& io);
    Step ReadCodeLengthLengths(Io& io);
    Step ReadCodeLengths(Io& io);
    Step BuildCodes();
    Step UseFixedCodes();
    Step DecodeFast(Io& io);
    Step DecodeOne(Io& io);
    Step CopyPending(Io& io);
    Step ReadCheck(Io& io);
    bool CopyMatch(Io& io, unsigned dist, unsigned len);
    void KeepHistory(const std::uint8_t* data, std::size_t size);

    std::uint8_t* window_;
    std::size_t windowHave_ = 0; // bytes of history in the window
    std::size_t windowPos_ = 0;  // where the next byte of history goes

    std::uint64_t bits_ = 0; // bit buffer, the next bit lowest; zero above count
    unsigned bitCount_ = 0;
    State state_ = State::Header;
    InflateError error_ = InflateError::None;
    bool last_ = false;       // the current block is the final one
    bool fixedCodes_ = false; // the tables hold the fixed codes
    std::uint32_t storedLeft_ = 0;
    unsigned copyLen_ = 0, copyDist_ = 0;
    unsigned litCount_ = 0, distCount_ = 0, codeLenCount_ = 0, have_ = 0;
    std::uint32_t adler_ = 1;
    std::uint64_t totalOut_ = 0;

    std::uint8_t lengths_[320] = {};
    std::uint32_t litTable_[kLitEntries] = {};
    std::uint32_t distTable_[kDistEntries] = {};
    std::uint32_t codeLenTable_[1u << kCodeLenBits] = {};
};

// One complete zlib stream into out in a single call (no window needed).
// Returns the number of bytes made, or -1 when the stream is damaged, ends
// early, or does not fit into out.
std::ptrdiff_t InflateBuffer(Inflater& inflater, const std::uint8_t* in, std::size_t inSize,
                             std::uint8_t* out, std::size_t outSize) noexcept;

} // namespace vx::format
