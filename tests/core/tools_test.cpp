// SPDX-License-Identifier: MIT
// What the window's tools need beyond what k7pll prints: the locale's
// separator in every text, and the order names it offers.

#include "k7/core/alternatives.h"
#include "k7/core/target.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace k7 {
namespace {

// A comma locale reads its own list texts back to the same frequencies, so
// the candidates, their ranking and their settings are those of the point
// locale; only the texts carry the comma.
TEST(TargetSeparator, CommaLocaleFindsTheSameRowsWithItsOwnTexts) {
    CustomOscillatorTable custom{};
    custom[0] = 13.56f;
    const CandidateLists all{true, true, true};
    const auto point = ListedCandidates(kK7M, all, custom, '.');
    const auto comma = ListedCandidates(kK7M, all, custom, ',');
    ASSERT_EQ(point.size(), comma.size());
    for (std::size_t i = 0; i < point.size(); ++i) {
        EXPECT_EQ(comma[i].Osc, point[i].Osc) << comma[i].Text;
        EXPECT_EQ(comma[i].Source, point[i].Source);
        auto text = point[i].Text;
        std::replace(text.begin(), text.end(), '.', ',');
        EXPECT_EQ(comma[i].Text, text);
    }
    EXPECT_EQ(comma.front().Source, CandidateSource::Internal);
    EXPECT_EQ(comma.front().Text, "1,0000");

    const auto a = FindTarget(kK7M, 24.5f, point, 2000.0, 5, '.');
    const auto b = FindTarget(kK7M, 24.5f, comma, 2000.0, 5, ',');
    ASSERT_EQ(a.Rows.size(), b.Rows.size());
    ASSERT_FALSE(b.Rows.empty());
    for (std::size_t i = 0; i < a.Rows.size(); ++i) {
        EXPECT_EQ(b.Rows[i].Candidate, a.Rows[i].Candidate);
        EXPECT_EQ(b.Rows[i].Setting, a.Rows[i].Setting);
        EXPECT_EQ(b.Rows[i].ErrorPpm, a.Rows[i].ErrorPpm);
        EXPECT_NE(b.Rows[i].BusText.find(','), std::string::npos);
        EXPECT_NE(b.Rows[i].FvcoText.find(','), std::string::npos);
    }
}

TEST(PreferOrder, NamesReadBackAndNothingElseReads) {
    for (const auto order :
         {PreferOrder::Search, PreferOrder::LowVco, PreferOrder::HighVco, PreferOrder::HighRef}) {
        EXPECT_EQ(PreferOrderFromName(PreferOrderName(order)), order);
    }
    EXPECT_EQ(PreferOrderFromName("high-ref"), PreferOrder::HighRef);
    for (const auto bad : {"", "HIGH-REF", "high_ref", "high-ref ", "low"}) {
        EXPECT_FALSE(PreferOrderFromName(bad)) << bad;
    }
}

} // namespace
} // namespace k7
