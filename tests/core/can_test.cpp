// SPDX-License-Identifier: MIT
#include "k7/core/can.h"
#include "k7/core/can_options.h"
#include "k7/core/family.h"
#include "k7/core/search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace k7 {
namespace {

// The other members keep their defaults, on which the expected numbers rest: BRP 1 to 64, TSEG1 1
// to 16, TSEG2 from 2, NBT 8 to 25, SJW up to 4 and a rate error of 0.
CanQuestion Question(std::uint32_t bitrate) {
    CanQuestion q;
    q.Bitrate = bitrate;
    return q;
}

// The two conditions of the clock tolerance, worked by hand:
// - 10 MHz, 1 ns: one quantum of 100 ns covers it, PROP 1; TSEG1 5, TSEG2 4
//   give PS1 = TSEG2 = SJW = 4, NBT 10: 4 / (2 (130 - 4)) = 1/63 against
//   4 / 200; 1.587 %.
// - 16 MHz, 401 ns: quanta of 62.5 ns, 6.4 of them, PROP 7; TSEG1 11,
//   TSEG2 4, NBT 16: 4 / (2 (208 - 4)) = 1/102 against 4 / 320; 0.980 %.
// - 24 MHz, BRP 3, TSEG1 13, TSEG2 2: NBT 16, SJW min(4, 13, 2) = 2,
//   2 / (2 (208 - 2)) = 1/206 against 2 / 320; 0.485 %, sample point 14/16.
TEST(CanDecode, ToleranceOfTheTwoConditions) {
    struct Case {
        float clock;
        const char* delay;
        std::uint32_t brp, tseg1, tseg2;
        std::uint32_t prop, sjw, tq;
        const char *tolerance, *exact, *point;
    };
    const Case cases[] = {
        {10.0f, "1", 1, 5, 4, 1, 4, 10, "1.587", "1/63", "3/5"},
        {16.0f, "401", 1, 11, 4, 7, 4, 16, "0.980", "1/102", "3/4"},
        {24.0f, "0", 3, 13, 2, 0, 2, 16, "0.485", "1/206", "7/8"},
    };
    for (const auto& c : cases) {
        auto q = Question(500000);
        q.DelayNs = c.delay;
        // The two empty options are the SJW and the bit rate. Without an SJW the largest permitted
        // one is taken, min(4, PS1, TSEG2); without a rate there is nothing to compare with, hence
        // the empty Error below.
        const auto d = CanDecode(c.clock, q, c.brp, c.tseg1, c.tseg2, std::nullopt, std::nullopt);
        EXPECT_TRUE(d.Breaks.empty()) << c.exact;
        EXPECT_EQ(d.Row.Timing.Prop, c.prop) << c.exact;
        EXPECT_EQ(d.Row.Timing.Sjw, c.sjw) << c.exact;
        EXPECT_EQ(d.Row.Timing.Tq, c.tq) << c.exact;
        EXPECT_EQ(d.Row.Tolerance, c.tolerance);
        EXPECT_EQ(d.Row.ToleranceExact, c.exact);
        EXPECT_EQ(d.Row.SamplePointExact, c.point);
        EXPECT_EQ(d.Row.Error, "");
    }
}

// The recommended first row and the nearest when none is listed, by hand:
// - 24 MHz at 500 kbit/s: 48 quanta per bit; BRP 3, NBT 16 holds 87.5 %
//   exactly (TSEG1 13).
// - 24.5 MHz: 49 = 7 x 7 fits no NBT of 8 to 25; 48 gives +2.08 %, 50
//   (BRP 2 NBT 25, BRP 5 NBT 10) -2.00 %; NBT 10 reaches 80 %, nearer 87.5
//   than NBT 25's 68 %.
// - 24 MHz at 10 kbit/s: 2400 quanta, past 64 x 25; BRP 64 NBT 25 gives
//   15000 bit/s, +50 %. With BRP up to 128, NBT 20 to 25: 20 (BRP 120)
//   reaches 17/20 = 85 %, 24 and 25 only 17/24 and 17/25.
// - 16 MHz at 1 Mbit/s with 401 ns: PROP 7 in every row.
TEST(CanSearch, HandWorkedCases) {
    struct Case {
        float clock;
        CanQuestion q;
        std::optional<CanTiming> first; // none: nothing listed
        std::string nearest;            // CanNothingListedText when nothing is listed
    };
    auto slow = Question(10000);
    auto wide = slow;
    wide.Brp = {1, 128};
    auto exact = Question(500000);
    // Both bounds belong to the window, so a window of a single point still lets 14/16, exactly
    // 87.5 %, through.
    exact.SamplePointMin = "87.5";
    exact.SamplePointMax = "87.5";
    auto delayed = Question(1000000);
    delayed.DelayNs = "401";
    // NBT 16 at 16 MHz and 1 Mbit/s leaves only BRP 1. PROP takes 7 quanta, so TSEG1 11 leaves PS1
    // 4, and the sample point 12/16 is the 75 % recommended at this rate.
    delayed.Tq = {16, 16};
    const Case cases[] = {
        {24.0f, exact, CanTiming{3, 16, 13, 2, 0, 2}, ""},
        {24.0f, Question(500000), CanTiming{3, 16, 13, 2, 0, 2}, ""},
        {24.5f, Question(500000), std::nullopt,
         "no timing of 500000 bit/s within an error of 0 % with a sample point of 0 to 100 %; "
         "nearest: BRP 5, NBT 10, 490000.00 bit/s, error -2.00 %"},
        {24.0f, slow, std::nullopt,
         "no timing of 10000 bit/s within an error of 0 % with a sample point of 0 to 100 %; "
         "nearest: BRP 64, NBT 25, 15000.00 bit/s, error 50.00 %"},
        {24.0f, wide, CanTiming{120, 20, 16, 3, 0, 3}, ""},
        {16.0f, delayed, CanTiming{1, 16, 11, 4, 7, 4}, ""},
    };
    for (const auto& c : cases) {
        const CanSearch search(c.q);
        const auto result = search.Timings(c.clock);
        // HasTiming has to agree with whether Timings lists anything.
        EXPECT_EQ(search.HasTiming(c.clock), c.first.has_value());
        if (!c.first) {
            EXPECT_TRUE(result.Rows.empty());
            EXPECT_EQ(CanNothingListedText(c.q, result.Nearest), c.nearest);
            continue;
        }
        ASSERT_FALSE(result.Rows.empty()) << c.clock;
        const auto& t = result.Rows.front().Timing;
        EXPECT_EQ(std::tie(t.Brp, t.Tq, t.Tseg1, t.Tseg2, t.Prop, t.Sjw),
                  std::tie(c.first->Brp, c.first->Tq, c.first->Tseg1, c.first->Tseg2, c.first->Prop,
                           c.first->Sjw))
            << c.clock << " " << c.q.Bitrate;
        if (c.q.DelayNs != "0") {
            for (const auto& row : result.Rows) {
                EXPECT_EQ(row.Timing.Prop, 7u);
            }
        }
    }
    const auto none = Question(500000);
    auto empty = none;
    // One and two quanta plus the leading one make NBT 4, under the least NBT of 8, so the ranges
    // hold no timing at all. There is then no nearest either, and the text has to speak of the
    // ranges.
    empty.Tseg1 = {1, 1};
    empty.Tseg2 = {2, 2};
    const auto result = CanSearch(empty).Timings(24.0f);
    EXPECT_FALSE(result.Nearest);
    EXPECT_NE(CanNothingListedText(empty, result.Nearest).find("inside the ranges"),
              std::string::npos);
}

// NBT 8, PS1 3, TSEG2 4, SJW 4: df = 3 / 200 against 4 / 160, 15000 ppm
// exactly, which an exact rate keeps at that tolerance and not a bit above.
TEST(CanDecode, WithinUpToTheToleranceItself) {
    for (const auto& [ppm, within] : {std::pair{"15000", true}, std::pair{"15000.001", false}}) {
        auto q = Question(1000000);
        q.OscPpm = ppm;
        // 16 MHz / (2 x 8) is 1 Mbit/s exactly, so the rate error uses up nothing and the whole
        // 3/200 is left to the oscillator.
        const auto d = CanDecode(16.0f, q, 2, 3, 4, std::nullopt, 1000000);
        EXPECT_EQ(d.Row.ToleranceExact, "3/200");
        EXPECT_EQ(d.Row.Within, within) << ppm;
    }
}

// A rate error of 100 % lists every timing of ranges as wide as the readers
// allow: tens of millions, refused rather than made.
TEST(CanSearch, AListTooLongIsRefused) {
    auto q = Question(10000);
    q.RateError = "100";
    q.Brp = {1, kCanBrpLimit};
    q.Tq = {8, kCanTqLimit};
    q.Tseg1 = {1, kCanTseg1Limit};
    q.Tseg2 = {1, kCanTseg2Limit};
    const CanSearch search(q);
    const auto result = search.Timings(80.0f);
    // A refusal leaves both Rows and Nearest empty, so TooMany has to be looked at before empty
    // rows are taken to mean that nothing fits. HasTiming still gives its answer.
    EXPECT_TRUE(result.TooMany);
    EXPECT_TRUE(result.Rows.empty());
    EXPECT_FALSE(result.Nearest);
    EXPECT_TRUE(search.HasTiming(80.0f));
    EXPECT_FALSE(CanSearch(Question(500000)).Timings(24.0f).TooMany);
}

TEST(CanDecode, BreaksTheRanges) {
    const auto q = Question(500000);
    // The broken ranges are reported together, not just the first. The SJW maximum here is min(4,
    // 17, 2) = 2, set by TSEG2.
    const auto d = CanDecode(24.0f, q, 65, 17, 2, 3, 500000);
    EXPECT_EQ(d.Breaks, (std::vector<std::string>{
                            "BRP 65 outside 1 to 64", "TSEG1 17 outside 1 to 16",
                            "SJW 3 outside 1 to 2 (the SJW maximum, PS1 and TSEG2 at most)"}));
    auto delayed = q;
    delayed.DelayNs = "1000";
    // 1000 ns at 24 MHz with BRP 1 are 24 quanta, more than the whole of TSEG1. Only the missing
    // PS1 is reported, with no second message about the SJW.
    const auto prop = CanDecode(24.0f, delayed, 1, 13, 2, std::nullopt, 500000);
    ASSERT_EQ(prop.Breaks.size(), 1u);
    EXPECT_EQ(prop.Breaks[0], "PS1 below 1: PROP 24 of the delay takes all of TSEG1 13");
}

// The exact reference: fractions of 128-bit integers, the clock in hertz
// as P / Q from its single-precision value.
__extension__ typedef unsigned __int128 U;

// The fraction p / q is not reduced here; Fraction does that when a text is written.
struct Reference {
    U p = 0;
    U q = 1;
};

// A float has 24 significant bits, so its mantissa times 2^24 is a whole number and nothing is
// lost. 24 MHz is 0.75 x 2^5: p becomes 12582912 x 10^6 and q 2^19, together 24000000 Hz.
Reference ClockOf(float mhz) {
    int e = 0;
    const float m = std::frexp(mhz, &e);
    Reference r{static_cast<U>(std::ldexp(m, 24)) * 1000000u, 1};
    e -= 24;
    // The remaining power of two goes to the numerator or the denominator by its sign, as a shift
    // by a negative count is undefined.
    if (e >= 0) {
        r.p <<= e;
    } else {
        r.q <<= -e;
    }
    return r;
}

// Euclid's method. The loop ends at remainder 0, so b is not 0 when it divides, and Gcd(a, 0) is
// a.
U Gcd(U a, U b) {
    while (b != 0) {
        a %= b;
        std::swap(a, b);
    }
    return a;
}

// std::to_string has no overload for 128-bit integers, so the digits are split off from the low
// end. The loop runs at least once, which makes 0 the text "0".
std::string Digits(U v) {
    std::string s;
    do {
        s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
        v /= 10;
    } while (v != 0);
    return s;
}

// Writes the fraction in lowest terms: 4/252 becomes "1/63", and a denominator of 1 is left out.
// Zero returns early and so has neither sign nor denominator. The sign comes separately because U
// is unsigned.
std::string Fraction(U num, U den, bool negative = false) {
    if (num == 0) {
        return "0";
    }
    const U g = Gcd(num, den);
    return (negative ? "-" : "") + Digits(num / g) + (den / g == 1 ? "" : "/" + Digits(den / g));
}

U Pow10(int n) {
    U v = 1;
    while (n-- > 0) {
        v *= 10;
    }
    return v;
}

// Rounds half up in whole numbers by adding half a unit before the division. 100/206 at three
// decimals is (200000 + 206) / 412 = 485.
std::string Rounded(U num, U den, int decimals, bool negative = false) {
    const U units = (2 * num * Pow10(decimals) + den) / (2 * den);
    std::string s = Digits(units);
    // Pads until one digit stands before the point: "485" becomes "0485" and then "0.485".
    while (static_cast<int>(s.size()) <= decimals) {
        s.insert(s.begin(), '0');
    }
    s.insert(s.end() - decimals, '.');
    // A negative value that rounds to zero loses its sign.
    return (negative && units != 0 ? "-" : "") + s;
}

// A decimal text as num / 10^places.
std::pair<U, int> DecimalOf(const std::string& text) {
    U num = 0;
    // -1 means that no point has been met; after the point each digit adds one place. "87.5" gives
    // 875 and 1, "100" gives 100 and 0.
    int places = -1;
    for (const char c : text) {
        if (c == '.') {
            places = 0;
            continue;
        }
        num = num * 10 + static_cast<unsigned>(c - '0');
        places += places >= 0 ? 1 : 0;
    }
    return {num, std::max(places, 0)};
}

// One timing with what its row must show, held as whole numbers: the relative error is distance /
// rqk with its sign in negative, and the clock tolerance is dfN / dfD. listed tells whether it
// meets both the rate error and the sample point window.
struct Expected {
    CanTiming t;
    U distance; // |P - R Q k|
    bool negative;
    U rqk;
    U dfN, dfD;
    bool listed;
};

// Every timing of the ranges, by brute force over BRP, TSEG1 and TSEG2.
std::vector<Expected> AllTimings(const Reference& f, const CanQuestion& q) {
    std::vector<Expected> all;
    const auto [eN, ePlaces] = DecimalOf(q.RateError);
    const auto [dN, dPlaces] = DecimalOf(q.DelayNs);
    const auto [loN, loPlaces] = DecimalOf(q.SamplePointMin);
    const auto [hiN, hiPlaces] = DecimalOf(q.SamplePointMax);
    for (std::uint32_t brp = q.Brp.Min; brp <= q.Brp.Max; ++brp) {
        // PROP = ceil(delay x f / BRP)
        const U propDen = Pow10(dPlaces + 9) * f.q * brp;
        // The 9 added to the decimal places turns nanoseconds into seconds. Adding the divisor
        // less one rounds the quotient up, and a delay of 0 still gives PROP 0.
        const U prop = (dN * f.p + propDen - 1) / propDen;
        for (std::uint32_t t1 = q.Tseg1.Min; t1 <= q.Tseg1.Max; ++t1) {
            for (std::uint32_t t2 = q.Tseg2.Min; t2 <= q.Tseg2.Max; ++t2) {
                const std::uint32_t tq = 1 + t1 + t2;
                // PS1 needs at least one quantum after PROP. The test is written as a sum because
                // t1 - prop is unsigned and would wrap when PROP is larger than TSEG1.
                if (tq < q.Tq.Min || tq > q.Tq.Max || prop + 1 > t1) {
                    continue;
                }
                const auto ps1 = static_cast<std::uint32_t>(t1 - prop);
                Expected x{};
                x.t = {brp,
                       tq,
                       t1,
                       t2,
                       static_cast<std::uint32_t>(prop),
                       std::min({q.SjwMax, ps1, t2})};
                // With k = BRP x NBT the rate is P / (Q k), so its relative error is (P - R Q k) /
                // (R Q k). Starting the product with f.q keeps each step in 128 bits.
                x.rqk = f.q * q.Bitrate * brp * tq;
                x.negative = f.p < x.rqk;
                // The type is unsigned, so the smaller is taken from the larger and the sign is
                // kept apart.
                x.distance = x.negative ? x.rqk - f.p : f.p - x.rqk;
                const U a = std::min(ps1, t2);
                const U b = 2 * (13 * tq - t2);
                const U c = x.t.Sjw;
                const U d = 20 * tq;
                // Takes the smaller of a / b and c / d by cross products, without a division. For
                // NBT 16, TSEG1 13, TSEG2 2 that is 2 x 320 <= 2 x 412, so 2/412, or 1/206,
                // decides.
                std::tie(x.dfN, x.dfD) = a * d <= c * b ? std::pair{a, b} : std::pair{c, d};
                // |error| <= e / 10^(places + 2); point in [lo, hi] percent.
                const bool near = x.distance * Pow10(ePlaces + 2) <= eN * x.rqk;
                const U point = U{100} * (1 + t1);
                // Both bounds are inclusive. A point of 14/16 against 87.5 compares 1400 x 10 with
                // 875 x 16, which are equal, so it is inside.
                const bool inWindow =
                    point * Pow10(loPlaces) >= loN * tq && point * Pow10(hiPlaces) <= hiN * tq;
                x.listed = near && inWindow;
                // Timings that miss the conditions are kept as well, because the nearest one is
                // looked for among all of them.
                all.push_back(x);
            }
        }
    }
    return all;
}

// The order, from the definitions: |error|, distance of the sample point
// from the recommended one (at or below first), larger df, smaller BRP.
bool Before(const Expected& x, const Expected& y, std::uint32_t bitrate) {
    // Compares distance / rqk of the two timings by cross products, so that equal errors are
    // recognised exactly.
    const U ex = x.distance * y.rqk;
    const U ey = y.distance * x.rqk;
    if (ex != ey) {
        return ex < ey;
    }
    // The recommended sample point is 7/8 up to 500 kbit/s, 4/5 up to 800 kbit/s and 3/4 above
    // that.
    const U rn = bitrate <= 500000 ? 7 : (bitrate <= 800000 ? 4 : 3);
    const U rd = bitrate <= 500000 ? 8 : (bitrate <= 800000 ? 5 : 4);
    // |the point - the recommended one| x NBT x rd, and its side
    const auto offset = [&](const Expected& e) {
        const U point = U{1 + e.t.Tseg1} * rd;
        const U recommended = rn * e.t.Tq;
        return std::pair{point > recommended ? point - recommended : recommended - point,
                         point > recommended};
    };
    const auto [ox, xAbove] = offset(x);
    const auto [oy, yAbove] = offset(y);
    // Each offset still carries its own NBT as a factor, so it is multiplied by the other's before
    // comparing. The factor rd is common to both and drops out.
    if (ox * y.t.Tq != oy * x.t.Tq) {
        return ox * y.t.Tq < oy * x.t.Tq;
    }
    if (xAbove != yAbove) {
        return !xAbove;
    }
    if (x.dfN * y.dfD != y.dfN * x.dfD) {
        return x.dfN * y.dfD > y.dfN * x.dfD;
    }
    if (x.t.Brp != y.t.Brp) {
        return x.t.Brp < y.t.Brp;
    }
    // When BRP, NBT and TSEG1 are equal, TSEG2 is too. Two different timings therefore never tie,
    // and there is just one sorted order.
    return std::tie(x.t.Tq, x.t.Tseg1) < std::tie(y.t.Tq, y.t.Tseg1);
}

void ExpectRow(const CanRow& row, const Expected& x, const Reference& f, const CanQuestion& q) {
    const auto& t = row.Timing;
    // A failure here leaves only this function: the texts of a wrong timing are not compared, and
    // the caller goes on with its next row.
    ASSERT_EQ(std::tie(t.Brp, t.Tq, t.Tseg1, t.Tseg2, t.Prop, t.Sjw),
              std::tie(x.t.Brp, x.t.Tq, x.t.Tseg1, x.t.Tseg2, x.t.Prop, x.t.Sjw));
    const U k = U{t.Brp} * t.Tq;
    EXPECT_EQ(row.RateExact, Fraction(f.p, f.q * k));
    EXPECT_EQ(row.Rate, Rounded(f.p, f.q * k, 2));
    EXPECT_EQ(row.ErrorExact, Fraction(x.distance, x.rqk, x.negative));
    EXPECT_EQ(row.Error, Rounded(x.distance * 100, x.rqk, 2, x.negative));
    EXPECT_EQ(row.SamplePointExact, Fraction(1 + t.Tseg1, t.Tq));
    EXPECT_EQ(row.SamplePoint, Rounded(U{100} * (1 + t.Tseg1), t.Tq, 2));
    EXPECT_EQ(row.ToleranceExact, Fraction(x.dfN, x.dfD));
    EXPECT_EQ(row.Tolerance, Rounded(100 * x.dfN, x.dfD, 3));
    // distance / rqk + ppm / 10^(places + 6) <= dfN / dfD
    const auto [pN, pPlaces] = DecimalOf(q.OscPpm);
    const U scale = Pow10(pPlaces + 6);
    // The inequality above multiplied by rqk, dfD and scale, so that no division rounds. Equality
    // counts as within.
    EXPECT_EQ(row.Within, x.distance * x.dfD * scale + pN * x.rqk * x.dfD <= x.dfN * x.rqk * scale);
}

// Every listed timing recomputed here, and none of the ranges within the
// error and the window missing; when none is, the nearest is the first of
// all by the same order. Returns how many were listed.
std::size_t ExpectAsReference(float clock, const CanQuestion& q, bool& hadNearest) {
    const auto f = ClockOf(clock);
    const auto all = AllTimings(f, q);
    std::vector<Expected> expected;
    std::copy_if(all.begin(), all.end(), std::back_inserter(expected),
                 [](const Expected& x) { return x.listed; });
    const auto before = [&](const Expected& x, const Expected& y) {
        return Before(x, y, q.Bitrate);
    };
    // The expected rows stand in the one order that Before allows, so they can be compared with
    // the result position by position.
    std::sort(expected.begin(), expected.end(), before);
    const CanSearch search(q);
    const auto result = search.Timings(clock);
    SCOPED_TRACE(testing::Message()
                 << clock << " MHz, " << q.Bitrate << " bit/s, error " << q.RateError);
    EXPECT_EQ(search.HasTiming(clock), !expected.empty());
    EXPECT_EQ(result.Rows.size(), expected.size());
    // With unequal counts the rows cannot be paired. This return leaves hadNearest as the caller
    // set it, so the caller has to start it at false.
    if (result.Rows.size() != expected.size()) {
        return 0;
    }
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ExpectRow(result.Rows[i], expected[i], f, q);
    }
    hadNearest = expected.empty();
    if (expected.empty()) {
        EXPECT_FALSE(all.empty());
        EXPECT_TRUE(result.Nearest);
        if (!all.empty() && result.Nearest) {
            // The nearest is the smallest of all timings of the ranges, found with the same
            // comparison that orders the rows.
            ExpectRow(*result.Nearest, *std::min_element(all.begin(), all.end(), before), f, q);
        }
    }
    return expected.size();
}

// The first question keeps the defaults, the others bring in a rate error, a window with a delay,
// and changed ranges. In the last one NBT can run from 5 to 27, so its minimum of 6 cuts something
// off and its maximum of 30 does not. The bit rate is left to the callers.
std::vector<CanQuestion> GridQuestions() {
    std::vector<CanQuestion> questions(4);
    questions[1].RateError = "0.5";
    questions[1].OscPpm = "100";
    questions[2].RateError = "1.7";
    questions[2].SamplePointMin = "75";
    questions[2].SamplePointMax = "87.5";
    questions[2].DelayNs = "150";
    questions[3].RateError = "3";
    questions[3].Brp = {2, 10};
    questions[3].Tseg1 = {3, 20};
    questions[3].Tseg2 = {1, 6};
    questions[3].Tq = {6, 30};
    questions[3].SjwMax = 2;
    questions[3].OscPpm = "4500.5";
    return questions;
}

TEST(CanSearch, GridAgainstExactFractions) {
    // Eight clocks, six rates and four questions make 192 comparisons. At 0.53333336 MHz even BRP
    // 1 with NBT 8 gives only about 66667 bit/s, so the higher rates end in a nearest timing.
    const float clocks[] = {8.0f, 16.0f, 24.0f, 14.7456f, 29.4912f, 33.333332f, 0.53333336f, 50.0f};
    const std::uint32_t rates[] = {10000, 125000, 250000, 500000, 800000, 1000000};
    std::size_t listed = 0;
    std::size_t nearest = 0;
    for (const float clock : clocks) {
        for (const auto rate : rates) {
            for (auto q : GridQuestions()) {
                q.Bitrate = rate;
                bool hadNearest = false;
                listed += ExpectAsReference(clock, q, hadNearest);
                nearest += hadNearest ? 1 : 0;
            }
        }
    }
    // The grid reaches both outcomes.
    EXPECT_GT(listed, 0u);
    EXPECT_GT(nearest, 0u);
}

// The same for every bus clock a 4 MHz K7RA crystal offers, the clocks the
// bus list's filter looks at.
TEST(CanExhaustive, EveryBusClockOfAnOscillator) {
    std::vector<PllSolution> choices;
    // Fills choices with the settings whose Fbus values serve as clocks below. An empty result
    // would let the loop pass with nothing checked, hence the assertion after it.
    SearchBusChoicesInto(ProfileFor(McuFamily::K7RA), 4.0f, choices);
    ASSERT_FALSE(choices.empty());
    std::size_t listed = 0;
    for (const auto& choice : choices) {
        for (const std::uint32_t rate : {125000u, 500000u, 1000000u}) {
            for (auto q : GridQuestions()) {
                q.Bitrate = rate;
                // ExpectAsReference needs this variable, but its outcome is not counted here.
                bool hadNearest = false;
                listed += ExpectAsReference(choice.Fbus, q, hadNearest);
            }
        }
    }
    EXPECT_GT(listed, 0u);
}

TEST(CanOptions, ReadersAndTheirMessages) {
    // A side left out takes the default: ":128" starts at 1 and "9:" ends at 25. The last argument
    // bounds what may be typed and can lie above the default maximum, as 128 against 64 shows.
    EXPECT_EQ(ReadCanRange("2:32", "--brp", kDefaultCanBrp, kCanBrpLimit).Value->Max, 32u);
    EXPECT_EQ(ReadCanRange(":128", "--brp", kDefaultCanBrp, kCanBrpLimit).Value->Min, 1u);
    EXPECT_EQ(ReadCanRange("9:", "--tq", kDefaultCanTq, kCanTqLimit).Value->Max, 25u);
    struct Bad {
        const char* text;
        std::string error;
    };
    // The temporary vector lives until the loop ends, so the references bound to its elements stay
    // valid.
    for (const auto& [text, error] : std::vector<Bad>{
             {"0:64", "--brp '0:64' is not a range MIN:MAX of whole numbers from 1 to 1024"},
             {"64", "--brp '64' is not a range MIN:MAX of whole numbers from 1 to 1024"},
             {"1:1025", "--brp '1:1025' is not a range MIN:MAX of whole numbers from 1 to 1024"},
             {"9:3", "--brp '9:3' runs backwards: MIN 9 is above MAX 3"},
             {"-1:3", "--brp '-1:3' is not a range MIN:MAX of whole numbers from 1 to 1024"}}) {
        EXPECT_EQ(ReadCanRange(text, "--brp", kDefaultCanBrp, kCanBrpLimit).Error, error);
    }
    // The count has to fit 32 bits. The values just outside, 0 and 2^32, are refused instead of
    // wrapping, and 2^32 - 1 is still accepted.
    EXPECT_EQ(ReadCanCount("0", "--bitrate").Error,
              "--bitrate '0' is not a whole number from 1 to 4294967295");
    EXPECT_EQ(ReadCanCount("4294967296", "--bitrate").Error,
              "--bitrate '4294967296' is not a whole number from 1 to 4294967295");
    EXPECT_EQ(*ReadCanCount("4294967295", "--bitrate").Value, 4294967295u);
    // A decimal is kept as text in its canonical form, so no binary rounding gets in before the
    // exact comparisons.
    EXPECT_EQ(*ReadCanDecimal("0.50", "--rate-error", "a percentage").Value, "0.5");
    EXPECT_EQ(ReadCanDecimal("-1", "--rate-error", "a percentage").Error,
              "--rate-error '-1' is not a percentage of 0 or more");
    EXPECT_EQ(ReadCanDecimal(".", "--delay", "a delay in ns").Error,
              "--delay '.' is not a delay in ns of 0 or more");
    // The open upper side becomes 100 percent. That bound is compared as a decimal, so 100.01 is
    // already refused below.
    const auto window = ReadCanSamplePoints("75:", "--sample-point");
    EXPECT_EQ(*window.Min, "75");
    EXPECT_EQ(*window.Max, "100");
    EXPECT_EQ(ReadCanSamplePoints("50:100.01", "--sample-point").Error,
              "--sample-point '50:100.01' is not a range MIN:MAX of percentages from 0 to 100");
    EXPECT_EQ(ReadCanSamplePoints("90:87.5", "--sample-point").Error,
              "--sample-point '90:87.5' runs backwards: MIN 90 is above MAX 87.5");
    const auto filter = ReadCanFilter("500000:0.5", "--can");
    EXPECT_EQ(*filter.Bitrate, 500000u);
    EXPECT_EQ(filter.RateError, "0.5");
    // Without an error part the filter asks for the exact rate.
    EXPECT_EQ(ReadCanFilter("500000", "--can").RateError, "0");
    EXPECT_EQ(ReadCanFilter("0:1", "--can").Error,
              "--can '0:1' is not R[:ERR]: a bit rate in bit/s from 1, and the error in percent "
              "its timings may have");
}

} // namespace
} // namespace k7
