// SPDX-License-Identifier: MIT
#pragma once
// The expert-limits tool: a bus list of its own for the family and
// oscillator chosen in the calculator, under limits the user sets, with
// what each entry breaks. The calculator's own list keeps the family's
// limits.

#include "k7/core/choice.h"
#include "k7/core/limit_search.h"
#include "k7/core/limits.h"
#include "k7/core/registers.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace k7 {

// The names of the three ranges in the messages of the window and the page.
inline constexpr std::string_view kLimitSubjects[] = {"VCO range", "Reference range", "Bus range"};
// The tool's heading while the calculator has no oscillator.
inline constexpr std::string_view kLimitsNoOscillator =
    "No oscillator chosen: choose one in the oscillator list.";

class LimitsTool {
public:
    explicit LimitsTool(char sep = '.') : sep_(sep) {}

    // The family and oscillator the list is made for (none: no list). The
    // list is made only while the tool is open.
    void SetOscillator(McuFamily family, std::optional<float> osc);
    // Opens the tool with these limits and makes its list. Ranges whose MIN
    // lies above their MAX leave the list empty and say which.
    LimitsCheck SetLimits(const ExpertLimits& limits);
    // The limits checked against the family of now, which a new family can
    // turn backwards.
    LimitsCheck Check() const;
    // The list is no longer made.
    void Close();
    bool IsOpen() const { return open_; }

    McuFamily Family() const { return family_; }
    std::optional<float> Oscillator() const { return osc_; }
    const ExpertLimits& Limits() const { return limits_; }
    // Whether the limits in force differ from the family's.
    bool Changed() const { return LimitsChanged(family_, limits_); }
    // Each changed limit beside the family's own; empty when none changed
    // or when a range runs backwards.
    std::string Line() const;

    const std::vector<PllSolution>& Choices() const { return choices_; }
    // Every setting within the limits, not only the one kept per bus clock
    // (see SearchWithinLimits): searched afresh, as few ask for it. Empty
    // while the list is.
    SearchResult Settings() const;
    const std::vector<std::string>& Texts() const { return texts_; }
    // Entry `index` as the tool's list shows it, the bus clock and what its
    // setting breaks: "66.00000  breaks vco,bus,vco-field"; the bus clock
    // alone when it breaks nothing.
    std::string EntryText(std::size_t index) const;
    // What the list is made for, "K7RA, oscillator 12.0000 MHz", or
    // kLimitsNoOscillator.
    std::string Heading() const;
    // Per entry, the family limits its setting breaks (see Breach).
    const std::vector<std::uint8_t>& Breaches() const { return breaches_; }

    BusLookup FindBus(std::string_view text) const;
    RegisterSettings ChooseBus(std::size_t index);
    std::optional<std::size_t> ChosenBus() const { return bus_; }

    // The link text of entry `index`, as a link's bus segment writes it.
    std::string BusLink(std::size_t index) const;
    // Entry `index` as a C header whose command carries the ranges.
    std::string CHeader(std::size_t index) const;

private:
    void Search();

    char sep_;
    bool open_ = false;
    McuFamily family_ = McuFamily::K7RA;
    std::optional<float> osc_;
    ExpertLimits limits_;
    std::vector<PllSolution> choices_;
    std::vector<std::string> texts_;
    BusTextIndex index_;
    std::vector<std::uint8_t> breaches_;
    std::optional<std::size_t> bus_;
};

} // namespace k7
