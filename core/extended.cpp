// SPDX-License-Identifier: MIT
#include "k7/core/extended.h"

#include <algorithm>
#include <cstddef>
#include <vector>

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

// The full product of two 64-bit numbers.
void Multiply64(std::uint64_t a, std::uint64_t b, std::uint64_t& hi, std::uint64_t& lo) {
    const std::uint64_t a0 = a & 0xFFFFFFFFu;
    const std::uint64_t a1 = a >> 32;
    const std::uint64_t b0 = b & 0xFFFFFFFFu;
    const std::uint64_t b1 = b >> 32;
    const std::uint64_t p00 = a0 * b0;
    const std::uint64_t p01 = a0 * b1;
    const std::uint64_t p10 = a1 * b0;
    const std::uint64_t p11 = a1 * b1;
    const std::uint64_t mid = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
    lo = (mid << 32) | (p00 & 0xFFFFFFFFu);
    hi = p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32);
}

// (u1 * 2^64 + u0) / v for u1 < v and v with its top bit set: quotient and
// remainder, by two steps of 32-bit long division (Knuth's algorithm D with
// 32-bit digits).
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

// Rounds (hi * 2^64 + lo + a fraction that is nonzero when sticky) x 2^exp,
// hi:lo nonzero, to the format: ties to even, subnormal below the normal
// range, infinity above it.
Extended RoundPack(bool negative, int exp, std::uint64_t hi, std::uint64_t lo, bool sticky) {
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

// Arbitrary-precision unsigned integers for decimal conversion: 32-bit
// limbs, least significant first.
using Big = std::vector<std::uint32_t>;

void MulAddSmall(Big& n, std::uint32_t factor, std::uint32_t add) {
    std::uint64_t carry = add;
    for (auto& limb : n) {
        const std::uint64_t t = std::uint64_t{limb} * factor + carry;
        limb = static_cast<std::uint32_t>(t);
        carry = t >> 32;
    }
    if (carry != 0) {
        n.push_back(static_cast<std::uint32_t>(carry));
    }
}

void MulPow5(Big& n, long long power) {
    constexpr std::uint32_t kPow5_13 = 1'220'703'125; // the largest power of 5 below 2^32
    while (power >= 13) {
        MulAddSmall(n, kPow5_13, 0);
        power -= 13;
    }
    std::uint32_t f = 1;
    while (power-- > 0) {
        f *= 5;
    }
    if (f != 1) {
        MulAddSmall(n, f, 0);
    }
}

void ShiftLeft(Big& n, long long bits) {
    const auto limbs = static_cast<std::size_t>(bits / 32);
    const int rest = static_cast<int>(bits % 32);
    if (rest != 0) {
        std::uint32_t carry = 0;
        for (auto& limb : n) {
            const std::uint32_t next = limb >> (32 - rest);
            limb = (limb << rest) | carry;
            carry = next;
        }
        if (carry != 0) {
            n.push_back(carry);
        }
    }
    n.insert(n.begin(), limbs, 0u);
}

void Trim(Big& n) {
    while (!n.empty() && n.back() == 0) {
        n.pop_back();
    }
}

long long BitLength(const Big& n) {
    if (n.empty()) {
        return 0;
    }
    return static_cast<long long>(n.size()) * 32 - std::countl_zero(n.back());
}

// The quotient of u by v (both trimmed, v nonzero), by Knuth's algorithm D
// with 32-bit digits; `inexact` tells whether a remainder is left.
Big Divide(Big u, Big v, bool& inexact) {
    constexpr std::uint64_t kBase = 1ull << 32;
    const std::size_t n = v.size();
    if (u.size() < n) {
        inexact = !u.empty();
        return {};
    }
    const std::size_t m = u.size();
    Big q(m - n + 1, 0);
    if (n == 1) {
        std::uint64_t rem = 0;
        for (std::size_t j = m; j-- > 0;) {
            const std::uint64_t cur = (rem << 32) | u[j];
            q[j] = static_cast<std::uint32_t>(cur / v[0]);
            rem = cur % v[0];
        }
        inexact = rem != 0;
        return q;
    }
    // Normalise so that the divisor's top digit has its top bit set.
    const int s = std::countl_zero(v.back());
    ShiftLeft(v, s);
    u.push_back(0);
    ShiftLeft(u, s);
    u.resize(m + 1);
    for (std::size_t j = m - n + 1; j-- > 0;) {
        const std::uint64_t num = (std::uint64_t{u[j + n]} << 32) | u[j + n - 1];
        std::uint64_t qhat = num / v[n - 1];
        std::uint64_t rhat = num % v[n - 1];
        while (qhat >= kBase || qhat * v[n - 2] > ((rhat << 32) | u[j + n - 2])) {
            --qhat;
            rhat += v[n - 1];
            if (rhat >= kBase) {
                break;
            }
        }
        std::int64_t borrow = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint64_t p = qhat * v[i];
            const std::int64_t t =
                std::int64_t{u[i + j]} - borrow - static_cast<std::int64_t>(p & 0xFFFFFFFFu);
            u[i + j] = static_cast<std::uint32_t>(t);
            borrow = static_cast<std::int64_t>(p >> 32) - (t >> 32);
        }
        const std::int64_t t = std::int64_t{u[j + n]} - borrow;
        u[j + n] = static_cast<std::uint32_t>(t);
        if (t < 0) { // qhat was one too large: add the divisor back
            --qhat;
            std::uint64_t carry = 0;
            for (std::size_t i = 0; i < n; ++i) {
                const std::uint64_t sum = std::uint64_t{u[i + j]} + v[i] + carry;
                u[i + j] = static_cast<std::uint32_t>(sum);
                carry = sum >> 32;
            }
            u[j + n] = static_cast<std::uint32_t>(u[j + n] + carry);
        }
        q[j] = static_cast<std::uint32_t>(qhat);
    }
    inexact = false;
    for (std::size_t i = 0; i < n; ++i) {
        inexact = inexact || u[i] != 0;
    }
    return q;
}

// Digits beyond this many cannot change the rounding: every midpoint
// between two neighbouring values of the format has fewer significant
// decimal digits (the longest, near the smallest subnormal, about 11500).
constexpr std::size_t kSignificantDigits = 12000;

} // namespace

Extended::Extended(float f) : Extended(WidenFinite(std::bit_cast<std::uint32_t>(f), 24, -126, 8)) {}

Extended::Extended(double d)
    : Extended(WidenFinite(std::bit_cast<std::uint64_t>(d), 53, -1022, 11)) {}

Extended::operator float() const {
    if (IsNaN()) {
        const auto fraction = static_cast<std::uint32_t>((m_ | kQuietBit) >> 40) & 0x7FFFFFu;
        return std::bit_cast<float>((SignBit() ? 0x80000000u : 0u) | 0x7F800000u | fraction);
    }
    if (IsInf()) {
        return SignBit() ? -std::numeric_limits<float>::infinity()
                         : std::numeric_limits<float>::infinity();
    }
    return std::bit_cast<float>(NarrowFinite<std::uint32_t>(*this, 24, -126, 8));
}

Extended::operator double() const {
    if (IsNaN()) {
        const std::uint64_t fraction = ((m_ | kQuietBit) >> 11) & 0xFFFFFFFFFFFFFu;
        return std::bit_cast<double>((SignBit() ? 0x8000000000000000u : 0u) | 0x7FF0000000000000u |
                                     fraction);
    }
    if (IsInf()) {
        return SignBit() ? -std::numeric_limits<double>::infinity()
                         : std::numeric_limits<double>::infinity();
    }
    return std::bit_cast<double>(NarrowFinite<std::uint64_t>(*this, 53, -1022, 11));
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
    Multiply64(x.sig, y.sig, hi, lo);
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

Extended ExtendedFromDecimal(bool negative, std::string_view digits, long long exp10) {
    const auto first = digits.find_first_not_of('0');
    if (first == std::string_view::npos) {
        return Zero(negative);
    }
    digits.remove_prefix(first);
    const auto last = digits.find_last_not_of('0');
    exp10 += static_cast<long long>(digits.size() - 1 - last);
    digits = digits.substr(0, last + 1);
    // The leading digit's exponent settles the far ends without big numbers.
    const long long lead = exp10 + static_cast<long long>(digits.size()) - 1;
    if (lead > kExtendedMaxExponent10 + 1) {
        return Infinity(negative);
    }
    if (lead < -4960) {
        return Zero(negative); // below half the smallest subnormal (about 1.8e-4951)
    }
    // Up to 19 digits hold exactly in 64 bits and 10^27 still has an odd
    // part of fewer than 64 bits, so both operands are exact and the one
    // rounding of the product or quotient is the correct one.
    if (digits.size() <= 19 && exp10 >= -27 && exp10 <= 27) {
        std::uint64_t n = 0;
        for (char c : digits) {
            n = n * 10 + static_cast<std::uint64_t>(c - '0');
        }
        const auto magnitude = exp10 < 0 ? -exp10 : exp10;
        std::uint64_t low = 1;
        for (long long i = 0; i < std::min<long long>(magnitude, 19); ++i) {
            low *= 10;
        }
        std::uint64_t high = 1;
        for (long long i = 19; i < magnitude; ++i) {
            high *= 10;
        }
        const Extended power = Extended(low) * Extended(high);
        const Extended value = exp10 < 0 ? Extended(n) / power : Extended(n) * power;
        return negative ? -value : value;
    }
    bool sticky = false;
    if (digits.size() > kSignificantDigits) {
        sticky = true; // the last kept digit is nonzero only if some dropped one is
        exp10 += static_cast<long long>(digits.size() - kSignificantDigits);
        digits = digits.substr(0, kSignificantDigits);
    }

    Big num;
    num.reserve(digits.size() / 9 + 2);
    for (std::size_t i = 0; i < digits.size(); i += 9) {
        const auto chunk = digits.substr(i, 9);
        std::uint32_t value = 0;
        std::uint32_t scale = 1;
        for (char c : chunk) {
            value = value * 10 + static_cast<std::uint32_t>(c - '0');
            scale *= 10;
        }
        MulAddSmall(num, scale, value);
    }
    Trim(num);
    // digits x 10^exp10 = digits x 5^exp10 x 2^exp10: the power of two goes
    // to the exponent, the power of five to the numerator or denominator.
    Big den{1};
    if (exp10 >= 0) {
        MulPow5(num, exp10);
    } else {
        MulPow5(den, -exp10);
    }

    // Scale so that the quotient has 65 or 66 bits.
    const long long scale = 65 - (BitLength(num) - BitLength(den));
    if (scale >= 0) {
        ShiftLeft(num, scale);
    } else {
        ShiftLeft(den, -scale);
    }
    bool inexact = false;
    Big q = Divide(std::move(num), std::move(den), inexact);
    q.resize(4, 0);
    const std::uint64_t qhi = q[2] | std::uint64_t{q[3]} << 32;
    const std::uint64_t qlo = q[0] | std::uint64_t{q[1]} << 32;
    sticky = sticky || inexact;
    return RoundPack(negative, static_cast<int>(exp10 - scale), qhi, qlo, sticky);
}

} // namespace k7
