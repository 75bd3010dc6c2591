// SPDX-License-Identifier: MIT
#include "k7/core/breaches.h"
#include "k7/core/c_export.h"
#include "k7/core/calculator.h"
#include "k7/core/limit_reading.h"
#include "k7/core/limit_search.h"
#include "k7/core/limit_texts.h"
#include "k7/core/limits.h"
#include "k7/core/link.h"
#include "k7/core/registers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

namespace k7 {
namespace {

ExpertLimits Read(std::string_view vco, std::string_view ref, std::string_view bus) {
    ExpertLimits limits;
    const std::string_view texts[] = {vco, ref, bus};
    for (std::size_t i = 0; i < 3; ++i) {
        if (!texts[i].empty()) {
            auto read = ReadLimitRange(texts[i], "range", '.');
            EXPECT_TRUE(read.Range) << read.Error;
            RangeOf(limits, kLimitKinds[i]) = read.Range.value_or(LimitRange{});
        }
    }
    return limits;
}

TEST(ExpertLimits, FamilyLimitsGiveTheWindowsList) {
    for (const auto family : {kK7RA, kK7M}) {
        for (const float osc : {1.0f, 2.0f, 4.0f, 12.0f, 16.0f, 50.0f}) {
            const auto own = SearchSolutions(ProfileFor(family), osc);
            const auto within = SearchWithinLimits(family, {}, osc);
            EXPECT_EQ(within.Solutions, own.Solutions) << osc;
            EXPECT_EQ(within.BusChoices, own.BusChoices) << osc;
        }
    }
    // The family's own bounds given outright change nothing either.
    EXPECT_FALSE(LimitsChanged(kK7RA, Read("32:120", "1:", ":50")));
    EXPECT_EQ(LimitsLine(kK7RA, Read("32:120", "", "")), "");
}

// The bytes and breaches of one bus clock under the limits, worked by hand:
// VCO = 2 x osc x (SYNR + 1) / (REFDV + 1), reference = osc / (REFDV + 1);
// the range fields by their tables, 0x00 outside every band.
TEST(ExpertLimits, ChosenSettings) {
    struct Case {
        McuFamily family;
        float osc;
        const char* vco;
        const char* ref;
        const char* bus;
        const char* busText;
        std::uint8_t synr, refdv, postdiv; // the bytes, range fields merged
        const char* breaches;
    };
    const Case cases[] = {
        // 12 x 11 / 2 x 2 = 132 MHz, above 120: no VCO band, field 0x00;
        // reference 6 MHz (0x40).
        {kK7RA, 12.0f, ":140", "", ":70", "66", 0x0A, 0x41, 0x00, "vco,bus,vco-field"},
        // 31.5 MHz at 2 MHz needs VCO 63 = 2 x 2 x 63 / 4: SYNR 62 (field
        // 0x40), REFDV 3, reference 0.5 MHz below every band.
        {kK7RA, 2.0f, "", "0.5:", "", "31.5", 0x7E, 0x03, 0x00, "ref,ref-field"},
        // The internal reference: VCO 2 x 1 x 40 = 80 (0x40), no reference
        // limit to break, whatever the range.
        {kK7M, 1.0f, ":100", "5:", ":40", "40", 0x67, 0x00, 0x00, "vco,bus"},
        // Narrower limits break nothing.
        {kK7RA, 12.0f, "40:80", "", "", "24", 0x01, 0x80, 0x00, ""},
    };
    for (const auto& c : cases) {
        const auto limits = Read(c.vco, c.ref, c.bus);
        const auto search = SearchWithinLimits(c.family, limits, c.osc);
        const auto texts = BusChoiceTexts(search.BusChoices, '.');
        const auto found = LookupBus(search.BusChoices, BusTextIndex(texts), c.busText, '.');
        ASSERT_EQ(found.What, BusLookup::Kind::Found) << c.busText;
        const auto& s = search.BusChoices[found.Index];
        const auto r = EvaluateSetting(c.family, c.osc, s, '.');
        EXPECT_EQ(r.SynrByte, c.synr) << c.busText;
        EXPECT_EQ(r.RefdvByte, c.refdv) << c.busText;
        EXPECT_EQ(r.PostdivByte, c.postdiv) << c.busText;
        EXPECT_EQ(BreachText(SettingBreaches(c.family, c.osc, s)), c.breaches) << c.busText;
    }
}

TEST(ExpertLimits, NoSettingNeedsMoreThanSixBitsOfDivider) {
    // At 2 MHz with the reference down to 0.5 MHz, VCO 65 would need SYNR
    // 64 at REFDV 3, and no other setting gives 32.5 MHz.
    const auto search = SearchWithinLimits(kK7RA, Read("", "0.5:", ""), 2.0f);
    const auto wide = SearchSolutions(LimitedProfile(kK7RA, Read("", "0.5:", "")), 2.0f);
    ASSERT_TRUE(std::any_of(wide.Solutions.begin(), wide.Solutions.end(),
                            [](const PllSolution& s) { return s.Synr > kDividerFieldMax; }));
    EXPECT_TRUE(std::all_of(search.Solutions.begin(), search.Solutions.end(),
                            [](const PllSolution& s) { return s.Synr <= kDividerFieldMax; }));
    EXPECT_TRUE(std::none_of(search.BusChoices.begin(), search.BusChoices.end(),
                             [](const PllSolution& s) { return s.Fbus == 32.5f; }));
    EXPECT_TRUE(std::any_of(wide.BusChoices.begin(), wide.BusChoices.end(),
                            [](const PllSolution& s) { return s.Fbus == 32.5f; }));
}

TEST(ExpertLimits, RangeTexts) {
    struct Case {
        const char* text;
        const char* readsBack; // nullptr: refused
    };
    for (const auto& c :
         {Case{"32:140", "32:140"}, Case{":140", ":140"}, Case{"0.50:", "0.5:"},
          Case{"0:1e2", "0:100"}, Case{":", ""}, Case{"140", nullptr}, Case{"1:2:3", nullptr},
          Case{"-1:", nullptr}, Case{"a:", nullptr}, Case{":1e99", nullptr}}) {
        const auto read = ReadLimitRange(c.text, "--vco-range", '.');
        if (c.readsBack == nullptr) {
            EXPECT_FALSE(read.Range) << c.text;
            EXPECT_EQ(read.Error.rfind("--vco-range", 0), 0u) << read.Error;
        } else {
            ASSERT_TRUE(read.Range) << c.text << ": " << read.Error;
            EXPECT_EQ(LimitRangeText(*read.Range), c.readsBack);
        }
    }
    const std::string_view subjects[] = {"--vco-range", "--ref-range", "--bus-range"};
    const auto check = CheckLimits(kK7RA, Read("130:", "", ""), subjects);
    EXPECT_EQ(check.Bad, LimitKind::Vco);
    EXPECT_EQ(check.Error,
              "--vco-range '130:' gives 130 to 120 MHz for K7RA: its MIN lies above its MAX");
    EXPECT_FALSE(CheckLimits(kK7M, Read("", "", ":0.5"), subjects).Bad);
}

// Fields give the sides apart, in the window's separator: a refusal names
// the side, and what is read shows in the field again as it reads back.
TEST(ExpertLimits, SidesTypedApart) {
    struct Case {
        const char* min;
        const char* max;
        const char* readsBack; // nullptr: refused
        const char* error;     // how the message starts
    };
    for (const auto& c :
         {Case{"", "140", ":140", ""}, Case{"0,50", "", "0.5:", ""}, Case{"", "1e2", ":100", ""},
          Case{"", "", "", ""}, Case{"1:2", "", nullptr, "VCO range MIN '1:2'"},
          Case{"a", "140", nullptr, "VCO range MIN 'a'"},
          Case{"32", "-1", nullptr, "VCO range MAX '-1'"}}) {
        const auto read = ReadLimitSides(c.min, c.max, "VCO range", ',');
        if (c.readsBack == nullptr) {
            EXPECT_FALSE(read.Range) << c.min << ' ' << c.max;
            EXPECT_EQ(read.Error.rfind(c.error, 0), 0u) << read.Error;
            continue;
        }
        ASSERT_TRUE(read.Range) << read.Error;
        EXPECT_EQ(LimitRangeText(*read.Range), c.readsBack);
        const auto again = ReadLimitSides(LimitSideText(read.Range->Min),
                                          LimitSideText(read.Range->Max), "VCO range", '.');
        EXPECT_EQ(again.Range, read.Range) << c.min << " " << c.max;
    }
    const auto bus = FamilyBoundTexts(kK7RA, LimitKind::Bus, ',');
    EXPECT_EQ(bus.Min, "0,5");
    EXPECT_EQ(bus.Max, "50");
    const auto vco = FamilyBoundTexts(kK7M, LimitKind::Vco, '.');
    EXPECT_EQ(vco.Min, "32");
    EXPECT_EQ(vco.Max, "64");
}

TEST(ExpertLimits, LinkSegments) {
    struct Case {
        const char* segment;
        const char* readsBack; // nullptr: refused
    };
    for (const auto& c :
         {Case{"vco=32:140,ref=0.5:", "vco=32:140,ref=0.5:"},
          Case{"bus=:70,vco=:140", "vco=:140,bus=:70"}, Case{"vco=:", nullptr}, Case{"", nullptr},
          Case{"vco=32:140,", nullptr}, Case{"vco=1:2,vco=3:4", nullptr}, Case{"pll=1:2", nullptr},
          Case{"vco", nullptr}, Case{"vco=-1:", nullptr}}) {
        const auto read = ReadLimitsLinkSegment(c.segment);
        if (c.readsBack == nullptr) {
            EXPECT_FALSE(read) << c.segment;
        } else {
            ASSERT_TRUE(read) << c.segment;
            EXPECT_EQ(LimitsLinkSegment(*read), c.readsBack);
        }
    }
}

TEST(ExpertLimits, TextsNameEachChangedLimit) {
    const auto limits = Read(":140", "", ":70");
    EXPECT_EQ(LimitsLine(kK7RA, limits), "Limits: VCO 32 to 140 MHz (K7RA: 32 to 120 MHz); bus "
                                         "0.5 to 70 MHz (K7RA: 0.5 to 50 MHz)");
    const auto search = SearchWithinLimits(kK7RA, limits, 12.0f);
    const auto texts = BusChoiceTexts(search.BusChoices, '.');
    const BusTextIndex index(texts);
    const auto k = LookupBus(search.BusChoices, index, "66", '.').Index;
    const auto header = CHeaderText(kK7RA, 12.0f, {search.BusChoices, texts, index}, k, limits);
    EXPECT_NE(header.find(" *   command     k7pll registers --family K7RA --osc 12.0000 --bus 66 "
                          "--vco-range :140 --bus-range :70 --format c\n"),
              std::string::npos)
        << header;
    EXPECT_NE(header.find(" *   breaches    vco,bus,vco-field\n"), std::string::npos) << header;
    // A list entry that breaks nothing has no words; a field says so.
    EXPECT_EQ(BreachText(0), "");
    EXPECT_EQ(BreachFieldText(0), "none");
    EXPECT_EQ(BreachFieldText(kBreachRef | kBreachRefField), "ref,ref-field");
    const auto k24 = LookupBus(search.BusChoices, index, "24", '.').Index;
    const auto within = CHeaderText(kK7RA, 12.0f, {search.BusChoices, texts, index}, k24, limits);
    EXPECT_NE(within.find(" *   breaches    none\n"), std::string::npos) << within;
}

TEST(ExpertLimits, LinkOpensTheToolOnItsChoice) {
    Calculator calc;
    const auto outcome = calc.ApplyLink("K7RA/12/66/vco=:140,bus=:70");
    ASSERT_FALSE(outcome.Problem) << *outcome.Problem;
    ASSERT_TRUE(outcome.LimitsBus);
    EXPECT_FALSE(outcome.Bus); // the calculator's own list keeps the family's limits
    const auto& tool = calc.Limits();
    EXPECT_TRUE(tool.Changed());
    EXPECT_EQ(tool.Choices().at(*outcome.LimitsBus).Fbus, 66.0f);
    EXPECT_EQ(tool.Breaches().at(*outcome.LimitsBus), kBreachVco | kBreachBus | kBreachVcoField);
    EXPECT_EQ(calc.LimitsLink(), "#K7RA/12/66/vco=:140,bus=:70");

    for (const char* bad :
         {"K7RA/12/66/vco=:140,x=1:2", "K7RA/12/66/vco=130:", "K7RA/12/66/vco=:140/x"}) {
        const auto refused = calc.ApplyLink(bad);
        EXPECT_TRUE(refused.Problem) << bad;
        EXPECT_FALSE(calc.Limits().IsOpen()) << bad;
    }
}

TEST(ExpertLimits, ToolEntriesNameTheirBreachesAndFollowTheLists) {
    Calculator calc;
    auto& tool = calc.Limits();
    EXPECT_EQ(tool.Heading(), kLimitsNoOscillator);
    ASSERT_FALSE(calc.ChooseOscillator("12").Error);
    ASSERT_FALSE(tool.SetLimits(Read(":140", "", ":70")).Bad);
    EXPECT_EQ(tool.Heading(), "K7RA, oscillator 12.0000 MHz");
    struct Entry {
        const char* bus;
        const char* text;
    };
    for (const auto& e :
         {Entry{"66", "66.00000  breaks vco,bus,vco-field"}, Entry{"24", "24.00000"}}) {
        const auto found = tool.FindBus(e.bus);
        ASSERT_EQ(found.What, BusLookup::Kind::Found) << e.bus;
        EXPECT_EQ(tool.EntryText(found.Index), e.text);
    }
    // A new family or mode fills the oscillator list afresh with nothing
    // chosen: the tool's list goes empty with it.
    for (const auto change : {+[](Calculator& c) { c.SetIntegerOnly(false); },
                              +[](Calculator& c) { c.SetFamily(kK7M); }}) {
        ASSERT_FALSE(calc.ChooseOscillator("12").Error);
        ASSERT_FALSE(tool.Choices().empty());
        change(calc);
        EXPECT_FALSE(tool.Oscillator());
        EXPECT_TRUE(tool.Choices().empty());
        EXPECT_EQ(tool.Heading(), kLimitsNoOscillator);
    }
}

// Every setting of the tool's list, as a listing of them all asks: the
// family's own settings under the family's limits, and under wider ones the
// list's entries, each the first of its run of equal bus clocks.
TEST(ExpertLimits, ToolSettingsHoldItsList) {
    Calculator calc;
    auto& tool = calc.Limits();
    ASSERT_FALSE(calc.ChooseOscillator("12").Error);
    EXPECT_TRUE(tool.Settings().Solutions.empty()); // closed

    ASSERT_FALSE(tool.SetLimits({}).Bad);
    EXPECT_EQ(tool.Settings().Solutions, calc.State().Search.Solutions);

    ASSERT_FALSE(tool.SetLimits(Read(":140", "", ":70")).Bad);
    const auto settings = tool.Settings();
    EXPECT_EQ(settings.BusChoices, tool.Choices());
    std::vector<PllSolution> firsts;
    for (std::size_t i = 0; i < settings.Solutions.size(); ++i) {
        if (i == 0 || settings.Solutions[i].Fbus != settings.Solutions[i - 1].Fbus) {
            firsts.push_back(settings.Solutions[i]);
        }
    }
    EXPECT_EQ(firsts, tool.Choices());
    EXPECT_GT(settings.Solutions.size(), tool.Choices().size());
    EXPECT_EQ(tool.Choices().at(tool.FindBus("66").Index).Fbus, 66.0f);

    ASSERT_EQ(tool.SetLimits(Read("140:32", "", "")).Bad, LimitKind::Vco);
    EXPECT_TRUE(tool.Settings().Solutions.empty());
}

// Ranges that held for one family can run backwards for the next (K7M's bus
// ends at 32 MHz): the tool checks them against the family of now, both ways.
TEST(ExpertLimits, RangesAreCheckedAgainstEachNewFamily) {
    Calculator calc;
    auto& tool = calc.Limits();
    ASSERT_FALSE(calc.ChooseOscillator("12").Error);
    ASSERT_FALSE(tool.SetLimits(Read("", "", "35:")).Bad);
    EXPECT_FALSE(tool.Choices().empty());

    calc.SetFamily(kK7M);
    ASSERT_FALSE(calc.ChooseOscillator("8").Error);
    EXPECT_EQ(tool.Check().Bad, LimitKind::Bus);
    EXPECT_EQ(tool.Check().Error.rfind("Bus range", 0), 0u) << tool.Check().Error;
    EXPECT_TRUE(tool.Choices().empty());
    EXPECT_EQ(tool.Line(), "");
    // Set again while backwards: a verdict the next family must not inherit.
    EXPECT_EQ(tool.SetLimits(Read("", "", "35:")).Bad, LimitKind::Bus);

    calc.SetFamily(kK7RA);
    ASSERT_FALSE(calc.ChooseOscillator("12").Error);
    EXPECT_FALSE(tool.Check().Bad);
    EXPECT_FALSE(tool.Choices().empty());
    EXPECT_EQ(tool.Line(), "Limits: bus 35 to 50 MHz (K7RA: 0.5 to 50 MHz)");
}

// A window that writes ',' as the decimal point writes its limits so too;
// the tool's option text and the C header keep '.'.
TEST(ExpertLimits, WindowTextsTakeItsDecimalPoint) {
    Calculator calc(',');
    auto& tool = calc.Limits();
    ASSERT_FALSE(calc.ChooseOscillator("12").Error);
    const auto read = [](std::string_view min, std::string_view max) {
        ExpertLimits limits;
        limits.Bus = ReadLimitSides(min, max, "Bus range", ',').Range.value();
        return limits;
    };
    ASSERT_FALSE(tool.SetLimits(read("0,25", "")).Bad);
    EXPECT_EQ(tool.Line(), "Limits: bus 0,25 to 50 MHz (K7RA: 0,5 to 50 MHz)");
    ASSERT_FALSE(tool.Choices().empty());
    EXPECT_NE(tool.CHeader(0).find(" --bus-range 0.25: --format c\n"), std::string::npos);
    const auto check = tool.SetLimits(read("0,75", "0,6"));
    EXPECT_EQ(check.Error,
              "Bus range '0,75:0,6' gives 0,75 to 0,6 MHz for K7RA: its MIN lies above its MAX");
}

} // namespace
} // namespace k7
