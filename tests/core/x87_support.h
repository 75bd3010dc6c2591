// SPDX-License-Identifier: MIT
// Bit-level access to the x87 unit's 80-bit long double, for the tests that
// hold the extended type against the hardware. The only place, with those
// tests, where the hardware format is used.
#pragma once

#include "k7/core/extended.h"

#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384
#define K7_HAVE_X87 1
#endif

#ifdef K7_HAVE_X87
namespace k7::x87 {

struct Bits {
    std::uint16_t se;
    std::uint64_t m;
    friend bool operator==(const Bits&, const Bits&) = default;
};

inline Bits Of(Extended x) {
    return {x.SignExponent(), x.Significand()};
}

inline Bits Of(long double x) {
    Bits b{};
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &x, sizeof x);
    std::memcpy(&b.m, bytes, 8);
    std::memcpy(&b.se, bytes + 8, 2);
    return b;
}

inline long double Hardware(Extended x) {
    long double v = 0;
    unsigned char bytes[sizeof(long double)] = {};
    const auto m = x.Significand();
    const auto se = x.SignExponent();
    std::memcpy(bytes, &m, 8);
    std::memcpy(bytes + 8, &se, 2);
    std::memcpy(&v, bytes, sizeof v);
    return v;
}

inline std::string Hex(Bits b) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04x:%016llx", b.se, static_cast<unsigned long long>(b.m));
    return buf;
}

// NaN results must be NaN on both sides; which payload a NaN carries reaches
// no output, so only that is compared.
inline bool Same(Bits soft, Bits hard) {
    const auto isNaN = [](Bits b) { return (b.se & 0x7FFF) == 0x7FFF && (b.m << 1) != 0; };
    if (isNaN(soft) || isNaN(hard)) {
        return isNaN(soft) && isNaN(hard);
    }
    return soft == hard;
}

struct Tally {
    long compared = 0;
    long mismatches = 0;
    std::string first;

    void Check(Bits soft, Bits hard, const std::string& what) {
        ++compared;
        if (!Same(soft, hard)) {
            if (mismatches++ < 5) {
                first += what + ": soft " + Hex(soft) + " x87 " + Hex(hard) + "\n";
            }
        }
    }
};

} // namespace k7::x87
#endif
