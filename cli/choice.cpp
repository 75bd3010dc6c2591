// SPDX-License-Identifier: MIT
#include "k7/cli/choice.h"

#include "k7/cli/commands.h"
#include "k7/cli/messages.h"
#include "k7/cli/table.h"
#include "k7/core/convert.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <ostream>

namespace k7::cli {
namespace {

std::string DescribeChoice(const std::vector<PllSolution>& choices,
                           const std::vector<std::string>& texts, std::size_t i) {
    return "#" + std::to_string(i + 1) + " " + texts[i] + " (" + ClockText(choices[i].Fbus) +
           " MHz)";
}

std::string JoinChoices(const std::vector<PllSolution>& choices,
                        const std::vector<std::string>& texts,
                        const std::vector<std::size_t>& which) {
    std::string joined;
    for (std::size_t k = 0; k < which.size(); ++k) {
        joined += (k == 0 ? "" : ", ") + DescribeChoice(choices, texts, which[k]);
    }
    return joined;
}

} // namespace

McuFamily ParseFamily(const std::string& name) {
    if (const auto family = FamilyFromName(name)) {
        return *family;
    }
    throw UsageError("unknown family " + Quote(name) + " (use K7RA, K7RB, K7RC, K7M or K7MV)");
}

// A number too large for the extended format fails the conversion as text
// that is no number does; the syntax check tells the two apart.
bool IsDecimalSyntax(const std::string& text) {
    return k7::IsDecimalSyntax(text, kSep);
}

bool IsNegativeText(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    return first != std::string::npos && text[first] == '-';
}

std::string NotADecimalNumber(std::string_view option, const std::string& text) {
    std::string message = (option.empty() ? "" : std::string(option) + " ") + Quote(text) +
                          " is not a decimal number";
    if (HasControlCharacter(text)) {
        message += ": it holds a control character (shown as a blank)";
    }
    return message;
}

// A frequency text is the frequency, as a list text is in the window: the
// nearest single-precision value, which must be a usable clock.
float ParseFrequency(const std::string& text, std::string_view option) {
    const std::string name(option);
    const auto value = TextToSingle(text, kSep);
    if (!value) {
        if (IsDecimalSyntax(text)) {
            throw UsageError(name + " " + Quote(text) +
                             " is out of range: the frequency must be positive "
                             "and finite in single precision");
        }
        throw UsageError(NotADecimalNumber(option, text));
    }
    if (!(*value > 0.0f) || std::isinf(*value)) {
        throw UsageError(name + " " + Quote(text) + " reads as " + ClockText(*value) +
                         " in single precision: the frequency must be positive and finite");
    }
    return *value;
}

OscillatorSearch ParseOscillator(const std::string& familyName, const std::string& oscText) {
    OscillatorSearch searched{};
    searched.family = ParseFamily(familyName);
    searched.osc = ParseFrequency(oscText, "--osc");
    return searched;
}

OscillatorSearch SearchOscillator(const std::string& familyName, const std::string& oscText) {
    auto searched = ParseOscillator(familyName, oscText);
    searched.search = SearchSolutions(ProfileFor(searched.family), searched.osc);
    return searched;
}

void WriteNotices(const OscillatorSearch& searched, std::ostream& err) {
    for (const auto notice : OscillatorNotices(searched.family, searched.osc)) {
        err << notice << '\n';
    }
}

// The clock equal to the single-precision value of the text decides; only
// when no clock is, the bus-list text, since several choices can share one.
std::size_t SelectByBus(const std::vector<PllSolution>& choices,
                        const std::vector<std::string>& texts, const std::string& text) {
    const auto value = TextToSingle(text, kSep);
    if (!value && !IsDecimalSyntax(text)) {
        throw UsageError(NotADecimalNumber("--bus", text));
    }
    if (choices.empty()) {
        throw UsageError("--bus " + Quote(text) + ": this oscillator has no bus choices");
    }
    if (value) {
        const auto it = std::find_if(choices.begin(), choices.end(),
                                     [&](const PllSolution& c) { return c.Fbus == *value; });
        if (it != choices.end()) {
            return static_cast<std::size_t>(it - choices.begin());
        }
    }
    std::vector<std::size_t> byText;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (texts[i] == text) {
            byText.push_back(i);
        }
    }
    if (byText.size() == 1) {
        return byText.front();
    }
    if (byText.size() > 1) {
        throw UsageError("--bus " + Quote(text) +
                         " is ambiguous: " + JoinChoices(choices, texts, byText) +
                         "; give the clock with more digits or use --index");
    }
    // The choices are ascending by clock: name the neighbours of the value.
    const float target = value ? *value
                               : (IsNegativeText(text) ? -std::numeric_limits<float>::infinity()
                                                       : std::numeric_limits<float>::infinity());
    const auto above = static_cast<std::size_t>(
        std::lower_bound(choices.begin(), choices.end(), target,
                         [](const PllSolution& c, float v) { return c.Fbus < v; }) -
        choices.begin());
    std::vector<std::size_t> nearest;
    if (above > 0) {
        nearest.push_back(above - 1);
    }
    if (above < choices.size()) {
        nearest.push_back(above);
    }
    throw UsageError("--bus " + Quote(text) +
                     " matches no bus choice; nearest: " + JoinChoices(choices, texts, nearest));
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
