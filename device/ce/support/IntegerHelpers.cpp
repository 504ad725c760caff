// The compiler's helpers for 64-bit shifts and division and for counting
// leading zeros, for processors whose support library in Debian is built for
// a newer instruction set than the devices have (MIPS: the library is MIPS32
// Release 2 position-independent code; the devices are MIPS II). Written so
// that the compiler needs no helper for them: 64-bit values are shifted by
// constants only, and divided bit by bit.

#include <cstdint>

namespace {

using U64 = std::uint64_t;
using I64 = std::int64_t;
using U32 = std::uint32_t;

U64 Join(U32 high, U32 low) {
    return (static_cast<U64>(high) << 32) | low;
}

U32 High(U64 v) {
    return static_cast<U32>(v >> 32);
}

// Quotient of n / d; the remainder goes to *rem. d is not zero.
U64 DivMod(U64 n, U64 d, U64* rem) {
    U64 q = 0, r = 0;
    for (int i = 0; i < 64; ++i) {
        r = (r << 1) | (n >> 63);
        n <<= 1;
        q <<= 1;
        if (r >= d) {
            r -= d;
            q |= 1;
        }
    }
    if (rem)
        *rem = r;
    return q;
}

U64 Magnitude(I64 v) {
    return v < 0 ? U64{0} - static_cast<U64>(v) : static_cast<U64>(v);
}

} // namespace

extern "C" {

U64 __ashldi3(U64 a, int b) {
    const U32 low = static_cast<U32>(a), high = High(a);
    if (b == 0)
        return a;
    if (b >= 32)
        return Join(low << (b - 32), 0);
    return Join((high << b) | (low >> (32 - b)), low << b);
}

U64 __lshrdi3(U64 a, int b) {
    const U32 low = static_cast<U32>(a), high = High(a);
    if (b == 0)
        return a;
    if (b >= 32)
        return Join(0, high >> (b - 32));
    return Join(high >> b, (low >> b) | (high << (32 - b)));
}

I64 __ashrdi3(I64 a, int b) {
    const U32 low = static_cast<U32>(a);
    const std::int32_t high = static_cast<std::int32_t>(High(static_cast<U64>(a)));
    if (b == 0)
        return a;
    if (b >= 32)
        return static_cast<I64>(
            Join(static_cast<U32>(high >> 31), static_cast<U32>(high >> (b - 32))));
    return static_cast<I64>(
        Join(static_cast<U32>(high >> b), (low >> b) | (static_cast<U32>(high) << (32 - b))));
}

U64 __udivdi3(U64 n, U64 d) {
    return DivMod(n, d, nullptr);
}

U64 __umoddi3(U64 n, U64 d) {
    U64 r = 0;
    DivMod(n, d, &r);
    return r;
}

I64 __divdi3(I64 n, I64 d) {
    const U64 q = DivMod(Magnitude(n), Magnitude(d), nullptr);
    return (n < 0) != (d < 0) ? -static_cast<I64>(q) : static_cast<I64>(q);
}

I64 __moddi3(I64 n, I64 d) {
    U64 r = 0;
    DivMod(Magnitude(n), Magnitude(d), &r);
    return n < 0 ? -static_cast<I64>(r) : static_cast<I64>(r);
}

int __clzsi2(U32 v) {
    int n = 0;
    for (U32 bit = 0x80000000u; bit && !(v & bit); bit >>= 1)
        ++n;
    return n;
}

} // extern "C"
