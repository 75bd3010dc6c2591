// SPDX-License-Identifier: MIT
#include "k7/core/choice.h"

#include "k7/core/convert.h"
#include "k7/core/decimal.h"
#include "k7/core/decimal_conversion.h"
#include "k7/core/quote.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace k7 {
namespace {

// Turns frequency texts into values and bus-clock texts into list positions, and positions back
// into the short decimals a link carries. BusTextIndex sorts the bus texts by a normalised key
// once; LookupBus compares the value of a text with the clocks before it falls back on that index.
// BusLinkText goes the other way and tests its candidate with LookupBus. Choices, texts and index
// must describe the same list in the same order, with clocks ascending, because positions pass
// between them.
bool IsNegativeText(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    return first != std::string_view::npos && text[first] == '-';
}

// The key a text is found under: its canonical form when it is a plain
// decimal (marked, so that no other text can equal it), else the text.
std::string Key(std::string_view text) {
    // 012.50 and 12.5 share the key of 12.5, while 12,5 and 1e1 are compared as written.
    if (auto canonical = CanonicalDecimal(text)) {
        return '\x01' + *canonical;
    }
    return std::string(text);
}

} // namespace

std::string UnknownFamilyMessage(std::string_view name) {
    return "unknown family " + Quote(name) + " (use K7RA, K7RB, K7RC, K7M or K7MV)";
}

std::string NotADecimalNumber(std::string_view subject, std::string_view text) {
    std::string message = (subject.empty() ? "" : std::string(subject) + " ") + Quote(text) +
                          " is not a decimal number";
    if (const auto hidden = HiddenInQuote(text); !hidden.empty()) {
        message += ": it holds " + hidden;
    }
    return message;
}

// A number too large for the extended format fails the conversion as text
// that is no number does; the syntax check tells the two apart.
FrequencyReading ReadFrequency(std::string_view text, std::string_view subject, char sep) {
    const std::string named = subject.empty() ? "" : std::string(subject) + " ";
    const auto value = TextToSingle(text, sep);
    if (!value) {
        if (IsDecimalSyntax(text, sep)) {
            return {std::nullopt, named + Quote(text) +
                                      " is out of range: the frequency must be positive "
                                      "and finite in single precision"};
        }
        return {std::nullopt, NotADecimalNumber(subject, text)};
    }
    // The negated comparison also catches NaN. Zero also comes from a number too small for a
    // single, such as 1e-60, and infinity from one such as 1e39, above the largest single of about
    // 3.4e38.
    if (!(*value > 0.0f) || std::isinf(*value)) {
        return {std::nullopt, named + Quote(text) + " reads as " + ClockText(*value) +
                                  " in single precision: the frequency must be positive and "
                                  "finite"};
    }
    return {value, {}};
}

// Accepts digits with at most one point; a sign, blank, exponent or second point gives nullopt.
// 007.250 becomes 7.25, .5 becomes 0.5 and 12. becomes 12, so equal decimals get equal text.
std::optional<std::string> CanonicalDecimal(std::string_view text) {
    const auto point = text.find('.');
    const auto whole = text.substr(0, point);
    const auto fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    const auto digits = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // all_of holds for an empty part, so empty text and a lone point need their own test.
    if ((whole.empty() && fraction.empty()) || !digits(whole) || !digits(fraction)) {
        return std::nullopt;
    }
    const auto lead = whole.find_first_not_of('0');
    std::string canonical(lead == std::string_view::npos ? std::string_view("0")
                                                         : whole.substr(lead));
    const auto last = fraction.find_last_not_of('0');
    if (last != std::string_view::npos) {
        canonical += '.';
        canonical += fraction.substr(0, last + 1);
    }
    return canonical;
}

// The longer whole part is the larger, then digit by digit, the
// fraction's too, which has no trailing zeros.
int CompareDecimals(std::string_view a, std::string_view b) {
    const auto split = [](std::string_view d) {
        const auto point = d.find('.');
        return std::pair(d.substr(0, point), point == std::string_view::npos ? std::string_view()
                                                                             : d.substr(point + 1));
    };
    const auto [aWhole, aFraction] = split(a);
    const auto [bWhole, bFraction] = split(b);
    if (aWhole.size() != bWhole.size()) {
        return aWhole.size() < bWhole.size() ? -1 : 1;
    }
    if (const int whole = aWhole.compare(bWhole); whole != 0) {
        return whole < 0 ? -1 : 1;
    }
    const int fraction = aFraction.compare(bFraction);
    return fraction < 0 ? -1 : fraction > 0 ? 1 : 0;
}

// Tries one significant digit, then two and so on, until the decimal reads back as the same
// single. 12.5 needs three: the digits 125 with exp10 1 stand for 125 x 10^-1. The sign is passed
// as positive, so value must not be negative.
std::string ShortestDecimal(float value) {
    for (int count = 1;; ++count) {
        const auto d = DecimalDigitsOf(value, count);
        const std::string_view digits(d.digits.data(), static_cast<std::size_t>(d.count));
        if (count < 9 && SingleFromDecimal(false, digits, d.exp10 - count + 1) != value) {
            continue; // nine significant digits always read back
        }
        // digits[k] stands for 10^(exp10 - k).
        std::string text;
        // The places cover the units in any case: 120 from the digits 12 gets its last zero, and
        // 0.05 gets the zeros before its 5.
        const int low = std::min(0, d.exp10 - count + 1);
        for (int place = std::max(d.exp10, 0); place >= low; --place) {
            if (place == -1) {
                text += '.';
            }
            const int k = d.exp10 - place;
            text += k >= 0 && k < count ? digits[static_cast<std::size_t>(k)] : '0';
        }
        return *CanonicalDecimal(text);
    }
}

BusTextIndex::BusTextIndex(const std::vector<std::string>& texts) : shared_(texts.size(), false) {
    sorted_.reserve(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        sorted_.emplace_back(Key(texts[i]), i);
    }
    // Pairs sort by key and then by position, so equal keys become neighbours and Find returns
    // their positions in ascending order.
    std::sort(sorted_.begin(), sorted_.end());
    for (std::size_t k = 1; k < sorted_.size(); ++k) {
        if (sorted_[k].first == sorted_[k - 1].first) {
            // Marked by list position, not by place in sorted_. Comparing neighbours also covers
            // three or more equal keys, since each has an equal one beside it.
            shared_[sorted_[k].second] = true;
            shared_[sorted_[k - 1].second] = true;
        }
    }
}

std::vector<std::size_t> BusTextIndex::Find(std::string_view text) const {
    const std::string key = Key(text);
    auto it =
        std::lower_bound(sorted_.begin(), sorted_.end(), key,
                         [](const auto& entry, const std::string& k) { return entry.first < k; });
    std::vector<std::size_t> found;
    for (; it != sorted_.end() && it->first == key; ++it) {
        found.push_back(it->second);
    }
    return found;
}

// The clock equal to the single-precision value of the text decides; only
// when no clock is, the bus-list text, since several choices can share one.
BusLookup LookupBus(const std::vector<PllSolution>& choices, const BusTextIndex& texts,
                    std::string_view text, char sep) {
    BusLookup found;
    const auto value = TextToSingle(text, sep);
    // Text that is no number still passes if it matches a list text. Testing this before the empty
    // list means bad text is reported as such even when there are no choices.
    if (!value && !IsDecimalSyntax(text, sep) && texts.Find(text).empty()) {
        found.What = BusLookup::Kind::NotANumber;
        return found;
    }
    if (choices.empty()) {
        found.What = BusLookup::Kind::Empty;
        return found;
    }
    // The choices are ascending by clock.
    const float target = value ? *value
                               : (IsNegativeText(text) ? -std::numeric_limits<float>::infinity()
                                                       : std::numeric_limits<float>::infinity());
    // The position of the first clock not below the target. A decimal too large to convert stands
    // as an infinity of its sign, so the search ends at the matching end of the list.
    const auto above = static_cast<std::size_t>(
        std::lower_bound(choices.begin(), choices.end(), target,
                         [](const PllSolution& c, float v) { return c.Fbus < v; }) -
        choices.begin());
    // If several choices have this clock, lower_bound has given the first.
    if (value && above < choices.size() && choices[above].Fbus == *value) {
        found.What = BusLookup::Kind::Found;
        found.Index = above;
        return found;
    }
    auto byText = texts.Find(text);
    if (byText.size() == 1) {
        found.What = BusLookup::Kind::Found;
        found.Index = byText.front();
        return found;
    }
    if (byText.size() > 1) {
        found.What = BusLookup::Kind::Ambiguous;
        found.Index = byText.front();
        found.Positions = std::move(byText);
        return found;
    }
    // Offers the neighbours: between clocks 40 and 48, the text 44 yields both positions, while
    // beyond either end of the list only one exists.
    found.What = BusLookup::Kind::NoMatch;
    if (above > 0) {
        found.Positions.push_back(above - 1);
    }
    if (above < choices.size()) {
        found.Positions.push_back(above);
    }
    return found;
}

// Positions are shown from 1, so 0 and 2 appear as #1 and #3. The clock in brackets helps to tell
// apart entries whose texts are equal.
std::string DescribeBusChoices(const std::vector<PllSolution>& choices,
                               const std::vector<std::string>& texts,
                               const std::vector<std::size_t>& which) {
    std::string joined;
    for (std::size_t k = 0; k < which.size(); ++k) {
        const auto i = which[k];
        joined += (k == 0 ? "#" : ", #") + std::to_string(i + 1) + " " + texts[i] + " (" +
                  ClockText(choices[i].Fbus) + " MHz)";
    }
    return joined;
}

std::string_view BusLookupKindName(BusLookup::Kind kind) {
    using Kind = BusLookup::Kind;
    switch (kind) {
    case Kind::Found:
        return "found";
    case Kind::Ambiguous:
        return "ambiguous";
    case Kind::NoMatch:
        return "no-match";
    case Kind::NotANumber:
        return "not-a-number";
    case Kind::Empty:
        break;
    }
    return "empty";
}

std::string BusLinkText(const std::vector<PllSolution>& choices,
                        const std::vector<std::string>& texts, const BusTextIndex& index,
                        std::size_t entry) {
    if (index.Unique(entry)) {
        // A list text can still read as another entry's exact clock; the
        // link must name this one.
        if (auto text = CanonicalDecimal(texts[entry])) {
            // The canonical form is written with a point, so it is read back with one, whatever
            // separator the session uses.
            const auto back = LookupBus(choices, index, *text, '.');
            if (back.What == BusLookup::Kind::Found && back.Index == entry) {
                return *text;
            }
        }
    }
    // Reached when the text is shared, is no plain decimal or leads to another entry. The shortest
    // decimal reads back as the exact clock, which LookupBus tries first.
    return ShortestDecimal(choices[entry].Fbus);
}

} // namespace k7
