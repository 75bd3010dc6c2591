// SPDX-License-Identifier: MIT
#pragma once
// Choosing by text, the same in every face: a frequency, and a bus clock of
// an oscillator's bus list, with the messages for texts that name none.

#include "k7/core/family.h"
#include "k7/core/search.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace k7 {

// The text "unknown family 'X' (use K7RA, K7RB, K7RC, K7M or K7MV)".
std::string UnknownFamilyMessage(std::string_view name);

// "SUBJECT 'text' is not a decimal number", saying why when a control
// character, shown as a blank, is what spoils it. An empty subject starts
// the message at the quoted text.
std::string NotADecimalNumber(std::string_view subject, std::string_view text);

// A frequency text read as the nearest single-precision value, which must
// be positive and finite: the value, or the message that names `subject`.
struct FrequencyReading {
    std::optional<float> Value;
    std::string Error;
};
FrequencyReading ReadFrequency(std::string_view text, std::string_view subject, char sep);

// A decimal as links and bus texts compare it: digits with one optional
// '.', the whole part's leading zeros and the fraction's trailing zeros
// dropped ("048.50" is "48.5", "0.50000" is "0.5"). Nothing for any other
// text, a sign or an exponent included.
std::optional<std::string> CanonicalDecimal(std::string_view text);

// Two canonical decimals (CanonicalDecimal's form) by value: -1, 0 or 1.
int CompareDecimals(std::string_view a, std::string_view b);

// The shortest plain decimal ('.' as the separator, no exponent) whose
// nearest single-precision value is `value` (positive and finite).
std::string ShortestDecimal(float value);

// The bus list's texts, for finding the entries a text names: the text
// itself, or, for a plain decimal, any text of the same canonical form.
class BusTextIndex {
public:
    BusTextIndex() = default;
    explicit BusTextIndex(const std::vector<std::string>& texts);

    // Every entry the text names, ascending.
    std::vector<std::size_t> Find(std::string_view text) const;
    // Whether the entry's text names it alone.
    bool Unique(std::size_t index) const { return !shared_.at(index); }

private:
    std::vector<std::pair<std::string, std::size_t>> sorted_; // by key, then position
    std::vector<bool> shared_;
};

// What a bus text names in a bus list: the entry whose clock equals the
// text's single-precision value first, else the one entry with that text.
struct BusLookup {
    enum class Kind : std::uint8_t {
        Found,
        Ambiguous,  // several entries have the text: Positions, ascending
        NoMatch,    // none: Positions holds the neighbours of the value
        NotANumber, // neither a number nor any entry's text
        Empty,      // the oscillator has no bus choices
    };
    Kind What = Kind::Empty;
    std::size_t Index = 0; // Found
    std::vector<std::size_t> Positions;
};
BusLookup LookupBus(const std::vector<PllSolution>& choices, const BusTextIndex& texts,
                    std::string_view text, char sep);
// "found", "ambiguous", "no-match", "not-a-number", "empty".
std::string_view BusLookupKindName(BusLookup::Kind kind);

// "#28 0.53333 (0.533333361 MHz)", joined with ", ": entries named for people,
// from 1, with their list texts and every digit of their clocks.
std::string DescribeBusChoices(const std::vector<PllSolution>& choices,
                               const std::vector<std::string>& texts,
                               const std::vector<std::size_t>& which);

// The bus clock of entry `index` as a link writes it: its list text when
// that text names it alone, else the shortest decimal of its exact clock,
// which LookupBus reads back by value.
std::string BusLinkText(const std::vector<PllSolution>& choices,
                        const std::vector<std::string>& texts, const BusTextIndex& index,
                        std::size_t entry);

} // namespace k7
