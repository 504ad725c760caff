// Our inflater against zlib's on any bytes. The first byte chooses the
// output room and the piece sizes; the rest is the stream. Both must take
// the same streams to the same content and refuse the same ones, and ours
// fed in pieces (with its window) must give what it gives in one call.
#include "format/Inflater.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::ptrdiff_t kRefused = -1;

std::ptrdiff_t Zlib(const std::uint8_t* in, std::size_t size, std::uint8_t* out, std::size_t room) {
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        std::abort();
    zs.next_in = const_cast<Bytef*>(in);
    zs.avail_in = static_cast<uInt>(size);
    zs.next_out = out;
    zs.avail_out = static_cast<uInt>(room);
    const int rc = inflate(&zs, Z_FINISH);
    const std::ptrdiff_t made = static_cast<std::ptrdiff_t>(zs.total_out);
    inflateEnd(&zs);
    return rc == Z_STREAM_END ? made : kRefused;
}

// Ours in pieces, stopping once more than room bytes came out.
std::ptrdiff_t InPieces(const std::uint8_t* in, std::size_t size, Bytes& content, std::size_t room,
                        std::size_t inPiece, std::size_t outPiece) {
    static std::uint8_t window[vx::format::kInflateWindowSize];
    static vx::format::Inflater inflater(window);
    inflater.Reset();
    Bytes piece(outPiece);
    std::size_t at = 0;
    for (;;) {
        const std::size_t give = inPiece < size - at ? inPiece : size - at;
        std::size_t used = 0, made = 0;
        const auto status = inflater.Inflate(in + at, give, used, piece.data(), piece.size(), made);
        at += used;
        content.insert(content.end(), piece.begin(), piece.begin() + made);
        if (content.size() > room)
            return kRefused;
        if (status == vx::format::InflateStatus::StreamEnd)
            return static_cast<std::ptrdiff_t>(content.size());
        if (status == vx::format::InflateStatus::Failed)
            return kRefused;
        if (status == vx::format::InflateStatus::NeedInput && at == size)
            return kRefused;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const unsigned choice = data[0];
    const std::size_t room = std::size_t{1} << (choice % 18); // 1 byte to 128 KiB
    const std::size_t inPiece = 1 + ((choice >> 5) & 7) * 37;
    const std::size_t outPiece = 1 + ((choice >> 2) & 7) * 4099;
    ++data;
    --size;

    static Bytes theirs(1u << 17), ours(1u << 17);
    static auto inflater = std::make_unique<vx::format::Inflater>();
    const std::ptrdiff_t z = Zlib(data, size, theirs.data(), room);
    const std::ptrdiff_t o = vx::format::InflateBuffer(*inflater, data, size, ours.data(), room);
    if (z != o)
        std::abort(); // one refuses what the other takes, or the sizes differ
    if (o > 0 && !std::equal(ours.begin(), ours.begin() + o, theirs.begin()))
        std::abort();

    Bytes pieces;
    const std::ptrdiff_t p = InPieces(data, size, pieces, room, inPiece, outPiece);
    if (p != o || (p > 0 && !std::equal(pieces.begin(), pieces.end(), ours.begin())))
        std::abort();
    return 0;
}
