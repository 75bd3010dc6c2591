// SPDX-License-Identifier: MIT
// The extended type against the x87 unit, bit for bit, on random operands
// weighted towards the cases where roundings part: ties at the 64th bit,
// exact results, subnormals, overflow, and the values the calculator meets.
// The only place where the hardware's 80-bit long double is used.

#include "k7/core/extended.h"
#include "x87_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace k7 {
namespace {

#ifndef K7_EXTENDED_PAIRS
// Random operands go through the software type and through the hardware's long double, and the two
// results must agree. A seeded Operands generator makes Extended values, Hardware() hands the same
// values to the unit, and Of() turns both results into bits for a Tally to compare and count.
// Comparisons and narrowing keep their own mismatch counts. The tests use different fixed seeds,
// so a failing run can be repeated; changing the number or order of draws changes the operands
// that follow. The macro can be set by the build to shorten or lengthen the runs.
#define K7_EXTENDED_PAIRS 10'000'000
#endif
// Rounds per test, not checks: a round of the widening test, for example, makes four checks.
constexpr long kPairs = K7_EXTENDED_PAIRS;

#ifdef K7_HAVE_X87

using namespace x87;

// Random operands. A significand is full, short (its low bits zero, so
// products and sums come out exact or exactly halfway) or ends in a one
// followed by zeros at a chosen place (halfway for a narrower format).
class Operands {
public:
    // The engine's state is shared by all the draws below, so the seed together with the sequence
    // of calls fixes every operand.
    explicit Operands(std::uint64_t seed) : rng_(seed) {}

    std::uint64_t Next() { return rng_(); }
    // Both ends are included, so callers must pass lo <= hi.
    int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    // Uniform gives 0 to 99, so 0 percent never succeeds and 100 percent always does.
    bool Chance(int percent) { return Uniform(0, 99) < percent; }

    // The leading bit is forced on at the end, whichever shape was drawn, so the result suits a
    // normal number. Callers that want a subnormal have to shift it right themselves.
    std::uint64_t Significand() {
        std::uint64_t m = Next();
        switch (Uniform(0, 3)) {
        case 0:
            break;
        case 1: { // short
            // Shifting right and back left clears the low bits: a width of 8 keeps the top 8 bits
            // and zeroes the other 56.
            const int width = Uniform(1, 64);
            m = width == 64 ? m : m >> (64 - width) << (64 - width);
            break;
        }
        case 2: { // a one and zeros below bit k
            const int k = Uniform(0, 63);
            // With k = 10 the low ten bits are zero and bit 10 is one, exactly half a unit for a
            // double, which drops 11 bits; k = 39 does the same for a single. k = 63 is kept apart
            // because a shift by 64 is undefined.
            m = (k == 63 ? 0 : m >> (k + 1) << (k + 1)) | (std::uint64_t{1} << k);
            break;
        }
        default: // runs of ones
            m = Chance(50) ? ~std::uint64_t{0} << Uniform(0, 63)
                           : ~std::uint64_t{0} >> Uniform(0, 63);
            break;
        }
        return m | 0x8000000000000000u;
    }

    // Exponent fields: mostly the range of the calculator's values, some
    // anywhere, some at the two ends.
    int Field() {
        // Seven draws in ten stay within 2^±1100, a little beyond the range of double. Fields 0
        // and 0x7FFF never come from here; Value() builds those encodings on its own.
        switch (Uniform(0, 9)) {
        case 0:
            return Uniform(1, 0x7FFE);
        case 1:
            return Uniform(1, 80);
        case 2:
            return Uniform(0x7FFE - 80, 0x7FFE);
        default:
            return 16383 + Uniform(-1100, 1100);
        }
    }

    // Seven of the twenty outcomes are special kinds, one each: zero, subnormal, infinity, NaN, a
    // widened float, a widened double and a small integer. The other thirteen are normal numbers.
    Extended Value() {
        const std::uint16_t sign = Chance(50) ? 0x8000 : 0;
        switch (Uniform(0, 19)) {
        case 0:
            return Extended::FromBits(sign, 0);
        case 1: // subnormal
            // The shift is at least 1, which clears the leading bit as field 0 requires, and at
            // most 63, which leaves at least one bit, so this never turns into zero.
            return Extended::FromBits(sign, Significand() >> Uniform(1, 63));
        case 2:
            return Extended::FromBits(static_cast<std::uint16_t>(sign | 0x7FFF),
                                      0x8000000000000000u);
        case 3:
            // The top two bits are set, which makes a quiet NaN, and the 62 bits below carry a
            // random payload.
            return Extended::FromBits(static_cast<std::uint16_t>(sign | 0x7FFF),
                                      0xC000000000000000u | (Next() >> 2));
        case 4:
            // Any 32-bit pattern is allowed, so float subnormals, infinities and NaNs come through
            // this path as well.
            return Extended(std::bit_cast<float>(static_cast<std::uint32_t>(Next())));
        case 5:
            return Extended(std::bit_cast<double>(Next()));
        case 6:
            return Extended(Uniform(1, 128));
        default:
            return Extended::FromBits(static_cast<std::uint16_t>(sign | Field()), Significand());
        }
    }

    // A second operand near the first in magnitude, so that sums cancel,
    // align partly or land halfway.
    Extended Near(Extended a) {
        const int field = a.SignExponent() & 0x7FFF;
        // Zero, subnormals, infinity and NaN have no useful neighbourhood of exponents, so they
        // get an independent partner. The 20 percent keeps unrelated pairs in the mix for ordinary
        // values too.
        if (field == 0 || field == 0x7FFF || Chance(20)) {
            return Value();
        }
        // A distance of up to 70 goes past the 64 bits of the significand, so the smaller operand
        // may overlap the larger one, touch its rounding place or lie wholly below it. Clamping
        // keeps the field normal near both ends of the range.
        const int f = std::clamp(field + Uniform(-70, 70), 1, 0x7FFE);
        const std::uint16_t sign = Chance(50) ? 0x8000 : 0;
        return Extended::FromBits(static_cast<std::uint16_t>(sign | f), Significand());
    }

private:
    std::mt19937_64 rng_;
};

// The soft and hard functions receive the same operands, converted only on the way to the unit.
// The second operand depends on the first, so Value() has to be drawn before Near().
Tally CompareBinary(std::uint64_t seed, Extended (*soft)(Extended, Extended),
                    long double (*hard)(long double, long double)) {
    Operands gen(seed);
    Tally t;
    for (long i = 0; i < kPairs; ++i) {
        const Extended a = gen.Value();
        const Extended b = gen.Near(a);
        const Bits s = Of(soft(a, b));
        const Bits h = Of(hard(Hardware(a), Hardware(b)));
        t.Check(s, h, Hex(Of(a)) + " , " + Hex(Of(b)));
    }
    return t;
}

// Plain function pointers are enough because the lambdas in the table capture nothing. The name
// becomes the suffix of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct BinaryCase {
    const char* name;
    std::uint64_t seed;
    Extended (*soft)(Extended, Extended);
    long double (*hard)(long double, long double);
};

class ExtendedX87Binary : public ::testing::TestWithParam<BinaryCase> {};

TEST_P(ExtendedX87Binary, MatchesTheUnitOnRandomOperands) {
    const BinaryCase& c = GetParam();
    const auto t = CompareBinary(c.seed, c.soft, c.hard);
    // Guards against a run that passes only because too few pairs were compared.
    EXPECT_EQ(t.compared, kPairs);
    EXPECT_EQ(t.mismatches, 0) << t.first;
}

INSTANTIATE_TEST_SUITE_P(
    Operations, ExtendedX87Binary,
    ::testing::Values(BinaryCase{"Add", 1, [](Extended a, Extended b) { return a + b; },
                                 [](long double a, long double b) { return a + b; }},
                      BinaryCase{"Subtract", 2, [](Extended a, Extended b) { return a - b; },
                                 [](long double a, long double b) { return a - b; }},
                      BinaryCase{"Multiply", 3, [](Extended a, Extended b) { return a * b; },
                                 [](long double a, long double b) { return a * b; }},
                      BinaryCase{"Divide", 4, [](Extended a, Extended b) { return a / b; },
                                 [](long double a, long double b) { return a / b; }}),
    [](const ::testing::TestParamInfo<BinaryCase>& p) { return std::string(p.param.name); });

// Products of two odd significands whose exact product has 65 bits: every
// one lies exactly halfway between two neighbours.
TEST(ExtendedX87, MultiplyTies) {
    Operands gen(5);
    Tally t;
    for (long i = 0; i < kPairs; ++i) {
        // The widths add up to 65 or 66. When the product of the two odd numbers has 65 bits, its
        // last bit is a one just past the 64 that are kept, which is the tie.
        const int wa = gen.Uniform(2, 63);
        // Keeping the top wa random bits, then setting the lowest and the highest of them, gives
        // an odd number of exactly wa bits.
        const std::uint64_t a = (gen.Next() >> (64 - wa)) | 1 | (std::uint64_t{1} << (wa - 1));
        const int wb = 65 - wa + gen.Uniform(0, 1);
        const std::uint64_t b =
            wb == 64 ? gen.Next() | 1 | 0x8000000000000000u
                     : (gen.Next() >> (64 - wb)) | 1 | (std::uint64_t{1} << (wb - 1));
        // Exponents within 200 of the bias keep the product far from overflow and from the
        // subnormals, so only the rounding is tested.
        const auto fa = static_cast<std::uint16_t>(16383 + gen.Uniform(-200, 200));
        const auto fb = static_cast<std::uint16_t>(16383 + gen.Uniform(-200, 200));
        // The integer is moved up until its leading one reaches bit 63, as a normal significand
        // needs; this changes the scale but not the number of significant bits.
        const Extended x = Extended::FromBits(fa, a << (64 - wa));
        const Extended y = Extended::FromBits(
            static_cast<std::uint16_t>(fb | (gen.Chance(50) ? 0x8000 : 0)), b << (64 - wb));
        t.Check(Of(x * y), Of(Hardware(x) * Hardware(y)), Hex(Of(x)) + " * " + Hex(Of(y)));
    }
    EXPECT_EQ(t.mismatches, 0) << t.first;
}

// A value plus or minus half its last unit, a quarter or three quarters.
TEST(ExtendedX87, AddTies) {
    Operands gen(6);
    Tally t;
    // The last unit of a value lies 63 places below its leading bit. A lone leading bit 64 fields
    // down is therefore half a unit, 65 down a quarter, and 0xC000000000000000 at 64 down is three
    // quarters.
    const struct {
        int below; // exponent field below the value's
        std::uint64_t m;
    } parts[] = {{64, 0x8000000000000000u}, {65, 0x8000000000000000u}, {64, 0xC000000000000000u}};
    for (long i = 0; i < kPairs; ++i) {
        // From 70 upwards the small part, at most 65 fields lower, is still normal. Stopping one
        // short of the top field leaves room for a carry without overflow.
        const int field = gen.Uniform(70, 0x7FFE - 1);
        const Extended a = Extended::FromBits(static_cast<std::uint16_t>(field), gen.Significand());
        const auto& part = parts[gen.Uniform(0, 2)];
        const Extended b =
            Extended::FromBits(static_cast<std::uint16_t>(field - part.below), part.m);
        // Subtracting is not just the mirror image: below a power of two the unit is half as
        // large, so taking away half a unit is exact there and a quarter becomes the tie.
        const Extended c = gen.Chance(50) ? -b : b;
        t.Check(Of(a + c), Of(Hardware(a) + Hardware(c)), Hex(Of(a)) + " + " + Hex(Of(c)));
    }
    EXPECT_EQ(t.mismatches, 0) << t.first;
}

TEST(ExtendedX87, Compare) {
    Operands gen(7);
    long mismatches = 0;
    for (long i = 0; i < kPairs; ++i) {
        const Extended a = gen.Value();
        // Random pairs are seldom equal, so one time in ten the value is compared with itself. A
        // NaN drawn this way must still be unequal to itself.
        const Extended b = gen.Chance(10) ? a : gen.Near(a);
        const long double x = Hardware(a);
        const long double y = Hardware(b);
        if ((a < b) != (x < y) || (a == b) != (x == y) || (a > b) != (x > y) ||
            (a <= b) != (x <= y) || (a >= b) != (x >= y)) {
            ++mismatches;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(ExtendedX87, Rint) {
    Operands gen(8);
    Tally t;
    for (long i = 0; i < kPairs; ++i) {
        Extended a = gen.Value();
        // The fields run from 1/8 up to above 2^66. At 2^63 the last unit is 1, so from there on
        // the values are whole and must come back unchanged; most values drawn below that have a
        // fraction to round.
        if (gen.Chance(70)) { // fractions: around the integers, halves included
            const auto sign = static_cast<std::uint16_t>(a.SignExponent() & 0x8000);
            a = Extended::FromBits(static_cast<std::uint16_t>(sign | (16383 + gen.Uniform(-3, 66))),
                                   gen.Significand());
        }
        t.Check(Of(Rint(a)), Of(rintl(Hardware(a))), Hex(Of(a)));
    }
    EXPECT_EQ(t.mismatches, 0) << t.first;
}

TEST(ExtendedX87, ToSingleAndDouble) {
    Operands gen(9);
    long mismatches = 0;
    std::string first;
    for (long i = 0; i < kPairs; ++i) {
        Extended a = gen.Value();
        if (gen.Chance(50)) { // the single and double ranges, subnormals included
            const auto sign = static_cast<std::uint16_t>(a.SignExponent() & 0x8000);
            // Singles reach from 2^-149 to just under 2^128 and doubles from 2^-1074 to just under
            // 2^1024. Both ranges run past those ends, so underflow to zero and overflow to
            // infinity occur too.
            const int field =
                gen.Chance(50) ? 16383 + gen.Uniform(-160, 130) : 16383 + gen.Uniform(-1100, 1030);
            a = Extended::FromBits(static_cast<std::uint16_t>(sign | field), gen.Significand());
        }
        const float fs = static_cast<float>(a);
        const float fh = static_cast<float>(Hardware(a));
        const double ds = static_cast<double>(a);
        const double dh = static_cast<double>(Hardware(a));
        // A NaN only has to stay a NaN, whatever its payload. Everything else is compared as bits,
        // so a zero with the wrong sign is a mismatch.
        const bool floatOk =
            std::isnan(fs) ? std::isnan(fh)
                           : std::bit_cast<std::uint32_t>(fs) == std::bit_cast<std::uint32_t>(fh);
        const bool doubleOk =
            std::isnan(ds) ? std::isnan(dh)
                           : std::bit_cast<std::uint64_t>(ds) == std::bit_cast<std::uint64_t>(dh);
        if (!floatOk || !doubleOk) {
            // All mismatches are counted, but only the first five operands go into the message.
            if (mismatches++ < 5) {
                first += Hex(Of(a)) + "\n";
            }
        }
    }
    EXPECT_EQ(mismatches, 0) << first;
}

TEST(ExtendedX87, FromSingleDoubleAndIntegers) {
    Operands gen(10);
    Tally t;
    for (long i = 0; i < kPairs; ++i) {
        const std::uint64_t r = gen.Next();
        const auto f = std::bit_cast<float>(static_cast<std::uint32_t>(r));
        const auto d = std::bit_cast<double>(r);
        // The signed shift copies the sign bit, so integers of all sizes and both signs appear; a
        // shift by 63 leaves just 0 or -1.
        const auto n = static_cast<std::int64_t>(r) >> gen.Uniform(0, 63);
        t.Check(Of(Extended(f)), Of(static_cast<long double>(f)), "float");
        t.Check(Of(Extended(d)), Of(static_cast<long double>(d)), "double");
        t.Check(Of(Extended(n)), Of(static_cast<long double>(n)), "int64");
        t.Check(Of(Extended(r)), Of(static_cast<long double>(r)), "uint64");
    }
    EXPECT_EQ(t.mismatches, 0) << t.first;
}

// A decimal number in base 10^9 limbs, least significant first.
class Decimal {
public:
    // A 32-bit value needs at most two limbs: 4294967295 becomes 294967295 and 4. The upper limb
    // may be zero, which Digits() strips.
    explicit Decimal(std::uint32_t v) : limbs_{v % kBase, v / kBase} {}

    // Multiplies and adds in one pass from the lowest limb. A limb below 10^9 times a 32-bit
    // factor plus the carry fits in 64 bits. Doubling 999999999 leaves 999999998 and carries 1
    // into the next limb.
    void MulAdd(std::uint32_t factor, std::uint32_t add) {
        std::uint64_t carry = add;
        for (auto& l : limbs_) {
            const std::uint64_t v = std::uint64_t{l} * factor + carry;
            l = static_cast<std::uint32_t>(v % kBase);
            carry = v / kBase;
        }
        // The carry left at the end can itself reach 10^9 or more, so it may need more than one
        // new limb.
        while (carry != 0) {
            limbs_.push_back(static_cast<std::uint32_t>(carry % kBase));
            carry /= kBase;
        }
    }

    std::string Digits() const {
        std::string s;
        for (auto it = limbs_.rbegin(); it != limbs_.rend(); ++it) {
            char buf[16];
            // Limbs must be padded to nine digits, or inner zeros would vanish: limbs 5 and 1
            // stand for 1000000005, not 15. The padding of the top limb is removed afterwards.
            std::snprintf(buf, sizeof buf, "%09u", *it);
            s += buf;
        }
        const auto first = s.find_first_not_of('0');
        return first == std::string::npos ? "0" : s.substr(first);
    }

private:
    static constexpr std::uint32_t kBase = 1'000'000'000;
    std::vector<std::uint32_t> limbs_;
};

// Text: plain random decimals over the whole range, and the exact decimal
// forms of 65- and 66-bit integers scaled by powers of two (halfway cases and
// their neighbours), the way the oscillator text and the dialog's field read.
TEST(ExtendedX87, FromDecimal) {
    Operands gen(11);
    Tally t;
    for (long i = 0; i < kPairs; ++i) {
        std::string digits;
        long long exp10 = 0;
        if (gen.Chance(60)) {
            const int n = gen.Chance(90) ? gen.Uniform(1, 21) : gen.Uniform(22, 60);
            for (int k = 0; k < n; ++k) {
                digits.push_back(static_cast<char>('0' + gen.Uniform(0, 9)));
            }
            const int range = gen.Uniform(0, 999);
            // In the last two ranges the digit count is subtracted, so the length of the text does
            // not move the value away from the largest number (about 10^4932) or the smallest
            // subnormal (about 10^-4951).
            exp10 = range < 900   ? gen.Uniform(-30, 30)
                    : range < 990 ? gen.Uniform(-400, 400)
                    : range < 995 ? gen.Uniform(4900, 4935) - n
                                  : gen.Uniform(-4970, -4920) - n;
        } else {
            // n of 65 or 66 bits, mostly odd, then n / 2^k = n * 5^k / 10^k,
            // or n * 2^k for integers beyond 2^64.
            const std::uint64_t lo = gen.Next() | (gen.Chance(80) ? 1 : 0);
            // Builds top * 2^64 + lo with top from 1 to 3, hence 65 or 66 bits. The factor 2^32
            // does not fit the 32-bit parameter, so it is applied as 2^16 twice, and the next 32
            // bits are added with the second step.
            Decimal n(static_cast<std::uint32_t>(gen.Uniform(1, 3)));
            n.MulAdd(1u << 16, 0);
            n.MulAdd(1u << 16, static_cast<std::uint32_t>(lo >> 32));
            n.MulAdd(1u << 16, 0);
            n.MulAdd(1u << 16, static_cast<std::uint32_t>(lo));
            const int k = gen.Uniform(0, 40);
            const bool up = gen.Chance(10);
            for (int done = 0; done < k;) {
                // Up to twelve factors are gathered per step to save passes over the limbs; 5^12 =
                // 244140625 still fits in 32 bits.
                const int step = std::min(k - done, 12);
                std::uint32_t f = 1;
                for (int j = 0; j < step; ++j) {
                    f *= up ? 2 : 5;
                }
                n.MulAdd(f, 0);
                done += step;
            }
            digits = n.Digits();
            // Dividing by 2^k equals multiplying by 5^k and moving the point k places: for k = 2,
            // n / 4 is 25n with exponent -2.
            exp10 = up ? 0 : -k;
        }
        const bool negative = gen.Chance(50);
        // The reference text is an integer with an exponent and no decimal point, so strtold does
        // not depend on the locale's separator.
        const std::string text =
            (negative ? "-" : "") + digits + "e" + std::to_string(static_cast<long long>(exp10));
        t.Check(Of(ExtendedFromDecimal(negative, digits, exp10)),
                Of(std::strtold(text.c_str(), nullptr)), text);
    }
    EXPECT_EQ(t.mismatches, 0) << t.first;
}

#else

// Without the unit there is nothing to compare with, so a single test reports itself as skipped.
TEST(ExtendedX87, Add) {
    GTEST_SKIP() << "no x87 extended long double on this platform";
}

#endif

} // namespace
} // namespace k7
