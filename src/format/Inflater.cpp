#include "format/Inflater.h"

namespace vx::format {
namespace {

// A decoding table entry: bits 0-3 the code's length (all bits from the
// first), bits 4-7 the count of extra bits (or of a subtable's index bits),
// bits 8-10 the kind, bits 16-31 the value (a literal, a length or distance
// base, a code length symbol, or where a subtable starts).
enum Kind : std::uint32_t {
    kLiteral = 0,
    kBase = 1, // a length or a distance, plus extra bits
    kEnd = 2,
    kLink = 3,
    kInvalid = 4,
};

constexpr std::uint32_t MakeEntry(std::uint32_t kind, std::uint32_t value, std::uint32_t extra) {
    return value << 16 | kind << 8 | extra << 4;
}
inline unsigned CodeLength(std::uint32_t e) {
    return e & 15;
}
inline unsigned Extra(std::uint32_t e) {
    return (e >> 4) & 15;
}
inline std::uint32_t KindOf(std::uint32_t e) {
    return (e >> 8) & 7;
}
inline unsigned Value(std::uint32_t e) {
    return e >> 16;
}
inline std::uint64_t Mask(unsigned bits) {
    return (std::uint64_t{1} << bits) - 1;
}

constexpr std::uint16_t kLengthBase[29] = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                           15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                           67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::uint16_t kDistBase[30] = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::uint8_t kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                         6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which the code-length code's lengths are stored.
constexpr std::uint8_t kCodeLengthOrder[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                               11, 4,  12, 3, 13, 2, 14, 1, 15};

std::uint32_t LiteralEntry(unsigned symbol) {
    if (symbol < 256)
        return MakeEntry(kLiteral, symbol, 0);
    if (symbol == 256)
        return MakeEntry(kEnd, 0, 0);
    if (symbol < 286)
        return MakeEntry(kBase, kLengthBase[symbol - 257], kLengthExtra[symbol - 257]);
    return MakeEntry(kInvalid, 0, 0);
}

std::uint32_t DistanceEntry(unsigned symbol) {
    if (symbol < 30)
        return MakeEntry(kBase, kDistBase[symbol], kDistExtra[symbol]);
    return MakeEntry(kInvalid, 0, 0);
}

std::uint32_t CodeLengthEntry(unsigned symbol) {
    return MakeEntry(kLiteral, symbol, 0);
}

unsigned Reverse(unsigned code, unsigned length) {
    unsigned r = 0;
    for (unsigned i = 0; i < length; ++i, code >>= 1)
        r = (r << 1) | (code & 1);
    return r;
}

enum class Built { Ok, Empty, Bad };

struct TableShape {
    std::uint32_t (*entryOf)(unsigned symbol);
    unsigned rootBits;
    std::uint32_t* table;
    unsigned capacity;
    // A code of one 1-bit code may leave the other half unused.
    bool singleMayBeIncomplete;
};

// Codes in canonical order (by length, then symbol), with their bit-reversed
// codes: the stream sends a code's first bit first, so a table is indexed by
// the reversed code.
struct Canonical {
    std::uint16_t symbols[320];
    std::uint16_t reversed[320];
    unsigned count = 0;
};

// Kraft's sum over the lengths: over-subscribed codes and incomplete ones are
// refused (but for a single 1-bit code where allowed). maxLen receives the
// longest length.
Built CheckLengths(const std::uint8_t* lengths, unsigned count, bool singleMayBeIncomplete,
                   unsigned lengthCount[16], unsigned& maxLen) {
    for (unsigned i = 0; i < 16; ++i)
        lengthCount[i] = 0;
    for (unsigned s = 0; s < count; ++s)
        ++lengthCount[lengths[s]];
    lengthCount[0] = 0;
    maxLen = 15;
    while (maxLen > 0 && lengthCount[maxLen] == 0)
        --maxLen;
    if (maxLen == 0)
        return Built::Empty;
    int left = 1;
    for (unsigned len = 1; len <= 15; ++len) {
        left = left * 2 - static_cast<int>(lengthCount[len]);
        if (left < 0)
            return Built::Bad;
    }
    if (left > 0 && !(singleMayBeIncomplete && maxLen == 1))
        return Built::Bad;
    return Built::Ok;
}

void SortCanonical(const std::uint8_t* lengths, unsigned count, const unsigned lengthCount[16],
                   Canonical& c) {
    unsigned offset[16];
    unsigned next[16];
    offset[0] = 0;
    offset[1] = 0;
    next[0] = 0;
    unsigned code = 0;
    for (unsigned len = 1; len <= 15; ++len) {
        code = (code + lengthCount[len - 1]) << 1;
        next[len] = code;
        if (len < 15)
            offset[len + 1] = offset[len] + lengthCount[len];
    }
    c.count = 0;
    for (unsigned s = 0; s < count; ++s) {
        const unsigned len = lengths[s];
        if (len == 0)
            continue;
        const unsigned at = offset[len]++;
        c.symbols[at] = static_cast<std::uint16_t>(s);
        ++c.count;
    }
    for (unsigned i = 0; i < c.count; ++i) {
        const unsigned len = lengths[c.symbols[i]];
        c.reversed[i] = static_cast<std::uint16_t>(Reverse(next[len]++, len));
    }
}

void FillEntries(std::uint32_t* table, unsigned size, std::uint32_t entry) {
    for (unsigned i = 0; i < size; ++i)
        table[i] = entry;
}

// Builds a one- or two-level decoding table. Codes longer than the root bits
// go to a subtable per root-bit prefix; in canonical order such codes come
// grouped by prefix, the longest of a group last.
Built BuildTable(const std::uint8_t* lengths, unsigned count, const TableShape& shape) {
    unsigned lengthCount[16];
    unsigned maxLen = 0;
    const Built checked =
        CheckLengths(lengths, count, shape.singleMayBeIncomplete, lengthCount, maxLen);
    const unsigned rootSize = 1u << shape.rootBits;
    // Unused entries say "invalid" after as many bits as the codes have.
    const unsigned invalidLen =
        maxLen == 0 ? 1 : (maxLen < shape.rootBits ? maxLen : shape.rootBits);
    FillEntries(shape.table, rootSize, MakeEntry(kInvalid, 0, 0) | invalidLen);
    if (checked != Built::Ok)
        return checked;
    Canonical c;
    SortCanonical(lengths, count, lengthCount, c);
    const unsigned rootMask = rootSize - 1;
    unsigned used = rootSize;
    for (unsigned i = 0; i < c.count;) {
        const unsigned len = lengths[c.symbols[i]];
        const std::uint32_t entry = shape.entryOf(c.symbols[i]) | len;
        if (len <= shape.rootBits) {
            for (unsigned j = c.reversed[i]; j < rootSize; j += 1u << len)
                shape.table[j] = entry;
            ++i;
            continue;
        }
        const unsigned prefix = c.reversed[i] & rootMask;
        unsigned last = i;
        while (last + 1 < c.count && (c.reversed[last + 1] & rootMask) == prefix)
            ++last;
        const unsigned subBits = lengths[c.symbols[last]] - shape.rootBits;
        const unsigned subSize = 1u << subBits;
        if (used + subSize > shape.capacity)
            return Built::Bad; // cannot happen for a complete code; kept as a guard
        shape.table[prefix] = MakeEntry(kLink, used, subBits) | shape.rootBits;
        std::uint32_t* sub = shape.table + used;
        FillEntries(sub, subSize, MakeEntry(kInvalid, 0, 0) | (shape.rootBits + subBits));
        for (; i <= last; ++i) {
            const unsigned l = lengths[c.symbols[i]];
            const std::uint32_t e = shape.entryOf(c.symbols[i]) | l;
            for (unsigned j = c.reversed[i] >> shape.rootBits; j < subSize;
                 j += 1u << (l - shape.rootBits))
                sub[j] = e;
        }
        used += subSize;
    }
    return Built::Ok;
}

inline std::uint32_t Lookup(const std::uint32_t* table, unsigned rootBits, std::uint64_t bits) {
    std::uint32_t e = table[bits & Mask(rootBits)];
    if (KindOf(e) == kLink)
        e = table[Value(e) + ((bits >> rootBits) & Mask(Extra(e)))];
    return e;
}

inline std::uint64_t Load64(const std::uint8_t* p) {
    std::uint64_t v;
    __builtin_memcpy(&v, p, 8);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    v = __builtin_bswap64(v);
#endif
    return v;
}

inline std::size_t Smaller(std::size_t a, std::size_t b) {
    return a < b ? a : b;
}

// The fast loop decodes a whole length/distance pair (at most 48 bits) from
// one refill, and copies matches 8 bytes at a time: it needs 8 bytes of
// input and the longest match plus 8 bytes of room ahead.
constexpr std::size_t kFastInput = 8;
constexpr std::size_t kFastRoom = 258 + 8;

} // namespace

std::uint32_t Adler32(std::uint32_t adler, const std::uint8_t* data, std::size_t size) noexcept {
    constexpr std::uint32_t kMod = 65521;
    // The most bytes whose sums cannot overflow 32 bits before the modulo.
    constexpr std::size_t kMaxRun = 5552;
    std::uint32_t a = adler & 0xFFFF;
    std::uint32_t b = adler >> 16;
    while (size > 0) {
        std::size_t n = Smaller(size, kMaxRun);
        size -= n;
        for (; n >= 8; n -= 8, data += 8) {
            a += data[0];
            b += a;
            a += data[1];
            b += a;
            a += data[2];
            b += a;
            a += data[3];
            b += a;
            a += data[4];
            b += a;
            a += data[5];
            b += a;
            a += data[6];
            b += a;
            a += data[7];
            b += a;
        }
        for (; n > 0; --n) {
            a += *data++;
            b += a;
        }
        a %= kMod;
        b %= kMod;
    }
    return (b << 16) | a;
}

struct Inflater::Io {
    const std::uint8_t* in;
    const std::uint8_t* inEnd;
    std::uint8_t* outStart;
    std::uint8_t* out;
    std::uint8_t* outEnd;
    std::uint8_t* checkedUpTo; // output already added to the Adler-32
};

Inflater::Inflater(std::uint8_t* window) noexcept : window_(window) {}

void Inflater::Reset() noexcept {
    windowHave_ = windowPos_ = 0;
    bits_ = 0;
    bitCount_ = 0;
    state_ = State::Header;
    error_ = InflateError::None;
    last_ = false;
    storedLeft_ = 0;
    copyLen_ = copyDist_ = 0;
    have_ = 0;
    adler_ = 1;
    totalOut_ = 0;
}

InflateStatus Inflater::Inflate(const std::uint8_t* in, std::size_t inSize, std::size_t& inUsed,
                                std::uint8_t* out, std::size_t outSize,
                                std::size_t& outMade) noexcept {
    Io io{in, in + inSize, out, out, out + outSize, out};
    const Step step = Run(io);
    const std::size_t made = static_cast<std::size_t>(io.out - out);
    adler_ = Adler32(adler_, io.checkedUpTo, static_cast<std::size_t>(io.out - io.checkedUpTo));
    KeepHistory(out, made);
    totalOut_ += made;
    if (step == Step::End) {
        // Whole bytes still in the bit buffer lie after the stream.
        const std::size_t unread = Smaller(bitCount_ >> 3, static_cast<std::size_t>(io.in - in));
        io.in -= unread;
        bits_ = 0;
        bitCount_ = 0;
    }
    inUsed = static_cast<std::size_t>(io.in - in);
    outMade = made;
    switch (step) {
    case Step::End:
        return InflateStatus::StreamEnd;
    case Step::NeedInput:
        return InflateStatus::NeedInput;
    case Step::NeedOutput:
        return InflateStatus::NeedOutput;
    default:
        return InflateStatus::Failed;
    }
}

Inflater::Step Inflater::Run(Io& io) {
    for (;;) {
        Step step = Step::Go;
        switch (state_) {
        case State::Header:
            step = ReadHeader(io);
            break;
        case State::BlockHeader:
            step = ReadBlockHeader(io);
            break;
        case State::StoredHeader:
            step = ReadStoredHeader(io);
            break;
        case State::Stored:
            step = CopyStored(io);
            break;
        case State::TableHeader:
            step = ReadTableHeader(io);
            break;
        case State::CodeLengthLengths:
            step = ReadCodeLengthLengths(io);
            break;
        case State::CodeLengths:
            step = ReadCodeLengths(io);
            break;
        case State::Codes:
            step = DecodeFast(io);
            if (step == Step::Go && state_ == State::Codes)
                step = DecodeOne(io);
            break;
        case State::Copy:
            step = CopyPending(io);
            break;
        case State::Check:
            step = ReadCheck(io);
            break;
        case State::End:
            return Step::End;
        case State::Failed:
            return Step::Fail;
        }
        if (step != Step::Go)
            return step;
    }
}

Inflater::Step Inflater::Fail(InflateError error) {
    error_ = error;
    state_ = State::Failed;
    return Step::Fail;
}

void Inflater::Fill(Io& io) {
    while (bitCount_ < 56 && io.in < io.inEnd) {
        bits_ |= std::uint64_t{*io.in++} << bitCount_;
        bitCount_ += 8;
    }
}

void Inflater::Align() {
    bits_ >>= bitCount_ & 7;
    bitCount_ &= ~7u;
}

Inflater::Step Inflater::ReadHeader(Io& io) {
    Fill(io);
    if (bitCount_ < 16)
        return Step::NeedInput;
    const unsigned cmf = bits_ & 0xFF;
    const unsigned flg = (bits_ >> 8) & 0xFF;
    // Method 8 (deflate), a window of at most 32 KiB, and check bits that make
    // the two bytes a multiple of 31.
    if ((cmf * 256 + flg) % 31 != 0 || (cmf & 15) != 8 || (cmf >> 4) > 7)
        return Fail(InflateError::BadHeader);
    if (flg & 0x20)
        return Fail(InflateError::PresetDictionary);
    bits_ >>= 16;
    bitCount_ -= 16;
    state_ = State::BlockHeader;
    return Step::Go;
}

Inflater::Step Inflater::ReadBlockHeader(Io& io) {
    Fill(io);
    if (bitCount_ < 3)
        return Step::NeedInput;
    last_ = (bits_ & 1) != 0;
    const unsigned type = (bits_ >> 1) & 3;
    bits_ >>= 3;
    bitCount_ -= 3;
    switch (type) {
    case 0:
        state_ = State::StoredHeader;
        return Step::Go;
    case 1:
        return UseFixedCodes();
    case 2:
        state_ = State::TableHeader;
        return Step::Go;
    default:
        return Fail(InflateError::BadBlockType);
    }
}

Inflater::Step Inflater::ReadStoredHeader(Io& io) {
    Align();
    Fill(io);
    if (bitCount_ < 32)
        return Step::NeedInput;
    const std::uint32_t len = bits_ & 0xFFFF;
    const std::uint32_t nlen = (bits_ >> 16) & 0xFFFF;
    if (len != (~nlen & 0xFFFF))
        return Fail(InflateError::BadStoredLength);
    bits_ >>= 32;
    bitCount_ -= 32;
    storedLeft_ = len;
    state_ = State::Stored;
    return Step::Go;
}

Inflater::Step Inflater::CopyStored(Io& io) {
    while (storedLeft_ > 0) {
        if (io.out == io.outEnd)
            return Step::NeedOutput;
        if (bitCount_ >= 8) { // whole bytes already taken into the bit buffer
            *io.out++ = static_cast<std::uint8_t>(bits_);
            bits_ >>= 8;
            bitCount_ -= 8;
            --storedLeft_;
            continue;
        }
        if (io.in == io.inEnd)
            return Step::NeedInput;
        const std::size_t n =
            Smaller(Smaller(storedLeft_, static_cast<std::size_t>(io.outEnd - io.out)),
                    static_cast<std::size_t>(io.inEnd - io.in));
        __builtin_memcpy(io.out, io.in, n);
        io.out += n;
        io.in += n;
        storedLeft_ -= static_cast<std::uint32_t>(n);
    }
    state_ = last_ ? State::Check : State::BlockHeader;
    return Step::Go;
}

Inflater::Step Inflater::ReadTableHeader(Io& io) {
    Fill(io);
    if (bitCount_ < 14)
        return Step::NeedInput;
    litCount_ = (bits_ & 31) + 257;
    distCount_ = ((bits_ >> 5) & 31) + 1;
    codeLenCount_ = ((bits_ >> 10) & 15) + 4;
    bits_ >>= 14;
    bitCount_ -= 14;
    if (litCount_ > 286 || distCount_ > 30)
        return Fail(InflateError::TooManyCodes);
    for (unsigned i = 0; i < 19; ++i)
        lengths_[i] = 0;
    have_ = 0;
    fixedCodes_ = false;
    state_ = State::CodeLengthLengths;
    return Step::Go;
}

Inflater::Step Inflater::ReadCodeLengthLengths(Io& io) {
    while (have_ < codeLenCount_) {
        Fill(io);
        if (bitCount_ < 3)
            return Step::NeedInput;
        lengths_[kCodeLengthOrder[have_++]] = bits_ & 7;
        bits_ >>= 3;
        bitCount_ -= 3;
    }
    const TableShape shape{CodeLengthEntry, kCodeLenBits, codeLenTable_, 1u << kCodeLenBits, false};
    if (BuildTable(lengths_, 19, shape) != Built::Ok)
        return Fail(InflateError::BadCodeLengthCode);
    have_ = 0;
    state_ = State::CodeLengths;
    return Step::Go;
}

Inflater::Step Inflater::ReadCodeLengths(Io& io) {
    const unsigned total = litCount_ + distCount_;
    while (have_ < total) {
        Fill(io);
        const std::uint32_t e = codeLenTable_[bits_ & Mask(kCodeLenBits)];
        const unsigned len = CodeLength(e);
        if (len > bitCount_)
            return Step::NeedInput;
        const unsigned symbol = Value(e);
        if (symbol < 16) {
            bits_ >>= len;
            bitCount_ -= len;
            lengths_[have_++] = static_cast<std::uint8_t>(symbol);
            continue;
        }
        // 16: repeat the previous length 3-6 times; 17: 3-10 zeros; 18: 11-138 zeros.
        const unsigned extraBits = symbol == 16 ? 2 : symbol == 17 ? 3 : 7;
        if (len + extraBits > bitCount_)
            return Step::NeedInput;
        const unsigned extra = (bits_ >> len) & Mask(extraBits);
        const unsigned repeat = (symbol == 18 ? 11 : 3) + extra;
        if (symbol == 16 && have_ == 0)
            return Fail(InflateError::BadRepeat);
        if (have_ + repeat > total)
            return Fail(InflateError::BadRepeat);
        const std::uint8_t value = symbol == 16 ? lengths_[have_ - 1] : 0;
        bits_ >>= len + extraBits;
        bitCount_ -= len + extraBits;
        for (unsigned i = 0; i < repeat; ++i)
            lengths_[have_++] = value;
    }
    return BuildCodes();
}

Inflater::Step Inflater::BuildCodes() {
    if (lengths_[256] == 0)
        return Fail(InflateError::NoEndOfBlock);
    const TableShape lit{LiteralEntry, kLitBits, litTable_, kLitEntries, true};
    if (BuildTable(lengths_, litCount_, lit) != Built::Ok)
        return Fail(InflateError::BadLiteralCode);
    // A block of literals only may have no distance code at all.
    const TableShape dist{DistanceEntry, kDistBits, distTable_, kDistEntries, true};
    if (BuildTable(lengths_ + litCount_, distCount_, dist) == Built::Bad)
        return Fail(InflateError::BadDistanceCode);
    state_ = State::Codes;
    return Step::Go;
}

Inflater::Step Inflater::UseFixedCodes() {
    if (!fixedCodes_) {
        unsigned s = 0;
        for (; s < 144; ++s)
            lengths_[s] = 8;
        for (; s < 256; ++s)
            lengths_[s] = 9;
        for (; s < 280; ++s)
            lengths_[s] = 7;
        for (; s < 288; ++s)
            lengths_[s] = 8;
        for (; s < 320; ++s)
            lengths_[s] = 5;
        BuildTable(lengths_, 288, {LiteralEntry, kLitBits, litTable_, kLitEntries, false});
        BuildTable(lengths_ + 288, 32, {DistanceEntry, kDistBits, distTable_, kDistEntries, false});
        fixedCodes_ = true;
    }
    state_ = State::Codes;
    return Step::Go;
}

Inflater::Step Inflater::DecodeFast(Io& io) {
    std::uint64_t bits = bits_;
    unsigned count = bitCount_;
    const std::uint8_t* in = io.in;
    std::uint8_t* out = io.out;
    Step step = Step::Go;
    while (static_cast<std::size_t>(io.inEnd - in) >= kFastInput &&
           static_cast<std::size_t>(io.outEnd - out) >= kFastRoom) {
        // Whole bytes up to 56..63 bits; the bits above the count are the
        // input's next bits, so loading them again changes nothing.
        bits |= Load64(in) << count;
        in += (63 - count) >> 3;
        count |= 56;
        std::uint32_t e = Lookup(litTable_, kLitBits, bits);
        unsigned n = CodeLength(e);
        bits >>= n;
        count -= n;
        const std::uint32_t kind = KindOf(e);
        if (kind == kLiteral) {
            *out++ = static_cast<std::uint8_t>(Value(e));
            continue;
        }
        if (kind != kBase) {
            if (kind == kEnd)
                state_ = last_ ? State::Check : State::BlockHeader;
            else
                step = Fail(InflateError::BadSymbol);
            break;
        }
        n = Extra(e);
        const unsigned length = Value(e) + static_cast<unsigned>(bits & Mask(n));
        bits >>= n;
        count -= n;
        e = Lookup(distTable_, kDistBits, bits);
        if (KindOf(e) != kBase) {
            step = Fail(InflateError::BadSymbol);
            break;
        }
        n = CodeLength(e);
        bits >>= n;
        count -= n;
        n = Extra(e);
        const unsigned dist = Value(e) + static_cast<unsigned>(bits & Mask(n));
        bits >>= n;
        count -= n;
        const std::size_t produced = static_cast<std::size_t>(out - io.outStart);
        if (dist > produced) { // reaches into the window of earlier calls
            io.out = out;
            if (!CopyMatch(io, dist, length)) {
                step = Fail(InflateError::DistanceTooFarBack);
                break;
            }
            out = io.out;
            continue;
        }
        const std::uint8_t* from = out - dist;
        std::uint8_t* const end = out + length;
        if (dist >= 8) {
            do {
                __builtin_memcpy(out, from, 8);
                out += 8;
                from += 8;
            } while (out < end);
        } else if (dist == 1) {
            __builtin_memset(out, *from, length);
        } else {
            while (out < end)
                *out++ = *from++;
        }
        out = end;
    }
    bits_ = bits & Mask(count);
    bitCount_ = count;
    io.in = in;
    io.out = out;
    return step;
}

// One symbol, near the end of the input or of the output area: nothing is
// taken until the whole literal or length/distance pair is there.
Inflater::Step Inflater::DecodeOne(Io& io) {
    Fill(io);
    const std::uint64_t bits = bits_;
    const unsigned avail = bitCount_;
    std::uint32_t e = Lookup(litTable_, kLitBits, bits);
    unsigned used = CodeLength(e);
    if (used > avail)
        return Step::NeedInput;
    const std::uint32_t kind = KindOf(e);
    if (kind == kInvalid)
        return Fail(InflateError::BadSymbol);
    if (kind == kEnd) {
        bits_ >>= used;
        bitCount_ -= used;
        state_ = last_ ? State::Check : State::BlockHeader;
        return Step::Go;
    }
    if (io.out == io.outEnd)
        return Step::NeedOutput;
    if (kind == kLiteral) {
        bits_ >>= used;
        bitCount_ -= used;
        *io.out++ = static_cast<std::uint8_t>(Value(e));
        return Step::Go;
    }
    unsigned n = Extra(e);
    if (used + n > avail)
        return Step::NeedInput;
    const unsigned length = Value(e) + static_cast<unsigned>((bits >> used) & Mask(n));
    used += n;
    e = Lookup(distTable_, kDistBits, bits >> used);
    if (used + CodeLength(e) > avail)
        return Step::NeedInput;
    if (KindOf(e) != kBase)
        return Fail(InflateError::BadSymbol);
    used += CodeLength(e);
    n = Extra(e);
    if (used + n > avail)
        return Step::NeedInput;
    const unsigned dist = Value(e) + static_cast<unsigned>((bits >> used) & Mask(n));
    used += n;
    bits_ >>= used;
    bitCount_ -= used;
    copyLen_ = length;
    copyDist_ = dist;
    state_ = State::Copy;
    return Step::Go;
}

Inflater::Step Inflater::CopyPending(Io& io) {
    while (copyLen_ > 0) {
        const std::size_t room = static_cast<std::size_t>(io.outEnd - io.out);
        if (room == 0)
            return Step::NeedOutput;
        const unsigned n = static_cast<unsigned>(Smaller(copyLen_, room));
        if (!CopyMatch(io, copyDist_, n))
            return Fail(InflateError::DistanceTooFarBack);
        copyLen_ -= n;
    }
    state_ = State::Codes;
    return Step::Go;
}

// Copies len bytes from dist back; the room is there. False when dist reaches
// before the first byte of the content.
bool Inflater::CopyMatch(Io& io, unsigned dist, unsigned len) {
    const std::size_t produced = static_cast<std::size_t>(io.out - io.outStart);
    if (dist > produced + windowHave_)
        return false;
    if (dist > produced) {
        const std::size_t back = dist - produced;
        std::size_t from = (windowPos_ + kInflateWindowSize - back) & (kInflateWindowSize - 1);
        const std::size_t take = Smaller(len, back);
        for (std::size_t i = 0; i < take; ++i) {
            *io.out++ = window_[from];
            from = (from + 1) & (kInflateWindowSize - 1);
        }
        len -= static_cast<unsigned>(take);
    }
    const std::uint8_t* from = io.out - dist;
    for (unsigned i = 0; i < len; ++i)
        *io.out++ = *from++;
    return true;
}

void Inflater::KeepHistory(const std::uint8_t* data, std::size_t size) {
    if (!window_ || size == 0)
        return;
    if (size >= kInflateWindowSize) {
        __builtin_memcpy(window_, data + size - kInflateWindowSize, kInflateWindowSize);
        windowPos_ = 0;
        windowHave_ = kInflateWindowSize;
        return;
    }
    const std::size_t first = Smaller(size, kInflateWindowSize - windowPos_);
    __builtin_memcpy(window_ + windowPos_, data, first);
    __builtin_memcpy(window_, data + first, size - first);
    windowPos_ = (windowPos_ + size) & (kInflateWindowSize - 1);
    windowHave_ = Smaller(windowHave_ + size, kInflateWindowSize);
}

Inflater::Step Inflater::ReadCheck(Io& io) {
    Align();
    Fill(io);
    if (bitCount_ < 32)
        return Step::NeedInput;
    adler_ = Adler32(adler_, io.checkedUpTo, static_cast<std::size_t>(io.out - io.checkedUpTo));
    io.checkedUpTo = io.out;
    const std::uint32_t stored =
        static_cast<std::uint32_t>((bits_ & 0xFF) << 24 | ((bits_ >> 8) & 0xFF) << 16 |
                                   ((bits_ >> 16) & 0xFF) << 8 | ((bits_ >> 24) & 0xFF));
    bits_ >>= 32;
    bitCount_ -= 32;
    if (stored != adler_)
        return Fail(InflateError::BadCheck);
    state_ = State::End;
    return Step::End;
}

std::ptrdiff_t InflateBuffer(Inflater& inflater, const std::uint8_t* in, std::size_t inSize,
                             std::uint8_t* out, std::size_t outSize) noexcept {
    inflater.Reset();
    std::size_t inUsed = 0;
    std::size_t outMade = 0;
    if (inflater.Inflate(in, inSize, inUsed, out, outSize, outMade) != InflateStatus::StreamEnd)
        return -1;
    return static_cast<std::ptrdiff_t>(outMade);
}

} // namespace vx::format
