// SPDX-License-Identifier: MIT
#include "k7/core/oscillators.h"

#include "k7/core/decimal.h"

#include <cmath>

namespace k7 {

// The built-in crystal frequencies in MHz, in the order the list shows them
// (not sorted), closed by 0.
// clang-format off
const std::array<float, kStandardCrystalCount> StandardCrystals = {
    2.0f, 2.2f, 2.4576f, 2.666f, 3.6864f, 4.0f, 4.8384f, 4.9152f,
    4.999f, 5.0f, 5.0688f, 5.12f, 5.5f, 5.76f, 6.0f, 6.144f,
    6.354f, 6.368f, 6.4f, 6.6f, 7.0f, 7.3728f, 7.5f, 7.8791f,
    8.0f, 8.68f, 9.0f, 9.216f, 9.43f, 9.6f, 9.8304f, 9.9287f,
    10.0f, 10.0608f, 10.1376f, 10.584f, 10.7386f, 10.752f, 10.92f, 11.0f,
    11.004f, 11.0592f, 11.25f, 11.5f, 11.52f, 11.578f, 11.75f, 11.9318f,
    11.9808f, 11.9813f, 12.0f, 12.0839f, 12.096f, 12.2727f, 12.288f, 12.3356f,
    12.352f, 12.4656f, 12.5f, 12.636f, 13.072f, 13.33f, 13.333f, 13.44f,
    13.5f, 13.5168f, 13.608f, 13.6829f, 13.824f, 14.0f, 14.148f, 14.1523f,
    14.175f, 14.2857f, 14.286f, 14.31818f, 14.4f, 14.43096f, 14.58f, 14.7456f,
    14.75f, 14.76f, 14.7603f, 14.773f, 14.91f, 14.911f, 14.9105f, 14.976f,
    15.0f, 15.0618f, 15.288f, 15.36f, 15.396f, 15.44f, 15.496f, 15.5f,
    15.5232f, 15.572f, 15.6f, 15.625f, 15.6672f, 15.68f, 15.75f, 15.755f,
    15.758f, 15.9744f, 16.0f, 16.214f, 16.257f, 16.364f, 16.384f, 16.388f,
    16.414f, 16.5f, 16.537f, 16.5888f, 16.667f, 16.67f, 16.7f, 16.8f,
    16.9344f, 16.96f, 17.0f, 17.064f, 17.0748f, 17.118f, 17.2032f, 17.2422f,
    17.28f, 17.35f, 17.388f, 17.496f, 17.6256f, 17.82f, 17.8588f, 18.0f,
    18.08f, 18.18f, 18.4275f, 18.432f, 18.5f, 18.528f, 18.7f, 18.8496f,
    18.867f, 18.868f, 18.8696f, 18.87f, 18.981f, 19.0f, 19.11f, 19.28f,
    19.286f, 19.3536f, 19.44f, 19.44753f, 19.44755f, 19.6608f, 19.6992f, 19.968f,
    19.98f, 19.98848f, 19.9f, 20.0f, 20.088f, 20.01663f, 20.1648f, 20.48f,
    20.503f, 20.747f, 20.8f, 20.956f, 21.0f, 21.0526f, 21.053f, 21.12f,
    21.22848f, 21.2544f, 21.333f, 21.384f, 21.438f, 21.45f, 21.47727f, 21.5f,
    21.546f, 21.6f, 21.7048f, 21.792f, 21.8f, 21.9521f, 22.0f, 22.032f,
    22.1184f, 22.124f, 22.184f, 22.19f, 22.2f, 22.2222f, 22.2912f, 22.302f,
    22.39992f, 22.44f, 22.5f, 23.0f, 23.0234f, 23.166f, 23.247f, 23.485f,
    23.53f, 23.62f, 23.629f, 23.812f, 23.814f, 23.86363f, 23.892f, 23.932f,
    23.96f, 23.9616f, 23.9904f, 24.0f, 24.00014f, 24.073f, 24.096f, 24.1f,
    24.5f, 24.516f, 24.545452f, 24.576f, 24.704f, 24.8443f, 24.872f, 24.8832f,
    25.0f, 25.1424f, 25.174822f, 25.175f, 25.192f, 25.8f, 25.8034f, 26.0f,
    26.11f, 26.29536f, 26.581f, 26.824f, 27.0f, 27.027f, 27.14f, 27.256f,
    27.2752f, 27.93f, 28.0f, 28.1f, 28.16f, 28.3046f, 28.321f, 28.321674f,
    28.322f, 28.341f, 28.37516f, 28.58f, 28.62f, 28.6363f, 28.63636f, 28.6416f,
    28.8f, 29.0f, 29.17417f, 29.4912f, 29.62963f, 29.63636f, 29.821f, 29.821009f,
    29.86363f, 30.0f, 30.24f, 30.413f, 30.77f, 30.834f, 31.185f, 31.296f,
    31.3344f, 31.8512f, 32.0f, 32.1f, 32.12f, 32.4216f, 32.5f, 32.514f,
    32.768f, 33.0f, 33.13445f, 33.3f, 33.33f, 33.333f, 33.3333f, 33.334f,
    33.34f, 33.4f, 33.567f, 34.0f, 34.2f, 34.406f, 34.5f, 34.5276f,
    35.0f, 35.158f, 35.19f, 35.3808f, 35.6832f, 35.7369f, 35.964f, 36.0f,
    36.3636f, 36.514f, 36.864f, 37.0f, 37.25f, 37.5f, 38.0f, 39.0f,
    39.32f, 39.3216f, 39.424f, 39.5f, 40.0f, 40.016f, 40.27971f, 40.5504f,
    40.7232f, 40.96f, 41.0f, 41.416f, 41.5f, 41.66666f, 42.0f, 42.08f,
    42.9545f, 43.008f, 43.596f, 44.0f, 44.3f, 44.45f, 44.9f, 45.0f,
    45.8957f, 46.1538f, 46.2f, 46.4671f, 46.475f, 47.0588f, 47.5f, 47.62f,
    47.925f, 47.9808f, 48.0f, 48.54f, 49.152f, 49.4f, 49.408f, 49.5f,
    49.7664f, 50.0f, 0.0f,
};
// clang-format on

std::string OscillatorText(double value, char sep) {
    // The one place that sets the form of oscillator texts, so the list, the heading and whatever
    // compares with them agree on the digits.
    return FormatRounded(value, 5, 4, sep);
}

// Gives the texts of the oscillator list for a family. The internal reference comes first where
// the family has it, followed either by whole megahertz or by the table and the user's values.
// Nothing is sorted and repeats stay in; ListedCandidates is where repeated frequencies are
// dropped.
std::vector<std::string> FillCrystalList(const FamilyProfile& profile, bool integerOnly,
                                         std::span<const float, kCustomOscillatorCount> custom,
                                         char sep) {
    std::vector<std::string> list;
    // Added without a range test, so the internal reference is listed even if it lies outside
    // OscMin to OscMax. It also heads the whole-megahertz list.
    if (profile.McuFamily != kK7RA) {
        list.push_back(OscillatorText(kInternalReferenceMhz, sep));
    }
    if (integerOnly) {
        // Counting in integers keeps the steps exact. A range of 2 to 16.5 gives 2, 3 and so on up
        // to 16, and an OscMax of exactly 16 still includes 16.
        for (auto i = static_cast<long long>(std::trunc(profile.OscMin));
             static_cast<double>(i) <= profile.OscMax; ++i) {
            list.push_back(OscillatorText(static_cast<double>(i), sep));
        }
        // The table and the user's values are not consulted in this mode.
        return list;
    }
    // Both ends belong to the range, and NaN fails both comparisons.
    const auto inRange = [&](float x) { return x >= profile.OscMin && x <= profile.OscMax; };
    // The table's order is kept, so 19.98848 comes before 19.9. Its closing 0 is tested like the
    // other values and drops out when OscMin is above 0.
    for (float x : StandardCrystals) {
        if (inRange(x)) {
            list.push_back(OscillatorText(x, sep));
        }
    }
    for (float x : custom) {
        // A zero, a negative value or NaN ends the user's part of the list.
        if (!(x > 0.0f)) {
            // Later values are not looked at: 8, 0, 12 adds only 8, given that 8 is in range.
            break;
        }
        // A positive value outside the range is skipped without ending the list: with an OscMax of
        // 50, the values 200 and 8 still add 8.
        if (inRange(x)) {
            // The entry is a text, and candidates are searched at that text read back, so digits
            // lost in the rounding do not take part in the search.
            list.push_back(OscillatorText(x, sep));
        }
    }
    return list;
}

} // namespace k7
