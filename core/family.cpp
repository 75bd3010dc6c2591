// SPDX-License-Identifier: MIT
#include "k7/core/family.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace k7 {

namespace {

// The limits each family loads; PostdivMax is not among them.
struct FamilyLimits {
    float OscMin, OscMax, BusMin, BusMax, VcoMin, VcoMax, RefMin, RefMax;
    std::uint8_t RefdvMax;
};

// The values fill the struct by position, so their order must match the field order: for K7RA the
// oscillator runs 2 to 50, the VCO 32 to 120, and RefdvMax is 63.
constexpr FamilyLimits kK7raLimits{2.0f, 50.0f, 0.5f, 50.0f, 32.0f, 120.0f, 1.0f, 40.0f, 63};
constexpr FamilyLimits kK7mLimits{4.0f, 16.0f, 0.5f, 32.0f, 32.0f, 64.0f, 1.0f, 40.0f, 15};

} // namespace

FamilyProfile InitialProfile() {
    FamilyProfile p{};
    // Set before SelectFamily, which leaves this field alone; later family changes on the same
    // profile therefore keep 31.
    p.PostdivMax = 31;
    SelectFamily(p, kK7RA);
    return p;
}

void SelectFamily(FamilyProfile& profile, McuFamily family) {
    // Any value other than kK7RA takes the K7M limits.
    const FamilyLimits& l = family == kK7RA ? kK7raLimits : kK7mLimits;
    profile.OscMin = l.OscMin;
    profile.OscMax = l.OscMax;
    profile.BusMin = l.BusMin;
    profile.BusMax = l.BusMax;
    profile.VcoMin = l.VcoMin;
    profile.VcoMax = l.VcoMax;
    profile.RefMin = l.RefMin;
    profile.RefMax = l.RefMax;
    profile.RefdvMax = l.RefdvMax;
    profile.McuFamily = family;
}

FamilyProfile ProfileFor(McuFamily family) {
    FamilyProfile p = InitialProfile();
    SelectFamily(p, family);
    return p;
}

bool UsesInternalReference(McuFamily family, float osc) {
    return family == kK7M && NamesInternalReference(osc);
}

bool InOscillatorRange(McuFamily family, float osc) {
    const auto profile = ProfileFor(family);
    // Both ends count as inside, so K7M accepts 4.0 and 16.0. The internal reference passes even
    // when its value lies outside those ends.
    return (osc >= profile.OscMin && osc <= profile.OscMax) || UsesInternalReference(family, osc);
}

std::optional<McuFamily> FamilyFromName(std::string_view name) {
    std::string upper(name);
    // The unsigned char parameter matters: std::toupper is undefined for a negative char other
    // than EOF.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    // Three names share one family, so a name need not survive the round trip: "k7rc" gives kK7RA,
    // which FamilyName writes as "K7RA".
    if (upper == "K7RA" || upper == "K7RB" || upper == "K7RC") {
        return kK7RA;
    }
    if (upper == "K7M" || upper == "K7MV") {
        return kK7M;
    }
    return std::nullopt;
}

std::string_view FamilyName(McuFamily family) {
    return family == kK7RA ? "K7RA" : "K7M";
}

} // namespace k7
