// SPDX-License-Identifier: MIT
#include "k7/reference/literal_search.h"

#include "k7/core/extended.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace k7::reference {
namespace {

// Finds PLL settings by brute force, as a slow but plain reference for the fast search. Run tries
// every divider combination, collects those inside the limits, sorts them by bus clock with the
// quicksort here, settles ties by SYNR and then REFDV, and keeps the first setting of each
// distinct clock. The text function separately formats a bus clock from printf digits and integer
// arithmetic.
void Sort(std::vector<PllSolution>& t, long lo, long hi) {
    long i = lo;
    long j = hi;
    const float pivot = t[static_cast<std::size_t>((lo + hi) / 2)].Fbus;
    do {
        // Strict comparisons stop both scans at a value equal to the pivot, which keeps them
        // inside the range without index checks. Equal clocks may change places, hence the
        // tie-break passes in Run.
        while (t[static_cast<std::size_t>(i)].Fbus < pivot) {
            ++i;
        }
        while (t[static_cast<std::size_t>(j)].Fbus > pivot) {
            --j;
        }
        if (i <= j) {
            std::swap(t[static_cast<std::size_t>(i)], t[static_cast<std::size_t>(j)]);
            ++i;
            --j;
        }
    } while (i <= j);
    if (lo < j) {
        Sort(t, lo, j);
    }
    if (i < hi) {
        Sort(t, i, hi);
    }
}

} // namespace

LiteralSearch::LiteralSearch() : solutions(kCapacity), busChoices(kCapacity) {}

void LiteralSearch::Run(const FamilyProfile& pr, float osc, bool earlyStop) {
    // Clearing the whole table also provides the zero records that the sort and the tie-break
    // loops rely on around the settings.
    std::memset(solutions.data(), 0, kCapacity * sizeof(PllSolution));
    std::memset(busChoices.data(), 0, kCapacity * sizeof(PllSolution));
    std::size_t count = 0;
    const bool internalRef = osc == 1.0f;
    if (pr.McuFamily == kK7M && internalRef) {
        for (int s = 0; s <= 127; ++s) {
            for (int p = pr.PostdivMax; p >= 0; --p) {
                const float vco = ToSingle((Extended{2.0} * osc) * Extended(s + 1));
                // The VCO does not depend on p, so one miss rules out the remaining post-dividers.
                // A bus clock out of range only skips its own p.
                if (vco > pr.VcoMax || vco < pr.VcoMin) {
                    break;
                }
                const float fbus = ToSingle(Extended(vco) / (Extended(p + 1) * Extended{2.0}));
                if (fbus > pr.BusMax || fbus < pr.BusMin) {
                    continue;
                }
                solutions[count++] = {std::uint8_t(s), 0, std::uint8_t(p), fbus};
            }
        }
    }
    if (!internalRef) {
        for (int s = 0; s <= 127; ++s) {
            for (int r = 0; r <= pr.RefdvMax; ++r) {
                for (int p = pr.PostdivMax; p >= 0; --p) {
                    // The quotient is rounded to extended precision before the multiplication, and
                    // the product is rounded once to single. Regrouping the factors can move a
                    // halfway VCO to the neighbouring value.
                    const Extended q = Extended(s + 1) / Extended(r + 1);
                    const float vco = ToSingle(q * (Extended{2.0} * osc));
                    if (vco > pr.VcoMax || vco < pr.VcoMin) {
                        break;
                    }
                    const float ref = ToSingle(Extended(osc) / Extended(r + 1));
                    if (ref > pr.RefMax || ref < pr.RefMin) {
                        break;
                    }
                    float fbus;
                    if (pr.McuFamily == kK7RA) {
                        // K7RA halves the VCO for POSTDIV 0 and otherwise divides by 4 * POSTDIV:
                        // a VCO of 60 with POSTDIV 1 gives 15.
                        fbus = p == 0 ? ToSingle(Extended(vco) * Extended{0.5})
                                      : ToSingle(Extended(vco) / (Extended(p) * Extended{4.0}));
                    } else {
                        fbus = ToSingle(Extended(vco) / (Extended(p + 1) * Extended{2.0}));
                    }
                    if (fbus > pr.BusMax || fbus < pr.BusMin) {
                        continue;
                    }
                    solutions[count++] = {std::uint8_t(s), std::uint8_t(r), std::uint8_t(p), fbus};
                }
            }
        }
    }
    solutionCount = count;
    // The range includes index `count`, a zero record. Its clock of 0 sorts below the settings, so
    // it moves to index 0 and the settings fill 1 to `count`.
    Sort(solutions, 0, static_cast<long>(count));
    for (int pass = 0; pass < 1000; ++pass) {
        bool swapped = false;
        for (std::size_t i = 0; i <= count; ++i) {
            if (solutions[i].Fbus == solutions[i + 1].Fbus &&
                solutions[i + 1].Synr < solutions[i].Synr) {
                std::swap(solutions[i], solutions[i + 1]);
                swapped = true;
            }
        }
        if (earlyStop && !swapped) {
            break;
        }
    }
    // Has to follow the SYNR passes: it only swaps neighbours with equal SYNR, so those must
    // already stand together.
    for (int pass = 0; pass < 1000; ++pass) {
        bool swapped = false;
        for (std::size_t i = 0; i <= count; ++i) {
            if (solutions[i].Fbus == solutions[i + 1].Fbus &&
                solutions[i].Synr == solutions[i + 1].Synr &&
                solutions[i + 1].Refdv < solutions[i].Refdv) {
                std::swap(solutions[i], solutions[i + 1]);
                swapped = true;
            }
        }
        if (earlyStop && !swapped) {
            break;
        }
    }
    busChoices[0] = solutions[0];
    busChoiceCount = 0;
    // Takes the first record of each run of equal clocks, which after the tie-breaks has the
    // lowest SYNR and then the lowest REFDV.
    for (std::size_t i = 0; i < count; ++i) {
        if (solutions[i + 1].Fbus != solutions[i].Fbus) {
            busChoices[busChoiceCount++] = solutions[i + 1];
        }
    }
}

std::string PrintfBusChoiceText(float fbus) {
    const double f = 1e-6;
    const Extended n = Rint(Extended(double(fbus)) / Extended(f));
    const double d = static_cast<double>(n * Extended(f));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17e", d);
    // buf: "D.DDDDDDDDDDDDDDDDDe+XX"; the 18 digits as an integer M, value
    // M * 10^(E - 17). Keep six decimals, then round the sixth half up.
    unsigned long long m = 0;
    for (const char* c = buf; *c != 'e'; ++c) {
        if (*c >= '0' && *c <= '9') {
            m = m * 10 + static_cast<unsigned>(*c - '0');
        }
    }
    const int e = std::atoi(std::strchr(buf, 'e') + 1);
    // For 0.515625 the digits are 515625 and twelve zeros with e = -1, so the shift is -12 and m
    // becomes 515625. That rounds to 51563 units, printed as 0.51563.
    int shift = e - 17 + 6;
    while (shift > 0) {
        m *= 10;
        --shift;
    }
    while (shift < 0) {
        m /= 10;
        ++shift;
    }
    const unsigned long long units = m / 10 + (m % 10 >= 5 ? 1 : 0);
    std::snprintf(buf, sizeof buf, "%llu.%05llu", units / 100000, units % 100000);
    return buf;
}

} // namespace k7::reference
