// SPDX-License-Identifier: MIT
#include "tools.h"

#include "marshal.h"

#include "k7/core/decimal.h"
#include "k7/core/target.h"

#include <optional>

namespace k7::web {
namespace {

val RowRecord(const TargetRow& h) {
    val row = val::object();
    row.set("osc", Text(h.Oscillator.Text));
    row.set("source", Text(CandidateSourceName(h.Oscillator.Source)));
    row.set("bus", Text(h.BusText));
    row.set("index", Number(static_cast<double>(h.BusIndex)));
    row.set("synr", h.Setting.Synr);
    row.set("refdv", h.Setting.Refdv);
    row.set("postdiv", h.Setting.Postdiv);
    row.set("fbus", Number(h.Setting.Fbus));
    row.set("fbusText", Text(ClockText(h.Setting.Fbus)));
    row.set("errorHz", Number(h.ErrorMhz * 1e6));
    row.set("errorPpm", Number(h.ErrorPpm));
    row.set("errorHzText", Text(FixedText(h.ErrorMhz * 1e6, 3)));
    row.set("errorPpmText", Text(FixedText(h.ErrorPpm, 3)));
    row.set("fvco", Text(h.FvcoText));
    row.set("fref", Text(h.FrefText));
    return row;
}

} // namespace

// Checked as the window's dialog checks its fields, with its texts.
val FindRecord(McuFamily family, const CustomOscillatorTable& custom, const std::string& busText,
               const val& lists, const std::string& toleranceText) {
    const auto fields = ReadTargetFields(ProfileFor(family), busText, toleranceText, kSep);
    if (fields.Bad != TargetFields::Field::None) {
        return Error(fields.Error);
    }
    CandidateLists chosen;
    chosen.Standard = lists["standard"].as<bool>();
    chosen.Custom = lists["custom"].as<bool>();
    chosen.Integer = lists["integer"].as<bool>();
    const auto candidates = ListedCandidates(family, chosen, custom, kSep);
    if (candidates.empty()) {
        return Error(std::string(kNoCandidates));
    }
    const auto found =
        FindTarget(family, fields.Wanted, candidates, fields.TolerancePpm, std::nullopt, kSep);
    val rows = val::array();
    for (std::size_t r = 0; r < found.Rows.size(); ++r) {
        rows.set(r, RowRecord(found.Rows[r]));
    }
    val skipped = val::array();
    for (std::size_t s = 0; s < found.Skipped.size(); ++s) {
        skipped.set(s, Text(candidates[found.Skipped[s]].Text));
    }
    val result = val::object();
    result.set("rows", rows);
    result.set("nearest", found.Nearest ? RowRecord(*found.Nearest) : val::null());
    result.set("skipped", skipped);
    return result;
}
} // namespace k7::web
