// SPDX-License-Identifier: MIT
#include "k7/core/search.h"

#include "k7/core/bits.h"
#include "k7/core/decimal.h"
#include "k7/core/extended.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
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

// How far a limit is widened for the double estimate of a VCO below: more
// than the estimate's error (2^-53 relative) and the exact path's roundings
// (2^-63 in the extended steps, 2^-24 or 2^-150 absolute to single) together,
// so a pair the estimate puts beyond the widened limit is outside the limit
// in the exact arithmetic too.
inline double LimitMargin(float limit) {
    return std::fabs(static_cast<double>(limit)) * 0x1p-20 + 0x1p-140;
}

// The single-precision rounding of a positive value known only through a
// double estimate within 2^-52 of it (relative), when no single midpoint
// lies within 2^-51 of the estimate: then the value and the estimate round
// alike. Zero when that cannot be told here.
inline float SingleOfEstimate(double estimate) {
#if FLT_EVAL_METHOD == 0
    if (!(estimate >= 0x1p-126 && estimate < 0x1p127)) {
        return 0.0f;
    }
    const auto f = static_cast<float>(estimate);
    const auto bits = BitCopy<std::uint32_t>(f);
    const double here = f;
    const double below = (here + static_cast<double>(BitCopy<float>(bits - 1))) * 0.5;
    const double above = (here + static_cast<double>(BitCopy<float>(bits + 1))) * 0.5;
    const double room = estimate * 0x1p-51;
    return estimate - below > room && above - estimate > room ? f : 0.0f;
#else
    return 0.0f;
#endif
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

// The (SYNR, REFDV) pairs whose reference clock and VCO are inside the
// limits, in the enumeration's order (SYNR, then REFDV), each as a setting
// whose clock is the pair's VCO.
void CollectPairs(const FamilyProfile& profile, float oscFreq, std::vector<PllSolution>& pairs) {
    pairs.clear();
    const Extended twoOsc = Extended{2.0} * oscFreq;
    if (NamesInternalReference(oscFreq)) {
        // No reference divider and no reference limit; none at all for a
        // family without the internal reference.
        if (UsesInternalReference(profile.McuFamily, oscFreq)) {
            for (unsigned s = 0; s <= 127; ++s) {
                const float vco = ToSingle(twoOsc * static_cast<Extended>(s + 1));
                if (!Outside(vco, profile.VcoMin, profile.VcoMax)) {
                    pairs.push_back({static_cast<std::uint8_t>(s), 0, 0, vco});
                }
            }
        }
        return;
    }
    const unsigned refdvMax = profile.RefdvMax;
    // The reference clock depends on REFDV alone, and its test skips
    // the same pairs as the VCO test does, so it is made once per REFDV.
    std::array<bool, 256> refInside{};
    for (unsigned r = 0; r <= refdvMax; ++r) {
        const float ref = ToSingle(static_cast<Extended>(oscFreq) / (r + 1));
        refInside[r] = !Outside(ref, profile.RefMin, profile.RefMax);
    }
    // Most pairs put the VCO far outside its limits. A double estimate,
    // exact but for one rounding, skips those before the extended
    // division; NaN limits or oscillators skip nothing.
    const double twoOscEstimate = 2.0 * static_cast<double>(oscFreq);
    const double vcoLow = static_cast<double>(profile.VcoMin) - LimitMargin(profile.VcoMin);
    const double vcoHigh = static_cast<double>(profile.VcoMax) + LimitMargin(profile.VcoMax);
    for (unsigned s = 0; s <= 127; ++s) {
        for (unsigned r = 0; r <= refdvMax; ++r) {
            if (!refInside[r]) {
                continue;
            }
            const double estimate = twoOscEstimate * (s + 1) / (r + 1);
            if (estimate < vcoLow || estimate > vcoHigh) {
                continue;
            }
            // The estimate and the extended product are both within 2^-52
            // of the exact VCO, so most pairs take the estimate's rounding
            // and only those near a single-precision midpoint divide.
            float vco = SingleOfEstimate(estimate);
            if (vco == 0.0f) {
                vco = ToSingle(Extended(s + 1) / Extended(r + 1) * twoOsc);
            }
            if (!Outside(vco, profile.VcoMin, profile.VcoMax)) {
                pairs.push_back(
                    {static_cast<std::uint8_t>(s), static_cast<std::uint8_t>(r), 0, vco});
            }
        }
    }
}

// The bus clock of a pair's VCO through POSTDIV p; the internal reference
// divides in the extended format.
inline float PairBusClock(const FamilyProfile& profile, bool internal, float vco, unsigned p) {
    if (internal) {
        return ToSingle(static_cast<Extended>(vco) /
                        (static_cast<Extended>(p + 1) * Extended{2.0}));
    }
    return BusClockOf(profile.McuFamily, vco, p);
}

// The order of the list: bus clock (as keys, so -0 before +0), then SYNR,
// then REFDV, then POSTDIV descending, the enumeration's order.
inline bool ListedBefore(const PllSolution& a, const PllSolution& b) {
    const auto ka = SortKey(a.Fbus);
    const auto kb = SortKey(b.Fbus);
    if (ka != kb) {
        return ka < kb;
    }
    if (a.Synr != b.Synr) {
        return a.Synr < b.Synr;
    }
    if (a.Refdv != b.Refdv) {
        return a.Refdv < b.Refdv;
    }
    return a.Postdiv > b.Postdiv;
}

// One POSTDIV's settings over the pairs in VCO order: its bus clocks never
// fall, since each is its VCO divided by the same number.
struct Stream {
    std::uint32_t key;  // the sort key of the current setting's bus clock
    std::uint32_t next; // the pair after the current one
    PllSolution setting;
};

// Restores a heap of streams, least key on top, below position i.
void SiftDown(std::vector<Stream>& heap, std::size_t i) {
    const Stream moving = heap[i];
    const std::size_t n = heap.size();
    for (;;) {
        std::size_t child = 2 * i + 1;
        if (child >= n) {
            break;
        }
        if (child + 1 < n && heap[child + 1].key < heap[child].key) {
            ++child;
        }
        if (!(heap[child].key < moving.key)) {
            break;
        }
        heap[i] = heap[child];
        i = child;
    }
    heap[i] = moving;
}

} // namespace

void SearchSolutionsInto(const FamilyProfile& profile, float oscFreq, SearchResult& out) {
    auto& sol = out.Solutions;
    sol.clear();
    // The pairs use the bus choices' storage, and the sort after them.
    auto& pairs = out.BusChoices;
    CollectPairs(profile, oscFreq, pairs);
    const bool internal = UsesInternalReference(profile.McuFamily, oscFreq);
    // Room for every candidate, so that the table never moves while it
    // fills: in a process that searches once, copying a growing table and
    // faulting in each new copy's pages cost more than the search itself.
    // The pages left unwritten are address space only.
    sol.reserve(pairs.size() * (profile.PostdivMax + 1U));
    for (const auto& pair : pairs) {
        for (unsigned p = profile.PostdivMax + 1U; p-- > 0;) {
            const float fbus = PairBusClock(profile, internal, pair.Fbus, p);
            if (!Outside(fbus, profile.BusMin, profile.BusMax)) {
                sol.push_back({pair.Synr, pair.Refdv, static_cast<std::uint8_t>(p), fbus});
            }
        }
    }
    out.BusChoices.clear();
    if (sol.empty()) {
        return;
    }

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

void SearchBusChoicesInto(const FamilyProfile& profile, float oscFreq,
                          std::vector<PllSolution>& choices) {
    choices.clear();
    std::vector<PllSolution> pairs;
    pairs.reserve(std::size_t{128} * (profile.RefdvMax + 1U));
    CollectPairs(profile, oscFreq, pairs);
    if (std::any_of(pairs.begin(), pairs.end(),
                    [](const PllSolution& pair) { return std::isnan(pair.Fbus); })) {
        // Clocks that are not numbers have no order to merge by.
        SearchResult all;
        SearchSolutionsInto(profile, oscFreq, all);
        choices = std::move(all.BusChoices);
        return;
    }
    std::sort(pairs.begin(), pairs.end(),
              [](const PllSolution& a, const PllSolution& b) { return ListedBefore(a, b); });

    // The streams of all POSTDIV values merged by bus clock, smallest first.
    // Each run of equal clocks is taken whole and gives its first setting in
    // the list's order, the choice the full search keeps.
    const bool internal = UsesInternalReference(profile.McuFamily, oscFreq);
    // Moves a stream to its next setting inside the bus limits, from pair
    // `from` on; false when it has none left.
    const auto advance = [&](Stream& stream, std::size_t from) {
        const unsigned p = stream.setting.Postdiv;
        for (std::size_t i = from; i < pairs.size(); ++i) {
            const float fbus = PairBusClock(profile, internal, pairs[i].Fbus, p);
            if (!Outside(fbus, profile.BusMin, profile.BusMax)) {
                stream = {SortKey(fbus),
                          static_cast<std::uint32_t>(i + 1),
                          {pairs[i].Synr, pairs[i].Refdv, static_cast<std::uint8_t>(p), fbus}};
                return true;
            }
        }
        return false;
    };
    std::vector<Stream> heap;
    heap.reserve(profile.PostdivMax + 1U);
    for (unsigned p = 0; p <= profile.PostdivMax; ++p) {
        Stream stream{0, 0, {0, 0, static_cast<std::uint8_t>(p), 0.0f}};
        if (advance(stream, 0)) {
            heap.push_back(stream);
        }
    }
    for (std::size_t i = heap.size() / 2; i-- > 0;) {
        SiftDown(heap, i);
    }
    const auto take = [&] {
        const PllSolution setting = heap.front().setting;
        if (!advance(heap.front(), heap.front().next)) {
            heap.front() = heap.back();
            heap.pop_back();
        }
        if (!heap.empty()) {
            SiftDown(heap, 0);
        }
        return setting;
    };
    choices.reserve(pairs.size() * (profile.PostdivMax + 1U));
    while (!heap.empty()) {
        PllSolution best = take();
        while (!heap.empty() && heap.front().setting.Fbus == best.Fbus) {
            const PllSolution same = take();
            if (ListedBefore(same, best)) {
                best = same;
            }
        }
        choices.push_back(best);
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
    if (NamesInternalReference(oscFreq)) {
        notices.push_back(kNoticeInternalReference);
    }
    if (family == kK7RA && (oscFreq < 4.0f || oscFreq > 16.0f)) {
        notices.push_back(kNoticeOscillatorRange);
    }
    return notices;
}

} // namespace k7
