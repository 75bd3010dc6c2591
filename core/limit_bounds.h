// SPDX-License-Identifier: MIT
#pragma once
// The bounds in force of a range and how the limits' texts write them,
// shared by the files of the expert limits.

#include "k7/core/family.h"
#include "k7/core/limits.h"

#include <string>

namespace k7::limits_detail {

struct Bounds {
    float Min;
    float Max;
};

Bounds FamilyBounds(const FamilyProfile& profile, LimitKind kind);
Bounds InForce(const FamilyProfile& family, const ExpertLimits& limits, LimitKind kind);
// Bounds are not negative; zero is a bound a user may well give.
std::string BoundText(float value, char sep = '.');
std::string BoundsText(Bounds b, char sep);
std::string RangeText(const LimitRange& range, char sep);

} // namespace k7::limits_detail
