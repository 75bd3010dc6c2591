// SPDX-License-Identifier: MIT
#include "k7/cli/choice.h"

#include "k7/cli/commands.h"
#include "k7/cli/messages.h"
#include "k7/cli/table.h"
#include "k7/core/choice.h"
#include "k7/core/convert.h"
#include "k7/core/limit_search.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <ostream>

namespace k7::cli {

McuFamily ParseFamily(const std::string& name) {
    if (const auto family = FamilyFromName(name)) {
        return *family;
    }
    throw UsageError(UnknownFamilyMessage(name));
}

bool IsDecimalSyntax(const std::string& text) {
    return k7::IsDecimalSyntax(text, kSep);
}

bool IsNegativeText(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    return first != std::string::npos && text[first] == '-';
}

std::string NotADecimalNumber(std::string_view option, const std::string& text) {
    return k7::NotADecimalNumber(option, text);
}

// A frequency text is the frequency, as a list text is in the window: the
// nearest single-precision value, which must be a usable clock.
float ParseFrequency(const std::string& text, std::string_view option) {
    const auto read = ReadFrequency(text, option, kSep);
    if (!read.Value) {
        throw UsageError(read.Error);
    }
    return *read.Value;
}

OscillatorSearch ParseOscillator(const std::string& familyName, const std::string& oscText) {
    OscillatorSearch searched{};
    searched.family = ParseFamily(familyName);
    searched.osc = ParseFrequency(oscText, "--osc");
    return searched;
}

OscillatorSearch SearchOscillator(const std::string& familyName, const std::string& oscText,
                                  const ExpertLimits& limits) {
    auto searched = ParseOscillator(familyName, oscText);
    searched.search = SearchWithinLimits(searched.family, limits, searched.osc);
    return searched;
}

void WriteNotices(const OscillatorSearch& searched, std::ostream& err) {
    // Every line after the tool's name, as all of stderr; the lines
    // themselves are the window's.
    for (const auto notice : OscillatorNotices(searched.family, searched.osc)) {
        std::size_t begin = 0;
        while (begin <= notice.size()) {
            const auto end = std::min(notice.find('\n', begin), notice.size());
            err << "k7pll: " << notice.substr(begin, end - begin) << '\n';
            begin = end + 1;
        }
    }
}

std::size_t SelectByBus(const std::vector<PllSolution>& choices,
                        const std::vector<std::string>& texts, const std::string& text) {
    const auto found = LookupBus(choices, BusTextIndex(texts), text, kSep);
    switch (found.What) {
    case BusLookup::Kind::Found:
        return found.Index;
    case BusLookup::Kind::NotANumber:
        throw UsageError(NotADecimalNumber("--bus", text));
    case BusLookup::Kind::Empty:
        throw UsageError("--bus " + Quote(text) + ": this oscillator has no bus choices");
    case BusLookup::Kind::Ambiguous:
        throw UsageError("--bus " + Quote(text) +
                         " is ambiguous: " + DescribeBusChoices(choices, texts, found.Positions) +
                         "; give the clock with more digits or use --index");
    case BusLookup::Kind::NoMatch:
        break;
    }
    throw UsageError("--bus " + Quote(text) + " matches no bus choice; nearest: " +
                     DescribeBusChoices(choices, texts, found.Positions));
}

std::optional<unsigned long long> DigitsValue(const std::string& digits) {
    unsigned long long value = 0;
    const auto* end = digits.data() + digits.size();
    const auto [last, ec] = std::from_chars(digits.data(), end, value, 10);
    if (ec != std::errc() || last != end) {
        return std::nullopt;
    }
    return value;
}

std::size_t SelectByIndex(std::size_t count, const std::string& digits) {
    const auto index = DigitsValue(digits);
    if (!index || *index < 1 || *index > count) {
        throw UsageError("--index " + Quote(digits) + " is out of range: " +
                         (count == 0 ? std::string("the bus list is empty")
                                     : "the bus list has positions 1 to " + std::to_string(count)));
    }
    return static_cast<std::size_t>(*index - 1);
}

} // namespace k7::cli
