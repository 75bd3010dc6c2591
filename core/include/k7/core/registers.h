// SPDX-License-Identifier: MIT
#pragma once
// Register bytes and statistics of one chosen setting.

#include "k7/core/family.h"
#include "k7/core/search.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace k7 {

enum class FdivColour { White, Red, Unchanged };

// "white", "red" or "unchanged": the colour's name in the tool's and the
// page's outputs.
std::string_view FdivColourName(FdivColour colour);

inline constexpr std::string_view kNvmNote =
    "NOTE: NVM Erase/Write operations not possible for fbus < 1Mhz";

// The texts and display hints of the seven output fields.
struct RegisterSettingsView {
    std::string SynText;
    std::string RefText;
    std::string PostText;
    std::string FvcoText;
    std::string FrefText;
    std::string LockTimeText;
    std::string FdivText;
    ::k7::FdivColour FdivColour = ::k7::FdivColour::White;
    std::string Notice;            // FDIV warning, NVM note, or empty
    bool NoticeLocksLists = false; // true for the NVM note
};

// The values behind the view, for callers that need numbers as well as texts.
struct RegisterSettings {
    std::uint8_t SynrByte;  // SYNR with the VCO-range field in bits 7..6
    std::uint8_t RefdvByte; // REFDV with the reference-range field in bits 7..6
    std::uint8_t PostdivByte;
    float VcoFreq;   // MHz
    float RefFreq;   // MHz
    double LockTime; // microseconds
    bool HasFdiv;    // false below a bus clock of 1 MHz
    std::uint8_t Fdiv;
    RegisterSettingsView View;
};

std::uint8_t VcoRangeField(float vcoFreq);
std::uint8_t RefRangeField(float refFreq);
// Whether the clock lies in a band of its field's table: outside every band
// the field is written 0x00, as for its lowest band.
bool VcoInFieldBand(float vcoFreq);
bool RefInFieldBand(float refFreq);

// The VCO frequency of a setting (its SYNR and REFDV) for the oscillator, by
// the search's own expression, so that it is the value the setting was
// accepted with.
float VcoFrequency(float oscFreq, const PllSolution& setting);
// Its reference clock, the oscillator through REFDV.
float ReferenceFrequency(float oscFreq, const PllSolution& setting);

// Pure: everything one setting gives, for the family and oscillator it was
// found for.
RegisterSettings EvaluateSetting(McuFamily family, float oscFreq, const PllSolution& entry,
                                 char sep);

} // namespace k7
