// SPDX-License-Identifier: MIT
// Register bytes back to clocks: the round trip through the C export over
// every bus choice of every table crystal, and what decoding adds to it.

#include "k7/core/c_export.h"
#include "k7/core/convert.h"
#include "k7/core/decode.h"
#include "k7/core/oscillators.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

namespace k7 {
namespace {

// The sanitizer build runs an order of magnitude slower: there every
// crystal still takes part, with a sample of its choices.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kChoiceStride = 61;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr std::size_t kChoiceStride = 61;
#else
constexpr std::size_t kChoiceStride = 1;
#endif
#else
constexpr std::size_t kChoiceStride = 1;
#endif

std::uint32_t Bits(float f) {
    return std::bit_cast<std::uint32_t>(f);
}

std::uint64_t Bits(double d) {
    return std::bit_cast<std::uint64_t>(d);
}

class RoundTrip : public ::testing::TestWithParam<McuFamily> {};

// Each crystal is searched at its list text, as the window searches it; the
// export of each choice, read back and decoded, must give the same setting
// and the same bits in every figure, inside the limits and kept.
TEST_P(RoundTrip, EveryChoiceOfEveryTableCrystalDecodesToItself) {
    const McuFamily family = GetParam();
    const auto profile = ProfileFor(family);
    std::vector<float> oscillators;
    for (const float crystal : StandardCrystals) {
        // Only those the window offers: decode reports the others outside.
        const float osc = *TextToSingle(OscillatorText(crystal, '.'), '.');
        if (crystal != 0.0f && InOscillatorRange(family, osc)) {
            oscillators.push_back(osc);
        }
    }
    if (family == kK7M) {
        oscillators.push_back(1.0f); // the internal reference: no REFDV, no reference limit
    }
    std::size_t checked = 0;
    std::size_t choices = 0;
    SearchResult search;
    for (const float osc : oscillators) {
        SearchSolutionsInto(profile, osc, search);
        const auto& bus = search.BusChoices;
        const auto texts = BusChoiceTexts(bus, '.');
        const BusTextIndex textIndex(texts);
        choices += bus.size();
        for (std::size_t k = 0; k < bus.size(); k += kChoiceStride) {
            const auto reading = ReadCHeader(CHeaderText(family, osc, {bus, texts, textIndex}, k));
            ASSERT_TRUE(reading.Setting) << osc << " #" << k + 1 << ": " << reading.Error;
            const auto& h = *reading.Setting;
            ASSERT_EQ(h.Family, family);
            ASSERT_EQ(Bits(h.Osc), Bits(osc)) << h.OscText;

            const auto d = DecodeSetting(family, h.Osc, h.Bytes, search, '.');
            const auto want = EvaluateSetting(family, osc, bus[k], '.');
            const auto where = [&] { return ::testing::Message() << osc << " MHz #" << k + 1; };
            ASSERT_EQ(d.Setting.Synr, bus[k].Synr) << where();
            ASSERT_EQ(d.Setting.Refdv, bus[k].Refdv) << where();
            ASSERT_EQ(d.Setting.Postdiv, bus[k].Postdiv) << where();
            ASSERT_EQ(Bits(d.Setting.Fbus), Bits(bus[k].Fbus)) << where();
            ASSERT_EQ(Bits(d.Registers.VcoFreq), Bits(want.VcoFreq)) << where();
            ASSERT_EQ(Bits(d.Registers.RefFreq), Bits(want.RefFreq)) << where();
            ASSERT_EQ(Bits(d.Registers.LockTime), Bits(want.LockTime)) << where();
            ASSERT_EQ(d.Registers.HasFdiv, want.HasFdiv) << where();
            ASSERT_EQ(d.Registers.Fdiv, want.Fdiv) << where();
            ASSERT_TRUE(d.RangeBitsMatch) << where();
            ASSERT_TRUE(d.InsideLimits()) << where();
            ASSERT_TRUE(d.Kept()) << where();
            ASSERT_EQ(d.BusIndex, k) << where();
            ++checked;
        }
    }
    RecordProperty("choices", static_cast<int>(choices));
    RecordProperty("checked", static_cast<int>(checked));
}

INSTANTIATE_TEST_SUITE_P(Decode, RoundTrip, ::testing::Values(kK7RA, kK7M),
                         [](const auto& param) { return std::string(FamilyName(param.param)); });

} // namespace
} // namespace k7
