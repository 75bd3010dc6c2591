// SPDX-License-Identifier: MIT
#pragma once
// The flash clock divider FDIV of both families.

#include <cstdint>
#include <string>

namespace k7 {

struct FdivResult {
    std::uint8_t Fdiv;
    std::string FdivWarning; // empty when the divider fits
};

// K7RA: from the oscillator frequency; warns where no divider keeps the flash
// clock between 0.8 and 1.05 MHz. `sep` is the decimal separator of the
// warning's value.
FdivResult FdivFromOscillator(float oscFreq, char sep);

// K7M: from the bus clock. Never warns.
std::uint8_t FdivFromBusClock(float busFreq);

} // namespace k7
