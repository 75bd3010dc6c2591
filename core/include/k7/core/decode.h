// SPDX-License-Identifier: MIT
#pragma once
// Register bytes read out of firmware, back to the clocks they give.

#include "k7/core/family.h"
#include "k7/core/registers.h"
#include "k7/core/search.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace k7 {

// The three bytes as the registers hold them: SYNR and REFDV with their
// range fields in bits 7..6, POSTDIV as it is.
struct RegisterBytes {
    std::uint8_t Synr;
    std::uint8_t Refdv;
    std::uint8_t Postdiv;

    friend bool operator==(const RegisterBytes&, const RegisterBytes&) = default;
};

// A byte as firmware sources write it: decimal digits (a leading zero is
// still decimal: "010" is 10) or "0x"/"0X" and hexadecimal digits, 0 to 255.
// No sign, no blanks. Nothing for anything else.
std::optional<std::uint8_t> ParseRegisterByte(std::string_view text);

// Why a text is no such byte, naming `subject` ("--synr", "SYNR"): empty, a
// control character, a blank or a sign named, not guessed at.
std::string RegisterByteError(std::string_view subject, std::string_view text);

// The family limits a setting can break.
enum class Limit : std::uint8_t {
    VcoMin,
    VcoMax,
    RefMin,
    RefMax,
    BusMin,
    BusMax,
    RefdvMax, // with the internal reference, REFDV must be 0
    PostdivMax,
    NoInternalReference, // K7RA has no 1 MHz internal reference: no setting at all
    OscMin,
    OscMax,
    Fdiv, // an FDIV given with the setting that is not the one it gives
};

// "vco_min", "vco_max", "ref_min", "ref_max", "bus_min", "bus_max",
// "refdv_max", "postdiv_max", "internal_reference", "osc_min", "osc_max",
// "fdiv".
std::string_view LimitName(Limit limit);

struct LimitBreach {
    ::k7::Limit Limit;
    double Value;  // the setting's oscillator, VCO, reference or bus clock (MHz), divider, or
                   // the FDIV given (-1 for none)
    double Bound;  // the limit it breaks; for Fdiv the FDIV the setting gives, -1 for none
    double Excess; // how far beyond the limit, always positive (0 for NoInternalReference, Fdiv)
};

// One line for people, e.g. "VCO 130 MHz above the maximum 120 MHz by 10 MHz":
// clocks with every digit of their single-precision value, the excess to six
// significant digits, `sep` as the decimal separator.
std::string BreachText(const LimitBreach& breach, char sep);

struct DecodedSetting {
    McuFamily Family;
    float Osc;
    RegisterBytes Bytes;
    // The dividers in the bytes' low bits, with the bus clock the search
    // computes for them.
    PllSolution Setting;
    // What the window shows for that setting: the bytes it writes (range
    // fields from the VCO and reference), VCO, reference, lock time, FDIV
    // and their texts.
    RegisterSettings Registers;
    // Whether the range fields in Bytes are those the window writes.
    bool RangeBitsMatch;
    // Empty when the search would accept the setting.
    std::vector<LimitBreach> Breaches;
    // The bus choice the bus list offers for the same bus clock, and the
    // setting it keeps for it; none when the list offers no such clock.
    std::optional<std::size_t> BusIndex;
    std::optional<PllSolution> KeptSetting;

    bool InsideLimits() const { return Breaches.empty(); }
    // Whether the bus list keeps exactly this setting for its bus clock.
    bool Kept() const { return KeptSetting && *KeptSetting == Setting; }
};

// Decodes the bytes for the family and the oscillator frequency (MHz).
// `search` must be the search for `osc` with the family's profile; the
// overload without it runs that search. `sep` is the separator of the texts.
DecodedSetting DecodeSetting(McuFamily family, float osc, RegisterBytes bytes,
                             const SearchResult& search, char sep);
DecodedSetting DecodeSetting(McuFamily family, float osc, RegisterBytes bytes, char sep);

// Adds an Fdiv breach when `given` (the FDIV a header defines) is not the
// FDIV the setting gives, or the setting gives none (a bus clock below 1 MHz),
// or the header defines none where the setting gives one: an FDIV that
// cannot be compared is not taken as right.
void CompareFdiv(DecodedSetting& decoded, std::optional<std::uint8_t> given);

// The bytes and the dividers as decode names them: "SYNR 0xC3, REFDV 0x80,
// POSTDIV 0x00" and "SYNR 3, REFDV 0, POSTDIV 0".
std::string BytesText(const RegisterBytes& bytes);
std::string DividersText(const PllSolution& setting);
// Every breach's BreachText, joined by "; "; empty inside the limits.
std::string BreachesText(const DecodedSetting& decoded, char sep);

// The record's words for the range fields ("match", "differ"), the limits
// ("inside", "outside") and the window's setting for the bus clock
// ("this", "another", "none").
std::string_view RangeBitsWord(const DecodedSetting& decoded);
std::string_view LimitsWord(const DecodedSetting& decoded);
std::string_view WindowWord(const DecodedSetting& decoded);

// One line of decode's text form: what it is about, and the answer.
struct DecodeLine {
    std::string Label;
    std::string Answer;

    friend bool operator==(const DecodeLine&, const DecodeLine&) = default;
};

// The lines of decode's text form, in order: family, oscillator (`oscText`,
// the oscillator as the user gave or the header recorded it), bytes,
// setting, bus clock, VCO, reference, lock time, FDIV, range bits, limits
// and the window's own setting for the bus clock. The FDIV warning or NVM
// note, when there is one, is decoded.Registers.View.Notice.
std::vector<DecodeLine> DecodeLines(const DecodedSetting& decoded, const std::string& oscText,
                                    char sep);

} // namespace k7
