// SPDX-License-Identifier: MIT
#include "k7/cli/choice.h"

#include "k7/cli/commands.h"
#include "k7/cli/messages.h"
#include "k7/cli/subcommand.h"
#include "k7/cli/table.h"
#include "k7/core/choice.h"
#include "k7/core/convert.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <ostream>
#include <span>

namespace k7::cli {

// Reads the option texts of commands that work on one oscillator, and selects one entry of its bus
// list. ChosenOscillator is built in a fixed order: family, limit options, oscillator, then the
// limits set on it. Afterwards its methods answer from the calculator itself or from its Limits()
// part, as Limited() decides, so an index selected from one list is used on that same list. Texts
// that do not read or match end in a UsageError.
McuFamily ParseFamily(const std::string& name) {
    if (const auto family = FamilyFromName(name)) {
        return *family;
    }
    throw UsageError(UnknownFamilyMessage(name));
}

bool IsDecimalSyntax(const std::string& text) {
    return k7::IsDecimalSyntax(text, kSep);
}

// Looks only at the first character that is not a space: "  -4" and "-x" count as negative, "4-"
// does not. An empty or blank text gives false.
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

namespace {

void WriteNoticeLines(std::span<const std::string_view> notices, std::ostream& err) {
    // Every line after the tool's name, as all of stderr; the lines
    // themselves are the window's.
    for (const auto notice : notices) {
        std::size_t begin = 0;
        // With <=, an empty notice still gives one prefixed line, and a notice that ends in a
        // newline gives a last line with the prefix alone.
        while (begin <= notice.size()) {
            const auto end = std::min(notice.find('\n', begin), notice.size());
            err << "k7pll: " << notice.substr(begin, end - begin) << '\n';
            begin = end + 1;
        }
    }
}

// Gives the index of a match or throws. Positions serves two messages: the entries that fit
// equally for an ambiguous text, and the nearest ones when nothing matches. choices and texts must
// come from the list the lookup ran on, or the message would describe the wrong entries.
std::size_t Selected(const BusLookup& found, const std::vector<PllSolution>& choices,
                     const std::vector<std::string>& texts, const std::string& text) {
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

} // namespace

ChosenOscillator::ChosenOscillator(const std::string& familyName, const std::string& oscText,
                                   const LimitOptions& limits)
    : ChosenOscillator(familyName, oscText, &limits) {}

ChosenOscillator::ChosenOscillator(const std::string& familyName, const std::string& oscText)
    : ChosenOscillator(familyName, oscText, nullptr) {}

// A null limits pointer stands for a command without limit options. The pointer is used only
// during construction and is not kept.
ChosenOscillator::ChosenOscillator(const std::string& familyName, const std::string& oscText,
                                   const LimitOptions* limits) {
    // Must come first: the limit options are read for the family set here.
    calc_.SetFamily(ParseFamily(familyName));
    const auto expert = limits ? ReadLimitOptions(Family(), *limits) : ExpertLimits{};
    // Any decimal the option gives, not only a list text, with the option's
    // own message for one that names no frequency.
    ParseFrequency(oscText, "--osc");
    notices_ = calc_.ChooseOscillator(oscText).Notices;
    if (expert.Given()) {
        calc_.Limits().SetLimits(expert);
    }
}

// Choices() and Texts() branch on the same condition, so position i means the same bus choice in
// both.
const std::vector<PllSolution>& ChosenOscillator::Choices() const {
    return Limited() ? calc_.Limits().Choices() : calc_.BusChoices();
}

const std::vector<std::string>& ChosenOscillator::Texts() const {
    return Limited() ? calc_.Limits().Texts() : calc_.BusTexts();
}

// Without limits this refers to the calculator's own search. With them the result is stored in a
// member so that a reference can be returned; the next call overwrites it, and references from
// earlier calls see the new content.
const SearchResult& ChosenOscillator::Settings() {
    if (!Limited()) {
        return calc_.State().Search;
    }
    limitedSettings_ = calc_.Limits().Settings();
    return limitedSettings_;
}

std::size_t ChosenOscillator::SelectBus(const std::string& text) const {
    return Selected(Limited() ? calc_.Limits().FindBus(text) : calc_.FindBus(text), Choices(),
                    Texts(), text);
}

std::size_t ChosenOscillator::SelectIndex(const std::string& digits) const {
    return SelectByIndex(Choices().size(), digits);
}

RegisterSettings ChosenOscillator::ChooseBus(std::size_t index) {
    return Limited() ? calc_.Limits().ChooseBus(index) : calc_.ChooseBus(index);
}

std::string ChosenOscillator::CHeader(std::size_t index) const {
    return Limited() ? calc_.Limits().CHeader(index) : calc_.CHeader(index);
}

// Asks Changed(), not Limited() as the methods above do. When it is false the answer is 0 whatever
// the index; otherwise an index past the end throws std::out_of_range.
std::uint8_t ChosenOscillator::Breaches(std::size_t index) const {
    return Changed() ? calc_.Limits().Breaches().at(index) : std::uint8_t{0};
}

void ChosenOscillator::WriteNotices(std::ostream& err) const {
    WriteNoticeLines(notices_, err);
    WriteLimitsNote(Family(), calc_.Limits().Limits(), err);
}

// The whole text must be digits: from_chars skips no blanks and takes no sign for an unsigned
// value, and the last != end test refuses "12a". Empty text and a value too large give nullopt as
// well. Leading zeros are accepted, so "007" is 7.
std::optional<unsigned long long> DigitsValue(const std::string& digits) {
    unsigned long long value = 0;
    const auto* end = digits.data() + digits.size();
    const auto [last, ec] = std::from_chars(digits.data(), end, value, 10);
    if (ec != std::errc() || last != end) {
        return std::nullopt;
    }
    return value;
}

// The user counts from 1, the code from 0: with five choices, "3" returns 2 and "6" throws.
// Refusing 0 also keeps the subtraction from wrapping. An empty list refuses every index and gets
// its own message, as "1 to 0" would make no sense.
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
