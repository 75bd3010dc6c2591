// SPDX-License-Identifier: MIT
#pragma once
// Family limits of the PLL search.

#include <cstdint>
#include <optional>
#include <string_view>

namespace k7 {

// K7RA also stands for K7RB and K7RC, K7M for K7MV. No other value exists.
enum class McuFamily : std::uint8_t { K7RA = 0, K7M = 1 };
inline constexpr McuFamily kK7RA = McuFamily::K7RA;
inline constexpr McuFamily kK7M = McuFamily::K7M;

struct FamilyProfile {
    float OscMin;
    float OscMax;
    float BusMin;
    float BusMax;
    float VcoMin;
    float VcoMax;
    float RefMin;
    float RefMax;
    std::uint8_t RefdvMax;
    std::uint8_t PostdivMax;
    k7::McuFamily McuFamily; // the selected family

    friend bool operator==(const FamilyProfile&, const FamilyProfile&) = default;
};

// The profile at start: K7RA with POSTDIV up to 31.
FamilyProfile InitialProfile();

// Loads the family's limits into the profile. PostdivMax is left as it is.
void SelectFamily(FamilyProfile& profile, McuFamily family);

// The profile a fresh start would have after selecting `family`.
FamilyProfile ProfileFor(McuFamily family);

// 1 MHz is no crystal of any list: it names the internal reference, which
// only K7M has. With it there is no reference divider and no reference
// limit; a family without one has no setting at all.
inline constexpr float kInternalReferenceMhz = 1.0f;
inline bool NamesInternalReference(float osc) {
    return osc == kInternalReferenceMhz;
}
// Whether `osc` is the internal reference of the family: K7M at exactly
// 1 MHz.
bool UsesInternalReference(McuFamily family, float osc);

// Whether an oscillator of `osc` MHz lies inside the family's oscillator
// range, bounds included; K7M's internal reference, 1 MHz, counts as inside.
bool InOscillatorRange(McuFamily family, float osc);

// "K7RA", "K7RB", "K7RC", "K7M", "K7MV" in any case.
std::optional<McuFamily> FamilyFromName(std::string_view name);
std::string_view FamilyName(McuFamily family);

} // namespace k7
