// SPDX-License-Identifier: MIT
// One bus choice written as a C header.
#include "k7/core/c_export.h"

#include "k7/core/breaches.h"
#include "k7/core/choice.h"
#include "k7/core/convert.h"
#include "k7/core/decimal.h"
#include "k7/core/limit_search.h"
#include "k7/core/limit_texts.h"
#include "k7/core/oscillators.h"
#include "k7/core/registers.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace k7 {
namespace {

constexpr char kSep = '.';

void CommentLines(std::string_view text, std::string& out) {
    std::size_t begin = 0;
    while (begin <= text.size()) {
        const auto end = std::min(text.find('\n', begin), text.size());
        const auto line = text.substr(begin, end - begin);
        out += " *";
        if (!line.empty()) {
            out += "   ";
            out += line;
        }
        out += '\n';
        begin = end + 1;
    }
}

// The options that give the ranges, each with a blank before it:
// " --vco-range 32:140 --ref-range 0.5:"; empty when none is given. The one
// place the core writes k7pll's own syntax: the header names the command
// that writes it again, whichever face copied it.
std::string LimitOptionsText(const ExpertLimits& limits) {
    std::string text;
    for (const auto kind : kLimitKinds) {
        const auto& range = RangeOf(limits, kind);
        if (range.Given()) {
            text += " --" + std::string(LimitKey(kind)) + "-range " + LimitRangeText(range);
        }
    }
    return text;
}

} // namespace

// Every list oscillator reads back from its text; any other value gets every
// digit, so the record names the value searched and not a neighbour of it.
std::string OscillatorRecord(float osc) {
    auto text = OscillatorText(osc, kSep);
    return TextToSingle(text, kSep) == osc ? text : ClockText(osc);
}

// Every part is a name or a decimal, so the line can never close the
// comment it stands in.
std::string CHeaderCommand(McuFamily family, float osc, const BusList& list, std::size_t index,
                           const ExpertLimits& limits) {
    return "k7pll registers --family " + std::string(FamilyName(family)) + " --osc " +
           OscillatorRecord(osc) + " --bus " +
           BusLinkText(list.Choices, list.Texts, list.Index, index) + LimitOptionsText(limits) +
           " --format c";
}

std::string CHeaderText(McuFamily family, float osc, const BusList& list, std::size_t index,
                        const ExpertLimits& limits) {
    const auto& busChoices = list.Choices;
    if (index >= busChoices.size()) {
        throw std::out_of_range("CHeaderText: no bus choice at that position");
    }
    const auto& entry = busChoices[index];
    const auto rs = EvaluateSetting(family, osc, entry, kSep);
    const auto& v = rs.View;
    std::string out;
    out += "/* PLL clock setting from k7pll\n";
    out += " *   command     " + CHeaderCommand(family, osc, list, index, limits) + '\n';
    out += " *   family      " + std::string(FamilyName(family)) + '\n';
    out += " *   oscillator  " + OscillatorRecord(osc) + " MHz\n";
    out += " *   bus clock   " + BusChoiceText(entry.Fbus, kSep) + " MHz (bus list position " +
           std::to_string(index + 1) + ")\n";
    out += " *   setting     SYNR " + std::to_string(entry.Synr) + ", REFDV " +
           std::to_string(entry.Refdv) + ", POSTDIV " + std::to_string(entry.Postdiv) + '\n';
    out += " *   VCO         " + v.FvcoText + " MHz\n";
    out += " *   reference   " + v.FrefText + " MHz\n";
    out += " *   lock time   " + v.LockTimeText + " us at most\n";
    out += " *   FDIV        " + v.FdivText + '\n';
    if (LimitsChanged(family, limits)) {
        out += " *   limits      " + LimitsText(family, limits) + '\n';
        out += " *   breaches    " + BreachFieldText(SettingBreaches(family, osc, entry)) + '\n';
    }
    if (!v.Notice.empty()) {
        out += " *\n";
        CommentLines(v.Notice, out);
    }
    out += " */\n";
    out += "#define K7_PLL_SYNR " + v.SynText + '\n';
    out += "#define K7_PLL_REFDV " + v.RefText + '\n';
    out += "#define K7_PLL_POSTDIV " + v.PostText + '\n';
    if (rs.HasFdiv) {
        out += "#define K7_PLL_FDIV " + v.FdivText + '\n';
    }
    return out;
}

} // namespace k7
