// SPDX-License-Identifier: MIT
#include "k7/core/search.h"

#include "k7/core/bits.h"
#include "k7/core/decimal.h"
#include "k7/core/extended.h"

#include <array>
#include <vector>

namespace k7 {
namespace {

// Bus clock of one POSTDIV value. The extended quotient of a single-precision
// VCO by a small integer rounds to the same single as the correctly rounded
// single division: the exact quotient lies at least 2^-32 (relative) away
// from any single-precision midpoint it is not equal to, far outside the
// 2^-64 error of the extended step, so both roundings pick the same neighbour.
// The search makes this division up to 32 times per (SYNR, REFDV) pair.
inline float BusClockOf(McuFamily family, float vco, unsigned postdiv) {
    if (family == kK7RA) {
        return postdiv == 0 ? vco * 0.5f : vco / static_cast<float>(postdiv * 4);
    }
    return vco / static_cast<float>((postdiv + 1) * 2);
}

// The quotient (s + 1) / (r + 1) in the extended format. It does not depend
// on the oscillator, so every search shares one table for the REFDV values
// the families use, made at its first use.
Extended PairQuotient(unsigned s, unsigned r) {
    constexpr unsigned kRefdvs = 64;
    static const std::vector<Extended> table = [] {
        std::vector<Extended> t(std::size_t{128} * kRefdvs);
        for (unsigned i = 0; i < 128; ++i) {
            for (unsigned j = 0; j < kRefdvs; ++j) {
                t[i * kRefdvs + j] = Extended(i + 1) / Extended(j + 1);
            }
        }
        return t;
    }();
    return r < kRefdvs ? table[s * kRefdvs + r] : Extended(s + 1) / Extended(r + 1);
}

inline bool Outside(float v, float lo, float hi) {
    return v > hi || v < lo;
}

// Ascending order of floats as unsigned keys (negatives reversed below zero).
inline std::uint32_t SortKey(float f) {
    const auto bits = BitCopy<std::uint32_t>(f);
    return (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
}

// Stable LSD radix sort by bus clock. The enumeration produces SYNR
// ascending, then REFDV ascending, so a stable sort by bus clock alone leaves
// every run of equal bus clocks ordered by SYNR and then REFDV, which is the
// order the tie-break rules ask for.
void SortByBusClock(std::vector<PllSolution>& v, std::vector<PllSolution>& scratch) {
    constexpr int kBits = 11;
    constexpr std::uint32_t kBuckets = 1u << kBits;
    // The passes swap the two, so both keep the room the search reserved.
    scratch.reserve(v.capacity());
    scratch.resize(v.size());
    std::array<std::uint32_t, kBuckets> count{};
    for (int shift = 0; shift < 32; shift += kBits) {
        count.fill(0);
        for (const auto& s : v) {
            ++count[(SortKey(s.Fbus) >> shift) & (kBuckets - 1)];
        }
        if (count[(SortKey(v.front().Fbus) >> shift) & (kBuckets - 1)] == v.size()) {
            continue; // every key has the same digit here
        }
        std::uint32_t sum = 0;
        for (auto& c : count) {
            const auto n = c;
            c = sum;
            sum += n;
        }
        for (const auto& s : v) {
            scratch[count[(SortKey(s.Fbus) >> shift) & (kBuckets - 1)]++] = s;
        }
        v.swap(scratch);
    }
}

} // namespace

void SearchSolutionsInto(const FamilyProfile& profile, float oscFreq, SearchResult& out) {
    auto& sol = out.Solutions;
    sol.clear();
    out.BusChoices.clear();
    const McuFamily family = profile.McuFamily;
    const unsigned postdivMax = profile.PostdivMax;
    const Extended twoOsc = Extended{2.0} * oscFreq;
    // Room for every candidate, so that the table never moves while it
    // fills: in a process that searches once, copying a growing table and
    // faulting in each new copy's pages cost more than the search itself.
    // The pages left unwritten are address space only.
    sol.reserve(std::size_t{128} * (profile.RefdvMax + 1U) * (postdivMax + 1U));

    if (oscFreq == 1.0f) {
        // Internal reference: no reference divider and no reference limit.
        if (family == kK7M) {
            for (unsigned s = 0; s <= 127; ++s) {
                const float vco = ToSingle(twoOsc * static_cast<Extended>(s + 1));
                if (Outside(vco, profile.VcoMin, profile.VcoMax)) {
                    continue;
                }
                for (unsigned p = postdivMax + 1; p-- > 0;) {
                    const float fbus = ToSingle(static_cast<Extended>(vco) /
                                                (static_cast<Extended>(p + 1) * Extended{2.0}));
                    if (!Outside(fbus, profile.BusMin, profile.BusMax)) {
                        sol.push_back(
                            {static_cast<std::uint8_t>(s), 0, static_cast<std::uint8_t>(p), fbus});
                    }
                }
            }
        }
    } else {
        const unsigned refdvMax = profile.RefdvMax;
        // The reference clock depends on REFDV alone, and its test skips
        // the same pairs as the VCO test does, so it is made once per REFDV.
        std::array<bool, 256> refInside{};
        for (unsigned r = 0; r <= refdvMax; ++r) {
            const float ref = ToSingle(static_cast<Extended>(oscFreq) / (r + 1));
            refInside[r] = !Outside(ref, profile.RefMin, profile.RefMax);
        }
        for (unsigned s = 0; s <= 127; ++s) {
            for (unsigned r = 0; r <= refdvMax; ++r) {
                if (!refInside[r]) {
                    continue;
                }
                const float vco = ToSingle(PairQuotient(s, r) * twoOsc);
                if (Outside(vco, profile.VcoMin, profile.VcoMax)) {
                    continue;
                }
                for (unsigned p = postdivMax + 1; p-- > 0;) {
                    const float fbus = BusClockOf(family, vco, p);
                    if (!Outside(fbus, profile.BusMin, profile.BusMax)) {
                        sol.push_back({static_cast<std::uint8_t>(s), static_cast<std::uint8_t>(r),
                                       static_cast<std::uint8_t>(p), fbus});
                    }
                }
            }
        }
    }
    if (sol.empty()) {
        return;
    }

    // The sort works in the bus choices' storage, which they overwrite next:
    // one table fewer to fault in, and a repeated search allocates nothing.
    SortByBusClock(sol, out.BusChoices);

    // Bus clocks are compared as stored: two settings whose clocks are equal
    // mathematically but rounded apart are two choices.
    out.BusChoices.clear();
    out.BusChoices.push_back(sol.front());
    for (std::size_t i = 1; i < sol.size(); ++i) {
        if (sol[i].Fbus != sol[i - 1].Fbus) {
            out.BusChoices.push_back(sol[i]);
        }
    }
}

float BusClock(McuFamily family, float vcoFreq, unsigned postdiv) {
    return BusClockOf(family, vcoFreq, postdiv);
}

SearchResult SearchSolutions(const FamilyProfile& profile, float oscFreq) {
    SearchResult r;
    SearchSolutionsInto(profile, oscFreq, r);
    return r;
}

std::string BusChoiceText(float fbus, char sep) {
    return FormatRounded(fbus, 6, 5, sep);
}

std::vector<std::string> BusChoiceTexts(const std::vector<PllSolution>& choices, char sep) {
    std::vector<std::string> texts;
    texts.reserve(choices.size());
    for (const auto& c : choices) {
        texts.push_back(BusChoiceText(c.Fbus, sep));
    }
    return texts;
}

std::vector<std::string_view> OscillatorNotices(McuFamily family, float oscFreq) {
    std::vector<std::string_view> notices;
    if (oscFreq == 1.0f) {
        notices.push_back(kNoticeInternalReference);
    }
    if (family == kK7RA && (oscFreq < 4.0f || oscFreq > 16.0f)) {
        notices.push_back(kNoticeOscillatorRange);
    }
    return notices;
}

} // namespace k7
