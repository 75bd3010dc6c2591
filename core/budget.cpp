// SPDX-License-Identifier: MIT
#include "k7/core/budget.h"

#include "exact_text.h"
#include "k7/core/can_options.h"
#include "k7/core/choice.h"
#include "k7/core/decimal.h"
#include "k7/core/fdiv.h"
#include "k7/core/quote.h"
#include "k7/core/registers.h"
#include "k7/core/screen_text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace k7 {
namespace {

using detail::Big;
using detail::BigOf;
using detail::Compare;
using detail::Multiply;
using detail::PowerOfTen;
using detail::Times;

double ApproxOf(const Big& n) {
    double value = 0.0;
    for (std::size_t i = n.size(); i-- > 0;) {
        value = value * 4294967296.0 + n[i];
    }
    return value;
}

// A fraction of whole numbers of 0 or more, the denominator not zero, with
// a double near it: rows are ranked by tens of thousands of these, and only
// those whose doubles lie too close to tell apart are compared exactly.
struct Ratio {
    Big num;
    Big den{1};
    double approx = 0.0;
};

Ratio RatioOf(std::uint64_t num, std::uint64_t den) {
    return {BigOf(num), BigOf(den), static_cast<double>(num) / static_cast<double>(den)};
}

Ratio RatioOf(Big num, Big den) {
    const double approx = ApproxOf(num) / ApproxOf(den);
    return {std::move(num), std::move(den), approx};
}

int CompareRatios(const Ratio& a, const Ratio& b) {
    // The doubles are good to a few parts in 10^16.
    constexpr double kApart = 1e-12;
    if (a.approx < b.approx * (1.0 - kApart)) {
        return -1;
    }
    if (a.approx > b.approx * (1.0 + kApart)) {
        return 1;
    }
    if (a.num.empty() || b.num.empty()) {
        return a.num.empty() ? (b.num.empty() ? 0 : -1) : 1;
    }
    return detail::Compare(detail::Multiply(a.num, b.den), detail::Multiply(b.num, a.den));
}

// The exact value of a positive finite float: mantissa / 2^shift or
// mantissa x 2^shift.
Ratio RatioOf(float value) {
    int exponent = 0;
    const float fraction = std::frexp(value, &exponent);
    Ratio r{BigOf(static_cast<std::uint64_t>(std::ldexp(fraction, 24))), Big{1},
            static_cast<double>(value)};
    exponent -= 24;
    if (exponent >= 0) {
        detail::ShiftLeft(r.num, exponent);
    } else {
        detail::ShiftLeft(r.den, -exponent);
    }
    return r;
}

// (a - b) / b x 100 for a > b: how far beyond b, in percent of b.
Ratio PercentBeyond(float a, float b) {
    const Ratio x = RatioOf(a);
    const Ratio y = RatioOf(b);
    Big over = detail::Subtract(detail::Multiply(x.num, y.den), detail::Multiply(y.num, x.den));
    detail::MulAddSmall(over, 100, 0);
    detail::Trim(over);
    return {std::move(over), detail::Multiply(x.den, y.num),
            (static_cast<double>(a) - static_cast<double>(b)) / static_cast<double>(b) * 100.0};
}

// The share in percent with two decimals, rounded half up.
std::string PercentText(const Ratio& share, char sep) {
    Big twice = share.num;
    detail::MulAddSmall(twice, 20'000, 0);
    detail::Trim(twice);
    Big den2 = share.den;
    detail::MulAddSmall(den2, 2, 0);
    bool inexact = false;
    auto digits = detail::DigitsOf(detail::Divide(detail::Add(twice, share.den), den2, inexact));
    if (digits.size() < 3) {
        digits.insert(0, 3 - digits.size(), '0');
    }
    digits.insert(digits.size() - 2, 1, sep);
    return digits;
}

std::uint64_t Magnitude(std::int64_t value) {
    return value == std::numeric_limits<std::int64_t>::min()
               ? std::numeric_limits<std::uint64_t>::max()
               : static_cast<std::uint64_t>(value < 0 ? -value : value);
}

// The worst of a rate's three errors, as shown.
std::uint64_t Worst(const BaudErrors& e) {
    return std::max({Magnitude(e.Nominal), Magnitude(e.Slow), Magnitude(e.Fast)});
}

// What the search and every need of the question see of one pair.
struct Pair {
    const CandidateOscillator& oscillator;
    const PllSolution& setting;
    bool fdivWarns; // the candidate's FDIV warning (K7RA: by oscillator)
};

BaudErrors UartErrors(const BudgetQuestion& q, const BudgetNeed& need, float fbus) {
    return BaudErrorsAt(fbus, need.Rate, q.Oversampling, q.DivisorMax, q.OscPpm);
}

// A signed fraction as the CAN tool writes its exact values: "-1/206", "0".
struct Fraction {
    bool negative = false;
    Big num;
    Big den{1};
};

Fraction FractionOf(std::string_view text) {
    Fraction f;
    f.negative = text.starts_with('-');
    text.remove_prefix(f.negative ? 1 : 0);
    const auto slash = text.find('/');
    detail::ExactDecimal part;
    detail::ReadExactDecimal(text.substr(0, slash), part);
    f.num = std::move(part.Digits);
    if (slash != std::string_view::npos) {
        detail::ReadExactDecimal(text.substr(slash + 1), part);
        f.den = std::move(part.Digits);
    }
    return f;
}

// A CAN timing's error at the clock scaled by `scale`, its divisors kept:
// (1 + e) x scale - 1 = |X - Y| / Y, X = (den + num) x Num, Y = den x Den.
struct ScaledError {
    bool negative = false;
    Big distance;
    Big den;
};

ScaledError ScaledCanError(const Fraction& e, ClockScale scale) {
    const Big onePlus = e.negative ? detail::Subtract(e.den, e.num) : detail::Add(e.den, e.num);
    const Big x = Times(onePlus, scale.Num);
    const Big y = Times(e.den, scale.Den);
    ScaledError error;
    error.negative = Compare(x, y) < 0;
    error.distance = error.negative ? detail::Subtract(y, x) : detail::Subtract(x, y);
    error.den = y;
    return error;
}

// In percent with two decimals, half away from zero, as the CAN tool
// writes its errors.
std::string CanErrorText(const ScaledError& e, char sep) {
    auto text = detail::RoundedText(Times(e.distance, 100), e.den, 2, sep);
    if (e.negative && text.find_first_of("123456789") != std::string::npos) {
        text.insert(0, 1, '-');
    }
    return text;
}

// The CAN need at one clock: the first timing in the CAN tool's order that
// holds at the nominal clock and, with a tolerance, at both ends.
struct CanCheck {
    bool pass = false;
    std::optional<CanRow> row;
    Ratio share;
    std::string slowError;
    std::string fastError;
};

// A CAN need made ready: the CAN tool's search for its rate, error and
// window, and its rate error as digits / 10^(places + 2).
struct CanPlan {
    std::unique_ptr<CanSearch> search;
    detail::ExactDecimal error;
    // The same rate and ranges over every sample point: whether a timing
    // within the error exists at all, which tells a miss by the error from
    // one by the sample point without working out the timings.
    std::unique_ptr<CanSearch> anyPoint;
    bool windowed = false; // a sample-point window narrower than the whole range
    CanQuestion question;  // the need's, for the searches below
};

struct Context {
    const BudgetQuestion& q;
    std::vector<CanPlan> can;     // by need; empty for the other kinds
    std::vector<ClockScale> ends; // with a tolerance: the clock slow and fast
};

Context ContextOf(const BudgetQuestion& q) {
    Context ctx{q, {}, {}};
    ctx.can.resize(q.Needs.size());
    for (std::size_t n = 0; n < q.Needs.size(); ++n) {
        const auto& need = q.Needs[n];
        if (need.Kind != NeedKind::Can) {
            continue;
        }
        CanQuestion cq = q.Can;
        cq.Bitrate = need.Rate;
        cq.RateError = need.RateError;
        cq.SamplePointMin = need.SamplePointMin;
        cq.SamplePointMax = need.SamplePointMax;
        cq.OscPpm = "0"; // the budget holds each end against df itself
        ctx.can[n].search = std::make_unique<CanSearch>(cq);
        detail::ReadExactDecimal(need.RateError, ctx.can[n].error);
        ctx.can[n].windowed = cq.SamplePointMin != "0" || cq.SamplePointMax != "100";
        cq.SamplePointMin = "0";
        cq.SamplePointMax = "100";
        ctx.can[n].anyPoint = std::make_unique<CanSearch>(cq);
        ctx.can[n].question = cq;
    }
    if (q.OscPpm != 0) {
        ctx.ends = {SlowScale(q.OscPpm), FastScale(q.OscPpm)};
    }
    return ctx;
}

float CanClockOf(const Context& ctx, const Pair& pair) {
    return ctx.q.CanClockIsOscillator ? pair.oscillator.Osc : pair.setting.Fbus;
}

// |e| / ERR of a scaled error, ERR the need's rate error; none for an
// error allowed none.
Ratio CanShare(const CanPlan& plan, const ScaledError& e) {
    if (plan.error.Digits.empty()) {
        return {};
    }
    return RatioOf(Multiply(e.distance, PowerOfTen(plan.error.Places + 2)),
                   Multiply(e.den, plan.error.Digits));
}

// How far a timing at one end misses: its error beyond the allowance and
// its error plus the oscillator's tolerance beyond df, in percent; none
// where it holds.
struct CanEndMiss {
    std::optional<Ratio> error;
    std::optional<Ratio> tolerance;
};

CanEndMiss CanMissAt(const Context& ctx, const CanPlan& plan, const ScaledError& e,
                     const Fraction& df) {
    CanEndMiss miss;
    // |e| = D / Y against ERR = E / 10^(p+2): beyond by (D 10^(p+2) - E Y) / (Y 10^(p+2)).
    const Big scale = PowerOfTen(plan.error.Places + 2);
    const Big left = Multiply(e.distance, scale);
    const Big right = Multiply(plan.error.Digits, e.den);
    if (Compare(left, right) > 0) {
        miss.error = RatioOf(Times(detail::Subtract(left, right), 100), Multiply(e.den, scale));
    }
    // |e| + N / 10^6 against df = a / b, over Y b 10^6.
    const Big million = BigOf(1'000'000);
    const Big need =
        Multiply(detail::Add(Multiply(e.distance, million), Times(e.den, ctx.q.OscPpm)), df.den);
    const Big have = Multiply(Multiply(df.num, e.den), million);
    if (Compare(need, have) > 0) {
        miss.tolerance = RatioOf(Times(detail::Subtract(need, have), 100),
                                 Multiply(Multiply(e.den, df.den), million));
    }
    return miss;
}

// The first listed timing that holds at both ends, with its figures.
CanCheck WorkOutCan(const Context& ctx, const CanPlan& plan, float clock) {
    CanCheck check;
    auto result = plan.search->Timings(clock, ctx.q.Sep);
    for (auto& row : result.Rows) {
        const auto e = FractionOf(row.ErrorExact);
        const auto df = FractionOf(row.ToleranceExact);
        Ratio share = CanShare(plan, ScaledCanError(e, {1, 1}));
        bool holds = true;
        std::vector<std::string> endTexts;
        for (const auto scale : ctx.ends) {
            const auto scaled = ScaledCanError(e, scale);
            const auto miss = CanMissAt(ctx, plan, scaled, df);
            holds = holds && !miss.error && !miss.tolerance;
            auto endShare = CanShare(plan, scaled);
            if (CompareRatios(endShare, share) > 0) {
                share = std::move(endShare);
            }
            endTexts.push_back(CanErrorText(scaled, ctx.q.Sep));
        }
        if (holds) {
            check.pass = true;
            check.share = std::move(share);
            if (endTexts.size() == 2) {
                check.slowError = std::move(endTexts[0]);
                check.fastError = std::move(endTexts[1]);
            }
            check.row = std::move(row);
            return check;
        }
    }
    return check;
}

CanCheck CheckCan(const Context& ctx, const CanPlan& plan, float clock, bool figures) {
    CanCheck check;
    if (!plan.search->HasTiming(clock)) {
        return check;
    }
    if (ctx.ends.empty() && !figures) {
        check.pass = true;
        return check;
    }
    return WorkOutCan(ctx, plan, clock);
}

bool FlashWritable(const Pair& pair) {
    return pair.setting.Fbus >= 1.0f && !pair.fdivWarns;
}

bool Passes(const Context& ctx, std::size_t n, const Pair& pair) {
    const auto& need = ctx.q.Needs[n];
    const float fbus = pair.setting.Fbus;
    switch (need.Kind) {
    case NeedKind::Bus:
        return need.Min <= fbus && fbus <= need.Max;
    case NeedKind::Flash:
        return FlashWritable(pair);
    case NeedKind::Uart:
        return Worst(UartErrors(ctx.q, need, fbus)) <= need.AllowedHundredths;
    case NeedKind::Can:
        return CheckCan(ctx, ctx.can[n], CanClockOf(ctx, pair), false).pass;
    }
    return false;
}

// The share of its allowance that a need met uses: none for the window and
// the flash, none for an exact rate met exactly.
Ratio ShareOf(const Context& ctx, std::size_t n, const Pair& pair) {
    const auto& need = ctx.q.Needs[n];
    if (need.Kind == NeedKind::Can) {
        return CheckCan(ctx, ctx.can[n], CanClockOf(ctx, pair), true).share;
    }
    if (need.Kind != NeedKind::Uart || need.AllowedHundredths == 0) {
        return {};
    }
    return RatioOf(Worst(UartErrors(ctx.q, need, pair.setting.Fbus)), need.AllowedHundredths);
}

// A failing need's excess over its allowance in percent; none for a flash
// that cannot be written, which has no figure to come near with.
struct Failure {
    std::optional<Ratio> excess;
    std::string figure;
    std::string allowed;
    std::string word = "allowed";
};

std::string SignedHundredthsText(std::int64_t hundredths, char sep) {
    return (hundredths < 0 ? "-" : "") + detail::FixedText(BigOf(Magnitude(hundredths)), 2, sep);
}

// Every digit of the clock: its list text may read as the window's bound
// ("26.40000" for a clock just below 26.4).
std::string ClockFigure(float fbus, char sep) {
    return WithSeparator(ClockText(fbus), sep) + " MHz";
}

std::string PpmWhere(const Context& ctx, std::size_t end) {
    return std::string(" at ") + (end == 0 ? "-" : "+") + std::to_string(ctx.q.OscPpm) + " ppm";
}

// With no timing listed, the CAN tool's nearest: its error beyond the
// allowance, else the sample point that keeps it out of the window. With
// timings listed that fail at an end, the one that misses by the least.
Failure CanFailureOf(const Context& ctx, const CanPlan& plan, const BudgetNeed& need, float clock) {
    const char sep = ctx.q.Sep;
    auto result = plan.search->Timings(clock, sep);
    if (result.Rows.empty()) {
        if (!result.Nearest) {
            return {std::nullopt, "no timing inside the ranges", "none"};
        }
        const auto& nearest = *result.Nearest;
        const auto e = ScaledCanError(FractionOf(nearest.ErrorExact), {1, 1});
        const auto miss =
            CanMissAt(ctx, plan, e, Fraction{false, Big{1}, Big{1}}); // df of 1 holds any
        if (miss.error) {
            return {miss.error, "error " + nearest.Error + " %", NeedAllowanceText(need)};
        }
        return {std::nullopt, "sample point " + nearest.SamplePoint + " %",
                WithSeparator(need.SamplePointMin + " to " + need.SamplePointMax + " %", sep)};
    }
    std::optional<Failure> best;
    for (const auto& row : result.Rows) {
        const auto e = FractionOf(row.ErrorExact);
        const auto df = FractionOf(row.ToleranceExact);
        for (std::size_t end = 0; end < ctx.ends.size(); ++end) {
            const auto scaled = ScaledCanError(e, ctx.ends[end]);
            const auto miss = CanMissAt(ctx, plan, scaled, df);
            const bool byError =
                miss.error && (!miss.tolerance || CompareRatios(*miss.error, *miss.tolerance) >= 0);
            if (!miss.error && !miss.tolerance) {
                continue;
            }
            Failure failure;
            if (byError) {
                failure = {miss.error,
                           "error " + CanErrorText(scaled, sep) + " %" + PpmWhere(ctx, end),
                           NeedAllowanceText(need)};
            } else {
                // df must reach |error| + N / 10^6: that sum, three decimals.
                const Big million = BigOf(1'000'000);
                const Big sum = detail::Add(Multiply(scaled.distance, million),
                                            Times(scaled.den, ctx.q.OscPpm));
                failure = {
                    miss.tolerance, "tolerance " + row.Tolerance + " %" + PpmWhere(ctx, end),
                    detail::RoundedText(Times(sum, 100), Multiply(scaled.den, million), 3, sep) +
                        " %",
                    "needed"};
            }
            if (!best || CompareRatios(*failure.excess, *best->excess) < 0) {
                best = std::move(failure);
            }
        }
    }
    return best.value_or(Failure{});
}

Failure FailureOf(const Context& ctx, std::size_t n, const Pair& pair) {
    const auto& q = ctx.q;
    const auto& need = q.Needs[n];
    const float fbus = pair.setting.Fbus;
    switch (need.Kind) {
    case NeedKind::Bus:
        return {fbus < need.Min ? PercentBeyond(need.Min, fbus) : PercentBeyond(fbus, need.Max),
                ClockFigure(fbus, q.Sep), NeedAllowanceText(need)};
    case NeedKind::Flash:
        if (fbus < 1.0f) {
            return {std::nullopt, "bus " + BusChoiceText(fbus, q.Sep) + " MHz", "1 MHz or more"};
        }
        return {std::nullopt, "FDIV warning", "none"};
    case NeedKind::Uart: {
        const auto e = UartErrors(q, need, fbus);
        const std::uint64_t worst = Worst(e);
        // The nominal clock's error names the miss unless an end is worse.
        std::int64_t shown = e.Nominal;
        std::string where;
        if (Magnitude(e.Nominal) < worst) {
            const bool slow = Magnitude(e.Slow) == worst;
            shown = slow ? e.Slow : e.Fast;
            where = std::string(" at ") + (slow ? "-" : "+") + std::to_string(q.OscPpm) + " ppm";
        }
        return {RatioOf(worst - need.AllowedHundredths, 100),
                "error " + SignedHundredthsText(shown, q.Sep) + " %" + where,
                NeedAllowanceText(need)};
    }
    case NeedKind::Can:
        return CanFailureOf(ctx, ctx.can[n], need, CanClockOf(ctx, pair));
    }
    return {};
}

// Compares two misses' excesses, no figure being the largest.
int CompareExcess(const std::optional<Ratio>& a, const std::optional<Ratio>& b) {
    if (!a || !b) {
        return a ? -1 : (b ? 1 : 0);
    }
    return CompareRatios(*a, *b);
}

struct Hit {
    std::size_t candidate;
    std::size_t index;
    PllSolution setting;
};

bool FdivWarns(McuFamily family, float osc, char sep) {
    return family == kK7RA && !FdivFromOscillator(osc, sep).FdivWarning.empty();
}

// Calls visit(candidate, index, pair) for every pair of the question.
template <typename Visit>
void ForEachPair(const BudgetQuestion& q, std::vector<std::size_t>* skipped, Visit visit) {
    std::vector<PllSolution> choices;
    for (std::size_t c = 0; c < q.Candidates.size(); ++c) {
        const auto& candidate = q.Candidates[c];
        SearchBusChoicesWithinLimits(q.Family, q.Limits, candidate.Osc, choices);
        if (choices.empty() && skipped != nullptr) {
            skipped->push_back(c);
        }
        const bool warns = FdivWarns(q.Family, candidate.Osc, q.Sep);
        for (std::size_t k = 0; k < choices.size(); ++k) {
            visit(c, k, Pair{candidate, choices[k], warns});
        }
    }
}

BudgetRow RowOf(const Context& ctx, const Hit& hit) {
    const auto& q = ctx.q;
    const auto& candidate = q.Candidates[hit.candidate];
    const Pair pair{candidate, hit.setting, FdivWarns(q.Family, candidate.Osc, q.Sep)};
    BudgetRow row;
    row.Candidate = hit.candidate;
    row.Oscillator = candidate;
    row.BusIndex = hit.index;
    row.Setting = hit.setting;
    row.BusText = BusChoiceText(hit.setting.Fbus, q.Sep);
    auto view = EvaluateSetting(q.Family, candidate.Osc, hit.setting, q.Sep).View;
    row.SynrText = std::move(view.SynText);
    row.RefdvText = std::move(view.RefText);
    row.PostdivText = std::move(view.PostText);
    row.FdivText = std::move(view.FdivText);
    std::optional<Ratio> tightest;
    for (std::size_t n = 0; n < q.Needs.size(); ++n) {
        const auto& need = q.Needs[n];
        NeedFigures figures;
        Ratio share;
        if (need.Kind == NeedKind::Can) {
            auto check = CheckCan(ctx, ctx.can[n], CanClockOf(ctx, pair), true);
            share = std::move(check.share);
            if (check.row) {
                figures.Error = check.row->Error;
                figures.SlowError = std::move(check.slowError);
                figures.FastError = std::move(check.fastError);
                figures.Brp = check.row->Timing.Brp;
                figures.Tq = check.row->Timing.Tq;
                figures.SamplePoint = check.row->SamplePoint;
                figures.Tolerance = check.row->Tolerance;
            }
        } else {
            share = ShareOf(ctx, n, pair);
        }
        if (!tightest || CompareRatios(share, *tightest) > 0) {
            tightest = std::move(share);
            row.Tightest = n;
        }
        if (need.Kind == NeedKind::Uart) {
            const auto fbus = hit.setting.Fbus;
            const auto nominal = BaudFor(fbus, need.Rate, q.Oversampling, q.DivisorMax);
            figures.Error = nominal.ErrorText;
            if (q.OscPpm != 0) {
                figures.SlowError =
                    BaudAt(fbus, SlowScale(q.OscPpm), need.Rate, q.Oversampling, nominal.Divisor)
                        .ErrorText;
                figures.FastError =
                    BaudAt(fbus, FastScale(q.OscPpm), need.Rate, q.Oversampling, nominal.Divisor)
                        .ErrorText;
            }
            std::replace(figures.Error.begin(), figures.Error.end(), '.', q.Sep);
            std::replace(figures.SlowError.begin(), figures.SlowError.end(), '.', q.Sep);
            std::replace(figures.FastError.begin(), figures.FastError.end(), '.', q.Sep);
        }
        row.Figures.push_back(std::move(figures));
    }
    row.MarginText = PercentText(tightest.value_or(Ratio{}), q.Sep);
    row.TightestName = q.Needs.empty() ? std::string() : NeedName(q.Needs[row.Tightest]);
    return row;
}

std::optional<std::string_view> Split(std::string_view text, std::string_view& rest) {
    const auto colon = text.find(':');
    if (colon == std::string_view::npos) {
        return std::nullopt;
    }
    rest = text.substr(colon + 1);
    return text.substr(0, colon);
}

// ERR + excess in percent as a plain decimal rounded up, nine places or
// more: the rate error up to which a timing could still miss by less.
std::string RateErrorBeyond(const CanPlan& plan, const Ratio& excess) {
    const std::size_t places = std::max<std::size_t>(plan.error.Places, 9);
    const Big whole = Multiply(plan.error.Digits, PowerOfTen(places - plan.error.Places));
    const Big beyond = detail::Ceiling(Multiply(excess.num, PowerOfTen(places)), excess.den);
    auto digits = detail::DigitsOf(detail::Add(whole, beyond));
    if (digits.size() <= places) {
        digits.insert(0, places + 1 - digits.size(), '0');
    }
    digits.insert(digits.size() - places, 1, '.');
    return digits;
}

// The search for the nearest miss: a pair is worked out only where one of
// its failing needs could miss by less than the nearest so far; a CAN miss
// is told apart by the CAN tool's own searches before its timings are
// listed, which costs a hundred times more.
class NearestSearch {
public:
    explicit NearestSearch(const Context& ctx) : ctx_(ctx), bounds_(ctx.q.Needs.size()) {}

    // Whether the failing need cannot miss by less than `best` (none: by
    // no figure, which nothing beats but a figure).
    bool CannotBeat(std::size_t n, const Pair& pair, const std::optional<Ratio>& best,
                    std::size_t version) {
        const auto& need = ctx_.q.Needs[n];
        if (need.Kind == NeedKind::Flash) {
            return true; // no figure: never less than the nearest so far
        }
        if (need.Kind != NeedKind::Can) {
            return false; // cheap to work out
        }
        const auto& plan = ctx_.can[n];
        const float clock = CanClockOf(ctx_, pair);
        // Without a tolerance a CAN need fails where it lists no timing.
        if (!ctx_.ends.empty() && plan.search->HasTiming(clock)) {
            return false; // listed, held at neither end: worked out
        }
        if (plan.windowed && plan.anyPoint->HasTiming(clock)) {
            return true; // missed by the sample point: no figure
        }
        if (!best) {
            return false;
        }
        auto& bound = bounds_[n];
        if (!bound.search || bound.version != version) {
            auto question = plan.question;
            question.RateError = RateErrorBeyond(plan, *best);
            bound.search = std::make_unique<CanSearch>(question);
            bound.version = version;
        }
        return !bound.search->HasTiming(clock);
    }

private:
    struct Bound {
        std::unique_ptr<CanSearch> search;
        std::size_t version = 0;
    };
    const Context& ctx_;
    std::vector<Bound> bounds_;
};

} // namespace

std::string NeedName(const BudgetNeed& need) {
    switch (need.Kind) {
    case NeedKind::Bus:
        return "bus";
    case NeedKind::Uart:
        return "uart " + std::to_string(need.Rate);
    case NeedKind::Flash:
        return "flash";
    case NeedKind::Can:
        return "can " + std::to_string(need.Rate);
    }
    return {};
}

std::string NeedAllowanceText(const BudgetNeed& need) {
    switch (need.Kind) {
    case NeedKind::Bus:
        return need.MinText + " to " + need.MaxText + " MHz";
    case NeedKind::Uart:
    case NeedKind::Can:
        return need.AllowedText + " %";
    case NeedKind::Flash:
        return "1 MHz or more, no FDIV warning";
    }
    return {};
}

NeedReading ReadBusNeed(std::string_view text, std::string_view subject, char sep) {
    std::string_view maxText;
    const auto minText = Split(text, maxText);
    if (!minText) {
        return {std::nullopt, Named(subject, text) + " is not a window MIN:MAX in MHz"};
    }
    const auto min = ReadFrequency(*minText, std::string(subject) + " MIN", sep);
    if (!min.Value) {
        return {std::nullopt, min.Error};
    }
    const auto max = ReadFrequency(maxText, std::string(subject) + " MAX", sep);
    if (!max.Value) {
        return {std::nullopt, max.Error};
    }
    if (*min.Value > *max.Value) {
        return {std::nullopt, Named(subject, text) + " runs backwards: MIN above MAX"};
    }
    BudgetNeed need;
    need.Kind = NeedKind::Bus;
    need.Min = *min.Value;
    need.Max = *max.Value;
    need.MinText = std::string(*minText);
    need.MaxText = std::string(maxText);
    return {std::move(need), {}};
}

NeedReading ReadUartNeed(std::string_view text, std::string_view subject, char sep) {
    std::string_view errorText;
    const auto rateText = Split(text, errorText).value_or(text);
    const auto rate = ReadBaudCount(rateText, std::string(subject) + " rate");
    if (!rate.Value) {
        return {std::nullopt, rate.Error};
    }
    std::string error =
        rateText.size() == text.size() ? std::string("1.0") : std::string(errorText);
    std::replace(error.begin(), error.end(), sep, '.');
    const auto allowed = ReadBaudErrorLimit(error, std::string(subject) + " error");
    if (!allowed.Hundredths) {
        return {std::nullopt, Named(std::string(subject) + " error", errorText) +
                                  " is not a percentage of 0 or more"};
    }
    BudgetNeed need;
    need.Kind = NeedKind::Uart;
    need.Rate = *rate.Value;
    need.AllowedHundredths = *allowed.Hundredths;
    need.AllowedText = WithSeparator(CanonicalDecimal(error).value_or(error), sep);
    return {std::move(need), {}};
}

NeedReading ReadCanNeed(std::string_view text, std::string_view subject, char sep) {
    std::string typed(text);
    std::replace(typed.begin(), typed.end(), sep, '.');
    std::string_view rest;
    const std::string_view all(typed);
    const auto rateText = Split(all, rest).value_or(all);
    const auto rate = ReadCanCount(rateText, std::string(subject) + " rate");
    if (!rate.Value) {
        return {std::nullopt, rate.Error};
    }
    BudgetNeed need;
    need.Kind = NeedKind::Can;
    need.Rate = *rate.Value;
    if (rateText.size() != all.size()) {
        std::string_view window;
        const auto errorText = Split(rest, window).value_or(rest);
        if (!errorText.empty()) {
            const auto error =
                ReadCanDecimal(errorText, std::string(subject) + " error", "a percentage");
            if (!error.Value) {
                return {std::nullopt, error.Error};
            }
            need.RateError = *error.Value;
        }
        if (errorText.size() != rest.size()) {
            // SPMIN-SPMAX, as the CAN tool reads MIN:MAX.
            std::string range(window);
            const auto dash = range.find('-');
            if (dash == std::string::npos) {
                return {std::nullopt, Named(std::string(subject) + " sample point", window) +
                                          " is not a window SPMIN-SPMAX in percent"};
            }
            range[dash] = ':';
            const auto points = ReadCanSamplePoints(range, std::string(subject) + " sample point");
            if (!points.Min) {
                // Named as typed, with its dash.
                auto error = points.Error;
                if (const auto at = error.find(Quote(range)); at != std::string::npos) {
                    error.replace(at, Quote(range).size(), Quote(window));
                }
                return {std::nullopt, std::move(error)};
            }
            need.SamplePointMin = *points.Min;
            need.SamplePointMax = *points.Max;
        }
    }
    need.AllowedText = WithSeparator(need.RateError, sep);
    return {std::move(need), {}};
}

BudgetNeed FlashNeed() {
    BudgetNeed need;
    need.Kind = NeedKind::Flash;
    return need;
}

std::string RepeatedRateError(const std::vector<BudgetNeed>& needs, std::size_t at,
                              std::string_view subject) {
    const auto& x = needs.at(at);
    for (std::size_t b = 0; b < at; ++b) {
        const auto& y = needs[b];
        if (x.Kind == y.Kind && x.Kind != NeedKind::Bus && x.Rate == y.Rate) {
            return std::string(subject) + " " + std::to_string(x.Rate) +
                   " is given twice: give each rate once";
        }
    }
    return {};
}

PpmReading ReadOscPpm(std::string_view text, std::string_view subject) {
    // At most six digits, leading zeros included.
    if (const auto ppm = text.size() <= 6 ? detail::WholeUpTo(text, 999'999) : std::nullopt) {
        return {*ppm, {}};
    }
    return {std::nullopt, Named(subject, text) + " is not a whole number of ppm from 0 to 999999"};
}

BudgetAnswer SolveBudget(const BudgetQuestion& q) {
    const auto ctx = ContextOf(q);
    BudgetAnswer answer;
    // The cheap needs first: every need must pass, so the order changes
    // only how soon a pair is dropped.
    std::vector<std::size_t> order(q.Needs.size());
    for (std::size_t n = 0; n < order.size(); ++n) {
        order[n] = n;
    }
    const auto cost = [&](std::size_t n) {
        const auto kind = q.Needs[n].Kind;
        return kind == NeedKind::Can ? 2 : (kind == NeedKind::Uart ? 1 : 0);
    };
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return cost(a) < cost(b); });
    // Shares are compared without the rows' texts, which only the rows kept
    // need. A CAN need with a tolerance works out its timings to pass; its
    // share comes from the same.
    std::vector<std::pair<Ratio, Hit>> ranked;
    std::vector<std::optional<Ratio>> canShares(q.Needs.size());
    ForEachPair(q, &answer.Skipped, [&](std::size_t c, std::size_t k, const Pair& pair) {
        ++answer.Pairs;
        for (const auto n : order) {
            canShares[n].reset();
            if (q.Needs[n].Kind == NeedKind::Can && !ctx.ends.empty()) {
                auto check = CheckCan(ctx, ctx.can[n], CanClockOf(ctx, pair), true);
                if (!check.pass) {
                    return;
                }
                canShares[n] = std::move(check.share);
            } else if (!Passes(ctx, n, pair)) {
                return;
            }
        }
        Ratio tightest;
        for (std::size_t n = 0; n < q.Needs.size(); ++n) {
            auto share = canShares[n] ? std::move(*canShares[n]) : ShareOf(ctx, n, pair);
            if (CompareRatios(share, tightest) > 0) {
                tightest = std::move(share);
            }
        }
        ranked.emplace_back(std::move(tightest), Hit{c, k, pair.setting});
    });
    if (!ranked.empty()) {
        std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
            return CompareRatios(a.first, b.first) < 0;
        });
        if (q.Limit && ranked.size() > *q.Limit) {
            ranked.resize(*q.Limit);
        }
        answer.Rows.reserve(ranked.size());
        for (const auto& [share, hit] : ranked) {
            answer.Rows.push_back(RowOf(ctx, hit));
        }
        return answer;
    }

    // None meets every need: each need on its own, the needs in the order
    // given, and the nearest miss.
    answer.Passing.assign(q.Needs.size(), 0);
    std::vector<std::size_t> prefix(q.Needs.size(), 0);
    std::optional<Hit> nearest;
    std::size_t nearestFailed = 0;
    std::optional<Ratio> nearestExcess;
    std::size_t nearestNeed = 0;
    std::vector<bool> passed(q.Needs.size());
    NearestSearch search(ctx);
    std::size_t version = 0;
    ForEachPair(q, nullptr, [&](std::size_t c, std::size_t k, const Pair& pair) {
        std::size_t failed = 0;
        bool alive = true;
        for (std::size_t n = 0; n < q.Needs.size(); ++n) {
            passed[n] = Passes(ctx, n, pair);
            alive = alive && passed[n];
            answer.Passing[n] += passed[n] ? 1 : 0;
            prefix[n] += alive ? 1 : 0;
            failed += passed[n] ? 0 : 1;
        }
        if (nearest && failed > nearestFailed) {
            return;
        }
        if (nearest && failed == nearestFailed) {
            for (std::size_t n = 0; n < q.Needs.size(); ++n) {
                if (!passed[n] && search.CannotBeat(n, pair, nearestExcess, version)) {
                    return;
                }
            }
        }
        std::optional<Ratio> worst;
        std::size_t worstNeed = 0;
        bool first = true;
        for (std::size_t n = 0; n < q.Needs.size(); ++n) {
            if (passed[n]) {
                continue;
            }
            auto failure = FailureOf(ctx, n, pair);
            if (first || CompareExcess(failure.excess, worst) > 0) {
                worst = std::move(failure.excess);
                worstNeed = n;
                first = false;
            }
        }
        if (!nearest || failed < nearestFailed || CompareExcess(worst, nearestExcess) < 0) {
            nearest = Hit{c, k, pair.setting};
            nearestFailed = failed;
            nearestExcess = std::move(worst);
            nearestNeed = worstNeed;
            ++version;
        }
    });
    for (std::size_t n = 0; n < prefix.size(); ++n) {
        if (prefix[n] == 0) {
            answer.Emptying = n;
            break;
        }
    }
    if (nearest && answer.Pairs != 0) {
        const auto& candidate = q.Candidates[nearest->candidate];
        const Pair pair{candidate, nearest->setting, FdivWarns(q.Family, candidate.Osc, q.Sep)};
        const auto failure = FailureOf(ctx, nearestNeed, pair);
        BudgetMiss miss;
        miss.Candidate = nearest->candidate;
        miss.Oscillator = candidate;
        miss.BusIndex = nearest->index;
        miss.BusText = BusChoiceText(nearest->setting.Fbus, q.Sep);
        miss.Need = nearestNeed;
        miss.Figure = failure.figure;
        miss.AllowedText = failure.allowed;
        miss.AllowedWord = failure.word;
        miss.Text = candidate.Text + " MHz, " + miss.BusText +
                    " MHz: " + NeedName(q.Needs[nearestNeed]) + " " + failure.figure + " (" +
                    failure.word + " " + failure.allowed + ")";
        answer.Nearest = std::move(miss);
    }
    return answer;
}

std::string BudgetFailureText(const BudgetQuestion& q, const BudgetAnswer& answer) {
    if (answer.Pairs == 0) {
        return std::string(kNoCandidateSetting);
    }
    std::string text = "no pair of " + std::to_string(answer.Pairs) + " meets every need";
    if (answer.Emptying) {
        text += ": none left after " + NeedName(q.Needs[*answer.Emptying]);
    }
    if (answer.Nearest) {
        text += "; nearest: " + answer.Nearest->Text;
    }
    return text;
}

} // namespace k7
