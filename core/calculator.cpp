// SPDX-License-Identifier: MIT
#include "k7/core/calculator.h"

#include "k7/core/c_export.h"

#include "k7/core/convert.h"
#include "k7/core/link.h"
#include "k7/core/oscillators.h"
#include "k7/core/quote.h"

#include <algorithm>

namespace k7 {
namespace {

// Ends the text of both refusals of a link, and stands only after a Reset(), so that what it tells
// the user is true. The leading line break puts it on a line of its own.
constexpr std::string_view kAfresh = "\nThe calculator starts afresh.";

// A link or a part of it as a notice echoes it: cut, and blanked of
// control characters.
std::string Shown(std::string_view text) {
    return Blanked(CutText(text));
}

// A link whose bus clock `texts`, the list it was looked up in, does not
// hold: what the link names, then "The nearest bus clocks in the list are
// 46.90909 and 47.14286 MHz.", or the one there is.
std::string MissedBusNotice(const std::string& shown, McuFamily family, std::string_view osc,
                            std::string_view bus, const std::vector<std::string>& texts) {
    std::string notice = "The link " + shown + " names a bus clock that " +
                         std::string(FamilyName(family)) + " at " + std::string(osc) +
                         " MHz does not give: " + Shown(bus) + " MHz.\n";
    // The result holds positions in `texts`, each one optional: a clock between two entries has
    // both, one beyond an end of the list has a single neighbour, and an empty list has none. The
    // three wordings below follow these cases.
    const auto nearest = NearestDecimals(texts, bus);
    if (nearest.Below && nearest.Above) {
        return notice + "The nearest bus clocks in the list are " + texts[*nearest.Below] +
               " and " + texts[*nearest.Above] + " MHz.";
    }
    const auto one = nearest.Below ? nearest.Below : nearest.Above;
    return notice + (one ? "The nearest bus clock in the list is " + texts[*one] + " MHz."
                         : std::string("The list has no bus clock."));
}

} // namespace

// A choice is made in the order family, whole-number switch, oscillator, bus clock, and each of
// the first three steps drops the bus choice that stood before it. The limits tool in `limits_`
// keeps a bus list of its own, so each of those steps also hands it the new family and oscillator.
// Both use the same separator.
Calculator::Calculator(char sep) : sep_(sep), limits_(sep) {}

// Goes back to the initial family with whole-number oscillators and a closed limits tool. The
// custom oscillators are left as they are, since they are the user's data and not part of a
// choice.
void Calculator::Reset() {
    state_.Profile = InitialProfile();
    state_.IntegerOnly = true;
    ForgetChoice();
    limits_.Close();
    limits_.SetOscillator(Family(), std::nullopt);
}

// `busTexts_`, `busIndex_` and the search in `state_` describe one and the same list by position,
// so they must be emptied together; `bus_` is a position in it and goes with them.
// `state_.OscFreq` keeps its old value, which is why Link() asks `oscChosen_` whether an
// oscillator stands.
void Calculator::ForgetChoice() {
    oscChosen_ = false;
    oscText_.clear();
    busTexts_.clear();
    busIndex_.reset();
    bus_.reset();
    chosen_.reset();
    fdivRed_ = false;
    state_.Search = {};
}

void Calculator::SetFamily(McuFamily family) {
    state_.Profile = ProfileFor(family);
    // The lists are cleared with a new family, and with them the choice;
    // the tool's follows.
    ForgetChoice();
    limits_.SetOscillator(family, std::nullopt);
}

void Calculator::SetIntegerOnly(bool integerOnly) {
    state_.IntegerOnly = integerOnly;
    // The oscillator list is filled afresh with nothing chosen; so is the
    // tool's.
    ForgetChoice();
    limits_.SetOscillator(Family(), std::nullopt);
}

// Replaces the table only. A chosen oscillator and its bus list stand, and the new values show the
// next time OscillatorTexts() or Candidates() is called.
void Calculator::SetCustomOscillators(const CustomOscillatorTable& table) {
    state_.CustomOscillators = table;
}

void Calculator::SetStoredBytes(std::span<const unsigned char> stored) {
    state_.CustomOscillators = TableFromBytes(stored);
}

// Filled from the state at each call and not kept, so a position in an earlier result may name
// another oscillator once the family, the whole-number switch or the custom table has changed.
std::vector<std::string> Calculator::OscillatorTexts() const {
    return FillCrystalList(state_, sep_);
}

std::vector<CandidateOscillator> Calculator::Candidates(CandidateLists lists) const {
    return ListedCandidates(Family(), lists, state_.CustomOscillators, sep_);
}

// Text that does not read as a frequency returns with its error before any member is touched, so
// the earlier choice stays in force.
OscillatorOutcome Calculator::ChooseOscillator(std::string_view text) {
    OscillatorOutcome outcome;
    const auto read = ReadFrequency(text, "", sep_);
    if (!read.Value) {
        outcome.Error = read.Error;
        return outcome;
    }
    // This works on `state_` itself; the bus choices and the oscillator value used further down
    // are read from there afterwards.
    auto chosen = OscillatorChosen(state_, text, sep_);
    oscChosen_ = true;
    oscText_ = std::string(text);
    busTexts_ = std::move(chosen->BusTexts);
    // The index was built from the texts just replaced. Kept, it would look up bus clocks of the
    // previous oscillator.
    busIndex_.reset();
    bus_.reset();
    chosen_.reset();
    fdivRed_ = false;
    outcome.Notices = std::move(chosen->Notices);
    limits_.SetOscillator(Family(), state_.OscFreq);
    return outcome;
}

// Built at the first lookup and then kept, so choosing an oscillator does not pay for an index
// nobody asks for. Any code that changes `busTexts_` must reset `busIndex_` as well, and the
// returned reference lasts only until then.
const BusTextIndex& Calculator::BusIndex() const {
    if (!busIndex_) {
        busIndex_.emplace(busTexts_);
    }
    return *busIndex_;
}

BusLookup Calculator::FindBus(std::string_view text) const {
    return LookupBus(state_.Search.BusChoices, BusIndex(), text, sep_);
}

RegisterSettings Calculator::ChooseBus(std::size_t index) {
    auto settings = ChooseSetting(state_, index, sep_);
    bus_ = index;
    chosen_ = settings;
    // Unchanged leaves the flag as the choice before set it: after a red setting, one that reports
    // Unchanged still shows red. The flag thus depends on the order of choices and cannot be
    // worked out from `chosen_` alone.
    if (settings.View.FdivColour != FdivColour::Unchanged) {
        fdivRed_ = settings.View.FdivColour == FdivColour::Red;
    }
    return settings;
}

// A position past the end of the bus list throws std::out_of_range, through at().
std::vector<BaudRow> Calculator::BaudRates(std::size_t index, std::span<const std::uint32_t> rates,
                                           std::uint32_t oversampling,
                                           std::uint32_t divisorMax) const {
    return BaudTable(state_.Search.BusChoices.at(index).Fbus, rates, oversampling, divisorMax);
}

std::string Calculator::BusLink(std::size_t index) const {
    return BusLinkText(state_.Search.BusChoices, busTexts_, BusIndex(), index);
}

DecodedSetting Calculator::Decode(RegisterBytes bytes) const {
    return DecodeSetting(Family(), state_.OscFreq, bytes, state_.Search, sep_);
}

// Uses the plain bus list and not that of the limits tool. CHeaderText throws std::out_of_range
// for a position outside it.
std::string Calculator::CHeader(std::size_t index) const {
    return CHeaderText(Family(), state_.OscFreq, {state_.Search.BusChoices, busTexts_, BusIndex()},
                       index);
}

// Goes as deep as the choice does: the family alone, the family with its oscillator, or both with
// the bus clock. With no bus clock chosen an empty text is passed for it.
std::string Calculator::Link() const {
    if (!oscChosen_) {
        return LinkText(Family());
    }
    return LinkText(Family(), OscillatorLinkText(oscText_, state_.OscFreq),
                    bus_ ? BusLink(*bus_) : std::string());
}

// Starts from a reset, so the result depends on the link and the custom table and not on what was
// chosen before. The parts are then applied from left to right through the same setters a user's
// choice takes. A part that can't be read, or an oscillator not on offer, ends in a refusal and a
// second reset; a bus clock that is merely not in the list leaves family and oscillator chosen,
// with a notice.
LinkOutcome Calculator::ApplyLink(std::string_view link) {
    Reset();
    LinkOutcome outcome;
    const auto parts = LinkSegments(link);
    const std::string shown = "#" + Shown(link);
    const auto problem = [&](const std::string& text) {
        // Needed again, because the family and the oscillator may already have been set when a
        // later part fails.
        Reset();
        outcome.Problem = "The link " + shown + text + std::string(kAfresh);
        return outcome;
    };
    const auto family = FamilyFromName(parts[0]);
    if (!family) {
        return problem(" names no family of this calculator.\nUse K7RA or K7M, as in #K7RA/12/48.");
    }
    if (parts.size() > 4) {
        return problem(" names more than a family, an oscillator, a bus clock and limits, as in "
                       "#K7RA/12/48/vco=32:140.");
    }
    // The limits come last in the link but are read first, so that malformed ones are refused
    // before anything is chosen. Whether they hold a clock can only be checked once the oscillator
    // is known, in ApplyLimitsLink().
    std::optional<ExpertLimits> limits;
    if (parts.size() == 4) {
        limits = ReadLimitsLinkSegment(parts[3]);
        if (!limits) {
            return problem(" carries limits that are not vco=MIN:MAX, ref=MIN:MAX or "
                           "bus=MIN:MAX in MHz, as in #K7RA/12/48/vco=32:140.");
        }
    }
    SetFamily(*family);
    if (parts.size() == 1) {
        return outcome;
    }
    const std::string familyName(FamilyName(*family));
    const auto osc = CanonicalDecimal(parts[1]);
    if (!osc) {
        return problem(" names no oscillator: \"" + Shown(parts[1]) +
                       "\" is not a frequency in MHz.");
    }
    // The switch decides what the oscillator list holds, so it must be set before the list is
    // filled: \"12\" asks for whole numbers only, \"0.5\" for the list with fractions.
    SetIntegerOnly(osc->find('.') == std::string::npos);
    const auto texts = OscillatorTexts();
    // Both sides are compared in canonical form, since the list is written with the calculator's
    // own separator and the link need not be.
    const auto at = std::find_if(texts.begin(), texts.end(),
                                 [&](const std::string& t) { return CanonicalDecimal(t) == osc; });
    if (at == texts.end()) {
        return problem(" names an oscillator that the " + familyName +
                       " list does not offer: " + Shown(*osc) + " MHz.");
    }
    outcome.Oscillator = static_cast<std::size_t>(at - texts.begin());
    // Passes the list's own text and not the link's, so `oscText_` is the same as if the entry had
    // been picked from the list.
    outcome.OscillatorNotices = ChooseOscillator(*at).Notices;
    if (parts.size() == 2) {
        return outcome;
    }
    const auto bus = CanonicalDecimal(parts[2]);
    if (!bus) {
        return problem(" names no bus clock: \"" + Shown(parts[2]) +
                       "\" is not a frequency in MHz.");
    }
    // With limits the clock is looked up in the limits tool's list. The plain bus choice stays
    // empty on this path.
    if (limits) {
        return ApplyLimitsLink(*limits, *bus, shown, std::move(outcome));
    }
    const auto found = FindBus(*bus);
    if (found.What != BusLookup::Kind::Found && found.What != BusLookup::Kind::Ambiguous) {
        // The family and the oscillator stand: the list is there to choose
        // from, and the notice says where in it the link's clock would lie.
        outcome.Notice = MissedBusNotice(shown, *family, *osc, *bus, busTexts_);
        return outcome;
    }
    if (found.What == BusLookup::Kind::Ambiguous) {
        outcome.Notice = "The link " + shown + " names several settings: " +
                         DescribeBusChoices(BusChoices(), busTexts_, found.Positions) +
                         ".\nIt shows the first of them.";
    }
    outcome.Bus = found.Index;
    ChooseBus(found.Index);
    return outcome;
}

// Runs after ChooseOscillator(), which has given the limits tool its oscillator; the ranges are
// applied to that. `outcome` arrives with the oscillator's position and notices already in it.
LinkOutcome Calculator::ApplyLimitsLink(const ExpertLimits& limits, const std::string& bus,
                                        const std::string& shown, LinkOutcome outcome) {
    const auto check = limits_.SetLimits(limits);
    const auto problem = [&](const std::string& text) {
        Reset();
        // The reset takes back the oscillator choice, so the position and notices that came in
        // with `outcome` must go too.
        outcome = {};
        outcome.Problem = "The link " + shown + text + std::string(kAfresh);
        return outcome;
    };
    if (check.Bad) {
        return problem(" carries limits that hold no clock: " + check.Error + ".");
    }
    outcome.LimitsOpen = true;
    const auto found = limits_.FindBus(bus);
    if (found.What != BusLookup::Kind::Found && found.What != BusLookup::Kind::Ambiguous) {
        // As without limits: the tool stays open on its ranges, its list
        // there to choose from.
        outcome.Notice = MissedBusNotice(
            shown, Family(), OscillatorLinkText(oscText_, state_.OscFreq), bus, limits_.Texts());
        return outcome;
    }
    if (found.What == BusLookup::Kind::Ambiguous) {
        outcome.Notice = "The link " + shown + " names several settings: " +
                         DescribeBusChoices(limits_.Choices(), limits_.Texts(), found.Positions) +
                         ".\nIt shows the first of them.";
    }
    outcome.LimitsBus = found.Index;
    limits_.ChooseBus(found.Index);
    return outcome;
}

// Adds limits only when the tool is open, has a bus clock chosen and at least one range is given.
// In every other case the plain link is the answer, without a trace of the tool.
std::string Calculator::LimitsLink() const {
    const auto bus = limits_.ChosenBus();
    if (!limits_.IsOpen() || !bus || !limits_.Limits().Given()) {
        return Link();
    }
    return LinkText(Family(), OscillatorLinkText(oscText_, state_.OscFreq), limits_.BusLink(*bus),
                    limits_.Limits());
}

AddCheck Calculator::CheckAdd(std::string_view text) const {
    AddCheck check;
    // An empty field is read as zero, so it goes through the same check as a typed 0 and is not
    // reported as invalid text.
    const std::string field = text.empty() ? "0" : std::string(text);
    const auto value = TextToSingle(field, sep_);
    if (!value) {
        check.Message = InvalidFloatMessage(field);
        // Compares character codes: a message ending in a letter or digit gets a full stop, while
        // one ending in '.', '!' or a quotation mark sorts no higher than '.' and is left alone.
        if (!check.Message.empty() && check.Message.back() > '.') {
            check.Message += '.';
        }
        return check;
    }
    check.Value = *value;
    check.Outcome = CheckNewOscillator(*value, state_.CustomOscillators);
    check.Message = std::string(AddOutcomeMessage(*check.Outcome));
    return check;
}

// Tells what an import would bring without changing the stored table. `length` is that of the
// whole file and `tail` its last bytes, so a large file need not be read in full.
ImportCheck Calculator::CheckImport(std::uint64_t length,
                                    std::span<const unsigned char> tail) const {
    ImportCheck check;
    const auto kept = LoadedBytesOfTail(length, tail);
    if (!kept) {
        check.Refusal = "the bytes given do not reach back to the values a load keeps";
        return check;
    }
    const auto items = LoadedItemsOf(length);
    // A refusal here does not end the check: the counts and the kept values are still filled in
    // beside it.
    check.Refusal = ForeignFileReason(length, *kept);
    check.Values = static_cast<std::size_t>(items.Count);
    const auto table = TableFromItems(items.First, *kept);
    const CustomOscillatorTable none{};
    // Counts what the list gains from the table by filling it with and without, both times with
    // fractions allowed. A value that adds no entry to the list therefore doesn't count, and the
    // number can be below `Values`.
    check.Offered = FillCrystalList(state_.Profile, false, table, sep_).size() -
                    FillCrystalList(state_.Profile, false, none, sep_).size();
    check.Kept = TableOrderedItems(items.First, *kept);
    return check;
}

} // namespace k7
