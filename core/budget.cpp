// SPDX-License-Identifier: MIT
#include "k7/core/budget.h"

#include "big_integer.h"
#include "k7/core/choice.h"
#include "k7/core/decimal.h"
#include "k7/core/fdiv.h"
#include "k7/core/quote.h"
#include "k7/core/registers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace k7 {
namespace {

using detail::Big;

Big BigOf(std::uint64_t value) {
    Big n{static_cast<std::uint32_t>(value), static_cast<std::uint32_t>(value >> 32)};
    detail::Trim(n);
    return n;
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

std::string DigitsOf(Big n) {
    std::string digits;
    while (!n.empty()) {
        digits += static_cast<char>('0' + detail::DivideSmall(n, 10));
    }
    if (digits.empty()) {
        digits = "0";
    }
    std::reverse(digits.begin(), digits.end());
    return digits;
}

// The share in percent with two decimals, rounded half up.
std::string PercentText(const Ratio& share, char sep) {
    Big twice = share.num;
    detail::MulAddSmall(twice, 20'000, 0);
    detail::Trim(twice);
    Big den2 = share.den;
    detail::MulAddSmall(den2, 2, 0);
    bool inexact = false;
    auto digits = DigitsOf(detail::Divide(detail::Add(twice, share.den), den2, inexact));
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

bool FlashWritable(const Pair& pair) {
    return pair.setting.Fbus >= 1.0f && !pair.fdivWarns;
}

bool Passes(const BudgetQuestion& q, const BudgetNeed& need, const Pair& pair) {
    const float fbus = pair.setting.Fbus;
    switch (need.Kind) {
    case NeedKind::Bus:
        return need.Min <= fbus && fbus <= need.Max;
    case NeedKind::Flash:
        return FlashWritable(pair);
    case NeedKind::Uart:
        return Worst(UartErrors(q, need, fbus)) <= need.AllowedHundredths;
    }
    return false;
}

// The share of its allowance that a need met uses: none for the window and
// the flash, none for an exact rate met exactly.
Ratio ShareOf(const BudgetQuestion& q, const BudgetNeed& need, const Pair& pair) {
    if (need.Kind != NeedKind::Uart || need.AllowedHundredths == 0) {
        return {};
    }
    return RatioOf(Worst(UartErrors(q, need, pair.setting.Fbus)), need.AllowedHundredths);
}

// A failing need's excess over its allowance in percent; none for a flash
// that cannot be written, which has no figure to come near with.
struct Failure {
    std::optional<Ratio> excess;
    std::string figure;
    std::string allowed;
};

std::string SignedHundredthsText(std::int64_t hundredths, char sep) {
    const auto magnitude = Magnitude(hundredths);
    auto digits = std::to_string(magnitude);
    if (digits.size() < 3) {
        digits.insert(0, 3 - digits.size(), '0');
    }
    digits.insert(digits.size() - 2, 1, sep);
    return (hundredths < 0 ? "-" : "") + digits;
}

// Every digit of the clock: its list text may read as the window's bound
// ("26.40000" for a clock just below 26.4).
std::string ClockFigure(float fbus, char sep) {
    auto text = ClockText(fbus);
    std::replace(text.begin(), text.end(), '.', sep);
    return text + " MHz";
}

Failure FailureOf(const BudgetQuestion& q, const BudgetNeed& need, const Pair& pair) {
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

BudgetRow RowOf(const BudgetQuestion& q, const Hit& hit) {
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
        auto share = ShareOf(q, need, pair);
        if (!tightest || CompareRatios(share, *tightest) > 0) {
            tightest = std::move(share);
            row.Tightest = n;
        }
        NeedFigures figures;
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

std::string Subject(std::string_view subject, std::string_view text) {
    return std::string(subject) + " " + Quote(text);
}

} // namespace

std::string NeedName(const BudgetNeed& need) {
    switch (need.Kind) {
    case NeedKind::Bus:
        return "bus";
    case NeedKind::Uart:
        return "uart " + std::to_string(need.Rate);
    case NeedKind::Flash:
        return "flash";
    }
    return {};
}

std::string NeedAllowanceText(const BudgetNeed& need) {
    switch (need.Kind) {
    case NeedKind::Bus:
        return need.MinText + " to " + need.MaxText + " MHz";
    case NeedKind::Uart:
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
        return {std::nullopt, Subject(subject, text) + " is not a window MIN:MAX in MHz"};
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
        return {std::nullopt, Subject(subject, text) + " runs backwards: MIN above MAX"};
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
        return {std::nullopt, Subject(std::string(subject) + " error", errorText) +
                                  " is not a percentage of 0 or more"};
    }
    BudgetNeed need;
    need.Kind = NeedKind::Uart;
    need.Rate = *rate.Value;
    need.AllowedHundredths = *allowed.Hundredths;
    need.AllowedText = CanonicalDecimal(error).value_or(error);
    std::replace(need.AllowedText.begin(), need.AllowedText.end(), '.', sep);
    return {std::move(need), {}};
}

BudgetNeed FlashNeed() {
    BudgetNeed need;
    need.Kind = NeedKind::Flash;
    return need;
}

PpmReading ReadOscPpm(std::string_view text, std::string_view subject) {
    if (!text.empty() && text.size() <= 6 &&
        std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        std::uint32_t ppm = 0;
        for (const char c : text) {
            ppm = ppm * 10 + static_cast<std::uint32_t>(c - '0');
        }
        return {ppm, {}};
    }
    return {std::nullopt,
            Subject(subject, text) + " is not a whole number of ppm from 0 to 999999"};
}

BudgetAnswer SolveBudget(const BudgetQuestion& q) {
    BudgetAnswer answer;
    // The cheap needs first: every need must pass, so the order changes
    // only how soon a pair is dropped.
    std::vector<std::size_t> order(q.Needs.size());
    for (std::size_t n = 0; n < order.size(); ++n) {
        order[n] = n;
    }
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return (q.Needs[a].Kind == NeedKind::Uart) < (q.Needs[b].Kind == NeedKind::Uart);
    });
    std::vector<Hit> hits;
    ForEachPair(q, &answer.Skipped, [&](std::size_t c, std::size_t k, const Pair& pair) {
        ++answer.Pairs;
        if (std::all_of(order.begin(), order.end(),
                        [&](std::size_t n) { return Passes(q, q.Needs[n], pair); })) {
            hits.push_back({c, k, pair.setting});
        }
    });
    if (!hits.empty()) {
        // Shares are compared without the rows' texts, which only the rows
        // kept need.
        std::vector<std::pair<Ratio, Hit>> ranked;
        ranked.reserve(hits.size());
        for (const auto& hit : hits) {
            const auto& candidate = q.Candidates[hit.candidate];
            const Pair pair{candidate, hit.setting, false};
            Ratio tightest;
            for (const auto& need : q.Needs) {
                auto share = ShareOf(q, need, pair);
                if (CompareRatios(share, tightest) > 0) {
                    tightest = std::move(share);
                }
            }
            ranked.emplace_back(std::move(tightest), hit);
        }
        std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
            return CompareRatios(a.first, b.first) < 0;
        });
        if (q.Limit && ranked.size() > *q.Limit) {
            ranked.resize(*q.Limit);
        }
        answer.Rows.reserve(ranked.size());
        for (const auto& [share, hit] : ranked) {
            answer.Rows.push_back(RowOf(q, hit));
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
    ForEachPair(q, nullptr, [&](std::size_t c, std::size_t k, const Pair& pair) {
        std::size_t failed = 0;
        bool alive = true;
        for (std::size_t n = 0; n < q.Needs.size(); ++n) {
            passed[n] = Passes(q, q.Needs[n], pair);
            alive = alive && passed[n];
            answer.Passing[n] += passed[n] ? 1 : 0;
            prefix[n] += alive ? 1 : 0;
            failed += passed[n] ? 0 : 1;
        }
        if (nearest && failed > nearestFailed) {
            return;
        }
        std::optional<Ratio> worst;
        std::size_t worstNeed = 0;
        bool first = true;
        for (std::size_t n = 0; n < q.Needs.size(); ++n) {
            if (passed[n]) {
                continue;
            }
            auto failure = FailureOf(q, q.Needs[n], pair);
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
        const auto failure = FailureOf(q, q.Needs[nearestNeed], pair);
        BudgetMiss miss;
        miss.Candidate = nearest->candidate;
        miss.Oscillator = candidate;
        miss.BusIndex = nearest->index;
        miss.BusText = BusChoiceText(nearest->setting.Fbus, q.Sep);
        miss.Need = nearestNeed;
        miss.Figure = failure.figure;
        miss.AllowedText = failure.allowed;
        miss.Text = candidate.Text + " MHz, " + miss.BusText +
                    " MHz: " + NeedName(q.Needs[nearestNeed]) + " " + failure.figure +
                    " (allowed " + failure.allowed + ")";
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
