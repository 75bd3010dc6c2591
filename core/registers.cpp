// SPDX-License-Identifier: MIT
#include "k7/core/registers.h"

#include "k7/core/decimal.h"
#include "k7/core/extended.h"
#include "k7/core/fdiv.h"

#include <array>
#include <utility>

namespace k7 {

namespace {

// Turns one PLL setting into register bytes, clocks and the texts that show them. EvaluateSetting
// computes the VCO and reference clocks first, picks a range field from each and merges it into
// the SYNR or REFDV byte. The flash clock divider follows only when the bus clock is high enough;
// otherwise a notice takes its place. No state is kept between calls.
constexpr std::array<std::pair<FdivColour, std::string_view>, 3> kColourNames{{
    {FdivColour::White, "white"},
    {FdivColour::Red, "red"},
    {FdivColour::Unchanged, "unchanged"},
}};

} // namespace

std::string_view FdivColourName(FdivColour colour) {
    for (const auto& [c, name] : kColourNames) {
        if (c == colour) {
            return name;
        }
    }
    return "unchanged";
}

// Each band includes its upper end: 48 gives 0x00, anything just above it 0x40, and 80 is still
// 0x40. Values outside 32 to 120, and NaN, share 0x00 with the lowest band, so only VcoInFieldBand
// can tell them apart.
std::uint8_t VcoRangeField(float v) {
    if (32.0f <= v && v <= 48.0f) {
        return 0x00;
    }
    if (48.0f < v && v <= 80.0f) {
        return 0x40;
    }
    if (80.0f < v && v <= 120.0f) {
        return 0xC0;
    }
    return 0x00;
}

std::uint8_t RefRangeField(float r) {
    if (2.0f < r && r <= 6.0f) {
        return 0x40;
    }
    if (6.0f < r && r <= 12.0f) {
        return 0x80;
    }
    if (r > 12.0f) {
        return 0xC0;
    }
    return 0x00; // 1..2 MHz and below 1 MHz
}

bool VcoInFieldBand(float v) {
    return 32.0f <= v && v <= 120.0f;
}

// There is no upper limit, since RefRangeField's last band is open; below 1 the field is the same
// 0x00 as for 1 to 2.
bool RefInFieldBand(float r) {
    return r >= 1.0f;
}

float ReferenceFrequency(float oscFreq, const PllSolution& setting) {
    // Divides in the extended format and rounds once, as the search does when it tests the
    // reference limits.
    return ToSingle(static_cast<Extended>(oscFreq) / (setting.Refdv + 1));
}

float VcoFrequency(float oscFreq, const PllSolution& setting) {
    // Same expression, in the same order, as the search's VCO.
    const Extended q =
        static_cast<Extended>(setting.Synr + 1) / static_cast<Extended>(setting.Refdv + 1);
    return ToSingle(q * (Extended{2.0} * oscFreq));
}

RegisterSettings EvaluateSetting(McuFamily family, float oscFreq, const PllSolution& entry,
                                 char sep) {
    RegisterSettings rs{};
    // The range fields below depend on these two clocks. With an oscillator of 8, Synr 4 and Refdv
    // 0, the VCO is 80 and the reference 8, so the bytes become 0x44 and 0x80 and the lock time
    // 256 / 8 + 150 = 182.
    rs.VcoFreq = VcoFrequency(oscFreq, entry);
    rs.RefFreq = ReferenceFrequency(oscFreq, entry);
    rs.SynrByte = static_cast<std::uint8_t>(entry.Synr | VcoRangeField(rs.VcoFreq));
    rs.RefdvByte = static_cast<std::uint8_t>(entry.Refdv | RefRangeField(rs.RefFreq));
    rs.PostdivByte = entry.Postdiv;
    rs.LockTime = static_cast<double>(Extended{256} / rs.RefFreq + Extended{150});

    auto& v = rs.View;
    v.SynText = HexByteText(rs.SynrByte);
    v.RefText = HexByteText(rs.RefdvByte);
    v.PostText = HexByteText(rs.PostdivByte);
    v.FvcoText = TwoDecimalText(rs.VcoFreq, sep);
    v.FrefText = TwoDecimalText(rs.RefFreq, sep);
    v.LockTimeText = TwoDecimalText(rs.LockTime, sep);

    // A NaN bus clock fails this test too and gets the "N/A" branch.
    if (entry.Fbus >= 1.0f) {
        if (family == kK7RA) {
            auto fd = FdivFromOscillator(oscFreq, sep);
            rs.Fdiv = fd.Fdiv;
            v.Notice = std::move(fd.FdivWarning);
        } else {
            rs.Fdiv = FdivFromBusClock(entry.Fbus);
        }
        rs.HasFdiv = true;
        v.FdivText = HexByteText(rs.Fdiv);
        // Must come after the notice is set: a divider warning turns the field red, but unlike the
        // note below it leaves the lists unlocked.
        v.FdivColour = v.Notice.empty() ? FdivColour::White : FdivColour::Red;
        v.NoticeLocksLists = false;
    } else {
        rs.HasFdiv = false;
        v.FdivText = "N/A";
        v.FdivColour = FdivColour::Unchanged;
        v.Notice = std::string(kNvmNote);
        v.NoticeLocksLists = true;
    }
    return rs;
}

} // namespace k7
