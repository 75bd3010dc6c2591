// SPDX-License-Identifier: MIT
#include "k7/core/extended.h"

#include "big_integer.h"
#include "extended_rounding.h"
#include "k7/core/bits.h"

#include <algorithm>
#include <cstddef>

namespace k7 {
namespace {

constexpr int kBias = 16383;
constexpr std::uint16_t kMaxField = 0x7FFF;
constexpr std::uint64_t kTopBit = 0x8000000000000000u;
constexpr std::uint64_t kQuietBit = 0x4000000000000000u;

std::uint16_t SignField(bool negative) {
    return negative ? 0x8000u : 0u;
}

Extended Zero(bool negative) {
    return Extended::FromBits(SignField(negative), 0);
}

Extended Infinity(bool negative) {
    return Extended::FromBits(static_cast<std::uint16_t>(SignField(negative) | kMaxField), kTopBit);
}

// What an invalid operation gives: the negative quiet NaN with no payload.
Extended DefaultNaN() {
    return Extended::FromBits(0xFFFF, kTopBit | kQuietBit);
}

Extended Quieted(Extended x) {
    return Extended::FromBits(x.SignExponent(), x.Significand() | kQuietBit);
}

// Of two NaN operands the one with the larger significand wins, quieted; on
// equal significands the first.
Extended PropagateNaN(Extended a, Extended b) {
    if (a.IsNaN() && b.IsNaN()) {
        const auto ma = a.Significand() | kQuietBit;
        const auto mb = b.Significand() | kQuietBit;
        if (mb > ma) {
            return Quieted(b);
        }
        if (ma > mb) {
            return Quieted(a);
        }
        return Quieted(a.SignExponent() <= b.SignExponent() ? a : b);
    }
    return Quieted(a.IsNaN() ? a : b);
}

// A finite nonzero value as sig x 2^exp with the top bit of sig set.
struct Unpacked {
    bool negative;
    int exp;
    std::uint64_t sig;
};

bool IsZero(Extended x) {
    return (x.SignExponent() & kMaxField) == 0 && x.Significand() == 0;
}

Unpacked Unpack(Extended x) {
    const int field = x.SignExponent() & kMaxField;
    std::uint64_t sig = x.Significand();
    int exp = (field == 0 ? 1 : field) - kBias - 63;
    const int shift = std::countl_zero(sig);
    sig <<= shift;
    exp -= shift;
    return {x.SignBit(), exp, sig};
}

// (u1 * 2^64 + u0) / v for u1 < v and v with its top bit set: quotient and
// remainder, by two steps of 32-bit long division (Knuth's algorithm D with
// 32-bit digits). The big integers' division (big_integer.cpp) is the same
// algorithm for any length; this one keeps its partial remainder in one
// 64-bit word, which a two-digit divisor allows, and so runs at about half
// the time of the general loop.
std::uint64_t Divide128(std::uint64_t u1, std::uint64_t u0, std::uint64_t v,
                        std::uint64_t& remainder) {
    constexpr std::uint64_t kBase = 1ull << 32;
    const std::uint64_t vn1 = v >> 32;
    const std::uint64_t vn0 = v & 0xFFFFFFFFu;
    const std::uint64_t un1 = u0 >> 32;
    const std::uint64_t un0 = u0 & 0xFFFFFFFFu;

    std::uint64_t q1 = u1 / vn1;
    std::uint64_t rhat = u1 - q1 * vn1;
    while (q1 >= kBase || q1 * vn0 > ((rhat << 32) | un1)) {
        --q1;
        rhat += vn1;
        if (rhat >= kBase) {
            break;
        }
    }
    // Wraps modulo 2^64 on purpose: the true value fits.
    const std::uint64_t un21 = (u1 << 32) + un1 - q1 * v;

    std::uint64_t q0 = un21 / vn1;
    rhat = un21 - q0 * vn1;
    while (q0 >= kBase || q0 * vn0 > ((rhat << 32) | un0)) {
        --q0;
        rhat += vn1;
        if (rhat >= kBase) {
            break;
        }
    }
    remainder = (un21 << 32) + un0 - q0 * v;
    return (q1 << 32) + q0;
}

// Shifts hi:lo right by n bits (any n), folding what falls out into sticky.
void ShiftRightSticky(std::uint64_t& hi, std::uint64_t& lo, int n, bool& sticky) {
    if (n <= 0) {
        return;
    }
    if (n >= 128) {
        sticky = sticky || hi != 0 || lo != 0;
        hi = 0;
        lo = 0;
        return;
    }
    if (n >= 64) {
        sticky = sticky || lo != 0 || (n > 64 && (hi << (128 - n)) != 0);
        lo = n == 64 ? hi : hi >> (n - 64);
        hi = 0;
        return;
    }
    sticky = sticky || (lo << (64 - n)) != 0;
    lo = (lo >> n) | (hi << (64 - n));
    hi >>= n;
}

} // namespace

namespace detail {

Extended RoundPack(bool negative, int exp, std::uint64_t hi, std::uint64_t lo, bool sticky,
                   Rounding rounding) {
    if (hi == 0) {
        hi = lo;
        lo = 0;
        exp -= 64;
    }
    const int shift = std::countl_zero(hi);
    if (shift != 0) {
        hi = (hi << shift) | (lo >> (64 - shift));
        lo <<= shift;
        exp -= shift;
    }
    // The value is hi:lo x 2^exp with bit 127 set, so its leading bit
    // weighs 2^(exp + 127).
    long field = static_cast<long>(exp) + 127 + kBias;
    if (field <= 0) {
        // Subnormal: the significand's last bit weighs 2^(1 - bias - 63).
        ShiftRightSticky(hi, lo, static_cast<int>(std::min<long>(1 - field, 200)), sticky);
        field = 0;
    }
    const bool roundBit = (lo & kTopBit) != 0;
    const bool rest = (lo << 1) != 0 || sticky;
    if (rounding == Rounding::ToOdd) {
        if (field >= kMaxField) {
            return Extended::FromBits(
                static_cast<std::uint16_t>(SignField(negative) | (kMaxField - 1)), ~0ull);
        }
        if (roundBit || rest) {
            hi |= 1;
        }
        return Extended::FromBits(static_cast<std::uint16_t>(SignField(negative) | field), hi);
    }
    if (roundBit && (rest || (hi & 1) != 0)) {
        ++hi;
        if (hi == 0) {
            hi = kTopBit;
            ++field;
        } else if (field == 0 && hi == kTopBit) {
            field = 1; // rounded up into the normal range
        }
    }
    if (field >= kMaxField) {
        return Infinity(negative);
    }
    return Extended::FromBits(static_cast<std::uint16_t>(SignField(negative) | field), hi);
}

} // namespace detail

namespace {

using detail::RoundPack;

// Rounds a finite value to a binary format with `digits` significand bits
// and smallest exponent `minExp` (of its normal range), returning the
// format's bits: sign, biased exponent field and fraction.
template <typename Bits> Bits NarrowFinite(Extended x, int digits, int minExp, int expBits) {
    const Bits signBit = static_cast<Bits>(x.SignBit() ? 1 : 0) << (digits - 1 + expBits);
    if (IsZero(x)) {
        return signBit;
    }
    const auto u = Unpack(x);
    const int lead = u.exp + 63; // exponent of the leading bit
    const int ulpExp = std::max(lead - (digits - 1), minExp - (digits - 1));
    const int drop = ulpExp - u.exp; // low bits of sig to round away, >= 64 - digits
    std::uint64_t r = 0;
    if (drop < 64) {
        r = u.sig >> drop;
        const std::uint64_t below = u.sig & ((std::uint64_t{1} << drop) - 1);
        const std::uint64_t half = std::uint64_t{1} << (drop - 1);
        if (below > half || (below == half && (r & 1) != 0)) {
            ++r;
        }
    } else if (drop == 64) {
        r = u.sig > kTopBit ? 1 : 0; // exactly half rounds to even: 0
    }
    int e = ulpExp;
    const Bits fractionMask = (Bits{1} << (digits - 1)) - 1;
    if (r == (std::uint64_t{1} << digits)) {
        r >>= 1;
        ++e;
    }
    const int maxField = (1 << expBits) - 1;
    if (r < (std::uint64_t{1} << (digits - 1))) {
        return signBit | static_cast<Bits>(r); // subnormal or zero
    }
    const int field = e + (digits - 1) - minExp + 1;
    if (field >= maxField) {
        return signBit | (static_cast<Bits>(maxField) << (digits - 1));
    }
    return signBit | (static_cast<Bits>(field) << (digits - 1)) |
           (static_cast<Bits>(r) & fractionMask);
}

template <typename Bits> Extended WidenFinite(Bits bits, int digits, int minExp, int expBits) {
    const bool negative = (bits >> (digits - 1 + expBits)) != 0;
    const int field = static_cast<int>((bits >> (digits - 1)) & ((Bits{1} << expBits) - 1));
    const Bits fraction = bits & ((Bits{1} << (digits - 1)) - 1);
    const int maxField = (1 << expBits) - 1;
    if (field == maxField) {
        if (fraction == 0) {
            return Infinity(negative);
        }
        const std::uint64_t payload = static_cast<std::uint64_t>(fraction) << (64 - digits);
        return Extended::FromBits(static_cast<std::uint16_t>(SignField(negative) | kMaxField),
                                  kTopBit | kQuietBit | payload);
    }
    if (field == 0 && fraction == 0) {
        return Zero(negative);
    }
    // Every value of the narrower format is exact here: only the exponent
    // moves, and a subnormal's significand is brought to the top.
    std::uint64_t sig = static_cast<std::uint64_t>(fraction) << (64 - digits);
    int lead = field - 1 + minExp; // exponent of the leading bit
    if (field == 0) {
        const int shift = std::countl_zero(sig);
        sig <<= shift;
        lead = minExp - shift;
    } else {
        sig |= kTopBit;
    }
    return Extended::FromBits(static_cast<std::uint16_t>(SignField(negative) | (lead + kBias)),
                              sig);
}

Extended AddMagnitudes(Extended a, Extended b, bool subtract) {
    const bool bNegative = b.SignBit() != subtract;
    if (a.IsNaN() || b.IsNaN()) {
        return PropagateNaN(a, b);
    }
    if (a.IsInf() || b.IsInf()) {
        if (a.IsInf() && b.IsInf() && a.SignBit() != bNegative) {
            return DefaultNaN();
        }
        return a.IsInf() ? a : Infinity(bNegative);
    }
    const bool aZero = IsZero(a);
    const bool bZero = IsZero(b);
    if (aZero && bZero) {
        return Zero(a.SignBit() && bNegative);
    }
    if (bZero) {
        return a;
    }
    if (aZero) {
        return Extended::FromBits(
            static_cast<std::uint16_t>(SignField(bNegative) | (b.SignExponent() & kMaxField)),
            b.Significand());
    }
    auto x = Unpack(a);
    auto y = Unpack(b);
    y.negative = bNegative;
    if (y.exp > x.exp || (y.exp == x.exp && y.sig > x.sig)) {
        std::swap(x, y);
    }
    // Both significands sit one bit below the top of a 128-bit field, so a
    // sum cannot overflow it; 63 bits below them stay free for alignment.
    std::uint64_t xhi = x.sig >> 1;
    std::uint64_t xlo = x.sig << 63;
    std::uint64_t yhi = y.sig >> 1;
    std::uint64_t ylo = y.sig << 63;
    bool sticky = false;
    const long gap = static_cast<long>(x.exp) - y.exp;
    ShiftRightSticky(yhi, ylo, static_cast<int>(std::min<long>(gap, 200)), sticky);
    std::uint64_t hi = 0;
    std::uint64_t lo = 0;
    if (x.negative == y.negative) {
        lo = xlo + ylo;
        hi = xhi + yhi + (lo < xlo ? 1 : 0);
    } else {
        // Subtract the truncated y, and one unit more when bits fell out:
        // the true difference then lies strictly inside that last unit,
        // which sticky records. Bits only fall out for gaps of 64 and more,
        // where the difference keeps at least 126 significant bits.
        lo = xlo - ylo;
        hi = xhi - yhi - (xlo < ylo ? 1 : 0);
        if (sticky) {
            hi -= lo == 0 ? 1 : 0;
            --lo;
        }
        if (hi == 0 && lo == 0) {
            return Zero(false); // exact cancellation is +0 when rounding to nearest
        }
    }
    return RoundPack(x.negative, x.exp - 63, hi, lo, sticky);
}

} // namespace

Extended::Extended(float f) : Extended(WidenFinite(BitCopy<std::uint32_t>(f), 24, -126, 8)) {}

Extended::Extended(double d) : Extended(WidenFinite(BitCopy<std::uint64_t>(d), 53, -1022, 11)) {}

Extended::operator float() const {
    if (IsNaN()) {
        const auto fraction = static_cast<std::uint32_t>((m_ | kQuietBit) >> 40) & 0x7FFFFFu;
        return BitCopy<float>((SignBit() ? 0x80000000u : 0u) | 0x7F800000u | fraction);
    }
    if (IsInf()) {
        return SignBit() ? -std::numeric_limits<float>::infinity()
                         : std::numeric_limits<float>::infinity();
    }
    return BitCopy<float>(NarrowFinite<std::uint32_t>(*this, 24, -126, 8));
}

Extended::operator double() const {
    if (IsNaN()) {
        const std::uint64_t fraction = ((m_ | kQuietBit) >> 11) & 0xFFFFFFFFFFFFFu;
        return BitCopy<double>(static_cast<std::uint64_t>((SignBit() ? 0x8000000000000000u : 0u) |
                                                          0x7FF0000000000000u | fraction));
    }
    if (IsInf()) {
        return SignBit() ? -std::numeric_limits<double>::infinity()
                         : std::numeric_limits<double>::infinity();
    }
    return BitCopy<double>(NarrowFinite<std::uint64_t>(*this, 53, -1022, 11));
}

Extended operator+(Extended a, Extended b) {
    return AddMagnitudes(a, b, false);
}

Extended operator-(Extended a, Extended b) {
    return AddMagnitudes(a, b, true);
}

Extended operator*(Extended a, Extended b) {
    const bool negative = a.SignBit() != b.SignBit();
    if (a.IsNaN() || b.IsNaN()) {
        return PropagateNaN(a, b);
    }
    if (a.IsInf() || b.IsInf()) {
        if (IsZero(a) || IsZero(b)) {
            return DefaultNaN();
        }
        return Infinity(negative);
    }
    if (IsZero(a) || IsZero(b)) {
        return Zero(negative);
    }
    const auto x = Unpack(a);
    const auto y = Unpack(b);
    std::uint64_t hi = 0;
    std::uint64_t lo = 0;
    detail::Multiply64(x.sig, y.sig, hi, lo);
    return RoundPack(negative, x.exp + y.exp, hi, lo, false);
}

Extended operator/(Extended a, Extended b) {
    const bool negative = a.SignBit() != b.SignBit();
    if (a.IsNaN() || b.IsNaN()) {
        return PropagateNaN(a, b);
    }
    if (a.IsInf()) {
        return b.IsInf() ? DefaultNaN() : Infinity(negative);
    }
    if (b.IsInf()) {
        return Zero(negative);
    }
    if (IsZero(b)) {
        return IsZero(a) ? DefaultNaN() : Infinity(negative);
    }
    if (IsZero(a)) {
        return Zero(negative);
    }
    const auto x = Unpack(a);
    const auto y = Unpack(b);
    // A 64-bit quotient with its top bit set: x.sig * 2^63 or * 2^64 over y.sig.
    const bool shifted = x.sig < y.sig;
    const std::uint64_t u1 = shifted ? x.sig : x.sig >> 1;
    const std::uint64_t u0 = shifted ? 0 : x.sig << 63;
    std::uint64_t rem = 0;
    const std::uint64_t q = Divide128(u1, u0, y.sig, rem);
    // The remainder against half the divisor tells the fraction's class:
    // zero, below one half, exactly one half, above one half.
    std::uint64_t fraction = 0;
    if (rem != 0) {
        const std::uint64_t other = y.sig - rem;
        fraction =
            rem < other ? 0x4000000000000000u : (rem == other ? kTopBit : 0xC000000000000000u);
    }
    const int exp = x.exp - y.exp - (shifted ? 64 : 63);
    return RoundPack(negative, exp - 64, q, fraction, false);
}

std::partial_ordering operator<=>(Extended a, Extended b) {
    if (a.IsNaN() || b.IsNaN()) {
        return std::partial_ordering::unordered;
    }
    const bool aZero = IsZero(a);
    const bool bZero = IsZero(b);
    if (aZero && bZero) {
        return std::partial_ordering::equivalent;
    }
    const bool aNegative = a.SignBit() && !aZero;
    const bool bNegative = b.SignBit() && !bZero;
    if (aNegative != bNegative) {
        return aNegative ? std::partial_ordering::less : std::partial_ordering::greater;
    }
    // Same sign: the encoding orders magnitudes (field, then significand).
    const int ka = a.SignExponent() & kMaxField;
    const int kb = b.SignExponent() & kMaxField;
    std::partial_ordering magnitude = std::partial_ordering::equivalent;
    if (ka != kb) {
        magnitude = ka < kb ? std::partial_ordering::less : std::partial_ordering::greater;
    } else if (a.Significand() != b.Significand()) {
        magnitude = a.Significand() < b.Significand() ? std::partial_ordering::less
                                                      : std::partial_ordering::greater;
    }
    if (aNegative && magnitude != std::partial_ordering::equivalent) {
        return magnitude == std::partial_ordering::less ? std::partial_ordering::greater
                                                        : std::partial_ordering::less;
    }
    return magnitude;
}

Extended Rint(Extended x) {
    if (x.IsNaN()) {
        return Quieted(x);
    }
    if (!x.IsFinite() || IsZero(x)) {
        return x;
    }
    const auto u = Unpack(x);
    if (u.exp >= 0) {
        return x; // already a whole number
    }
    if (u.exp < -64) {
        return Zero(u.negative); // below one half
    }
    const int drop = -u.exp;
    std::uint64_t r = drop == 64 ? 0 : u.sig >> drop;
    const std::uint64_t below = drop == 64 ? u.sig : u.sig & ((std::uint64_t{1} << drop) - 1);
    const std::uint64_t half = std::uint64_t{1} << (drop - 1);
    if (below > half || (below == half && (r & 1) != 0)) {
        ++r;
    }
    if (r == 0) {
        return Zero(u.negative);
    }
    Extended result = r;
    return u.negative ? -result : result;
}

} // namespace k7
