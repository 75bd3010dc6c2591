// SPDX-License-Identifier: MIT
#include "k7/cli/c_header.h"

#include "k7/cli/table.h"
#include "k7/core/convert.h"
#include "k7/core/oscillators.h"
#include "k7/core/registers.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <string_view>

namespace k7::cli {
namespace {

// The list text when it reads back as the same value, as every list
// oscillator does; otherwise every digit, so the record names the value
// searched and not a neighbour of it.
std::string OscillatorRecord(float osc) {
    auto text = OscillatorText(osc, kSep);
    return TextToSingle(text, kSep) == osc ? text : ClockText(osc);
}

// Writes text as comment body lines, splitting at each newline. An empty line becomes a bare " *"
// without trailing blanks, and an empty text still gives one such line.
void CommentLines(std::string_view text, std::ostream& out) {
    std::size_t begin = 0;
    // The bound includes text.size() so that a final newline yields a last, empty line. For "a\nb"
    // (size 3) the lines start at 0 and 2; begin then becomes 4 and the loop ends.
    while (begin <= text.size()) {
        // find returns npos when no newline is left; min turns that into the end of the text.
        const auto end = std::min(text.find('\n', begin), text.size());
        const auto line = text.substr(begin, end - begin);
        out << " *" << (line.empty() ? "" : "   ") << line << '\n';
        begin = end + 1;
    }
}

} // namespace

// index counts from 0 within BusChoices, and at() throws std::out_of_range beyond the list. The
// header prints index + 1, the position that --index takes.
void WriteCHeader(const OscillatorChoice& choice, std::size_t index, std::ostream& out) {
    const auto& entry = choice.search.BusChoices.at(index);
    const auto rs = EvaluateSetting(choice.family, choice.osc, entry, kSep);
    const auto& v = rs.View;
    out << "/* PLL clock setting from k7pll\n"
        << " *   family      " << FamilyName(choice.family) << '\n'
        << " *   oscillator  " << OscillatorRecord(choice.osc) << " MHz\n"
        << " *   bus clock   " << BusChoiceText(entry.Fbus, kSep) << " MHz (bus list position "
        << index + 1 << ")\n"
        << " *   setting     SYNR " << int{entry.Synr} << ", REFDV " << int{entry.Refdv}
        << ", POSTDIV " << int{entry.Postdiv} << '\n'
        << " *   VCO         " << v.FvcoText << " MHz\n"
        << " *   reference   " << v.FrefText << " MHz\n"
        << " *   lock time   " << v.LockTimeText << " us at most\n"
        << " *   FDIV        " << v.FdivText << '\n';
    if (!v.Notice.empty()) {
        out << " *\n";
        CommentLines(v.Notice, out);
    }
    out << " */\n"
        << "#define K7_PLL_SYNR " << v.SynText << '\n'
        << "#define K7_PLL_REFDV " << v.RefText << '\n'
        << "#define K7_PLL_POSTDIV " << v.PostText << '\n';
    // The comment block above shows the FDIV text in either case; the define appears only when the
    // setting has an FDIV value.
    if (rs.HasFdiv) {
        out << "#define K7_PLL_FDIV " << v.FdivText << '\n';
    }
}

} // namespace k7::cli
