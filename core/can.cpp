// SPDX-License-Identifier: MIT
#include "k7/core/can.h"

#include "exact_text.h"
#include "k7/core/screen_text.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace k7 {
namespace {

using detail::Big;
using detail::BigOf;
using detail::Ceiling;
using detail::Compare;
using detail::ExactDecimal;
using detail::Floor;
using detail::Multiply;
using detail::PowerOfTen;
using detail::Times;

// The clock in hertz as P / Q, Q a power of two.
struct Clock {
    // The 24-bit mantissa times 1,000,000, shifted left only for clocks of 2^23 MHz and more.
    Big p;
    // Stays 1 where `p` takes the shift. It is never zero, so it can serve as a factor of any
    // denominator.
    Big q;
};

Clock ClockOf(float mhz) {
    int exponent = 0;
    const float fraction = std::frexp(mhz, &exponent);
    const auto mantissa = static_cast<std::uint32_t>(std::ldexp(fraction, 24));
    exponent -= 24;
    Clock clock{Times(BigOf(mantissa), 1'000'000), BigOf(1)};
    if (exponent >= 0) {
        detail::ShiftLeft(clock.p, exponent);
    } else {
        detail::ShiftLeft(clock.q, -exponent);
    }
    return clock;
}

// Turns a text of the question into digits over a power of ten, so 87.5 stays 875 / 10 and never
// passes through a float. Anything else throws std::invalid_argument.
ExactDecimal Exact(const std::string& text) {
    ExactDecimal value;
    if (!detail::ReadExactDecimal(text, value)) {
        throw std::invalid_argument("CanSearch: not a decimal of at least 0");
    }
    return value;
}

// The sample point recommended for the rate, as recN / recD.
std::pair<std::uint32_t, std::uint32_t> Recommended(std::uint32_t bitrate) {
    // Both bounds belong to the lower rate band: 500,000 bit/s still gives 7/8 and 800,000 still
    // 4/5; only above that is it 3/4.
    if (bitrate <= 500'000) {
        return {7, 8};
    }
    return bitrate <= 800'000 ? std::pair{4u, 5u} : std::pair{3u, 4u};
}

// Capped at 2^62, so a saturated value stays positive as a signed number and callers can add or
// subtract 1 without overflow.
std::int64_t Signed(std::uint64_t value) {
    return static_cast<std::int64_t>(std::min<std::uint64_t>(value, std::uint64_t{1} << 62));
}

// The smallest whole number of quanta of BRP / f that covers the delay:
// ceil(delay x f / BRP), the delay in ns.
std::uint64_t PropFor(const ExactDecimal& delay, const Clock& clock, std::uint32_t brp) {
    // A delay of zero has no digits and needs no quanta. For 100 ns at 48 MHz with BRP 2 the delay
    // is 4.8 clocks or 2.4 quanta, so the result is 3. The places + 9 in the denominator combine
    // the decimal places with the step from ns to seconds.
    if (delay.Digits.empty()) {
        return 0;
    }
    const Big den = Times(Multiply(PowerOfTen(delay.Places + 9), clock.q), brp);
    return detail::Saturated64(Ceiling(Multiply(delay.Digits, clock.p), den));
}

// df: the smaller of min(PS1, TSEG2) / (2 (13 NBT - TSEG2)) and SJW / (20 NBT).
std::pair<std::uint64_t, std::uint64_t> ToleranceOf(std::uint64_t ps1, std::uint64_t tseg2,
                                                    std::uint64_t sjw, std::uint64_t tq) {
    // The two fractions are compared by cross multiplication, without rounding. With NBT 16, PS1
    // 10, TSEG2 2 and SJW 2 they are 2/412 and 2/320; 2 x 320 = 640 is below 2 x 412 = 824, so
    // 2/412, about 0.485 %, is returned, not reduced. TSEG2 must be smaller than NBT, or the
    // subtraction wraps.
    const std::uint64_t a = std::min(ps1, tseg2);
    const std::uint64_t b = 2 * (13 * tq - tseg2);
    const std::uint64_t c = sjw;
    const std::uint64_t d = 20 * tq;
    return a * d <= c * b ? std::pair{a, b} : std::pair{c, d};
}

// A timing with what its place in the order needs.
struct Candidate {
    CanTiming timing;
    Big distance; // |P - R Q k|, the error's numerator; its denominator R Q k
    // BRP x NBT, the number of clocks in one bit.
    std::uint32_t k = 0;
    std::uint64_t pointDistance = 0; // |sample point - recommended| x NBT x recD
    bool above = false;              // the sample point above the recommended one
    // The tolerance as `dfN` / `dfD`, not reduced.
    std::uint64_t dfN = 0;
    std::uint64_t dfD = 1;
};

// Ranks by smaller rate error, then by distance from the recommended sample point, a point not
// above it, larger tolerance, smaller BRP, smaller NBT and smaller TSEG1. The last three tell any
// two timings of one search apart, so the sorted order is fully determined although std::sort is
// not stable. Both candidates must come from the same clock and question: the common factors R, Q
// and recD are left out of the comparisons.
bool Before(const Candidate& x, const Candidate& y) {
    if (const int c = Compare(Times(x.distance, y.k), Times(y.distance, x.k)); c != 0) {
        return c < 0;
    }
    // Each distance carries its own NBT as a factor, so it is multiplied by the other's before
    // comparing. A distance of 8 at NBT 16 equals one of 4 at NBT 8, as 8 x 8 = 4 x 16.
    const auto px = x.pointDistance * y.timing.Tq;
    const auto py = y.pointDistance * x.timing.Tq;
    if (px != py) {
        return px < py;
    }
    if (x.above != y.above) {
        return !x.above;
    }
    const auto dx = x.dfN * y.dfD;
    const auto dy = y.dfN * x.dfD;
    if (dx != dy) {
        return dx > dy;
    }
    if (x.timing.Brp != y.timing.Brp) {
        return x.timing.Brp < y.timing.Brp;
    }
    if (x.timing.Tq != y.timing.Tq) {
        return x.timing.Tq < y.timing.Tq;
    }
    return x.timing.Tseg1 < y.timing.Tseg1;
}

// Looks only for a digit from 1 to 9, so it works with any separator: \"0.00\" and \"0,00\" both
// count as zero.
bool AllZeros(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c < '1' || c > '9'; });
}

// Works out every figure of the row from exact fractions and rounds only the display texts; the
// Exact fields keep the fraction itself. Without a bit rate both error texts stay empty.
CanRow RowOf(const Clock& clock, const CanTiming& t, std::optional<std::uint32_t> bitrate,
             const ExactDecimal& ppm, char sep) {
    CanRow row;
    row.Timing = t;
    const std::uint32_t k = t.Brp * t.Tq;
    const Big qk = Times(clock.q, k);
    row.Rate = detail::RoundedText(clock.p, qk, 2, sep);
    row.RateExact = detail::FractionText(clock.p, qk);
    Big distance;
    // Without a bit rate the distance stays zero over a denominator of 1, so the test at the end
    // compares the oscillator's ppm alone with the tolerance.
    Big rqk = BigOf(1);
    if (bitrate) {
        rqk = Times(qk, *bitrate);
        const bool negative = Compare(clock.p, rqk) < 0;
        distance = negative ? detail::Subtract(rqk, clock.p) : detail::Subtract(clock.p, rqk);
        row.Error = detail::RoundedText(Times(distance, 100), rqk, 2, sep);
        // An error too small to show is written without a sign, so no \"-0.00\" appears. The exact
        // text keeps its minus.
        if (negative && !AllZeros(row.Error)) {
            row.Error.insert(0, 1, '-');
        }
        row.ErrorExact = (negative ? "-" : "") + detail::FractionText(distance, rqk);
    }
    // The 1 is the synchronisation quantum ahead of TSEG1: with TSEG1 13 and NBT 16 the sample
    // point is 14 / 16, or 87.50 %.
    row.SamplePoint = detail::RoundedText(BigOf(100ull * (1 + t.Tseg1)), BigOf(t.Tq), 2, sep);
    row.SamplePointExact = detail::FractionText(BigOf(1 + t.Tseg1), BigOf(t.Tq));
    // A timing from CanDecode() may have a PROP that takes all of TSEG1. PS1 is then 0, and so is
    // the tolerance, where a plain subtraction would wrap to a huge value.
    const std::uint32_t ps1 = t.Tseg1 > t.Prop ? t.Tseg1 - t.Prop : 0;
    const auto [dfN, dfD] = ToleranceOf(ps1, t.Tseg2, t.Sjw, t.Tq);
    row.Tolerance = detail::RoundedText(BigOf(100 * dfN), BigOf(dfD), 3, sep);
    row.ToleranceExact = detail::FractionText(BigOf(dfN), BigOf(dfD));
    // |error| + ppm / 10^6 <= dfN / dfD, over the common denominator
    // R Q k x dfD x 10^(places + 6).
    const Big scale = PowerOfTen(ppm.Places + 6);
    // Multiplying out avoids a rounding that could tip a borderline case. With no rate error, 100
    // ppm and a tolerance of 2/412, the left side is 100 x 412 = 41,200 and the right 2 x 10^6, so
    // the timing is within; equality counts as within too.
    const Big left = detail::Add(Multiply(Times(distance, static_cast<std::uint32_t>(dfD)), scale),
                                 Times(Multiply(ppm.Digits, rqk), static_cast<std::uint32_t>(dfD)));
    const Big right = Multiply(Times(rqk, static_cast<std::uint32_t>(dfN)), scale);
    row.Within = Compare(left, right) <= 0;
    return row;
}

std::string RangeText(const CanRange& r) {
    return std::to_string(r.Min) + " to " + std::to_string(r.Max);
}

} // namespace

std::string CanRecommendedSamplePoint(std::uint32_t bitrate) {
    const auto [n, d] = Recommended(bitrate);
    return detail::RoundedText(BigOf(std::uint64_t{100} * n), BigOf(d), 1);
}

// Everything about a question that does not depend on the clock, worked out once by the
// constructor. Timings() and HasTiming() only read it, so one search can be asked about many
// clocks.
struct CanSearch::Plan {
    CanQuestion question;
    ExactDecimal error;
    ExactDecimal ppm;
    ExactDecimal delay;
    // The recommended sample point as a fraction; the constructor replaces these values with those
    // of the question's bit rate.
    std::uint32_t recN = 7;
    std::uint32_t recD = 8;
    // Per NBT, the TSEG1 that the sample-point window allows:
    // (1 + TSEG1) / NBT within it.
    std::vector<std::pair<std::int64_t, std::int64_t>> windowTseg1;

    // The valid TSEG1 of a BRP's PROP at an NBT, inside the ranges; `window`
    // adds the sample-point window's.
    std::pair<std::int64_t, std::int64_t> Tseg1Span(std::uint32_t tq, std::uint64_t prop,
                                                    bool window) const {
        const auto& q = question;
        const std::int64_t n = tq;
        // PROP + 1 leaves at least one quantum for PS1, and the last term keeps TSEG2 from
        // exceeding its maximum. With NBT 16, TSEG1 1 to 16, TSEG2 2 to 8 and PROP 3 the span is 7
        // to 13. The arithmetic is signed because a small NBT can make a bound negative; a lower
        // bound above the upper one means there is no TSEG1.
        std::int64_t lo =
            std::max<std::int64_t>({q.Tseg1.Min, Signed(prop) + 1, n - 1 - q.Tseg2.Max});
        std::int64_t hi = std::min<std::int64_t>(q.Tseg1.Max, n - 1 - q.Tseg2.Min);
        if (window) {
            lo = std::max(lo, windowTseg1[tq].first);
            hi = std::min(hi, windowTseg1[tq].second);
        }
        return {lo, hi};
    }

    // Calls visit(timing) for every listed timing at the clock until it
    // returns false.
    template <typename Visit> void ForEachListed(const Clock& clock, Visit visit) const {
        // Solves the rate error for k = BRP x NBT first, so only matching pairs are visited and no
        // timing has to be tested for its rate.
        const auto& q = question;
        // |P / (R Q k) - 1| <= e / E, e / E the rate error as a ratio, holds
        // for k from E P / (R Q (E + e)) up to E P / (R Q (E - e)).
        const Big rq = Times(clock.q, q.Bitrate);
        // The error is in percent, hence two places more. For 0.5 %, e / E is 5 / 1000; at 48 MHz
        // and 500,000 bit/s k lies between 95.5 and 96.5, which leaves 96 alone.
        const Big big = PowerOfTen(error.Places + 2);
        const Big ep = Multiply(big, clock.p);
        const std::uint64_t kMin = std::uint64_t{q.Brp.Min} * q.Tq.Min;
        const std::uint64_t kMax = std::uint64_t{q.Brp.Max} * q.Tq.Max;
        const std::uint64_t lo = std::max(
            kMin, detail::Saturated64(Ceiling(ep, Multiply(rq, detail::Add(big, error.Digits)))));
        std::uint64_t hi = kMax;
        // From 100 % on, E - e is no longer positive and the error sets no upper limit, so `hi`
        // stays at the largest product the ranges allow.
        if (Compare(error.Digits, big) < 0) {
            hi = std::min(hi, detail::Saturated64(
                                  Floor(ep, Multiply(rq, detail::Subtract(big, error.Digits)))));
        }
        if (lo > hi) {
            return;
        }
        for (std::uint32_t brp = q.Brp.Min; brp <= q.Brp.Max; ++brp) {
            // Rounds up for the low end and down for the high end, so BRP x NBT stays within `lo`
            // to `hi`. With both at 96, BRP 6 gives NBT 16, while BRP 5 gives 20 to 19 and is
            // skipped.
            const std::uint64_t tqLo = std::max<std::uint64_t>(q.Tq.Min, (lo + brp - 1) / brp);
            const std::uint64_t tqHi = std::min<std::uint64_t>(q.Tq.Max, hi / brp);
            if (tqLo > tqHi) {
                continue;
            }
            const auto prop = PropFor(delay, clock, brp);
            // PS1 needs a quantum beyond PROP, so such a BRP has no valid TSEG1. The test also
            // keeps a saturated PROP away from the narrowing to 32 bits in Timing().
            if (prop >= q.Tseg1.Max) {
                continue;
            }
            for (auto tq = static_cast<std::uint32_t>(tqLo); tq <= tqHi; ++tq) {
                const auto [t1Lo, t1Hi] = Tseg1Span(tq, prop, true);
                for (std::int64_t t1 = t1Lo; t1 <= t1Hi; ++t1) {
                    if (!visit(Timing(brp, tq, static_cast<std::uint32_t>(t1), prop))) {
                        return;
                    }
                }
            }
        }
    }

    // Expects a TSEG1 from Tseg1Span(): above PROP and at most NBT - 1, or the subtractions wrap.
    // The SJW is the largest that its maximum, PS1 and TSEG2 permit.
    CanTiming Timing(std::uint32_t brp, std::uint32_t tq, std::uint32_t tseg1,
                     std::uint64_t prop) const {
        const auto p = static_cast<std::uint32_t>(prop);
        const std::uint32_t tseg2 = tq - 1 - tseg1;
        return {brp, tq, tseg1, tseg2, p, std::min({question.SjwMax, tseg1 - p, tseg2})};
    }

    Candidate CandidateOf(const Clock& clock, const CanTiming& t) const {
        Candidate c;
        c.timing = t;
        c.k = t.Brp * t.Tq;
        const Big rqk = Times(Times(clock.q, question.Bitrate), c.k);
        c.distance = Compare(clock.p, rqk) >= 0 ? detail::Subtract(clock.p, rqk)
                                                : detail::Subtract(rqk, clock.p);
        // Both sides are scaled by NBT x recD to stay whole. TSEG1 12 at NBT 16 against 7/8 gives
        // 13 x 8 = 104 and 7 x 16 = 112: a distance of 8, below the recommended point.
        const std::int64_t point = std::int64_t{1 + t.Tseg1} * recD;
        const std::int64_t recommended = std::int64_t{recN} * t.Tq;
        c.above = point > recommended;
        c.pointDistance =
            static_cast<std::uint64_t>(c.above ? point - recommended : recommended - point);
        std::tie(c.dfN, c.dfD) = ToleranceOf(t.Tseg1 - t.Prop, t.Tseg2, t.Sjw, t.Tq);
        return c;
    }
};

// Reads all decimal texts up front, so a malformed one throws here and not during a search.
CanSearch::CanSearch(const CanQuestion& question) {
    auto plan = std::make_unique<Plan>();
    plan->question = question;
    plan->error = Exact(question.RateError);
    plan->ppm = Exact(question.OscPpm);
    plan->delay = Exact(question.DelayNs);
    std::tie(plan->recN, plan->recD) = Recommended(question.Bitrate);
    // (1 + TSEG1) / NBT >= min / 100 and <= max / 100.
    const auto low = Exact(question.SamplePointMin);
    const auto high = Exact(question.SamplePointMax);
    const Big lowDen = PowerOfTen(low.Places + 2);
    const Big highDen = PowerOfTen(high.Places + 2);
    // Indexed by NBT itself; the entries below the smallest NBT are never filled and must not be
    // read.
    plan->windowTseg1.resize(question.Tq.Max + 1);
    for (std::uint32_t tq = question.Tq.Min; tq <= question.Tq.Max; ++tq) {
        // Rounds inwards, so no TSEG1 falls outside the window. For 75 to 87.5 % at NBT 16 the
        // sample point lies 12 to 14 quanta into the bit, and less the synchronisation quantum
        // that is TSEG1 11 to 13.
        const auto lo = detail::Saturated64(Ceiling(Times(low.Digits, tq), lowDen));
        const auto hi = detail::Saturated64(Floor(Times(high.Digits, tq), highDen));
        plan->windowTseg1[tq] = {Signed(lo) - 1, Signed(hi) - 1};
    }
    plan_ = std::move(plan);
}

// Defined here because Plan is a complete type only in this file, and deleting it needs that.
CanSearch::~CanSearch() = default;

// Gives one of three results: the ranked rows, `TooMany` without rows, or, when nothing is listed,
// the nearest timing the ranges allow, if there is one.
CanResult CanSearch::Timings(float clockMHz, char sep) const {
    const auto& plan = *plan_;
    const auto clock = ClockOf(clockMHz);
    // Counted first: a question too wide is refused before its rows are made.
    std::size_t count = 0;
    // Stops at the first timing past the limit, so the count never exceeds the limit by more than
    // one, however wide the ranges are.
    plan.ForEachListed(clock, [&](const CanTiming&) { return ++count <= kCanListLimit; });
    CanResult result;
    if (count > kCanListLimit) {
        result.TooMany = true;
        return result;
    }
    std::vector<Candidate> listed;
    listed.reserve(count);
    plan.ForEachListed(clock, [&](const CanTiming& t) {
        listed.push_back(plan.CandidateOf(clock, t));
        return true;
    });
    if (listed.empty()) {
        // Per BRP the error falls as NBT grows: the nearest lies at one of
        // the two NBT around f / (R x BRP), within those the BRP's PROP leaves.
        const auto& q = plan.question;
        const Big rq = Times(clock.q, q.Bitrate);
        std::optional<Candidate> best;
        for (std::uint32_t brp = q.Brp.Min; brp <= q.Brp.Max; ++brp) {
            const auto prop = PropFor(plan.delay, clock, brp);
            if (prop >= q.Tseg1.Max) {
                continue;
            }
            // The smallest NBT that holds the synchronisation quantum, a TSEG1 with room for PROP
            // and PS1, and the smallest TSEG2. Within these bounds Tseg1Span() without the window
            // finds a TSEG1.
            const std::uint64_t tqLo = std::max<std::uint64_t>(
                q.Tq.Min, std::max<std::uint64_t>(q.Tseg1.Min, prop + 1) + 1 + q.Tseg2.Min);
            const std::uint64_t tqHi =
                std::min<std::uint64_t>(q.Tq.Max, std::uint64_t{q.Tseg1.Max} + 1 + q.Tseg2.Max);
            if (tqLo > tqHi) {
                continue;
            }
            // The cap keeps `below + 1` from overflowing when the quotient is saturated.
            const auto below = std::min<std::uint64_t>(
                detail::Saturated64(Floor(clock.p, Times(rq, brp))), kCanTqLimit);
            // At 48 MHz, 500,000 bit/s and BRP 7 the ideal NBT is 96 / 7, about 13.7, so 13 and 14
            // are tried. Clamping may turn both into the same value; the second pass then changes
            // nothing, as only a strictly better candidate replaces the best.
            for (const auto near : {below, below + 1}) {
                const auto tq = static_cast<std::uint32_t>(std::clamp(near, tqLo, tqHi));
                // The sample-point window is left out here, as is the rate error: the nearest
                // timing may miss either, but never the controller's ranges.
                const auto [t1Lo, t1Hi] = plan.Tseg1Span(tq, prop, false);
                for (std::int64_t t1 = t1Lo; t1 <= t1Hi; ++t1) {
                    auto c = plan.CandidateOf(
                        clock, plan.Timing(brp, tq, static_cast<std::uint32_t>(t1), prop));
                    if (!best || Before(c, *best)) {
                        best = std::move(c);
                    }
                }
            }
        }
        if (best) {
            result.Nearest = RowOf(clock, best->timing, q.Bitrate, plan.ppm, sep);
        }
        return result;
    }
    std::sort(listed.begin(), listed.end(), Before);
    result.Rows.reserve(listed.size());
    for (const auto& c : listed) {
        // The texts of a row are made only now, after the sort, which needs the exact candidates
        // alone.
        result.Rows.push_back(RowOf(clock, c.timing, plan.question.Bitrate, plan.ppm, sep));
    }
    return result;
}

// Ends at the first timing found, so it answers without counting, ranking or formatting.
bool CanSearch::HasTiming(float clockMHz) const {
    bool any = false;
    plan_->ForEachListed(ClockOf(clockMHz), [&](const CanTiming&) {
        any = true;
        return false;
    });
    return any;
}

// Judges a given timing and refuses none for being out of range: each broken rule becomes a text
// in `Breaks`, and the row is worked out all the same. Of the question it uses the ranges, the SJW
// maximum, the delay and the ppm; the bit rate to compare with is a parameter of its own.
CanDecoded CanDecode(float clockMHz, const CanQuestion& question, std::uint32_t brp,
                     std::uint32_t tseg1, std::uint32_t tseg2, std::optional<std::uint32_t> sjw,
                     std::optional<std::uint32_t> bitrate, char sep) {
    const auto clock = ClockOf(clockMHz);
    const auto delay = Exact(question.DelayNs);
    const auto ppm = Exact(question.OscPpm);
    CanDecoded decoded;
    const auto outside = [&](const char* name, std::uint64_t value, const CanRange& range) {
        if (value < range.Min || value > range.Max) {
            decoded.Breaks.push_back(std::string(name) + " " + std::to_string(value) + " outside " +
                                     RangeText(range));
        }
    };
    outside("BRP", brp, question.Brp);
    outside("TSEG1", tseg1, question.Tseg1);
    outside("TSEG2", tseg2, question.Tseg2);
    // Summed in 64 bits, so that large segments are reported as out of range and do not wrap into
    // it.
    const std::uint64_t tq = std::uint64_t{1} + tseg1 + tseg2;
    outside("NBT", tq, question.Tq);
    const auto prop = PropFor(delay, clock, brp);
    const std::uint32_t ps1 = prop >= tseg1 ? 0 : tseg1 - static_cast<std::uint32_t>(prop);
    if (ps1 < 1) {
        decoded.Breaks.push_back("PS1 below 1: PROP " + std::to_string(prop) +
                                 " of the delay takes all of TSEG1 " + std::to_string(tseg1));
    }
    // Becomes 0 when PS1 or TSEG2 is 0, and then every given SJW is reported.
    const std::uint32_t largest = std::min({question.SjwMax, ps1, tseg2});
    if (sjw && (*sjw < 1 || *sjw > largest)) {
        decoded.Breaks.push_back("SJW " + std::to_string(*sjw) + " outside 1 to " +
                                 std::to_string(largest) +
                                 " (the SJW maximum, PS1 and TSEG2 at most)");
    }
    const CanTiming t{brp,
                      static_cast<std::uint32_t>(tq),
                      tseg1,
                      tseg2,
                      static_cast<std::uint32_t>(std::min<std::uint64_t>(prop, kCanTseg1Limit + 1)),
                      sjw.value_or(largest)};
    decoded.Row = RowOf(clock, t, bitrate, ppm, sep);
    return decoded;
}

std::string CanNothingListedText(const CanQuestion& question, const std::optional<CanRow>& nearest,
                                 char sep) {
    const auto decimal = [sep](std::string_view text) { return WithSeparator(text, sep); };
    std::string text = "no timing of " + std::to_string(question.Bitrate) +
                       " bit/s within an error of " + decimal(question.RateError) +
                       " % with a sample point of " + decimal(question.SamplePointMin) + " to " +
                       decimal(question.SamplePointMax) + " %";
    // No nearest timing means the ranges and PROP alone leave nothing, so the text names them.
    // Otherwise the rate error or the sample-point window was the obstacle, and the nearest timing
    // shows how far off it is.
    if (!nearest) {
        return text + " inside the ranges: BRP " + RangeText(question.Brp) + ", TSEG1 " +
               RangeText(question.Tseg1) + ", TSEG2 " + RangeText(question.Tseg2) + ", NBT " +
               RangeText(question.Tq) + ", PROP of the delay " + decimal(question.DelayNs) + " ns";
    }
    return text + "; nearest: BRP " + std::to_string(nearest->Timing.Brp) + ", NBT " +
           std::to_string(nearest->Timing.Tq) + ", " + nearest->Rate + " bit/s, error " +
           nearest->Error + " %";
}

std::string_view CanWithinText(bool within) {
    return within ? "yes" : "no";
}

std::string CanBreaksText(const std::vector<std::string>& breaks) {
    std::string text = "the timing breaks the controller's ranges: ";
    for (std::size_t i = 0; i < breaks.size(); ++i) {
        text += (i == 0 ? "" : "; ") + breaks[i];
    }
    return text;
}

std::string CanTooManyText() {
    return "the ranges, the rate error and the sample points list more than " +
           std::to_string(kCanListLimit) + " timings: narrow them";
}

// The row must have been made with a bit rate, or its error text is empty. `command` and
// `clockText` are copied into the comment as they are, so neither may hold the characters that end
// a C comment.
std::string CanCHeaderText(const std::string& clockText, std::uint32_t bitrate, const CanRow& row,
                           const std::string& command) {
    std::string out;
    out += "/* CAN bit timing from k7pll\n";
    out += " *   command       " + command + '\n';
    out += " *   CAN clock     " + clockText + " MHz\n";
    out += " *   bit rate      " + row.Rate + " bit/s (wanted " + std::to_string(bitrate) +
           ", error " + row.Error + " %)\n";
    out += " *   bit           NBT " + std::to_string(row.Timing.Tq) + " quanta, PROP " +
           std::to_string(row.Timing.Prop) + " of TSEG1\n";
    out += " *   sample point  " + row.SamplePoint + " %\n";
    out += " *   tolerance     " + row.Tolerance + " % of the oscillator (" +
           (row.Within ? "kept" : "not kept") + ")\n";
    out += " *   The values are counts of quanta and the prescaler itself; many controllers\n";
    out += " *   take each one less in their registers.\n";
    out += " */\n";
    // The defines hold the counts themselves, BRP 6 as 6, as the comment written above them says;
    // code that fills a register has to do any subtraction itself.
    out += "#define K7_CAN_BRP " + std::to_string(row.Timing.Brp) + '\n';
    out += "#define K7_CAN_TSEG1 " + std::to_string(row.Timing.Tseg1) + '\n';
    out += "#define K7_CAN_TSEG2 " + std::to_string(row.Timing.Tseg2) + '\n';
    out += "#define K7_CAN_SJW " + std::to_string(row.Timing.Sjw) + '\n';
    return out;
}

} // namespace k7
