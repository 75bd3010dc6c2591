// SPDX-License-Identifier: MIT
#include "k7/core/margins.h"

#include "k7/core/decimal_conversion.h"

#include <algorithm>
#include <cmath>

namespace k7 {
namespace {

// Limits are whole or tenths of megahertz: six digits show them without
// noise.
std::string LimitText(double value, char sep) {
    std::string text = GeneralText(value, 6);
    std::replace(text.begin(), text.end(), '.', sep);
    return text;
}

struct Scale {
    double Lo;
    double Hi;
    bool Ratio;

    double Share(double value) const {
        double lo = Lo;
        double hi = Hi;
        if (Ratio && lo > 0 && value > 0) {
            lo = std::log(lo);
            hi = std::log(hi);
            value = std::log(value);
        }
        return hi > lo ? (value - lo) / (hi - lo) : 0.0;
    }
};

MarginBar Bar(const std::string& name, const Scale& scale, char sep) {
    MarginBar bar;
    bar.Title = name + (scale.Ratio ? " (MHz, ratio scale)" : " (MHz)");
    bar.LoText = LimitText(scale.Lo, sep);
    bar.HiText = LimitText(scale.Hi, sep);
    if (scale.Ratio && scale.Lo > 0) {
        for (double decade = 1e-3; decade < scale.Hi; decade *= 10) {
            for (const double step : {1.0, 2.0, 5.0}) {
                // The value a label shows, not the product's rounding.
                const double v = static_cast<double>(static_cast<float>(decade * step));
                if (v > scale.Lo && v < scale.Hi) {
                    bar.Ticks.push_back({scale.Share(v), LimitText(v, sep)});
                }
            }
        }
    }
    return bar;
}

} // namespace

MarginsPicture BuildMarginsPicture(const FamilyProfile& profile,
                                   const std::vector<Alternative>& settings, char sep) {
    // The reference clocks crowd towards the low end of their range: a
    // scale of ratios spreads them.
    const Scale vco{profile.VcoMin, profile.VcoMax, false};
    const Scale ref{profile.RefMin, profile.RefMax, true};
    MarginsPicture picture;
    picture.Bars = {Bar("VCO", vco, sep), Bar("REFCLK", ref, sep)};
    for (std::size_t r = 0; r < settings.size(); ++r) {
        const auto& a = settings[r];
        picture.Bars[0].Marks.push_back(vco.Share(a.Registers.VcoFreq));
        picture.Bars[1].Marks.push_back(ref.Share(a.Registers.RefFreq));
        if (a.Kept) {
            picture.Kept = r;
        }
        if (!a.RefMarginPercent) {
            // As k7pll says it: the internal reference has no limit to
            // approach, so there is no range to draw the settings in.
            auto& bar = picture.Bars[1];
            bar.Title = "REFCLK (MHz)";
            bar.NoLimit = "no limit (internal reference)";
            bar.Ticks.clear();
            bar.Marks.clear();
        }
    }
    return picture;
}

} // namespace k7
