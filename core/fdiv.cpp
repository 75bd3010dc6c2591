// SPDX-License-Identifier: MIT
#include "k7/core/fdiv.h"

#include "k7/core/decimal.h"
#include "k7/core/extended.h"

#include <array>

namespace k7 {
namespace {

// Band bounds are the doubles nearest to the decimals written here (not
// products such as 1.05 * 6, which round differently); the single-precision
// input widens exactly, so it falls into the band of its exact binary value.
constexpr std::array<double, 48> kK7raBounds = {
    1.6,   2.1,  3.2,   4.2,  5.25,  6.3,  7.35,  8.4,  9.45,  10.5, 11.55, 12.6,
    13.65, 14.7, 15.75, 16.8, 17.85, 18.9, 19.95, 21,   22.05, 23.1, 24.15, 25.2,
    26.25, 27.3, 28.35, 29.4, 30.45, 31.5, 32.55, 33.6, 34.65, 35.7, 36.75, 37.8,
    38.85, 39.9, 40.95, 42,   43.05, 44.1, 45.15, 46.2, 47.25, 48.3, 49.35, 50.4};

// 33 bounds make 32 bands, numbered 0 to 31 by their lower bound.
constexpr std::array<double, 33> kK7mBounds = {1.0,  1.6,  2.6,  3.6,  4.6,  5.6,  6.6,  7.6,  8.6,
                                               9.6,  10.6, 11.6, 12.6, 13.6, 14.6, 15.6, 16.6, 17.6,
                                               18.6, 19.6, 20.6, 21.6, 22.6, 23.6, 24.6, 25.6, 26.6,
                                               27.6, 28.6, 29.6, 30.6, 31.6, 32.6};

constexpr const char* kWarningHead =
    "Warning:\nCannot calculate proper FDIV value to fit into the allowed flash clock range for "
    "the selected Fosc\nSpecified: (0.8 - 1.05)MHz\nCalculated: ";

} // namespace

// Band n ends at bound n, which keeps oscFreq / (n + 1) near 1: 8 lies in (7.35, 8.4], so fdiv is
// 7 and the flash clock 8 / 8 = 1.
FdivResult FdivFromOscillator(float oscFreq, char sep) {
    const double x = oscFreq;
    std::uint8_t fdiv = 0;
    for (std::size_t n = 1; n < kK7raBounds.size(); ++n) {
        // Bands are open below and closed above, so no value matches two; at or below 1.6 or above
        // 50.4 none matches and fdiv stays 0.
        if (kK7raBounds[n - 1] < x && x <= kK7raBounds[n]) {
            fdiv = static_cast<std::uint8_t>(n);
        }
    }
    FdivResult result{fdiv, {}};
    // fdiv is 2 in both ranges. Up to 2.4 the quotient is at most 0.8 (2.2 / 3 = 0.73); above 3.15
    // it exceeds 1.05 (3.18 / 3 = 1.06).
    if ((2.1 < x && x <= 2.4) || (3.15 < x && x <= 3.2)) {
        const float flash = ToSingle(static_cast<Extended>(oscFreq) / (fdiv + 1));
        result.FdivWarning = kWarningHead + TwoDecimalText(flash, sep) + "MHz";
    }
    return result;
}

std::uint8_t FdivFromBusClock(float busFreq) {
    const double x = busFreq;
    std::uint8_t fdiv = 0;
    for (std::size_t n = 0; n + 1 < kK7mBounds.size(); ++n) {
        // Here the lower bound's index is the result: 8 lies in (7.6, 8.6], giving 7. A 0 means
        // the first band or a value outside the table.
        if (kK7mBounds[n] < x && x <= kK7mBounds[n + 1]) {
            fdiv = static_cast<std::uint8_t>(n);
        }
    }
    return fdiv;
}

} // namespace k7
