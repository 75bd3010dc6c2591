// SPDX-License-Identifier: MIT
#include "k7/core/calculator.h"
#include "k7/core/link.h"

#include "choice_texts.h"
#include "k7/core/convert.h"
#include "k7/core/decimal.h"
#include "k7/core/margins.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace k7 {
namespace {

// Cuts a row at each separator and keeps empty pieces, so a cell's position keeps its meaning:
// "a,,b" gives "a", "" and "b". An empty line gives no pieces at all, not one empty piece.
std::vector<std::string> Split(const std::string& line, char by) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(line);
    while (std::getline(in, part, by)) {
        parts.push_back(part);
    }
    // getline reports no piece after a final separator, so "a," would yield one cell without this
    // step, and a table row with an empty last cell would miss the count of four.
    if (!line.empty() && line.back() == by) {
        parts.emplace_back();
    }
    return parts;
}

// Turns each "\x" with two hex digits into the one byte they name, so "\x41" becomes "A". Text
// that is not a complete escape is copied as it stands.
std::string Unescaped(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The length test admits an escape that ends exactly with the text: for "\x41" it is 0 + 4
        // <= 4. A cut one such as "\x4" misses it and is copied character by character.
        if (text.compare(i, 2, "\\x") == 0 && i + 4 <= text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, 16));
            // Three here and one from the loop step pass over the four characters of the escape.
            i += 3;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The table numbers entries from 1 while the calculator counts from 0, so "3,4" becomes {2, 3}. An
// empty list gives no positions. Numbers must be 1 or more, as the unsigned subtraction would wrap
// at 0.
std::vector<std::size_t> Positions(const std::string& list) {
    std::vector<std::size_t> positions;
    for (const auto& p : Split(list, ',')) {
        positions.push_back(std::stoul(p) - 1);
    }
    return positions;
}

// Each row is one lookup in four cells: family, oscillator text, bus text and expected outcome.
// The outcome is "!" with an error message, "nan", "empty", "=" with one entry number, "?" with
// the numbers of several matches, or "~" with the entries reported when nothing matches. A new
// Calculator for each row keeps one choice from influencing the next.
TEST(Calculator, ChoiceTexts) {
    std::istringstream table{std::string(kChoiceTextsTable)};
    std::string line;
    int rows = 0;
    while (std::getline(table, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        ++rows;
        SCOPED_TRACE(line);
        const auto cells = Split(line, '\t');
        // Fatal, because the cells are indexed up to 3 below.
        ASSERT_EQ(cells.size(), 4u);
        const auto family = FamilyFromName(cells[0]);
        ASSERT_TRUE(family);
        Calculator calc;
        calc.SetFamily(*family);
        const auto chosen = calc.ChooseOscillator(Unescaped(cells[1]));
        const std::string& want = cells[3];
        // A row that expects an oscillator error ends in this branch, so its bus cell is not
        // looked at. An empty expectation reads as a null character here, fits no branch and fails
        // at the "~" assertion.
        if (want[0] == '!') {
            ASSERT_TRUE(chosen.Error);
            EXPECT_EQ(*chosen.Error, Unescaped(want.substr(1)));
            continue;
        }
        // The text behind << is evaluated only when the assertion fails, which is when Error holds
        // a value, so the dereference does not meet an empty optional.
        ASSERT_FALSE(chosen.Error) << *chosen.Error;
        const auto found = calc.FindBus(Unescaped(cells[2]));
        using Kind = BusLookup::Kind;
        if (want == "nan") {
            EXPECT_EQ(found.What, Kind::NotANumber);
        } else if (want == "empty") {
            EXPECT_EQ(found.What, Kind::Empty);
        } else if (want[0] == '=') {
            EXPECT_EQ(found.What, Kind::Found);
            EXPECT_EQ(found.Index, std::stoul(want.substr(1)) - 1);
        } else if (want[0] == '?') {
            EXPECT_EQ(found.What, Kind::Ambiguous);
            EXPECT_EQ(found.Positions, Positions(want.substr(1)));
            // Of several matches, Index names the first.
            EXPECT_EQ(found.Index, found.Positions.front());
        } else {
            ASSERT_EQ(want[0], '~');
            EXPECT_EQ(found.What, Kind::NoMatch);
            EXPECT_EQ(found.Positions, Positions(want.substr(1)));
        }
    }
    // A table without data rows would pass the loop with nothing checked; this makes it a failure.
    EXPECT_GT(rows, 0);
}

// CanonicalDecimal strips needless zeros and a bare point, so different spellings of one number
// compare equal as text, and it gives nothing for signs, exponents, blanks or a second point.
// ShortestDecimal writes just enough digits to read back to the same float.
TEST(Calculator, CanonicalAndShortestDecimals) {
    const struct {
        const char* text;
        const char* canonical; // nullptr: not a plain decimal
    } texts[] = {
        {"48", "48"},    {"048.500", "48.5"}, {"0.50000", "0.5"}, {".5", "0.5"},
        {"5.", "5"},     {"000", "0"},        {".", nullptr},     {"", nullptr},
        {"-1", nullptr}, {"1e3", nullptr},    {"1.2.3", nullptr}, {" 1", nullptr},
    };
    for (const auto& t : texts) {
        SCOPED_TRACE(t.text);
        const auto canonical = CanonicalDecimal(t.text);
        // Presence is compared first and the text only when both sides have one, so neither a null
        // pointer nor an empty optional is read.
        EXPECT_EQ(canonical.has_value(), t.canonical != nullptr);
        if (canonical && t.canonical) {
            EXPECT_EQ(*canonical, t.canonical);
        }
    }
    // The two values near 0.5333 are neighbouring floats, 2^-24 apart: seven digits are enough for
    // the lower one, the upper needs an eighth. 16777217 is 2^24 + 1, which a float cannot hold,
    // so the literal is already 16777216.
    const struct {
        float value;
        const char* shortest;
    } values[] = {
        {48.0f, "48"},
        {0.5f, "0.5"},
        {0.533333361f, "0.53333336"},
        {0.533333302f, "0.5333333"},
        {1e8f, "100000000"},
        {0.1f, "0.1"},
        {16777217.0f, "16777216"},
        {33.333332f, "33.333332"},
    };
    for (const auto& v : values) {
        SCOPED_TRACE(v.shortest);
        EXPECT_EQ(ShortestDecimal(v.value), v.shortest);
        // Compared without a tolerance, since a text that reads back as the neighbouring float
        // could name another bus entry.
        EXPECT_EQ(TextToSingle(v.shortest, '.'), v.value);
    }
}

// First the link grows with the choices made in one calculator, then ready-made links are applied
// to new ones. Position 27 needs eight digits because position 26 holds the neighbouring float,
// while 0.53448 is enough for position 28.
TEST(Calculator, Links) {
    Calculator calc;
    calc.SetFamily(kK7RA);
    ASSERT_FALSE(calc.ChooseOscillator("4").Error);
    EXPECT_EQ(calc.Link(), "#K7RA/4");
    calc.ChooseBus(27);
    EXPECT_EQ(calc.Link(), "#K7RA/4/0.53333336");
    calc.ChooseBus(28);
    EXPECT_EQ(calc.Link(), "#K7RA/4/0.53448");

    // The notice has to shorten this number with "..." in both places where it quotes it, in the
    // link and as the frequency.
    const std::string tooLong(100000, '7');
    // A problem refuses the whole link, while a notice goes with a link that was applied as far as
    // possible. The last rows show the limits at work: with bus=:70 the tool's list at 12 MHz
    // holds 66 MHz, without it the nearest entry is 50 MHz.
    const struct {
        std::string link;
        // Positions count from 0, whereas the notices number entries from 1: position 26 is the
        // #27 of the message.
        std::optional<std::size_t> oscillator, bus;
        const char* problem; // the start of the notice, or nullptr
        const char* notice;
        const char* limits = nullptr;       // the ranges of the open expert-limits tool
        const char* limitsChoice = nullptr; // the tool's entry chosen
    } cases[] = {
        {"K7RA/4/0.53333336", 2, 27, nullptr, nullptr},
        {"K7RA/4/0.53333", 2, 26, nullptr,
         "The link #K7RA/4/0.53333 names several settings: #27 0.53333 (0.533333302 MHz), "
         "#28 0.53333 (0.533333361 MHz).\nIt shows the first of them."},
        {"k7mv/14.7456/29.4912", std::nullopt, 1699, nullptr, nullptr},
        {"K7M", std::nullopt, std::nullopt, nullptr, nullptr},
        {"K7XX/12/48", std::nullopt, std::nullopt,
         "The link #K7XX/12/48 names no family of this calculator.\nUse K7RA or K7M, as in "
         "#K7RA/12/48.\nThe calculator starts afresh.",
         nullptr},
        {"K7RA/12/48/vco=1", std::nullopt, std::nullopt,
         "The link #K7RA/12/48/vco=1 carries limits that are not vco=MIN:MAX", nullptr},
        {"K7RA/12.3456", std::nullopt, std::nullopt,
         "The link #K7RA/12.3456 names an oscillator that the K7RA list does not offer: "
         "12.3456 MHz.",
         nullptr},
        {"K7RA/x", std::nullopt, std::nullopt,
         "The link #K7RA/x names no oscillator: \"x\" is not a frequency in MHz.", nullptr},
        {"K7RA/12/-48", std::nullopt, std::nullopt,
         "The link #K7RA/12/-48 names no bus clock: \"-48\" is not a frequency in MHz.", nullptr},
        // A slash at the end is no segment.
        {"K7RA/12/48/", 10, 2936, nullptr, nullptr},
        {"K7RA/12/", 10, std::nullopt, nullptr, nullptr},
        {"K7RA/", std::nullopt, std::nullopt, nullptr, nullptr},
        {"K7RA/12//", std::nullopt, std::nullopt,
         "The link #K7RA/12// names no bus clock: \"\" is not a frequency in MHz.", nullptr},
        // A bus clock the list does not hold: the oscillator stays chosen,
        // and the entries on either side are named.
        {"K7RA/12/47.123", 10, std::nullopt, nullptr,
         "The link #K7RA/12/47.123 names a bus clock that K7RA at 12 MHz does not give: 47.123 "
         "MHz.\nThe nearest bus clocks in the list are 47.00000 and 48.00000 MHz."},
        {"K7RA/12/0.1", 10, std::nullopt, nullptr,
         "The link #K7RA/12/0.1 names a bus clock that K7RA at 12 MHz does not give: 0.1 "
         "MHz.\nThe nearest bus clock in the list is 0.50000 MHz."},
        {"K7RA/12/" + tooLong, 10, std::nullopt, nullptr,
         "The link #K7RA/12/7777777777777777777777777777777777777777777777777777777777777777777777"
         "77... names a bus clock that K7RA at 12 MHz does not give: 777777777777777777777777777"
         "77777777777777777777777777777777777777777777777777777... MHz.\nThe nearest bus clock "
         "in the list is 50.00000 MHz."},
        // With limits, the same within the tool's list, which stays open on
        // its ranges.
        {"K7RA/12/66/vco=:140,bus=:70/", 10, std::nullopt, nullptr, nullptr, "vco=:140,bus=:70",
         "66.00000"},
        {"K7RA/12/47.1/vco=:140,bus=:70", 10, std::nullopt, nullptr,
         "The link #K7RA/12/47.1/vco=:140,bus=:70 names a bus clock that K7RA at 12 MHz does not "
         "give: 47.1 MHz.\nThe nearest bus clocks in the list are 47.00000 and 48.00000 MHz.",
         "vco=:140,bus=:70"},
        {"K7RA/12/66/vco=:140/", 10, std::nullopt, nullptr,
         "The link #K7RA/12/66/vco=:140/ names a bus clock that K7RA at 12 MHz does not give: 66 "
         "MHz.\nThe nearest bus clock in the list is 50.00000 MHz.",
         "vco=:140"},
    };
    for (const auto& c : cases) {
        // Only the first forty characters label a failure, as one of the links is over a hundred
        // thousand long.
        SCOPED_TRACE(c.link.substr(0, 40));
        Calculator reader;
        // Moves the calculator off its starting state, so that IntegerOnly being true after a
        // refused link shows that ApplyLink put the state back.
        reader.SetIntegerOnly(false);
        const auto read = reader.ApplyLink(c.link);
        if (c.problem) {
            ASSERT_TRUE(read.Problem);
            EXPECT_EQ(read.Problem->substr(0, std::string(c.problem).size()), c.problem);
            EXPECT_EQ(reader.Family(), kK7RA);
            EXPECT_TRUE(reader.State().IntegerOnly);
            EXPECT_FALSE(reader.HasOscillator());
            continue;
        }
        EXPECT_FALSE(read.Problem) << *read.Problem;
        // An unset oscillator in the table means "not compared", as in the row with 14.7456. For
        // the bus it means that no entry may be chosen.
        if (c.oscillator) {
            EXPECT_EQ(read.Oscillator, c.oscillator);
        }
        EXPECT_EQ(read.Bus, c.bus);
        // The position is returned and also held by the calculator, and both must agree. When the
        // link carries limits both are unset, and the choice sits in the tool as LimitsBus.
        EXPECT_EQ(reader.ChosenBus(), c.bus);
        EXPECT_EQ(read.Notice.value_or(""), c.notice ? c.notice : "");
        const auto& tool = reader.Limits();
        EXPECT_EQ(read.LimitsOpen, c.limits != nullptr);
        EXPECT_EQ(tool.IsOpen(), c.limits != nullptr);
        EXPECT_EQ(LimitsLinkSegment(tool.Limits()), c.limits ? c.limits : "");
        // Fatal, because the text lookup below dereferences LimitsBus.
        ASSERT_EQ(read.LimitsBus.has_value(), c.limitsChoice != nullptr);
        EXPECT_EQ(tool.ChosenBus(), read.LimitsBus);
        if (c.limitsChoice) {
            EXPECT_EQ(tool.Texts().at(*read.LimitsBus), c.limitsChoice);
        }
    }
}

// The entries on either side of a link's bus clock, compared as decimals:
// a longer whole part is larger however the digits run, and so is a longer
// fraction with the same start.
TEST(Calculator, NearestDecimals) {
    // The list is not in order, "N/A" at position 4 has to be passed over, and 10.00000 stands at
    // 1 and again at 5. For "0.5" the equal entry 3 is skipped on both sides: 0.45 at 2 is below,
    // and the next larger value, 9.5 at 0, is above.
    const std::vector<std::string> texts{"9.50000", "10.00000", "0.45000", "0.50000",
                                         "N/A",     "10.00000", "100.5"};
    const struct {
        const char* wanted;
        std::optional<std::size_t> below, above;
    } cases[] = {
        {"9.75", 0, 1},            // 10 is above 9.75, though "1" < "9"
        {"0.47", 2, 3},            // 0.5 above 0.47
        {"0.5", 2, 0},             // an equal entry is on neither side
        {"0.455", 2, 3},           // 0.45 below 0.455
        {"11", 1, 6},              // the first of two equal entries
        {"0.1", std::nullopt, 2},  // nothing below
        {"1000", 6, std::nullopt}, // nothing above
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wanted);
        const auto nearest = NearestDecimals(texts, c.wanted);
        EXPECT_EQ(nearest.Below, c.below);
        EXPECT_EQ(nearest.Above, c.above);
    }
}

// The store's rules for the page: a typed value against the stored ones,
// and a file that would replace them.
TEST(Calculator, StoreChecks) {
    // Builds a file of four bytes a value. Stray bytes at the end make its length no whole number
    // of values.
    const auto bytes = [](std::vector<float> values, std::size_t stray = 0) {
        std::vector<unsigned char> out;
        for (float v : values) {
            const auto item = EncodeOscillatorItem(v);
            out.insert(out.end(), item.begin(), item.end());
        }
        out.insert(out.end(), stray, 0x20);
        return out;
    };
    Calculator calc;
    calc.SetStoredBytes(bytes({30.5f}));
    // An unset outcome stands for a text that is no number at all, which is kept apart from a
    // number that cannot be added. The empty text counts as out of range.
    const struct {
        const char* text;
        std::optional<AddOutcome> outcome;
        const char* message;
    } adds[] = {
        {"", AddOutcome::OutOfRange, "Frequency out of range (2..50MHz)"},
        {"30.5", AddOutcome::AlreadyDefined, "Frequency allready defined"},
        {"12.288", AddOutcome::InStandardList, "Frequency allready exists in the list"},
        {"3.25", AddOutcome::Added,
         "New crystal freq. has been added to the end of list.\nRestart the application, please!"},
        {"1.2.3", std::nullopt, "'1.2.3' is not a valid floating point value."},
    };
    for (const auto& a : adds) {
        SCOPED_TRACE(a.text);
        const auto check = calc.CheckAdd(a.text);
        EXPECT_EQ(check.Outcome, a.outcome);
        EXPECT_EQ(check.Message, a.message);
    }

    // K7M's list offers 4 to 16 MHz (and its 1 MHz internal reference).
    calc.SetFamily(kK7M);
    // In "good", 4.5 and 9.5 lie within 4 to 16 MHz while 45 and 3.3 do not, hence 4 values and 2
    // offered. Of 101 values a load keeps the last 100, so these begin at byte 4.
    const struct {
        const char* name;
        std::vector<unsigned char> file;
        std::size_t keptFrom; // where the values a load keeps begin
        bool refused;
        std::size_t values, offered;
    } files[] = {
        {"good", bytes({4.5f, 45.0f, 3.3f, 9.5f}), 0, false, 4, 2},
        {"a fragment", bytes({4.5f}, 2), 0, true, 1, 0},
        {"NaN", bytes({std::numeric_limits<float>::quiet_NaN()}), 0, true, 1, 0},
        {"foreign before the last hundred",
         [&] {
             auto b = bytes(std::vector<float>(101, 4.5f));
             // Spoils only the first value, which is not among the last hundred, so the file is
             // still accepted.
             b[0] = 0xff;
             return b;
         }(),
         4, false, 100, 100},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        // The whole file, or only its bytes from the values a load keeps on.
        for (const std::size_t from : {std::size_t{0}, f.keptFrom}) {
            // The size of the whole file goes with the bytes, as these may be just its tail. Both
            // passes have to give the same answers.
            const auto check = calc.CheckImport(f.file.size(), std::span(f.file).subspan(from));
            EXPECT_EQ(check.Refusal.has_value(), f.refused);
            EXPECT_EQ(check.Values, f.values);
            if (!f.refused) {
                EXPECT_EQ(check.Offered, f.offered);
            }
            const auto loaded = LoadedItemsOf(f.file.size());
            // Compared for refused files too: a refusal for a fragment or a NaN still reports the
            // values, in table order.
            EXPECT_EQ(check.Kept,
                      TableOrderedItems(loaded.First,
                                        std::span(f.file).subspan(f.keptFrom, loaded.ByteCount())));
        }
        // A tail that misses the first kept value cannot be judged.
        const auto cut = calc.CheckImport(f.file.size(), std::span(f.file).subspan(f.keptFrom + 1));
        EXPECT_EQ(cut.Refusal, "the bytes given do not reach back to the values a load keeps");
        EXPECT_TRUE(cut.Kept.empty());
    }
}

// The model both painters draw: K7M's VCO range on a linear scale, its
// reference range on a ratio scale, and no reference range at all for the
// internal reference.
TEST(MarginsPicture, K7mCrystalAndInternalReference) {
    // Goes from two texts to the painters' model: choose the oscillator, find the bus entry, list
    // its alternatives, build the picture. The checks are EXPECT because the fatal ASSERT forms
    // return without a value, which a lambda returning a picture does not allow.
    const auto picture = [](const char* osc, const char* bus) {
        Calculator calc;
        calc.SetFamily(kK7M);
        EXPECT_FALSE(calc.ChooseOscillator(osc).Error);
        const auto found = calc.FindBus(bus);
        EXPECT_EQ(found.What, BusLookup::Kind::Found);
        const auto rows = ListAlternatives(kK7M, calc.State().OscFreq, calc.State().Search,
                                           found.Index, PreferOrder::Search, ',');
        return BuildMarginsPicture(ProfileFor(kK7M), rows, ',');
    };
    const auto labels = [](const MarginBar& bar) {
        std::vector<std::string> texts;
        for (const auto& t : bar.Ticks) {
            texts.push_back(t.Label);
        }
        return texts;
    };

    const auto crystal = picture("8", "16");
    ASSERT_EQ(crystal.Bars.size(), 2u);
    const auto& vco = crystal.Bars[0];
    EXPECT_EQ(vco.Title, "VCO (MHz)");
    EXPECT_EQ(vco.LoText, "32");
    EXPECT_EQ(vco.HiText, "64");
    EXPECT_TRUE(vco.Ticks.empty());
    ASSERT_GE(vco.Marks.size(), 2u);
    // On the linear scale a mark lies at (VCO - 32) / (64 - 32), so the two ends are exactly 0 and
    // 1 and need no tolerance.
    EXPECT_EQ(vco.Marks[0], 0.0); // 0x01: VCO 32 MHz
    EXPECT_EQ(vco.Marks[1], 1.0); // 0x43: VCO 64 MHz
    const auto& ref = crystal.Bars[1];
    EXPECT_EQ(ref.Title, "REFCLK (MHz, ratio scale)");
    EXPECT_FALSE(ref.NoLimit);
    EXPECT_EQ(labels(ref), (std::vector<std::string>{"2", "5", "10", "20"}));
    // On a ratio scale from 1 to 40 MHz a value v lies at log(v) / log(40). That puts 10 MHz at
    // about 0.624, where a linear scale would have it at 0.231.
    EXPECT_DOUBLE_EQ(ref.Ticks[2].Share, std::log(10.0) / std::log(40.0));
    EXPECT_DOUBLE_EQ(ref.Marks[0], std::log(8.0) / std::log(40.0));
    EXPECT_EQ(ref.Marks.size(), vco.Marks.size());
    EXPECT_EQ(crystal.Kept, 0u);

    // The REFCLK bar keeps its place in the model but carries a sentence in NoLimit instead of
    // marks and ticks, so a painter cannot count on marks in both bars.
    const auto internal = picture("1", "0.54839");
    EXPECT_EQ(internal.Bars[1].Title, "REFCLK (MHz)");
    EXPECT_EQ(internal.Bars[1].NoLimit, "no limit (internal reference)");
    EXPECT_TRUE(internal.Bars[1].Marks.empty());
    EXPECT_TRUE(internal.Bars[1].Ticks.empty());
    EXPECT_FALSE(internal.Bars[0].Marks.empty());
}

// Every bus entry of every oscillator of both families' lists, whole
// megahertz and full: the link written for it reads back to it.
// The tools that search many oscillators take the family's lists with the
// values stored in the calculator: those in the family's range, once each.
TEST(Calculator, CandidatesTakeTheStoredValues) {
    Calculator calc;
    CustomOscillatorTable stored{};
    stored[0] = 13.5f;
    stored[1] = 60.0f; // above both families' ranges
    stored[2] = 13.5f;
    calc.SetCustomOscillators(stored);
    // Only the custom list is switched on. 13.5 stands in two slots and counts once, 60 is
    // dropped, and the slots left at their initial value give no candidate.
    CandidateLists custom;
    custom.Custom = true;
    for (const auto family : {kK7RA, kK7M}) {
        calc.SetFamily(family);
        const auto candidates = calc.Candidates(custom);
        ASSERT_EQ(candidates.size(), 1u) << FamilyName(family);
        EXPECT_EQ(candidates[0].Osc, 13.5f);
        EXPECT_EQ(candidates[0].Source, CandidateSource::Custom);
    }
}

// The bytes the calculator writes for an entry of its list decode, through
// the same calculator, to that entry's setting, the one its list keeps.
TEST(Calculator, DecodesTheBytesOfItsOwnEntries) {
    for (const auto& [family, osc] : {std::pair{kK7RA, "12"}, std::pair{kK7M, "1"}}) {
        Calculator calc;
        calc.SetFamily(family);
        ASSERT_FALSE(calc.ChooseOscillator(osc).Error);
        const auto& choices = calc.BusChoices();
        ASSERT_FALSE(choices.empty());
        for (std::size_t k = 0; k < choices.size(); ++k) {
            SCOPED_TRACE(calc.BusTexts()[k]);
            // ChooseBus returns the register bytes of entry k, and Decode has to lead from them
            // back to position k of the same list.
            const auto written = calc.ChooseBus(k);
            const auto d = calc.Decode({written.SynrByte, written.RefdvByte, written.PostdivByte});
            EXPECT_EQ(d.Setting, choices[k]);
            EXPECT_TRUE(d.RangeBitsMatch);
            EXPECT_TRUE(d.InsideLimits());
            EXPECT_EQ(d.BusIndex, k);
            EXPECT_TRUE(d.Kept());
        }
    }
}

// For each family and both settings of IntegerOnly, each oscillator is chosen and the link text of
// each of its bus entries is looked up again. An entry passes only if its text finds its own
// index, so no two entries of one list may share a link text.
TEST(LinkRoundTrip, EveryBusEntry) {
    std::size_t entries = 0;
    for (const auto family : {kK7RA, kK7M}) {
        std::vector<float> searched; // each oscillator once per family
        for (const bool integerOnly : {true, false}) {
            Calculator calc;
            calc.SetFamily(family);
            calc.SetIntegerOnly(integerOnly);
            const auto texts = calc.OscillatorTexts();
            for (std::size_t p = 0; p < texts.size(); ++p) {
                SCOPED_TRACE(texts[p]);
                ASSERT_FALSE(calc.ChooseOscillator(texts[p]).Error);
                // No bus is chosen yet, so the link looks like "#K7RA/4" and what follows its
                // first slash is the oscillator alone.
                const auto link = calc.Link();
                const auto osc = link.substr(link.find('/') + 1);
                const auto back =
                    std::find_if(texts.begin(), texts.end(),
                                 [&](const std::string& t) { return CanonicalDecimal(t) == osc; });
                // The built-in table holds a few values twice; the window
                // searches an entry at its text, so either is the same choice.
                ASSERT_NE(back, texts.end());
                ASSERT_EQ(*back, texts[p]);
                for (std::size_t e = 0; e < calc.BusChoices().size(); ++e) {
                    const auto text = calc.BusLink(e);
                    const auto found = calc.FindBus(text);
                    ASSERT_EQ(found.What, BusLookup::Kind::Found) << e << " " << text;
                    ASSERT_EQ(found.Index, e) << text;
                }
                // An oscillator met with both settings of IntegerOnly is checked twice but counted
                // once.
                if (std::find(searched.begin(), searched.end(), calc.State().OscFreq) ==
                    searched.end()) {
                    searched.push_back(calc.State().OscFreq);
                    entries += calc.BusChoices().size();
                }
            }
        }
    }
    // The exact total catches a list that grows or shrinks, which the round trip alone would not
    // notice. A deliberate change to the lists or the search needs a new number here.
    EXPECT_EQ(entries, 2110183u);
}

// The one fixed-decimal writer: printf's digits, without a negative zero.
TEST(FixedDecimal, AgreesWithPrintfButForNegativeZero) {
    // The digits follow the exact binary value. 0.125 and 0.375 are true ties and go to the even
    // digit, 0.12 and 0.38; 9.995 is stored slightly below its text and gives 9.99, while 0.005 is
    // stored slightly above and gives 0.01.
    const struct {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {0.0, 2, "0.00"},
        {-0.0, 2, "0.00"},
        {-0.004, 2, "0.00"},
        {-0.005, 2, "-0.01"},
        {0.125, 2, "0.12"},
        {0.375, 2, "0.38"},
        {9.995, 2, "9.99"},
        {9.9951, 2, "10.00"},
        {0.5, 0, "0"},
        {1.5, 0, "2"},
        {2.5, 0, "2"},
        {-12.3456, 3, "-12.346"},
        {123456.789, 1, "123456.8"},
        {1e-9, 3, "0.000"},
        {0.0006, 3, "0.001"},
        {0.0005, 3, "0.001"},
        {0.00049, 3, "0.000"},
        {100.0, 2, "100.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(FixedDecimalText(c.value, c.decimals, '.'), c.text);
    }
    EXPECT_EQ(FixedDecimalText(-1.25, 1, ','), "-1,2");
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> spread(-1e6, 1e6);
    for (int i = 0; i < 20000; ++i) {
        // The power of ten spreads the magnitudes from a million down to a hundredth and less, so
        // that with at most three decimals some negative values round to zero.
        const double v = spread(random) * std::pow(10.0, -static_cast<int>(random() % 9));
        const int decimals = static_cast<int>(random() % 4);
        char expected[400];
        std::snprintf(expected, sizeof expected, "%.*f", decimals, v);
        std::string want(expected);
        // A text made only of "-", "0" and "." is a rounded zero and loses its minus: "-0.00"
        // becomes "0.00", while "-0.01" stays.
        if (want.find_first_not_of("-0.") == std::string::npos && want[0] == '-') {
            want.erase(0, 1);
        }
        ASSERT_EQ(FixedDecimalText(v, decimals, '.'), want) << v;
    }
}

} // namespace
} // namespace k7
