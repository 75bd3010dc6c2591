// SPDX-License-Identifier: MIT
#include "k7/core/decode.h"
#include "hex_digit.h"

#include "k7/core/decimal.h"
#include "k7/core/decimal_conversion.h"
#include "k7/core/quote.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

namespace k7 {
namespace {

// Splits PLL register bytes into their dividers, works out the clocks they give, and reports how
// these stand against the family's limits and against the settings a search kept. Text typed for a
// byte goes through ParseRegisterByte, and RegisterByteError words a refusal. DecodeSetting fills
// a DecodedSetting and its list of breaches; CompareFdiv may add one more, so it has to run before
// the text functions for its finding to appear. BreachText, WindowText and DecodeLines then turn
// that record into words without changing it.
constexpr std::array<std::pair<Limit, std::string_view>, 12> kLimitNames{{
    {Limit::VcoMin, "vco_min"},
    {Limit::VcoMax, "vco_max"},
    {Limit::RefMin, "ref_min"},
    {Limit::RefMax, "ref_max"},
    {Limit::BusMin, "bus_min"},
    {Limit::BusMax, "bus_max"},
    {Limit::RefdvMax, "refdv_max"},
    {Limit::PostdivMax, "postdiv_max"},
    {Limit::NoInternalReference, "internal_reference"},
    {Limit::OscMin, "osc_min"},
    {Limit::OscMax, "osc_max"},
    {Limit::Fdiv, "fdiv"},
}};

// Checks a clock against [lo, hi] as the search does: single precision
// against single precision, bounds inclusive.
void CheckRange(std::vector<LimitBreach>& out, float value, float lo, float hi, Limit below,
                Limit above) {
    // The excess is positive on either side: a value of 30 under a bound of 32 gives 2. Widening
    // the bound first makes the subtraction run in double.
    if (value < lo) {
        out.push_back({below, value, lo, static_cast<double>(lo) - value});
    } else if (value > hi) {
        out.push_back({above, value, hi, static_cast<double>(value) - hi});
    }
}

void CheckMax(std::vector<LimitBreach>& out, unsigned value, unsigned max, Limit limit) {
    // The test also guards the unsigned subtraction below, which would wrap round for a value
    // under the maximum.
    if (value > max) {
        out.push_back({limit, static_cast<double>(value), static_cast<double>(max),
                       static_cast<double>(value - max)});
    }
}

} // namespace

// Words the refusal of a text that ParseRegisterByte has already turned down. The first check that
// holds decides the message, so a text with both a blank and a sign is not reported for its sign.
std::string RegisterByteError(std::string_view subject, std::string_view text) {
    const std::string name(subject);
    const std::string wants =
        "; it takes a byte, 0 to 255, in decimal (010 is 10) or 0x hexadecimal";
    if (text.empty()) {
        return name + " is empty" + wants;
    }
    const auto quoted = name + " " + Quote(text);
    if (const auto hidden = HiddenInQuote(text); !hidden.empty()) {
        return quoted + " holds " + hidden + wants;
    }
    if (text.find(' ') != std::string::npos) {
        return quoted + " holds a blank" + wants;
    }
    if (text.front() == '+' || text.front() == '-') {
        return quoted + " has a sign" + wants;
    }
    const auto digits = [&](std::string_view t, const char* set) {
        return !t.empty() && t.find_first_not_of(set) == std::string_view::npos;
    };
    const std::string_view t = text;
    // Well-formed digits can only have been refused for their size, so this answer holds only
    // after a failed parse. "300" and "0x100" end here, while a bare "0x" has no digits after its
    // prefix and gets the last message.
    if (digits(t, "0123456789") || ((t.starts_with("0x") || t.starts_with("0X")) &&
                                    digits(t.substr(2), "0123456789abcdefABCDEF"))) {
        return quoted + " is above 255" + wants;
    }
    return quoted + " is not a byte" + wants;
}

// Reads decimal unless 0x or 0X with at least one character after it selects hexadecimal, so "010"
// is 10 and "0x10" is 16. A bare "0x" stays in base 10 and fails at the x.
std::optional<std::uint8_t> ParseRegisterByte(std::string_view text) {
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    unsigned value = 0;
    for (const char c : text) {
        const int d = HexDigitValue(c);
        if (d < 0 || d >= base) {
            return std::nullopt;
        }
        value = value * static_cast<unsigned>(base) + static_cast<unsigned>(d);
        // Checking after each digit keeps the sum at 255 * 16 + 15 = 4095 or less, so no length of
        // text can overflow it, and leading zeros are still taken.
        if (value > 0xFF) {
            return std::nullopt;
        }
    }
    return static_cast<std::uint8_t>(value);
}

std::string_view LimitName(Limit limit) {
    for (const auto& [l, name] : kLimitNames) {
        if (l == limit) {
            return name;
        }
    }
    // A value missing from the table gets the same name as NoInternalReference, so a new Limit
    // needs its own entry there.
    return "internal_reference";
}

// Writes one breach as a phrase. Its Limit decides how Value and Bound are read: as clocks in MHz,
// as whole divider counts, or for Fdiv as bytes where a negative number means there is none.
std::string BreachText(const LimitBreach& b, char sep) {
    // Every digit of a clock, so that a VCO a hair above its limit does not
    // read as equal to it; the excess to six significant digits.
    const auto mhz = [&](std::string text) {
        std::replace(text.begin(), text.end(), '.', sep);
        return text + " MHz";
    };
    const auto excess = [&] { return GeneralText(b.Excess, 6); };
    const auto clock = [&](std::string_view what, bool above) {
        // CheckRange filled Value and Bound from floats, so the cast back loses nothing and
        // ClockText gets the very numbers that were compared.
        return std::string(what) + " " + mhz(ClockText(static_cast<float>(b.Value))) +
               (above ? " above the maximum " : " below the minimum ") +
               mhz(ClockText(static_cast<float>(b.Bound))) + " by " + mhz(excess());
    };
    const auto divider = [&](std::string_view what) {
        // std::to_string on a double would add six decimals, 64.000000 in place of 64.
        const auto count = [](double v) { return std::to_string(static_cast<long long>(v)); };
        return std::string(what) + " " + count(b.Value) + " above the maximum " + count(b.Bound) +
               " by " + count(b.Excess);
    };
    switch (b.Limit) {
    case Limit::VcoMin:
        return clock("VCO", false);
    case Limit::VcoMax:
        return clock("VCO", true);
    case Limit::RefMin:
        return clock("reference", false);
    case Limit::RefMax:
        return clock("reference", true);
    case Limit::BusMin:
        return clock("bus clock", false);
    case Limit::BusMax:
        return clock("bus clock", true);
    case Limit::RefdvMax:
        return divider("REFDV");
    case Limit::PostdivMax:
        return divider("POSTDIV");
    case Limit::OscMin:
        return clock("oscillator", false);
    case Limit::OscMax:
        return clock("oscillator", true);
    case Limit::Fdiv: {
        // CompareFdiv stores -1 for a missing side, which no byte can equal. It adds no breach
        // when both are missing, so at most one of the two sign tests holds.
        if (b.Value < 0) {
            return "no FDIV given (no K7_PLL_FDIV), but the setting gives " +
                   HexByteText(static_cast<std::uint8_t>(b.Bound)) + ": it cannot be compared";
        }
        const auto given = HexByteText(static_cast<std::uint8_t>(b.Value));
        if (b.Bound < 0) {
            return "FDIV " + given +
                   " given, but the setting has none (N/A: a bus clock below 1 MHz)";
        }
        return "FDIV " + given + " given, but the setting gives " +
               HexByteText(static_cast<std::uint8_t>(b.Bound));
    }
    case Limit::NoInternalReference:
        break;
    }
    return "an oscillator of 1 MHz is the internal reference, which only K7M has";
}

// Works in a fixed order: dividers from the bytes, the bus clock from the dividers, then the
// registers, whose clocks the limit checks read. The search result must belong to the same family
// and oscillator, or the bus choice looked up at the end answers another question.
DecodedSetting DecodeSetting(McuFamily family, float osc, RegisterBytes bytes,
                             const SearchResult& search, char sep) {
    DecodedSetting d{};
    d.Family = family;
    d.Osc = osc;
    d.Bytes = bytes;
    // The low six bits are the divider: 0x58 gives 0x18, or 24. POSTDIV is taken whole, so too
    // large a byte shows up in the check against PostdivMax.
    d.Setting.Synr = static_cast<std::uint8_t>(bytes.Synr & 0x3F);
    d.Setting.Refdv = static_cast<std::uint8_t>(bytes.Refdv & 0x3F);
    d.Setting.Postdiv = bytes.Postdiv;
    d.Setting.Fbus = BusClock(family, VcoFrequency(osc, d.Setting), d.Setting.Postdiv);
    d.Registers = EvaluateSetting(family, osc, d.Setting, sep);
    // Whole bytes are compared, so the top two bits that the mask dropped count here.
    d.RangeBitsMatch = bytes.Synr == d.Registers.SynrByte && bytes.Refdv == d.Registers.RefdvByte;

    const auto profile = ProfileFor(family);
    const bool internalReference = NamesInternalReference(osc);
    auto& out = d.Breaches;
    // An oscillator that names the internal reference on a family without it gets this breach in
    // place of an oscillator range breach.
    if (internalReference && !UsesInternalReference(family, osc)) {
        out.push_back({Limit::NoInternalReference, osc, 1.0, 0.0});
    } else if (!InOscillatorRange(family, osc)) {
        CheckRange(out, osc, profile.OscMin, profile.OscMax, Limit::OscMin, Limit::OscMax);
    }
    CheckRange(out, d.Registers.VcoFreq, profile.VcoMin, profile.VcoMax, Limit::VcoMin,
               Limit::VcoMax);
    // An oscillator that names the internal reference is not held to the reference range, and
    // REFDV then has a maximum of 0: a REFDV of 5 is a breach by 5.
    if (!internalReference) {
        CheckRange(out, d.Registers.RefFreq, profile.RefMin, profile.RefMax, Limit::RefMin,
                   Limit::RefMax);
    }
    CheckRange(out, d.Setting.Fbus, profile.BusMin, profile.BusMax, Limit::BusMin, Limit::BusMax);
    CheckMax(out, d.Setting.Refdv, internalReference ? 0u : profile.RefdvMax, Limit::RefdvMax);
    CheckMax(out, d.Setting.Postdiv, profile.PostdivMax, Limit::PostdivMax);

    const auto& choices = search.BusChoices;
    // The binary search relies on BusChoices being in ascending order of Fbus. It stops at the
    // first choice not below the clock, which may be the end or a larger clock, so both are ruled
    // out before a match is taken. Equality is exact, with no tolerance.
    const auto it = std::lower_bound(choices.begin(), choices.end(), d.Setting.Fbus,
                                     [](const PllSolution& c, float v) { return c.Fbus < v; });
    if (it != choices.end() && it->Fbus == d.Setting.Fbus) {
        // Both are set together: WindowText tests only KeptSetting before it reads BusIndex.
        d.BusIndex = static_cast<std::size_t>(it - choices.begin());
        d.KeptSetting = *it;
    }
    return d;
}

// Adds a breach when the two bytes differ or just one of them exists. It appends on each call, so
// a second call on the same record would repeat the breach.
void CompareFdiv(DecodedSetting& decoded, std::optional<std::uint8_t> given) {
    const auto& r = decoded.Registers;
    if (!given && !r.HasFdiv) {
        return; // below 1 MHz a header has none
    }
    if (!given || !r.HasFdiv || r.Fdiv != *given) {
        decoded.Breaches.push_back({Limit::Fdiv, given ? static_cast<double>(*given) : -1.0,
                                    r.HasFdiv ? static_cast<double>(r.Fdiv) : -1.0, 0.0});
    }
}

// Runs the search itself; a caller that already holds the result for this oscillator can pass it
// to the other overload and save the work.
DecodedSetting DecodeSetting(McuFamily family, float osc, RegisterBytes bytes, char sep) {
    return DecodeSetting(family, osc, bytes, SearchSolutions(ProfileFor(family), osc), sep);
}

std::string BytesText(const RegisterBytes& bytes) {
    return "SYNR " + HexByteText(bytes.Synr) + ", REFDV " + HexByteText(bytes.Refdv) +
           ", POSTDIV " + HexByteText(bytes.Postdiv);
}

std::string DividersText(const PllSolution& s) {
    return "SYNR " + std::to_string(s.Synr) + ", REFDV " + std::to_string(s.Refdv) + ", POSTDIV " +
           std::to_string(s.Postdiv);
}

std::string BreachesText(const DecodedSetting& d, char sep) {
    std::string text;
    for (const auto& b : d.Breaches) {
        text += (text.empty() ? "" : "; ") + BreachText(b, sep);
    }
    return text;
}

namespace {

// The dividers the window keeps for the bus clock, with their bytes.
std::string WindowText(const DecodedSetting& d, std::string_view busText, char sep) {
    const std::string bus(busText);
    if (!d.KeptSetting) {
        return "offers no bus choice of " + bus + " MHz";
    }
    // BusIndex counts from 0, the position shown from 1.
    const auto position = ", bus list position " + std::to_string(*d.BusIndex + 1);
    if (d.Kept()) {
        return "keeps this setting for " + bus + " MHz" + position;
    }
    // The kept solution is evaluated again to get its register bytes, range bits included.
    const auto kept = EvaluateSetting(d.Family, d.Osc, *d.KeptSetting, sep);
    return "keeps " + DividersText(*d.KeptSetting) + " (" + HexByteText(kept.SynrByte) + ", " +
           HexByteText(kept.RefdvByte) + ", " + HexByteText(kept.PostdivByte) + ") for " + bus +
           " MHz" + position;
}

} // namespace

std::string_view RangeBitsWord(const DecodedSetting& d) {
    return d.RangeBitsMatch ? "match" : "differ";
}

std::string_view LimitsWord(const DecodedSetting& d) {
    return d.InsideLimits() ? "inside" : "outside";
}

// KeptSetting is tested first, so "another" means the search kept other dividers for the same bus
// clock.
std::string_view WindowWord(const DecodedSetting& d) {
    return !d.KeptSetting ? "none" : d.Kept() ? "this" : "another";
}

// The texts in View were made when the setting was decoded, so sep should be the one given to
// DecodeSetting, or the lines could mix two separators. The oscillator text is printed as the
// caller wrote it.
std::vector<DecodeLine> DecodeLines(const DecodedSetting& d, const std::string& oscText, char sep) {
    const auto& v = d.Registers.View;
    const auto bus = BusChoiceText(d.Setting.Fbus, sep);
    return {
        {"family", std::string(FamilyName(d.Family))},
        {"oscillator", oscText + " MHz"},
        {"bytes", BytesText(d.Bytes)},
        {"setting", DividersText(d.Setting)},
        {"bus clock", bus + " MHz"},
        {"VCO", v.FvcoText + " MHz"},
        {"reference", v.FrefText + " MHz"},
        {"lock time", v.LockTimeText + " us at most"},
        {"FDIV", v.FdivText},
        {"range bits", d.RangeBitsMatch
                           ? std::string(RangeBitsWord(d))
                           : std::string(RangeBitsWord(d)) + ": the window writes SYNR " +
                                 v.SynText + ", REFDV " + v.RefText},
        {"limits", d.InsideLimits() ? std::string(LimitsWord(d))
                                    : std::string(LimitsWord(d)) + ": " + BreachesText(d, sep)},
        {"window", WindowText(d, bus, sep)},
    };
}

} // namespace k7
