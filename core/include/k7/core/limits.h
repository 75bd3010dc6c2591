// SPDX-License-Identifier: MIT
#pragma once
// Expert limits: the search's VCO, reference and bus ranges set by the user,
// for a test board that runs a part beyond its datasheet. Whatever the
// ranges, a setting must still fit the registers, and every setting that
// breaks one of the family's own limits says which.

#include "k7/core/family.h"
#include "k7/core/search.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace k7 {

// One range as the user gave it, in MHz; an empty side keeps the family's.
struct LimitRange {
    std::optional<float> Min;
    std::optional<float> Max;

    bool Given() const { return Min.has_value() || Max.has_value(); }
    friend bool operator==(const LimitRange&, const LimitRange&) = default;
};

struct ExpertLimits {
    LimitRange Vco;
    LimitRange Ref;
    LimitRange Bus;

    bool Given() const { return Vco.Given() || Ref.Given() || Bus.Given(); }
    friend bool operator==(const ExpertLimits&, const ExpertLimits&) = default;
};

enum class LimitKind : std::uint8_t { Vco, Ref, Bus };
inline constexpr LimitKind kLimitKinds[] = {LimitKind::Vco, LimitKind::Ref, LimitKind::Bus};

// "vco", "ref", "bus": the keys of a link's limits segment.
std::string_view LimitKey(LimitKind kind);
// "VCO", "reference", "bus": the limit's name in texts.
std::string_view LimitTitle(LimitKind kind);

LimitRange& RangeOf(ExpertLimits& limits, LimitKind kind);
const LimitRange& RangeOf(const ExpertLimits& limits, LimitKind kind);

// "MIN:MAX" in MHz, either side empty ("32:140", ":140", "0.5:"). A bound
// is a decimal number, not negative, finite in single precision (its
// nearest single-precision value). `subject` names the range in the
// message ("--vco-range").
struct LimitRangeReading {
    std::optional<LimitRange> Range;
    std::string Error;
};
LimitRangeReading ReadLimitRange(std::string_view text, std::string_view subject, char sep);
// The same for the two sides typed apart, either empty: the messages name
// them "<subject> MIN" and "<subject> MAX".
LimitRangeReading ReadLimitSides(std::string_view min, std::string_view max,
                                 std::string_view subject, char sep);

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

// The family's profile with the given sides of the ranges in place of the
// family's own. REFDV and POSTDIV keep the family's maxima.
FamilyProfile LimitedProfile(McuFamily family, const ExpertLimits& limits);

// Whether each range, its empty sides filled with the family's, runs from
// MIN up to MAX: else which one does not, and the message, its figures with
// `sep` as the decimal point. `subjects` name the ranges in the messages, in
// the order of kLimitKinds ("--vco-range").
struct LimitsCheck {
    std::optional<LimitKind> Bad;
    std::string Error;
};
LimitsCheck CheckLimits(McuFamily family, const ExpertLimits& limits,
                        std::span<const std::string_view, 3> subjects, char sep = '.');

// Whether the limits in force differ from the family's own.
bool LimitsChanged(McuFamily family, const ExpertLimits& limits);

// SYNR and REFDV carry their dividers in bits 5..0.
inline constexpr unsigned kDividerFieldMax = 63;

// The search under the limits, without the settings whose SYNR divider
// would not fit its six bits (the family's limits never reach one; wider
// limits may). Under the family's own limits this is SearchSolutions.
SearchResult SearchWithinLimits(McuFamily family, const ExpertLimits& limits, float oscFreq);
void SearchBusChoicesWithinLimits(McuFamily family, const ExpertLimits& limits, float oscFreq,
                                  std::vector<PllSolution>& choices);

// What a setting breaks, one bit each.
enum Breach : std::uint8_t {
    kBreachVco = 1,      // the VCO outside the family's VCO range
    kBreachRef = 2,      // the reference outside the family's reference range
    kBreachBus = 4,      // the bus clock outside the family's bus range
    kBreachVcoField = 8, // the VCO in no band of the VCO-range field (written 0x00)
    kBreachRefField = 16 // the reference in no band of the reference-range field (0x00)
};

// The breaches of a setting found for `oscFreq` (K7M's internal reference
// has no reference limit and no reference field to break).
std::uint8_t SettingBreaches(McuFamily family, float oscFreq, const PllSolution& setting);

// "vco,vco-field", "" for none: the breaches' names, in the order of the bits.
std::string BreachText(std::uint8_t breaches);
// The same as a field of its own shows it (the window's and the page's
// Breaks, the C header's comment): "none" for none.
std::string BreachFieldText(std::uint8_t breaches);

// The line that opens the text form under changed limits, each changed limit
// beside the family's own: "Limits: VCO 32 to 140 MHz (K7RA: 32 to 120 MHz);
// reference 0.5 to 40 MHz (K7RA: 1 to 40 MHz)". Empty when none changed.
// The figures have `sep` as the decimal point, as a window's other texts.
std::string LimitsLine(McuFamily family, const ExpertLimits& limits, char sep = '.');
// The same without "Limits: ".
std::string LimitsText(McuFamily family, const ExpertLimits& limits, char sep = '.');

// The one note for standard error under changed limits.
std::string LimitsNote(McuFamily family);

// The tool's options that give the ranges, each with a blank before it:
// " --vco-range 32:140 --ref-range 0.5:"; empty when none is given.
std::string LimitOptionsText(const ExpertLimits& limits);

// A link's fourth segment, "vco=32:140,ref=0.5:", and back. Reading refuses
// an unknown or repeated key, a bad range and a segment that gives none.
std::string LimitsLinkSegment(const ExpertLimits& limits);
std::optional<ExpertLimits> ReadLimitsLinkSegment(std::string_view segment);

} // namespace k7
