// SPDX-License-Identifier: MIT
#include "k7/core/budget.h"

#include "k7/core/baud.h"
#include "k7/core/can.h"
#include "k7/core/limits.h"
#include "k7/core/registers.h"
#include "k7/core/target.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace k7 {
namespace {

__extension__ using U128 = unsigned __int128;

BudgetNeed Bus(const char* window) {
    return ReadBusNeed(window, "--bus", '.').Need.value();
}

BudgetNeed Uart(const char* rate) {
    return ReadUartNeed(rate, "--uart", '.').Need.value();
}

BudgetNeed Can(const char* rate) {
    return ReadCanNeed(rate, "--can", '.').Need.value();
}

CandidateOscillator Listed(const char* text, float osc) {
    return {text, osc, CandidateSource::List};
}

// The test's own exact error of a UART rate, oversampling 16 and divisors
// up to 8191, as shown in hundredths of a percent: the bus clock m / 2^k MHz
// is P / Q Hz, P = m x 10^6, Q = 2^k; the divisor nearest in rate, of two
// the larger; (P - R Q 16 N) x 10^4 / (R Q 16 N) rounded half away from zero.
std::int64_t ShownUartError(float bus, std::uint32_t rate) {
    int exponent = 0;
    const float fraction = std::frexp(bus, &exponent);
    const auto m = static_cast<std::uint64_t>(std::ldexp(fraction, 24));
    const int k = 24 - exponent; // clocks from 0.5 to 64 MHz: 18 to 25
    const U128 p = U128{m} * 1'000'000u;
    const U128 per = (U128{1} << k) * 16u * rate; // Q x 16 x R
    const auto distance = [&](U128 n) { return p >= per * n ? p - per * n : per * n - p; };
    U128 n = p / per;
    if (n == 0) {
        n = 1;
    } else if (n >= 8191) {
        n = 8191;
    } else if (distance(n) * (n + 1) >= distance(n + 1) * n) {
        n += 1;
    }
    const U128 den = per * n;
    const U128 hundredths = (2 * distance(n) * 10'000u + den) / (2 * den);
    return p < den ? -static_cast<std::int64_t>(hundredths) : static_cast<std::int64_t>(hundredths);
}

// A budget that the candidates' searches alone answer: the needs read as
// typed, the family's limits unless given.
BudgetQuestion Question(std::vector<CandidateOscillator> candidates, std::vector<BudgetNeed> needs,
                        ExpertLimits limits = {}) {
    BudgetQuestion q;
    q.Family = kK7RA;
    q.Candidates = std::move(candidates);
    q.Needs = std::move(needs);
    q.Limits = limits;
    return q;
}

ExpertLimits BusOnly(float fbus) {
    ExpertLimits limits;
    limits.Bus = {fbus, fbus};
    return limits;
}

// 115200 baud exactly (as shown, 0.00 %) at 49.766 to 49.767 MHz: 27 x 16 x
// 115200 = 49.7664 MHz, a multiple of 1.8432 MHz that no whole megahertz
// reaches (the dividers hold no factor of 5^4; 47 MHz gives 49.76471, whose
// 0.0034 % also shows as 0.00, outside the window). Rows worked out here
// exactly.
TEST(Budget, OnlyTableCrystalsMeetAnExactRate) {
    const CustomOscillatorTable none{};
    auto q = Question(ListedCandidates(kK7RA, {true, false, true}, none, '.'),
                      {Uart("115200:0"), Bus("49.766:49.767")});
    std::vector<std::pair<std::size_t, std::size_t>> expected;
    std::vector<PllSolution> choices;
    for (std::size_t c = 0; c < q.Candidates.size(); ++c) {
        SearchBusChoicesWithinLimits(kK7RA, {}, q.Candidates[c].Osc, choices);
        for (std::size_t k = 0; k < choices.size(); ++k) {
            const float f = choices[k].Fbus;
            if (49.766f <= f && f <= 49.767f && ShownUartError(f, 115200) == 0) {
                expected.emplace_back(c, k);
            }
        }
    }
    const auto answer = SolveBudget(q);
    ASSERT_FALSE(expected.empty());
    ASSERT_EQ(answer.Rows.size(), expected.size());
    for (std::size_t r = 0; r < expected.size(); ++r) {
        const auto& row = answer.Rows[r];
        // Every share is 0: candidate order, then bus-list position.
        EXPECT_EQ(std::make_pair(row.Candidate, row.BusIndex), expected[r]);
        EXPECT_EQ(row.Oscillator.Source, CandidateSource::Standard) << row.Oscillator.Text;
        EXPECT_EQ(row.MarginText, "0.00");
        EXPECT_EQ(row.Figures[0].Error, "0.00");
    }
}

// Worked by hand:
// - 16 MHz at 15.5 MHz: 15.5e6 / (16 x 115200) = 8.41, N = 8, 121093.75
//   baud, +5.12 %; the bus range kept to 15.5 leaves that pair alone.
// - 12 MHz at 24 MHz, 9600 baud: N = 156, 9615.38, +0.16 % (its whole
//   allowance); 100 ppm fast, 24.0024e6 / 2496 = 9616.35, +0.17 %.
// - 12 MHz at 24 MHz, 500 kbit/s: 24e6 / 500000 = 48 = BRP 3 x NBT 16,
//   exact; the CAN tool's first timing in 75 to 90 %, TSEG1 13, TSEG2 2,
//   SJW 2, leaves df = 2 / (2 (13 x 16 - 2)) = 1/206, 0.485 %. 2000 ppm
//   either way gives errors of -0.20 and 0.20 %, 0.2 + 0.2 <= 0.485: 0.2 of
//   0.3 % is 66.67 %. At 5000 ppm, 0.5 + 0.5 = 1.000 % needs a df that no
//   timing has (the largest, 1/102 = 0.980 %, first at TSEG2 4).
// - 24.5 MHz, 500 kbit/s: 49 quanta of the bit would be needed, 7 x 7 with
//   NBT below 8; the nearest, BRP 5 x NBT 10, runs at 490000, -2.00 %.
// - 2.2 MHz lies in the K7RA band where FDIV warns (2.1 to 2.4 MHz); 4 MHz
//   does not. Both give 22 MHz: SYNR 9, REFDV 0, POSTDIV 0, entry 784 (from 0) of
//   2.2 MHz; SYNR 10, REFDV 0, POSTDIV 1, entry 1202 of 4 MHz.
TEST(Budget, HandWorkedBudgets) {
    struct Case {
        const char* name;
        BudgetQuestion question;
        std::vector<std::string> rows; // "osc index bus synr refdv postdiv fdiv margin tightest"
        std::vector<std::size_t> passing;
        std::optional<std::size_t> emptying;
        std::string nearest;
    };
    auto ppm = Question({Listed("12", 12.0f)}, {Uart("9600:0.16")}, BusOnly(24.0f));
    ppm.OscPpm = 100;
    auto slowOnly = ppm;
    slowOnly.Needs = {Uart("9600:0.17")};
    auto can = Question({Listed("12", 12.0f)}, {Can("500000:0.3:75-90")}, BusOnly(24.0f));
    can.OscPpm = 2000;
    auto canTooLoose = can;
    canTooLoose.OscPpm = 5000;
    canTooLoose.Needs = {Can("500000:0.5:75-90")};
    const Case cases[] = {
        {"nothing meets both",
         Question({{"16.0000", 16.0f, CandidateSource::Standard}},
                  {Bus("15.5:15.5"), Uart("115200:0.5")}, BusOnly(15.5f)),
         {},
         {1, 0},
         1,
         "16.0000 MHz, 15.50000 MHz: uart 115200 error 5.12 % (allowed 0.5 %)"},
        {"the error uses its whole allowance",
         Question({Listed("12", 12.0f)}, {Uart("9600:0.16")}, BusOnly(24.0f)),
         {"12 0 24.00000 0x01 0x80 0x00 0x0B 100.00 uart 9600"},
         {},
         std::nullopt,
         ""},
        {"100 ppm fast breaks it",
         ppm,
         {},
         {0},
         0,
         "12 MHz, 24.00000 MHz: uart 9600 error 0.17 % at +100 ppm (allowed 0.16 %)"},
        {"the fast end's 0.17 % is the tightest",
         slowOnly,
         // 17 of 17 hundredths.
         {"12 0 24.00000 0x01 0x80 0x00 0x0B 100.00 uart 9600"},
         {},
         std::nullopt,
         ""},
        {"a CAN timing at both ends",
         can,
         {"12 0 24.00000 0x01 0x80 0x00 0x0B 66.67 can 500000 3 16 87.50 0.485 0.00 -0.20 0.20"},
         {},
         std::nullopt,
         ""},
        {"no df reaches the error and the tolerance",
         canTooLoose,
         {},
         {0},
         0,
         "12 MHz, 24.00000 MHz: can 500000 tolerance 0.980 % at -5000 ppm (needed 1.000 %)"},
        {"no exact CAN timing",
         Question({Listed("12", 12.0f)}, {Can("500000")}, BusOnly(24.5f)),
         {},
         {0},
         0,
         "12 MHz, 24.50000 MHz: can 500000 error -2.00 % (allowed 0 %)"},
        {"both oscillators give 22 MHz",
         Question({Listed("2.2", 2.2f), Listed("4", 4.0f)}, {Bus("22:22")}),
         {"2.2 784 22.00000 0x09 0x40 0x00 0x02 0.00 bus",
          "4 1202 22.00000 0xCA 0x40 0x01 0x03 0.00 bus"},
         {},
         std::nullopt,
         ""},
        {"the flash removes 2.2 MHz",
         Question({Listed("2.2", 2.2f), Listed("4", 4.0f)}, {Bus("22:22"), FlashNeed()}),
         {"4 1202 22.00000 0xCA 0x40 0x01 0x03 0.00 bus"},
         {},
         std::nullopt,
         ""},
        {"the flash alone at 2.2 MHz",
         Question({Listed("2.2", 2.2f)}, {FlashNeed()}, BusOnly(22.0f)),
         {},
         {0},
         0,
         "2.2 MHz, 22.00000 MHz: flash FDIV warning (allowed none)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto answer = SolveBudget(c.question);
        std::vector<std::string> rows;
        for (const auto& r : answer.Rows) {
            auto text = r.Oscillator.Text + " " + std::to_string(r.BusIndex) + " " + r.BusText +
                        " " + r.SynrText + " " + r.RefdvText + " " + r.PostdivText + " " +
                        r.FdivText + " " + r.MarginText + " " + r.TightestName;
            for (const auto& f : r.Figures) {
                if (f.Brp != 0) {
                    text += " " + std::to_string(f.Brp) + " " + std::to_string(f.Tq) + " " +
                            f.SamplePoint + " " + f.Tolerance + " " + f.Error + " " + f.SlowError +
                            " " + f.FastError;
                }
            }
            rows.push_back(std::move(text));
        }
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(answer.Passing, c.passing);
        EXPECT_EQ(answer.Emptying, c.emptying);
        EXPECT_EQ(answer.Nearest ? answer.Nearest->Text : "", c.nearest);
    }
}

TEST(Budget, ReadingsRefuseBadNeeds) {
    const auto uart = ReadUartNeed("115200", "--uart", '.').Need.value();
    EXPECT_EQ(uart.AllowedHundredths, 100u); // the default 1.0 %
    EXPECT_EQ(NeedAllowanceText(uart), "1 %");
    EXPECT_EQ(ReadUartNeed("9600:0,25", "UART", ',').Need.value().AllowedText, "0,25");
    EXPECT_EQ(ReadBusNeed("20:25", "--bus", '.').Need.value().Max, 25.0f);
    for (const char* bad : {"25:20", "20", "20:", ":25", "x:25", "0:25"}) {
        SCOPED_TRACE(bad);
        const auto reading = ReadBusNeed(bad, "--bus", '.');
        EXPECT_FALSE(reading.Need);
        EXPECT_TRUE(reading.Error.starts_with("--bus")) << reading.Error;
    }
    for (const char* bad : {"0", "x", "115200:", "115200:-1", "115200:0.5:1", ":0.5"}) {
        SCOPED_TRACE(bad);
        const auto reading = ReadUartNeed(bad, "--uart", '.');
        EXPECT_FALSE(reading.Need);
        EXPECT_TRUE(reading.Error.starts_with("--uart")) << reading.Error;
    }
    EXPECT_EQ(ReadOscPpm("999999", "--osc-ppm").Ppm, 999999u);
    for (const char* bad : {"", "1000000", "-1", "2.5", "x"}) {
        EXPECT_FALSE(ReadOscPpm(bad, "--osc-ppm").Ppm) << bad;
    }
}

// a / b against c / d (b, d not zero), exactly and without products, by
// their continued fractions.
int CompareFractions(U128 a, U128 b, U128 c, U128 d) {
    for (;;) {
        const U128 qa = a / b;
        const U128 qc = c / d;
        if (qa != qc) {
            return qa < qc ? -1 : 1;
        }
        a -= qa * b;
        c -= qc * d;
        if (a == 0 || c == 0) {
            return a == 0 ? (c == 0 ? 0 : -1) : 1;
        }
        // a / b < c / d exactly when d / c < b / a.
        std::swap(a, d);
        std::swap(b, c);
    }
}

// "-1/206", "500000": a fraction as the CAN tool writes its exact values.
struct TestFraction {
    bool negative = false;
    U128 num = 0;
    U128 den = 1;
};

TestFraction FractionOf(const std::string& text) {
    TestFraction f;
    std::size_t i = 0;
    f.negative = text[0] == '-';
    i += f.negative ? 1 : 0;
    const auto number = [&] {
        U128 n = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            n = n * 10 + static_cast<unsigned>(text[i++] - '0');
        }
        return n;
    };
    f.num = number();
    if (i < text.size() && text[i] == '/') {
        ++i;
        f.den = number();
    }
    return f;
}

// Each need checked by its own tool's functions: the window on the clock,
// each rate by BaudFor and, with the divisor kept, BaudAt at both ends, the
// flash by the setting's own FDIV and notice, each CAN rate by the CAN
// tool's timings, each timing's exact error carried to both ends here: at
// the clock times (10^6 + s N) / 10^6, (1 + e) (10^6 + s N) / 10^6 - 1.
struct Checked {
    bool passes = true;
    std::vector<bool> each;
    U128 shareNum = 0; // the tightest share, as a fraction
    U128 shareDen = 1;

    void Share(U128 num, U128 den) {
        if (den != 0 && CompareFractions(num, den, shareNum, shareDen) > 0) {
            shareNum = num;
            shareDen = den;
        }
    }
};

U128 Pow10(unsigned n) {
    U128 p = 1;
    while (n-- > 0) {
        p *= 10;
    }
    return p;
}

// A CAN need's timing that holds, and the share of its allowance it uses.
std::optional<std::pair<U128, U128>> CanHolds(const BudgetQuestion& q, const BudgetNeed& need,
                                              const CanSearch& search, float clock) {
    const auto point = need.RateError.find('.');
    const unsigned places =
        point == std::string::npos ? 0u : static_cast<unsigned>(need.RateError.size() - point - 1);
    std::string digits = need.RateError;
    std::erase(digits, '.');
    const U128 allowed = FractionOf(digits).num; // ERR = allowed / 10^(places + 2)
    const U128 scale = Pow10(places + 2);
    // Timings lists none where HasTiming says so; it costs a fraction.
    if (!search.HasTiming(clock)) {
        return std::nullopt;
    }
    for (const auto& row : search.Timings(clock).Rows) {
        const auto e = FractionOf(row.ErrorExact);
        const auto df = FractionOf(row.ToleranceExact);
        const U128 onePlus = e.negative ? e.den - e.num : e.den + e.num;
        bool holds = true;
        U128 worst = e.num * 1'000'000; // |e| over Y = den x 10^6
        const U128 y = e.den * 1'000'000;
        for (const std::int64_t sign : {-1, 1}) {
            if (q.OscPpm == 0) {
                break;
            }
            const U128 x = onePlus * static_cast<U128>(1'000'000 + sign * q.OscPpm);
            const U128 distance = x > y ? x - y : y - x;
            holds = holds && distance * scale <= allowed * y &&
                    (distance * 1'000'000 + U128{q.OscPpm} * y) * df.den <= df.num * y * 1'000'000;
            worst = std::max(worst, distance);
        }
        if (holds) {
            return std::pair{worst * scale, y * allowed};
        }
    }
    return std::nullopt;
}

Checked CheckPair(const BudgetQuestion& q, const std::vector<std::unique_ptr<CanSearch>>& cans,
                  float osc, const PllSolution& s) {
    Checked checked;
    for (std::size_t n = 0; n < q.Needs.size(); ++n) {
        const auto& need = q.Needs[n];
        bool pass = false;
        switch (need.Kind) {
        case NeedKind::Bus:
            pass = need.Min <= s.Fbus && s.Fbus <= need.Max;
            break;
        case NeedKind::Flash: {
            const auto rs = EvaluateSetting(q.Family, osc, s, '.');
            pass = rs.HasFdiv && rs.View.Notice.empty();
            break;
        }
        case NeedKind::Uart: {
            const auto row = BaudFor(s.Fbus, need.Rate, q.Oversampling, q.DivisorMax);
            std::uint64_t worst = static_cast<std::uint64_t>(std::abs(row.ErrorHundredths));
            for (const auto scale : {SlowScale(q.OscPpm), FastScale(q.OscPpm)}) {
                const auto end = BaudAt(s.Fbus, scale, need.Rate, q.Oversampling, row.Divisor);
                worst = std::max(worst, static_cast<std::uint64_t>(std::abs(end.ErrorHundredths)));
            }
            pass = worst <= need.AllowedHundredths;
            checked.Share(worst, need.AllowedHundredths);
            break;
        }
        case NeedKind::Can: {
            const auto share = CanHolds(q, need, *cans[n], q.CanClockIsOscillator ? osc : s.Fbus);
            pass = share.has_value();
            if (share) {
                checked.Share(share->first, share->second);
            }
            break;
        }
        }
        checked.each.push_back(pass);
        checked.passes = checked.passes && pass;
    }
    return checked;
}

// Every pair the tools pass is a row and no other, the rows by their share
// and then in candidate and list order; when none passes, the counts are
// the tools' own and the emptying need is the first after which none is left.
void ExpectToolsAgree(const BudgetQuestion& q) {
    const auto answer = SolveBudget(q);
    std::vector<std::pair<std::size_t, std::size_t>> passing;
    std::vector<Checked> checks;
    std::vector<std::size_t> counts(q.Needs.size(), 0);
    std::vector<std::size_t> prefix(q.Needs.size(), 0);
    std::vector<PllSolution> choices;
    std::size_t pairs = 0;
    std::vector<std::unique_ptr<CanSearch>> cans;
    for (const auto& need : q.Needs) {
        CanQuestion cq = q.Can;
        cq.Bitrate = need.Rate == 0 ? 1 : need.Rate;
        cq.RateError = need.RateError;
        cq.SamplePointMin = need.SamplePointMin;
        cq.SamplePointMax = need.SamplePointMax;
        cans.push_back(std::make_unique<CanSearch>(cq));
    }
    for (std::size_t c = 0; c < q.Candidates.size(); ++c) {
        SearchBusChoicesWithinLimits(q.Family, q.Limits, q.Candidates[c].Osc, choices);
        for (std::size_t k = 0; k < choices.size(); ++k) {
            ++pairs;
            auto checked = CheckPair(q, cans, q.Candidates[c].Osc, choices[k]);
            bool alive = true;
            for (std::size_t n = 0; n < q.Needs.size(); ++n) {
                counts[n] += checked.each[n] ? 1 : 0;
                alive = alive && checked.each[n];
                prefix[n] += alive ? 1 : 0;
            }
            if (checked.passes) {
                passing.emplace_back(c, k);
                checks.push_back(std::move(checked));
            }
        }
    }
    EXPECT_EQ(answer.Pairs, pairs);
    std::set<std::pair<std::size_t, std::size_t>> rows;
    for (std::size_t r = 0; r < answer.Rows.size(); ++r) {
        const auto& row = answer.Rows[r];
        rows.emplace(row.Candidate, row.BusIndex);
    }
    EXPECT_EQ(rows, std::set(passing.begin(), passing.end()));
    ASSERT_EQ(rows.size(), answer.Rows.size());
    // The order: equal shares keep candidate and list order.
    for (std::size_t r = 1; r < answer.Rows.size(); ++r) {
        const auto& a = answer.Rows[r - 1];
        const auto& b = answer.Rows[r];
        const auto at = [&](const BudgetRow& row) {
            const auto i =
                static_cast<std::size_t>(std::find(passing.begin(), passing.end(),
                                                   std::make_pair(row.Candidate, row.BusIndex)) -
                                         passing.begin());
            return checks.at(i);
        };
        const auto x = at(a);
        const auto y = at(b);
        const int order = CompareFractions(x.shareNum, x.shareDen, y.shareNum, y.shareDen);
        ASSERT_TRUE(order < 0 || (order == 0 && std::make_pair(a.Candidate, a.BusIndex) <
                                                    std::make_pair(b.Candidate, b.BusIndex)))
            << r;
    }
    if (passing.empty()) {
        EXPECT_EQ(answer.Passing, counts);
        const auto first = std::find(prefix.begin(), prefix.end(), std::size_t{0});
        EXPECT_EQ(answer.Emptying, first == prefix.end()
                                       ? std::nullopt
                                       : std::optional<std::size_t>(
                                             static_cast<std::size_t>(first - prefix.begin())));
        EXPECT_EQ(answer.Nearest.has_value(), pairs != 0);
    }
}

TEST(Budget, RowsAreThePairsEachToolPasses) {
    const std::vector<CandidateOscillator> small{Listed("2.2", 2.2f), Listed("4", 4.0f),
                                                 Listed("12.288", 12.288f), Listed("16", 16.0f)};
    std::vector<BudgetQuestion> questions{
        Question(small, {Bus("10:40"), Uart("115200:1"), Uart("9600:0.5"), FlashNeed()}),
        Question(small, {Uart("31250:0.2"), Bus("0.5:12")}),
        Question(small, {FlashNeed(), Uart("57600:0")}),
        Question(small, {Can("500000"), Uart("115200:2"), Can("125000:0.5:80-90")}),
        // Nothing: the window holds no clock that gives 115200 within 0.01 %.
        Question(small, {Uart("115200:0.01"), Bus("20:20.1"), FlashNeed()}),
    };
    auto ppm = Question(small, {Uart("115200:0.5"), Uart("19200:0.3"), Can("250000:0.2")});
    ppm.OscPpm = 30;
    questions.push_back(ppm);
    auto osc = Question(small, {Can("1000000:1"), Bus("30:50")});
    osc.CanClockIsOscillator = true;
    osc.OscPpm = 100;
    osc.Can.Tq = {8, 20};
    questions.push_back(osc);
    for (std::size_t i = 0; i < questions.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectToolsAgree(questions[i]);
    }
}

// Of pairs that miss a CAN rate alone, the nearest is the one whose timing
// nearest in the CAN tool's own search misses by the least error, the first
// of equal ones; worked out here over every pair.
TEST(Budget, NearestCanMissIsTheLeastError) {
    const std::vector<CandidateOscillator> small{Listed("2.5", 2.5f), Listed("2", 2.0f)};
    auto q = Question(small, {Can("500001:0.0001")});
    const auto answer = SolveBudget(q);
    ASSERT_TRUE(answer.Rows.empty());
    ASSERT_TRUE(answer.Nearest);
    CanQuestion cq;
    cq.Bitrate = 500001;
    const CanSearch search(cq);
    std::optional<std::tuple<TestFraction, std::size_t, std::size_t>> best;
    std::vector<PllSolution> choices;
    for (std::size_t c = 0; c < small.size(); ++c) {
        SearchBusChoicesWithinLimits(kK7RA, {}, small[c].Osc, choices);
        for (std::size_t k = 0; k < choices.size(); ++k) {
            const auto nearest = search.Timings(choices[k].Fbus).Nearest;
            ASSERT_TRUE(nearest);
            const auto e = FractionOf(nearest->ErrorExact);
            if (!best || CompareFractions(e.num, e.den, std::get<0>(*best).num,
                                          std::get<0>(*best).den) < 0) {
                best = std::tuple(e, c, k);
            }
        }
    }
    ASSERT_TRUE(best);
    EXPECT_EQ(answer.Nearest->Candidate, std::get<1>(*best));
    EXPECT_EQ(answer.Nearest->BusIndex, std::get<2>(*best));
}

// The same over the whole K7RA table: minutes of the tools' exact rows.
TEST(BudgetExhaustive, RowsAreThePairsEachToolPassesOverTheTable) {
    const CustomOscillatorTable none{};
    auto q = Question(ListedCandidates(kK7RA, {true, false, false}, none, '.'),
                      {Uart("115200:0.3"), Bus("8:50"), FlashNeed(), Can("500000:0.1")});
    q.OscPpm = 50;
    ExpectToolsAgree(q);
}

} // namespace
} // namespace k7
