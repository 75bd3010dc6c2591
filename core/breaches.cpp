// SPDX-License-Identifier: MIT
#include "k7/core/breaches.h"

#include "k7/core/registers.h"

#include <array>
#include <string_view>

namespace k7 {

// Tests a PLL setting's clocks against the family's own limits and against separate field bands,
// and gathers the results as one bit each. Values on a family limit count as inside. Both
// reference tests are skipped when the oscillator setting means the internal reference is used.
// The text functions turn the bits back into names.
std::uint8_t SettingBreaches(McuFamily family, float oscFreq, const PllSolution& setting) {
    const auto own = ProfileFor(family);
    // The clocks the registers would be written from, not the whole setting:
    // a list of wide limits asks this of tens of thousands of entries.
    const float vco = VcoFrequency(oscFreq, setting);
    const float ref = ReferenceFrequency(oscFreq, setting);
    const bool internal = UsesInternalReference(family, oscFreq);
    const auto outside = [](float v, float lo, float hi) { return v < lo || v > hi; };
    std::uint8_t breaches = 0;
    if (outside(vco, own.VcoMin, own.VcoMax)) {
        breaches |= kBreachVco;
    }
    if (!internal && outside(ref, own.RefMin, own.RefMax)) {
        breaches |= kBreachRef;
    }
    if (outside(setting.Fbus, own.BusMin, own.BusMax)) {
        breaches |= kBreachBus;
    }
    if (!VcoInFieldBand(vco)) {
        breaches |= kBreachVcoField;
    }
    if (!internal && !RefInFieldBand(ref)) {
        breaches |= kBreachRefField;
    }
    return breaches;
}

// A name's place in kNames is its bit number, so the order must match the kBreach constants: 5
// (bits 0 and 2) gives "vco,ref" only if reordered, and "vco,bus" as it stands.
std::string BreachText(std::uint8_t breaches) {
    static constexpr std::array<std::string_view, 5> kNames{"vco", "ref", "bus", "vco-field",
                                                            "ref-field"};
    std::string text;
    for (std::size_t bit = 0; bit < kNames.size(); ++bit) {
        if ((breaches & (1U << bit)) != 0) {
            text += text.empty() ? "" : ",";
            text += kNames[bit];
        }
    }
    return text;
}

std::string BreachFieldText(std::uint8_t breaches) {
    return breaches == 0 ? std::string("none") : BreachText(breaches);
}

} // namespace k7
