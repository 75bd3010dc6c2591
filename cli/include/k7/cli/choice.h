// SPDX-License-Identifier: MIT
#pragma once
// What the subcommands share: reading a family and a frequency text, and the
// calculator they drive, with the oscillator and a bus clock chosen in it.

#include "k7/core/calculator.h"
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

// `--index N`, a position in the bus list from 1, given as decimal digits.
std::size_t SelectByIndex(std::size_t count, const std::string& digits);

struct LimitOptions;

// The calculator a subcommand drives, with --family and --osc chosen in it.
// Under expert limits its tool is opened on them, and the bus list is the
// tool's; else the calculator's own.
class ChosenOscillator {
public:
    // Reads the family, then the limits for it, then the oscillator (the
    // order of their usage errors).
    ChosenOscillator(const std::string& familyName, const std::string& oscText,
                     const LimitOptions& limits);
    ChosenOscillator(const std::string& familyName, const std::string& oscText);

    // The calculator itself, for the tools that run through it on its own
    // bus list (those without expert limits).
    const Calculator& Calc() const { return calc_; }
    McuFamily Family() const { return calc_.Family(); }
    float Oscillator() const { return calc_.State().OscFreq; }
    // Whether the limits in force differ from the family's.
    bool Changed() const { return calc_.Limits().Changed(); }

    const std::vector<PllSolution>& Choices() const;
    const std::vector<std::string>& Texts() const;
    // Every setting, not only the one kept per bus clock.
    const SearchResult& Settings();

    // The entry that `--bus TEXT` names: the one whose clock equals the
    // single-precision value of the text, else the one entry with that
    // bus-list text. And the entry of `--index N`.
    std::size_t SelectBus(const std::string& text) const;
    std::size_t SelectIndex(const std::string& digits) const;
    RegisterSettings ChooseBus(std::size_t index);
    std::string CHeader(std::size_t index) const;
    // The family limits entry `index` breaks, under changed limits.
    std::uint8_t Breaches(std::size_t index) const;
    // "Limits: ...", under changed limits.
    std::string LimitsLine() const { return calc_.Limits().Line(); }

    // The oscillator's notices, each on its own line(s), then under changed
    // limits their note.
    void WriteNotices(std::ostream& err) const;

private:
    ChosenOscillator(const std::string& familyName, const std::string& oscText,
                     const LimitOptions* limits);
    bool Limited() const { return calc_.Limits().IsOpen(); }

    Calculator calc_{kSep};
    std::vector<std::string_view> notices_;
    SearchResult limitedSettings_; // the tool's, once asked for
};

// Decimal digits as a number; empty when it does not fit.
std::optional<unsigned long long> DigitsValue(const std::string& digits);

} // namespace k7::cli
