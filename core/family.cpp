#include "family.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace k7 {

FamilyProfile InitialProfile() {
    return {2.0f, 50.0f, 0.5f, 50.0f, 32.0f, 120.0f, 1.0f, 40.0f, 63, 31, kK7RA};
}

void SelectFamily(FamilyProfile& profile, McuFamily family) {
    if (family == kK7RA) {
        profile.OscMin = 2.0f;
        profile.OscMax = 50.0f;
        profile.BusMin = 0.5f;
        profile.BusMax = 50.0f;
        profile.VcoMin = 32.0f;
        profile.VcoMax = 120.0f;
        profile.RefMin = 1.0f;
        profile.RefMax = 40.0f;
        profile.RefdvMax = 63;
    } else {
        profile.OscMin = 4.0f;
        profile.OscMax = 16.0f;
        profile.BusMin = 0.5f;
        profile.BusMax = 32.0f;
        profile.VcoMin = 32.0f;
        profile.VcoMax = 64.0f;
        profile.RefMin = 1.0f;
        profile.RefMax = 40.0f;
        profile.RefdvMax = 15;
    }
    profile.McuFamily = family;
}

FamilyProfile ProfileFor(McuFamily family) {
    FamilyProfile p = InitialProfile();
    SelectFamily(p, family);
    return p;
}

std::optional<McuFamily> FamilyFromName(std::string_view name) {
    std::string upper(name);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (upper == "K7RA" || upper == "K7RB" || upper == "K7RC") {
        return kK7RA;
    }
    if (upper == "K7M" || upper == "K7MV") {
        return kK7M;
    }
    return std::nullopt;
}

std::string_view FamilyName(McuFamily family) { return family == kK7RA ? "K7RA" : "K7M"; }

} // namespace k7
