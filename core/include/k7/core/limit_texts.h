// SPDX-License-Identifier: MIT
#pragma once
// The expert limits written for people: fields, the Limits line, the note.

#include "k7/core/family.h"
#include "k7/core/limits.h"

#include <optional>
#include <string>

namespace k7 {

// The family's own bounds of a range as they would be typed, what an empty
// side keeps: {"32", "120"}.
struct LimitBoundTexts {
    std::string Min;
    std::string Max;
};
LimitBoundTexts FamilyBoundTexts(McuFamily family, LimitKind kind, char sep);

// One side as a field shows it again: "140", "0.5", "" when not given.
std::string LimitSideText(std::optional<float> side);

// The range as it reads back: "32:140", ":140", "0.5:", "" when not given.
std::string LimitRangeText(const LimitRange& range);

// The line that opens the text form under changed limits, each changed limit
// beside the family's own: "Limits: VCO 32 to 140 MHz (K7RA: 32 to 120 MHz);
// reference 0.5 to 40 MHz (K7RA: 1 to 40 MHz)". Empty when none changed.
// The figures have `sep` as the decimal point, as a window's other texts.
std::string LimitsLine(McuFamily family, const ExpertLimits& limits, char sep = '.');
// The same without "Limits: ".
std::string LimitsText(McuFamily family, const ExpertLimits& limits, char sep = '.');

// The one note for standard error under changed limits.
std::string LimitsNote(McuFamily family);

} // namespace k7
