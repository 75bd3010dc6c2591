// SPDX-License-Identifier: MIT
#pragma once
// What the subcommands share: reading a family and a frequency text, the
// search of an oscillator with its notices, and picking one of its bus choices.

#include "k7/core/family.h"
#include "k7/core/limits.h"
#include "k7/core/search.h"

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace k7::cli {

// The tool's decimal point, whatever the locale.
inline constexpr char kSep = '.';

McuFamily ParseFamily(const std::string& name);

// Text with the number syntax, however large its value.
bool IsDecimalSyntax(const std::string& text);
bool IsNegativeText(const std::string& text);

// "OPTION 'text' is not a decimal number", saying why when a control
// character, shown as a blank, is what spoils it.
std::string NotADecimalNumber(std::string_view option, const std::string& text);

// A frequency text as the nearest single-precision value, which must be
// positive and finite; `option` names the text in the error.
float ParseFrequency(const std::string& text, std::string_view option);

// An oscillator of a family with the search for its settings.
struct OscillatorSearch {
    McuFamily family;
    float osc;
    SearchResult search;
};

// The family and the oscillator text, the search not yet made.
OscillatorSearch ParseOscillator(const std::string& familyName, const std::string& oscText);

// The family, the oscillator text and the search for it under `limits`.
OscillatorSearch SearchOscillator(const std::string& familyName, const std::string& oscText,
                                  const ExpertLimits& limits = {});

// The notices of the oscillator, each on its own line(s).
void WriteNotices(const OscillatorSearch& searched, std::ostream& err);

// The bus choice that `--bus TEXT` names: the one whose clock equals the
// single-precision value of the text, else the one choice with that bus-list
// text. `texts` are the bus-list texts of `choices`.
std::size_t SelectByBus(const std::vector<PllSolution>& choices,
                        const std::vector<std::string>& texts, const std::string& text);

// `--index N`, a position in the bus list from 1, given as decimal digits.
std::size_t SelectByIndex(std::size_t count, const std::string& digits);

// Decimal digits as a number; empty when it does not fit.
std::optional<unsigned long long> DigitsValue(const std::string& digits);

} // namespace k7::cli
