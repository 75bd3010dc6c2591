// SPDX-License-Identifier: MIT
#include "k7/core/oscillators.h"
#include "k7/core/state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace k7 {
namespace {

using Texts = std::vector<std::string>;

// The crystal lists offered for a chip family are checked as the text the user would see, by
// length, by order and by what custom values add. List() looks up the family's profile and fills
// the list, and Slice() cuts out a stretch to compare. The last test takes the same route through
// a CalcState, so its lengths must agree with those found here.
Texts List(McuFamily fam, bool integerOnly, CustomOscillatorTable custom = {}, char sep = '.') {
    return FillCrystalList(ProfileFor(fam), integerOnly, custom, sep);
}

// The end is clamped to the list, but the start is not, so from must not exceed the size.
Texts Slice(const Texts& t, std::size_t from, std::size_t n) {
    return Texts(t.begin() + long(from), t.begin() + long(std::min(t.size(), from + n)));
}

TEST(Oscillators, Table) {
    EXPECT_EQ(StandardCrystals.back(), 0.0f);
    EXPECT_EQ(std::count_if(StandardCrystals.begin(), StandardCrystals.end(),
                            [](float x) { return x >= 4.0f && x <= 16.0f; }),
              102);
    // The table is not in ascending order, so a copy is sorted to bring equal values side by side.
    auto sorted = StandardCrystals;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
}

TEST(Oscillators, IntegerOnly) {
    const auto ra = List(kK7RA, true);
    // Whole values from 2 to 50 make 49 entries; the other family has 1 and then 4 to 16, which
    // makes 14.
    ASSERT_EQ(ra.size(), 49u);
    EXPECT_EQ(ra.front(), "2.0000");
    EXPECT_EQ(ra[1], "3.0000");
    EXPECT_EQ(ra.back(), "50.0000");
    const auto m = List(kK7M, true);
    ASSERT_EQ(m.size(), 14u);
    EXPECT_EQ(Slice(m, 0, 2), (Texts{"1.0000", "4.0000"}));
    EXPECT_EQ(m.back(), "16.0000");
    // Custom values never show in this mode.
    CustomOscillatorTable custom{};
    custom[0] = 7.25f;
    EXPECT_EQ(List(kK7RA, true, custom), ra);
    EXPECT_EQ(List(kK7M, true, {}, ',')[0], "1,0000");
}

TEST(Oscillators, FullModeTableOrder) {
    const auto ra = List(kK7RA, false);
    ASSERT_EQ(ra.size(), 362u);
    EXPECT_EQ(Slice(ra, 0, 5), (Texts{"2.0000", "2.2000", "2.4576", "2.6660", "3.6864"}));
    EXPECT_EQ(Slice(ra, 359, 3), (Texts{"49.5000", "49.7664", "50.0000"}));
    const auto pos = [&](const std::string& t) {
        return std::find(ra.begin(), ra.end(), t) - ra.begin();
    };
    // The list keeps the table's order, even where that is not ascending.
    EXPECT_LT(pos("14.9110"), pos("14.9105"));
    EXPECT_LT(pos("19.9885"), pos("19.9000"));
    EXPECT_LT(pos("20.0880"), pos("20.0166"));
    // No two table values are equal as floats, yet two may print the same four decimals, and both
    // stay in the list.
    EXPECT_EQ(std::count(ra.begin(), ra.end(), "29.8210"), 2);
    EXPECT_EQ(std::count(ra.begin(), ra.end(), "19.4476"), 1);

    const auto m = List(kK7M, false);
    ASSERT_EQ(m.size(), 103u);
    EXPECT_EQ(Slice(m, 0, 6), (Texts{"1.0000", "4.0000", "4.8384", "4.9152", "4.9990", "5.0000"}));
    EXPECT_EQ(Slice(m, 99, 4), (Texts{"15.7550", "15.7580", "15.9744", "16.0000"}));
}

TEST(Oscillators, CustomScan) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct {
        McuFamily fam;
        std::vector<float> custom;
        Texts added;
    } cases[] = {
        {kK7RA, {12.75f, 0.0f, 7.25f}, {"12.7500"}},         {kK7M, {20.5f, 6.5f}, {"6.5000"}},
        {kK7RA, {2.03125f, -3.0f, 5.0f}, {"2.0313"}},        {kK7RA, {19.44755f}, {"19.4476"}},
        {kK7RA, {inf, 1e-40f, 3.0f, nan, 4.0f}, {"3.0000"}},
    };
    // Out-of-range values such as 20.5 for kK7M or infinity are passed over, while nothing is
    // expected after a zero, negative or NaN entry. 19.44755 is added although its text is already
    // listed, and 2.03125 prints as 2.0313, the half rounded up.
    for (const auto& c : cases) {
        CustomOscillatorTable table{};
        std::copy(c.custom.begin(), c.custom.end(), table.begin());
        const auto base = List(c.fam, false);
        const auto list = List(c.fam, false, table);
        // Custom entries follow the standard ones, so the tail past the base list is exactly what
        // was added.
        EXPECT_EQ(Texts(list.begin() + long(base.size()), list.end()), c.added);
    }
    CustomOscillatorTable full;
    for (std::size_t i = 0; i < full.size(); ++i) {
        full[i] = 30.0f + float(i) * 0.125f;
    }
    const auto list = List(kK7RA, false, full);
    // A full table has no end mark: 362 standard entries plus 100 custom ones, the last being 30 +
    // 99 * 0.125 = 42.375.
    ASSERT_EQ(list.size(), 462u);
    EXPECT_EQ(list.back(), "42.3750");
}

TEST(Oscillators, StateFollowsFamilyAndMode) {
    CalcState state;
    EXPECT_EQ(FillCrystalList(state, '.').size(), 49u);
    state.IntegerOnly = false;
    SelectFamily(state.Profile, kK7M);
    EXPECT_EQ(FillCrystalList(state, '.').size(), 103u);
}

} // namespace
} // namespace k7
