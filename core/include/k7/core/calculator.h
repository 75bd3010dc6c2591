// SPDX-License-Identifier: MIT
#pragma once
// The calculator every face drives: the state the window names, the rules
// for choosing by text and by link, and the store's rules for new values.
// The window, the tool and the page only translate what it returns.

#include "k7/core/baud.h"
#include "k7/core/choice.h"
#include "k7/core/custom_oscillators.h"
#include "k7/core/decode.h"
#include "k7/core/limits_tool.h"
#include "k7/core/registers.h"
#include "k7/core/state.h"
#include "k7/core/target.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace k7 {

// An oscillator chosen by text: the notices to show before the list fills,
// or the message that says why the text names no oscillator.
struct OscillatorOutcome {
    std::optional<std::string> Error;
    std::vector<std::string_view> Notices;
};

// A link read: where the calculator now stands, and what to tell.
struct LinkOutcome {
    // The bad-link notice: the link names nothing the calculator can show,
    // and it starts afresh.
    std::optional<std::string> Problem;
    // A notice to show with the choice (a link that names several settings,
    // or a bus clock the list does not hold).
    std::optional<std::string> Notice;
    std::optional<std::size_t> Oscillator; // position in the oscillator list
    std::optional<std::size_t> Bus;        // position in the bus list
    // A link with limits opens the expert-limits tool on its ranges, and on
    // its choice when the tool's list holds the bus clock.
    bool LimitsOpen = false;
    std::optional<std::size_t> LimitsBus; // position in the tool's list
    std::vector<std::string_view> OscillatorNotices;
};

// The add rule for a typed value: empty text reads as 0, text that is no
// number gets the conversion's message with a full stop.
struct AddCheck {
    std::optional<AddOutcome> Outcome; // none: the text is no number
    std::string Message;
    float Value = 0.0f;
};

// What replacing the stored values with a file's bytes would do.
struct ImportCheck {
    std::optional<std::string> Refusal; // why add would not append to it
    std::size_t Values = 0;             // the values a load keeps of it
    std::size_t Offered = 0;            // those the non-integer list offers
    // Those values as a keeper of the table holds them (TableOrderedItems).
    std::vector<unsigned char> Kept;
};

class Calculator {
public:
    explicit Calculator(char sep = '.');

    const CalcState& State() const { return state_; }
    char Separator() const { return sep_; }

    McuFamily Family() const { return state_.Profile.McuFamily; }
    // Either clears the oscillator and bus choice: the lists fill afresh.
    void SetFamily(McuFamily family);
    void SetIntegerOnly(bool integerOnly);
    void SetCustomOscillators(const CustomOscillatorTable& table);
    // The stored bytes through the load rule.
    void SetStoredBytes(std::span<const unsigned char> stored);

    // The oscillator list for the family and mode.
    std::vector<std::string> OscillatorTexts() const;
    // The oscillators of the chosen lists for the family, with the stored
    // values, as the tools that search many take them (see ListedCandidates).
    std::vector<CandidateOscillator> Candidates(CandidateLists lists) const;

    // Reads the text, searches it and makes its bus list; an earlier bus
    // choice is forgotten.
    OscillatorOutcome ChooseOscillator(std::string_view text);
    bool HasOscillator() const { return oscChosen_; }
    const std::string& OscillatorText() const { return oscText_; }
    const std::vector<PllSolution>& BusChoices() const { return state_.Search.BusChoices; }
    const std::vector<std::string>& BusTexts() const { return busTexts_; }

    // The bus entry a text names (see LookupBus).
    BusLookup FindBus(std::string_view text) const;
    // Evaluates the entry and remembers it as chosen. The entry must exist.
    RegisterSettings ChooseBus(std::size_t index);
    std::optional<std::size_t> ChosenBus() const { return bus_; }
    // What the chosen entry gave; none before a bus clock is chosen.
    const std::optional<RegisterSettings>& ChosenSettings() const { return chosen_; }
    // FDIV turns red with its warning and stays red through a bus clock
    // below 1 MHz, until another oscillator, family or mode is chosen or
    // another setting gives an FDIV.
    bool FdivRed() const { return fdivRed_; }

    // The baud table (see BaudTable) at the bus clock of entry `index`,
    // which must exist.
    std::vector<BaudRow> BaudRates(std::size_t index, std::span<const std::uint32_t> rates,
                                   std::uint32_t oversampling, std::uint32_t divisorMax) const;

    // The text of entry `index`, which must exist, as a link's bus segment
    // writes it (see BusLinkText).
    std::string BusLink(std::size_t index) const;

    // Register bytes (from firmware) decoded for the family and oscillator
    // chosen, which must be (see DecodeSetting): the bus list tells which
    // setting it keeps for their bus clock.
    DecodedSetting Decode(RegisterBytes bytes) const;

    // Entry `index` of the bus list as a C header (see CHeaderText).
    std::string CHeader(std::size_t index) const;

    // "#K7RA/12/48": the family, the oscillator and the bus clock chosen so
    // far, each read back by ApplyLink to the same entry.
    std::string Link() const;
    // Reads a link (its text after '#', percent escapes already decoded),
    // choosing what it names. On a problem the calculator is in its start
    // state: K7RA, whole megahertz, nothing chosen, the tool closed. A bus
    // clock the list does not hold is no problem: the family and the
    // oscillator stay chosen, and the notice names the nearest entries. A
    // fourth segment ("vco=32:140,ref=0.5:") opens the expert-limits tool
    // with those ranges and chooses the bus clock in its list; one its list
    // does not hold leaves the tool open with no choice, and the notice
    // names the nearest entries of its list.
    LinkOutcome ApplyLink(std::string_view link);

    // The expert-limits tool, over the family and oscillator chosen here.
    const LimitsTool& Limits() const { return limits_; }
    LimitsTool& Limits() { return limits_; }
    // "#K7RA/12/130/vco=32:140": the tool's choice and its ranges, to open
    // it again. Without a choice in the tool or any range given, Link().
    std::string LimitsLink() const;

    // The add rule's checks for a typed value against the stored values.
    AddCheck CheckAdd(std::string_view text) const;
    // Whether a file of `length` bytes may replace the stored values, and
    // how many it holds: `tail` is its last bytes, reaching back at least to
    // the values a load keeps (LoadedBytesOfTail). A tail that does not is
    // refused.
    ImportCheck CheckImport(std::uint64_t length, std::span<const unsigned char> tail) const;

private:
    void Reset();
    // Nothing chosen: no oscillator, no bus list, no bus.
    void ForgetChoice();
    const BusTextIndex& BusIndex() const;
    LinkOutcome ApplyLimitsLink(const ExpertLimits& limits, const std::string& bus,
                                const std::string& shown, LinkOutcome outcome);

    char sep_;
    CalcState state_;
    bool oscChosen_ = false;
    std::string oscText_;
    std::vector<std::string> busTexts_;
    // Made on the first look-up: a list of ten thousand entries takes longer
    // to index than to search, and a face that only lists them never asks.
    mutable std::optional<BusTextIndex> busIndex_;
    std::optional<std::size_t> bus_;
    std::optional<RegisterSettings> chosen_;
    bool fdivRed_ = false;
    LimitsTool limits_;
};

} // namespace k7
