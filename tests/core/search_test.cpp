// SPDX-License-Identifier: MIT
#include "k7/core/oscillators.h"
#include "k7/core/search.h"
#include "k7/reference/literal_search.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

namespace k7 {
namespace {

// Holds the PLL search to worked examples, to rounding cases decided by the last bit, and to two
// other ways of getting the same tables. A search yields every valid setting in order, plus one
// choice for each distinct bus clock; the tests check counts, both ends of the choice list, limits
// and order. The choices-only search and the literal model are then compared with the full search
// over many oscillators. The remaining tests pin the oscillator notices and the family profile and
// names.
struct Row {
    std::string text;
    int synr, refdv, postdiv;
};

// `first` is matched from the front of the choice list and `last` against its end, whatever their
// lengths. Without `choices` only the setting count is checked and both lists are ignored.
struct SearchCase {
    McuFamily family;
    float osc;
    std::size_t settings;
    std::optional<std::size_t> choices; // where the worked example gives it
    std::vector<Row> first;             // positions 1, 2, ...
    std::vector<Row> last;              // ..., last-1, last
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SearchCase. It names a failing case by family and oscillator instead of dumping the struct's
// bytes.
void PrintTo(const SearchCase& c, std::ostream* os) {
    *os << FamilyName(c.family) << " @ " << c.osc;
}

class SearchExamples : public testing::TestWithParam<SearchCase> {};

TEST_P(SearchExamples, CountsAndEnds) {
    const auto& c = GetParam();
    const auto r = SearchSolutions(ProfileFor(c.family), c.osc);
    EXPECT_EQ(r.SolutionCount(), c.settings);
    if (!c.choices) {
        return;
    }
    // Fatal on purpose: the positions checked below are computed from the expected count and would
    // index past a shorter list.
    ASSERT_EQ(r.BusChoiceCount(), *c.choices);
    const auto check = [&](std::size_t index, const Row& row) {
        const auto& e = r.BusChoices[index];
        EXPECT_EQ(BusChoiceText(e.Fbus, '.'), row.text) << "position " << index + 1;
        EXPECT_EQ(e.Synr, row.synr) << "position " << index + 1;
        EXPECT_EQ(e.Refdv, row.refdv) << "position " << index + 1;
        EXPECT_EQ(e.Postdiv, row.postdiv) << "position " << index + 1;
    };
    for (std::size_t i = 0; i < c.first.size(); ++i) {
        check(i, c.first[i]);
    }
    for (std::size_t i = 0; i < c.last.size(); ++i) {
        // With 1257 choices and four rows, the first row lands on index 1253 (position 1254) and
        // the last on 1256.
        check(*c.choices - c.last.size() + i, c.last[i]);
    }
}

// The first 4 MHz row, traced: SYNR 3 and REFDV 0 give a VCO of 2 * 4 * 4 = 32, and POSTDIV 16
// divides by 64, giving 0.5. K7M divides by 2 * (POSTDIV + 1) instead, so 31 also means 64. K7RA
// at 1 MHz expects no setting at all, as that value stands for the internal reference, which only
// K7M can use.
INSTANTIATE_TEST_SUITE_P(
    Worked, SearchExamples,
    testing::Values(
        SearchCase{kK7RA,
                   4.0f,
                   3306,
                   1257,
                   {{"0.50000", 3, 0, 16},
                    {"0.50575", 21, 2, 29},
                    {"0.50667", 18, 2, 25},
                    {"0.50794", 15, 2, 21},
                    {"0.50980", 12, 2, 17}},
                   {{"48.00000", 11, 0, 0},
                    {"49.00000", 48, 3, 0},
                    {"49.33333", 36, 2, 0},
                    {"50.00000", 24, 1, 0}}},
        SearchCase{kK7RA, 2.0f, 1977, 878, {{"0.50000", 7, 0, 16}}, {{"50.00000", 24, 0, 0}}},
        SearchCase{kK7RA, 12.0f, 8552, 2944, {}, {}},
        SearchCase{kK7RA, 16.0f, 11078, std::nullopt, {}, {}},
        SearchCase{kK7RA, 1.0f, 0, 0, {}, {}},
        SearchCase{kK7M,
                   1.0f,
                   544,
                   449,
                   {{"0.50000", 15, 0, 31}, {"0.51613", 15, 0, 30}, {"0.53125", 16, 0, 31}},
                   {{"31.00000", 30, 0, 0}, {"32.00000", 31, 0, 0}}},
        SearchCase{kK7M,
                   8.0f,
                   2560,
                   1088,
                   {{"0.50000", 1, 0, 31}, {"0.51613", 1, 0, 30}, {"0.53125", 16, 7, 31}},
                   {{"31.00000", 30, 7, 0}, {"32.00000", 3, 0, 0}}},
        SearchCase{kK7M, 16.0f, 4864, 1836, {{"0.50000", 0, 0, 31}}, {{"32.00000", 1, 0, 0}}},
        SearchCase{kK7RA, 50.0f, 32785, 11607, {}, {}}));

TEST(Search, Oscillator4MhzTextsAndTies) {
    const auto r = SearchSolutions(ProfileFor(kK7RA), 4.0f);
    ASSERT_EQ(r.BusChoiceCount(), 1257u);
    const auto& c = r.BusChoices;
    // Two single-precision roundings of one bus clock are two choices with one text.
    EXPECT_EQ(BusChoiceText(c[26].Fbus, '.'), "0.53333");
    EXPECT_EQ(BusChoiceText(c[27].Fbus, '.'), "0.53333");
    EXPECT_EQ((c[26]), (PllSolution{19, 2, 25, 0.53333330f}));
    EXPECT_EQ((c[27]), (PllSolution{3, 0, 15, 0.53333336f}));
    EXPECT_LT(c[26].Fbus, c[27].Fbus);
    // The six-place value lies above / below the half, so the fifth decimal
    // follows it rather than a single rounding of the bus clock.
    EXPECT_EQ((c[38]), (PllSolution{5, 0, 22, 0.54545456f}));
    // 0.54545456 becomes 0.545455 first and then 0.54546; rounding the clock straight to five
    // places would give 0.54545.
    EXPECT_EQ(BusChoiceText(c[38].Fbus, '.'), "0.54546");
    EXPECT_EQ((c[61]), (PllSolution{32, 3, 29, 0.56896549f}));
    // The opposite case: 0.56896549 becomes 0.568965, whose stored value falls just short of the
    // half, so the text ends in 6 where direct rounding would give 0.56897.
    EXPECT_EQ(BusChoiceText(c[61].Fbus, '.'), "0.56896");
    EXPECT_EQ(BusChoiceText(c[61].Fbus, ','), "0,56896");
}

// The clock is 24 * 11 / 8 = 33 divided by 64, which is 0.515625 exactly in binary. No
// representation error tips the tie, so only the half-up rule decides it.
TEST(Search, ExactTieInFifthDecimalRoundsUp) {
    const auto r = SearchSolutions(ProfileFor(kK7RA), 12.0f);
    ASSERT_GT(r.BusChoiceCount(), 31u);
    EXPECT_EQ((r.BusChoices[30]), (PllSolution{10, 7, 16, 0.515625f}));
    EXPECT_EQ(BusChoiceText(0.515625f, '.'), "0.51563");
}

TEST(Search, ExtendedQuotientDecidesHalfwayVco) {
    // 49/6 * 12.708 lies exactly halfway between two singles; the extended
    // quotient rounds above 49/6 and so does the VCO.
    const float osc = 6.354f;
    const auto r = SearchSolutions(ProfileFor(kK7RA), osc);
    const float up = 103.78200531f;
    const float down = 103.78199768f;
    ASSERT_EQ(std::nextafter(down, 200.0f), up);
    const double viaDouble = (49.0 / 6.0) * (2.0 * double(osc));
    // Shows that this oscillator tells the two precisions apart: the same formula in double lands
    // on the lower neighbour, so a search computing in double would fail below.
    EXPECT_EQ(static_cast<float>(viaDouble), down);
    int seen = 0;
    for (const auto& s : r.Solutions) {
        if (s.Synr == 48 && s.Refdv == 5) {
            const float expected = s.Postdiv == 0 ? up * 0.5f : up / float(s.Postdiv * 4);
            EXPECT_EQ(s.Fbus, expected) << "POSTDIV " << int(s.Postdiv);
            ++seen;
        }
    }
    // Without this the test would pass even if the search dropped the pair 49/6 altogether.
    EXPECT_GT(seen, 0);
}

TEST(Search, EverySettingInsideTheLimitsAndInOrder) {
    for (McuFamily fam : {kK7RA, kK7M}) {
        const auto prof = ProfileFor(fam);
        const auto r = SearchSolutions(prof, 7.3728f);
        ASSERT_FALSE(r.Solutions.empty());
        for (std::size_t i = 0; i < r.Solutions.size(); ++i) {
            const auto& s = r.Solutions[i];
            EXPECT_GE(s.Fbus, prof.BusMin);
            EXPECT_LE(s.Fbus, prof.BusMax);
            EXPECT_LE(s.Refdv, prof.RefdvMax);
            // The VCO is 2 * reference * (SYNR + 1). With a reference of at least 1 MHz, a 120 MHz
            // ceiling therefore allows SYNR + 1 up to 60, and a 64 MHz ceiling up to 32.
            EXPECT_LT(s.Synr, fam == kK7RA ? 60 : 32);
            if (i > 0) {
                const auto& p = r.Solutions[i - 1];
                // The order is strict, so a repeated setting fails too. POSTDIV needs no place in
                // it: equal SYNR and REFDV mean the same VCO, and different dividers then give
                // different bus clocks.
                const bool ordered = p.Fbus < s.Fbus ||
                                     (p.Fbus == s.Fbus &&
                                      (p.Synr < s.Synr || (p.Synr == s.Synr && p.Refdv < s.Refdv)));
                EXPECT_TRUE(ordered) << "at " << i;
            }
        }
    }
}

// The choices-only search against the full one: every table crystal, the
// internal reference, values off the table and outside the lists' ranges,
// and one that is not a number.
TEST(Search, BusChoicesAloneAsTheFullSearchGivesThem) {
    std::vector<float> oscillators(StandardCrystals.begin(), StandardCrystals.end() - 1);
    // The fixed seed repeats the same values on each run with one standard library; the
    // distribution's output may differ between libraries.
    std::mt19937 rng(20261217);
    std::uniform_real_distribution<float> anywhere(0.5f, 80.0f);
    for (int i = 0; i < 200; ++i) {
        oscillators.push_back(anywhere(rng));
    }
    oscillators.insert(oscillators.end(), {1.0f, 0.25f, 200.0f, std::nanf("")});
    std::vector<PllSolution> choices;
    for (McuFamily fam : {kK7RA, kK7M}) {
        const auto prof = ProfileFor(fam);
        for (float osc : oscillators) {
            // `choices` is never cleared here, so the call has to replace what the previous
            // oscillator left, including when the new list is shorter or empty.
            SearchBusChoicesInto(prof, osc, choices);
            const auto full = SearchSolutions(prof, osc);
            ASSERT_EQ(choices.size(), full.BusChoices.size()) << osc;
            for (std::size_t i = 0; i < choices.size(); ++i) {
                ASSERT_EQ(std::bit_cast<std::uint32_t>(choices[i].Fbus),
                          std::bit_cast<std::uint32_t>(full.BusChoices[i].Fbus))
                    << osc << " #" << i;
                ASSERT_EQ(std::tie(choices[i].Synr, choices[i].Refdv, choices[i].Postdiv),
                          std::tie(full.BusChoices[i].Synr, full.BusChoices[i].Refdv,
                                   full.BusChoices[i].Postdiv))
                    << osc << " #" << i;
            }
        }
    }
}

// The fast search against the literal model: every table crystal and every
// whole megahertz, both families, same tables record for record, and the
// bus texts against an independent printf-based formatter.
TEST(Search, MatchesLiteralModel) {
    std::vector<float> oscillators(StandardCrystals.begin(), StandardCrystals.end() - 1);
    for (int i = 1; i <= 50; ++i) {
        oscillators.push_back(float(i));
    }
    oscillators.push_back(24.5455f);
    // Oscillators that put a VCO on a limit, or within a rounding of it
    // (the exact 7/3 product rounds to single), and a unit either side:
    // the search's estimate must not skip a pair the exact arithmetic keeps.
    for (float limit : {32.0f, 64.0f, 120.0f}) {
        for (double ratio : {1.0, 5.0, 7.0 / 3.0}) {
            // For example, limit 120 and ratio 5 give 12 MHz, where SYNR 4 with REFDV 0 puts the
            // VCO exactly on 120.
            const auto osc = static_cast<float>(limit / (2.0 * ratio));
            oscillators.insert(oscillators.end(),
                               {std::nextafter(osc, 0.0f), osc, std::nextafter(osc, 100.0f)});
        }
    }
    reference::LiteralSearch literal;
    SearchResult fast;
    for (McuFamily fam : {kK7RA, kK7M}) {
        const auto prof = ProfileFor(fam);
        for (float osc : oscillators) {
            SearchSolutionsInto(prof, osc, fast);
            literal.Run(prof, osc, true);
            ASSERT_EQ(fast.SolutionCount(), literal.solutionCount) << osc;
            ASSERT_EQ(fast.BusChoiceCount(), literal.busChoiceCount) << osc;
            for (std::size_t i = 0; i < fast.SolutionCount(); ++i) {
                // The literal table keeps its zero record at index 0, so its settings start at 1.
                // Its bus choices start at 0 like those of the fast search.
                ASSERT_EQ(fast.Solutions[i], literal.solutions[i + 1]) << osc << " #" << i;
            }
            for (std::size_t i = 0; i < fast.BusChoiceCount(); ++i) {
                ASSERT_EQ(fast.BusChoices[i], literal.busChoices[i]) << osc << " #" << i;
                ASSERT_EQ(BusChoiceText(fast.BusChoices[i].Fbus, '.'),
                          reference::PrintfBusChoiceText(fast.BusChoices[i].Fbus))
                    << fast.BusChoices[i].Fbus;
            }
        }
    }
}

// The range limits are inclusive: 4 and 16 MHz give no notice, 3.9999 and 16.0001 do. In these
// cases only K7RA gets the range notice, and it follows the internal reference notice when both
// apply.
TEST(Search, NoticesInOrder) {
    const std::string_view n1 = kNoticeInternalReference;
    const std::string_view n2 = kNoticeOscillatorRange;
    using V = std::vector<std::string_view>;
    struct {
        McuFamily fam;
        float osc;
        V notices;
    } cases[] = {
        {kK7RA, 1.0f, {n1, n2}}, {kK7M, 1.0f, {n1}}, {kK7RA, 2.0f, {n2}},
        {kK7RA, 4.0f, {}},       {kK7RA, 16.0f, {}}, {kK7RA, 3.9999f, {n2}},
        {kK7RA, 16.0001f, {n2}}, {kK7M, 2.0f, {}},   {kK7M, 50.0f, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OscillatorNotices(c.fam, c.osc), c.notices) << int(c.fam) << " " << c.osc;
    }
    EXPECT_EQ(n1, "1MHz valid for K7M Internal Reference (PEI mode) only!\n Use 4-16MHz crystal "
                  "osc. in PEE mode.");
}

// A family is one of the two values: no integer converts to one by itself.
static_assert(!std::is_convertible_v<int, McuFamily>);
static_assert(!std::is_convertible_v<std::uint8_t, McuFamily>);
static_assert(std::is_same_v<std::underlying_type_t<McuFamily>, std::uint8_t>);
static_assert(static_cast<int>(kK7RA) == 0 && static_cast<int>(kK7M) == 1);

TEST(Family, SwitchingRestoresLimitsAndKeepsPostdivMax) {
    FamilyProfile p = InitialProfile();
    SelectFamily(p, kK7M);
    EXPECT_EQ(p.McuFamily, kK7M);
    EXPECT_EQ(p.RefdvMax, 15);
    EXPECT_EQ(p.OscMax, 16.0f);
    EXPECT_EQ(p.PostdivMax, 31);
    SelectFamily(p, kK7RA);
    // Comparing whole profiles catches any field that the switch to K7M changed and the switch
    // back left alone.
    EXPECT_EQ(p, InitialProfile());
    p.PostdivMax = 7; // nothing the family switch owns
    SelectFamily(p, kK7M);
    EXPECT_EQ(p.PostdivMax, 7);
    // Case is ignored and a letter after the family name is accepted, but an unknown family gives
    // no value.
    EXPECT_EQ(FamilyFromName("k7mv"), kK7M);
    EXPECT_EQ(FamilyFromName("K7Rc"), kK7RA);
    EXPECT_EQ(FamilyFromName("K7X"), std::nullopt);
}

} // namespace
} // namespace k7
