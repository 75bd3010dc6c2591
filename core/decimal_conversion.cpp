// SPDX-License-Identifier: MIT
#include "k7/core/decimal_conversion.h"

#include "big_integer.h"
#include "extended_rounding.h"
#include "k7/core/bits.h"
#include "k7/core/extended.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace k7 {
namespace {

using detail::Big;

Extended SignedZero(bool negative) {
    return negative ? -Extended{} : Extended{};
}

Extended SignedInfinity(bool negative) {
    return Extended::FromBits(negative ? 0xFFFFu : 0x7FFFu, 0x8000000000000000u);
}

// Digits beyond this many cannot change the rounding: every midpoint
// between two neighbouring values of the format has fewer significant
// decimal digits (the longest, near the smallest subnormal, about 11500).
constexpr std::size_t kSignificantDigits = 12000;

// A decimal number without leading and trailing zeros.
struct DecimalNumber {
    std::string_view digits; // empty for a zero
    long long exp10;
    long long lead; // the leading digit's decimal exponent
};

DecimalNumber Normalised(std::string_view digits, long long exp10) {
    const auto first = digits.find_first_not_of('0');
    if (first == std::string_view::npos) {
        return {{}, 0, 0};
    }
    digits.remove_prefix(first);
    const auto last = digits.find_last_not_of('0');
    exp10 += static_cast<long long>(digits.size() - 1 - last);
    digits = digits.substr(0, last + 1);
    return {digits, exp10, exp10 + static_cast<long long>(digits.size()) - 1};
}

// The value as a quotient of 65 or 66 bits, hi:lo x 2^exp, with sticky set
// when anything is left below it.
struct Quotient {
    std::uint64_t hi;
    std::uint64_t lo;
    int exp;
    bool sticky;
};

Quotient ExactQuotient(DecimalNumber d) {
    auto digits = d.digits;
    auto exp10 = d.exp10;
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
        detail::MulAddSmall(num, scale, value);
    }
    detail::Trim(num);
    // digits x 10^exp10 = digits x 5^exp10 x 2^exp10: the power of two goes
    // to the exponent, the power of five to the numerator or denominator.
    Big den{1};
    if (exp10 >= 0) {
        detail::MulPow5(num, exp10);
    } else {
        detail::MulPow5(den, -exp10);
    }

    // Scale so that the quotient has 65 or 66 bits.
    const long long scale = 65 - (detail::BitLength(num) - detail::BitLength(den));
    if (scale >= 0) {
        detail::ShiftLeft(num, scale);
    } else {
        detail::ShiftLeft(den, -scale);
    }
    bool inexact = false;
    Big q = detail::Divide(std::move(num), std::move(den), inexact);
    q.resize(4, 0);
    return {q[2] | std::uint64_t{q[3]} << 32, q[0] | std::uint64_t{q[1]} << 32,
            static_cast<int>(exp10 - scale), sticky || inexact};
}

constexpr std::array<std::uint64_t, 20> kPowersOfTen = [] {
    std::array<std::uint64_t, 20> p{};
    p[0] = 1;
    for (std::size_t i = 1; i < p.size(); ++i) {
        p[i] = p[i - 1] * 10;
    }
    return p;
}();

void WriteDigits(std::uint64_t n, int count, SignificantDigits& out) {
    for (int i = count; i-- > 0;) {
        out.digits[static_cast<std::size_t>(i)] = static_cast<char>('0' + n % 10);
        n /= 10;
    }
    out.count = count;
}

// The digits of m x 2^e for the magnitudes the calculator shows, in 128-bit
// integer arithmetic: with s decimals, m x 10^s fits in 128 bits and its
// whole part after the binary shift in 64. False where it does not apply.
bool FastDigits(std::uint64_t m, int e, int count, SignificantDigits& out) {
    if (count > 18 || e >= 0 || e <= -128) {
        return false;
    }
    const int shift = -e;
    const int bitExp = e + 63 - std::countl_zero(m); // 2^bitExp <= value < 2^(bitExp + 1)
    // floor(bitExp x log10(2)): the first digit's exponent is this or one more.
    int exp10 = (bitExp * 78913) >> 18;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int s = count - 1 - exp10;
        if (s < 0 || s >= static_cast<int>(kPowersOfTen.size())) {
            return false;
        }
        std::uint64_t hi = 0;
        std::uint64_t lo = 0;
        detail::Multiply64(m, kPowersOfTen[static_cast<std::size_t>(s)], hi, lo);
        // q = hi:lo >> shift, and the part shifted out against one half.
        std::uint64_t q = 0;
        std::uint64_t rest = 0;
        std::uint64_t half = 0;
        bool restBelowNonzero = false; // the low word, below a rest held in the high one
        if (shift < 64) {
            q = (lo >> shift) | (hi << (64 - shift));
            rest = lo & ((std::uint64_t{1} << shift) - 1);
            half = std::uint64_t{1} << (shift - 1);
        } else if (shift == 64) {
            q = hi;
            rest = lo;
            half = std::uint64_t{1} << 63;
        } else {
            q = hi >> (shift - 64);
            rest = hi & ((std::uint64_t{1} << (shift - 64)) - 1);
            half = std::uint64_t{1} << (shift - 65);
            restBelowNonzero = lo != 0;
        }
        const std::uint64_t limit = kPowersOfTen[static_cast<std::size_t>(count)];
        if (q >= limit) {
            ++exp10; // one digit more than guessed
            continue;
        }
        if (q < kPowersOfTen[static_cast<std::size_t>(count - 1)]) {
            --exp10; // one digit fewer
            continue;
        }
        const bool above = rest > half || (rest == half && restBelowNonzero);
        const bool tie = rest == half && !restBelowNonzero;
        if (above || (tie && (q & 1) != 0)) {
            ++q;
            if (q == limit) {
                q = kPowersOfTen[static_cast<std::size_t>(count - 1)];
                ++exp10;
            }
        }
        WriteDigits(q, count, out);
        out.exp10 = exp10;
        return true;
    }
    return false;
}

// Any finite value: every decimal digit of m x 2^e, from the big integer
// m x 2^e or m x 5^-e, then rounded.
SignificantDigits AllDigits(std::uint64_t m, int e, int count) {
    Big n{static_cast<std::uint32_t>(m), static_cast<std::uint32_t>(m >> 32)};
    detail::Trim(n);
    long long pointShift = 0; // the value is n x 10^pointShift
    if (e >= 0) {
        detail::ShiftLeft(n, e);
    } else {
        detail::MulPow5(n, -e);
        pointShift = e;
    }
    std::string all; // least significant first
    while (!n.empty()) {
        auto chunk = detail::DivideSmall(n, 1'000'000'000);
        for (int i = 0; i < 9; ++i) {
            all.push_back(static_cast<char>('0' + chunk % 10));
            chunk /= 10;
        }
    }
    while (all.size() > 1 && all.back() == '0') {
        all.pop_back();
    }
    std::reverse(all.begin(), all.end());

    SignificantDigits out{};
    out.count = count;
    out.exp10 = static_cast<int>(static_cast<long long>(all.size()) - 1 + pointShift);
    const auto kept = static_cast<std::size_t>(count);
    for (std::size_t i = 0; i < kept; ++i) {
        out.digits[i] = i < all.size() ? all[i] : '0';
    }
    if (all.size() > kept) {
        const char first = all[kept];
        const bool rest = all.find_first_not_of('0', kept + 1) != std::string::npos;
        const bool odd = (out.digits[kept - 1] - '0') % 2 != 0;
        if (first > '5' || (first == '5' && (rest || odd))) {
            std::size_t i = kept;
            while (i > 0 && out.digits[i - 1] == '9') {
                out.digits[--i] = '0';
            }
            if (i == 0) { // all nines: one digit more
                out.digits[0] = '1';
                ++out.exp10;
            } else {
                ++out.digits[i - 1];
            }
        }
    }
    return out;
}

// A text of at most 64 characters, the longest ScientificText and
// GeneralText write, built in place and made a string once.
class ShortText {
public:
    void Push(char c) { buf_.at(size_++) = c; }
    void Repeat(char c, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            Push(c);
        }
    }
    std::string Str() const { return {buf_.data(), size_}; }

private:
    std::array<char, 64> buf_{};
    std::size_t size_ = 0;
};

void AppendDigits(ShortText& out, const SignificantDigits& d, int from, int to) {
    for (int i = from; i < to; ++i) {
        out.Push(i < d.count ? d.digits[static_cast<std::size_t>(i)] : '0');
    }
}

void AppendExponent(ShortText& out, int exp10) {
    out.Push('e');
    out.Push(exp10 < 0 ? '-' : '+');
    const int magnitude = exp10 < 0 ? -exp10 : exp10;
    if (magnitude >= 100) {
        out.Push(static_cast<char>('0' + magnitude / 100));
    }
    out.Push(static_cast<char>('0' + magnitude / 10 % 10));
    out.Push(static_cast<char>('0' + magnitude % 10));
}

std::string NonFiniteText(double v) {
    if (std::isnan(v)) {
        return std::signbit(v) ? "-nan" : "nan";
    }
    return v < 0 ? "-inf" : "inf";
}

} // namespace

Extended ExtendedFromDecimal(bool negative, std::string_view digits, long long exp10) {
    const auto d = Normalised(digits, exp10);
    if (d.digits.empty()) {
        return SignedZero(negative);
    }
    // The leading digit's exponent settles the far ends without big numbers.
    if (d.lead > kExtendedMaxExponent10 + 1) {
        return SignedInfinity(negative);
    }
    if (d.lead < -4960) {
        return SignedZero(negative); // below half the smallest subnormal (about 1.8e-4951)
    }
    // Up to 19 digits hold exactly in 64 bits and 10^27 still has an odd
    // part of fewer than 64 bits, so both operands are exact and the one
    // rounding of the product or quotient is the correct one.
    if (d.digits.size() <= 19 && d.exp10 >= -27 && d.exp10 <= 27) {
        std::uint64_t n = 0;
        for (char c : d.digits) {
            n = n * 10 + static_cast<std::uint64_t>(c - '0');
        }
        const auto magnitude = d.exp10 < 0 ? -d.exp10 : d.exp10;
        std::uint64_t low = 1;
        for (long long i = 0; i < std::min<long long>(magnitude, 19); ++i) {
            low *= 10;
        }
        std::uint64_t high = 1;
        for (long long i = 19; i < magnitude; ++i) {
            high *= 10;
        }
        const Extended power = Extended(low) * Extended(high);
        const Extended value = d.exp10 < 0 ? Extended(n) / power : Extended(n) * power;
        return negative ? -value : value;
    }
    const auto q = ExactQuotient(d);
    return detail::RoundPack(negative, q.exp, q.hi, q.lo, q.sticky);
}

float SingleFromDecimal(bool negative, std::string_view digits, long long exp10) {
    const auto d = Normalised(digits, exp10);
    const float sign = negative ? -1.0f : 1.0f;
    // Below 1e-46, under half the smallest subnormal (about 1.4e-45), the
    // value is a zero; from 1e39 on, far above the largest finite value
    // (about 3.4e38), an infinity.
    if (d.digits.empty() || d.lead < -46) {
        return std::copysign(0.0f, sign);
    }
    if (d.lead > 38) {
        return sign * std::numeric_limits<float>::infinity();
    }
    // Rounded to odd in the 64-bit format, the value rounds to single
    // precision as the exact value does.
    const auto q = ExactQuotient(d);
    return static_cast<float>(
        detail::RoundPack(negative, q.exp, q.hi, q.lo, q.sticky, detail::Rounding::ToOdd));
}

SignificantDigits DecimalDigitsOf(double v, int count) {
    count = std::clamp(count, 1, kMaxSignificantDigits);
    const auto bits = BitCopy<std::uint64_t>(v);
    const int field = static_cast<int>((bits >> 52) & 0x7FF);
    std::uint64_t m = bits & 0xFFFFFFFFFFFFFu;
    if (field == 0 && m == 0) {
        SignificantDigits zero{};
        zero.digits.fill('0');
        zero.count = count;
        zero.exp10 = 0;
        return zero;
    }
    int e = field == 0 ? 1 - 1075 : field - 1075;
    if (field != 0) {
        m |= std::uint64_t{1} << 52;
    }
    SignificantDigits out{};
    if (FastDigits(m, e, count, out)) {
        return out;
    }
    return AllDigits(m, e, count);
}

std::string ScientificText(double v, int precision) {
    if (!std::isfinite(v)) {
        return NonFiniteText(v);
    }
    precision = std::clamp(precision, 0, kMaxSignificantDigits - 1);
    const auto d = DecimalDigitsOf(v, precision + 1);
    ShortText out;
    if (std::signbit(v)) {
        out.Push('-');
    }
    out.Push(d.digits[0]);
    if (precision > 0) {
        out.Push('.');
        AppendDigits(out, d, 1, d.count);
    }
    AppendExponent(out, d.exp10);
    return out.Str();
}

std::string GeneralText(double v, int precision) {
    if (!std::isfinite(v)) {
        return NonFiniteText(v);
    }
    const int p = std::clamp(precision, 1, kMaxSignificantDigits);
    const auto d = DecimalDigitsOf(v, p);
    int used = d.count; // without trailing zeros
    while (used > 1 && d.digits[static_cast<std::size_t>(used) - 1] == '0') {
        --used;
    }
    const int x = d.exp10;
    ShortText out;
    if (std::signbit(v)) {
        out.Push('-');
    }
    if (x < -4 || x >= p) {
        out.Push(d.digits[0]);
        if (used > 1) {
            out.Push('.');
            AppendDigits(out, d, 1, used);
        }
        AppendExponent(out, x);
    } else if (x >= 0) {
        AppendDigits(out, d, 0, x + 1);
        if (used > x + 1) {
            out.Push('.');
            AppendDigits(out, d, x + 1, used);
        }
    } else {
        out.Push('0');
        out.Push('.');
        out.Repeat('0', static_cast<std::size_t>(-x - 1));
        AppendDigits(out, d, 0, used);
    }
    return out.Str();
}

} // namespace k7
