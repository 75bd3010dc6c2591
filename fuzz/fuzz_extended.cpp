// SPDX-License-Identifier: MIT
// The extended type against the x87 unit on operands the fuzzer chooses.
//
// Input: one byte picking the operation, two 10-byte operands in the 80-bit
// layout (significand, then sign and exponent, little-endian); for decimal
// text, a sign byte, two exponent bytes and digits (each byte taken mod 10).

#include "fuzz_common.h"
#include "k7/core/extended.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#if !((defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64)
#error "this fuzz target compares with the x87 unit"
#endif

namespace {

using k7::Extended;
using k7fuzz::Check;

std::uint64_t Load64(const std::uint8_t* p) {
    std::uint64_t v = 0;
    // Starts at the last byte so that p[0] ends up lowest: 01 02 and six zero bytes give 0x0201.
    for (int i = 7; i >= 0; --i) {
        v = v << 8 | p[i];
    }
    return v;
}

// The hardware gives meaning to encodings the type never makes (unnormals,
// pseudo-denormals); such inputs are brought to the form the type uses.
Extended Operand(const std::uint8_t* p) {
    const auto se = static_cast<std::uint16_t>(p[8] | p[9] << 8);
    std::uint64_t m = Load64(p);
    // The top significand bit is the explicit integer bit. With a zero exponent field it must be
    // clear, which leaves a zero or a denormal.
    if ((se & 0x7FFF) == 0) {
        m &= ~0x8000000000000000u;
    } else {
        // Other exponents need the bit set, infinities and NaNs included: exponent 0x3FFF with
        // significand 0 becomes 1.0.
        m |= 0x8000000000000000u;
    }
    return Extended::FromBits(se, m);
}

long double Hardware(Extended x) {
    // A long double takes more memory than the ten bytes that hold its value, so the padding is
    // zeroed first.
    unsigned char bytes[sizeof(long double)] = {};
    const auto m = x.Significand();
    const auto se = x.SignExponent();
    std::memcpy(bytes, &m, 8);
    std::memcpy(bytes + 8, &se, 2);
    long double v;
    std::memcpy(&v, bytes, sizeof v);
    return v;
}

bool Same(Extended soft, long double hard) {
    if (soft.IsNaN() || std::isnan(hard)) {
        return soft.IsNaN() && std::isnan(hard); // payloads reach no output
    }
    // Only the ten value bytes are compared, since the padding may hold anything. Comparing bits
    // also makes a zero of the wrong sign fail.
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &hard, sizeof hard);
    std::uint64_t m;
    std::uint16_t se;
    std::memcpy(&m, bytes, 8);
    std::memcpy(&se, bytes + 8, 2);
    return soft.SignExponent() == se && soft.Significand() == m;
}

// The same rule as Same, for float and double: two NaNs match whatever their bits, and everything
// else must match bit for bit.
template <typename T> bool SameNarrow(T soft, T hard) {
    if (std::isnan(soft) || std::isnan(hard)) {
        return std::isnan(soft) && std::isnan(hard);
    }
    return std::memcmp(&soft, &hard, sizeof soft) == 0;
}

void Decimal(const std::uint8_t* data, std::size_t size) {
    if (size < 3) {
        return;
    }
    const bool negative = (data[0] & 1) != 0;
    // The cast makes the exponent signed and % keeps the sign, so it runs from -5199 to 5199; FF
    // FF gives -1. That reaches past both ends of the long double range, into overflow and
    // underflow.
    const int exp10 = static_cast<std::int16_t>(data[1] | data[2] << 8) % 5200;
    std::string digits;
    for (std::size_t i = 3; i < size; ++i) {
        digits.push_back(static_cast<char>('0' + data[i] % 10));
    }
    // Three bytes of input leave no digits, and strtold needs at least one to read a number.
    if (digits.empty()) {
        digits = "0";
    }
    // Both readings take the digits as a whole number scaled by the exponent: digits 123 with
    // exponent -2 become "123e-2", or 1.23.
    const std::string text = (negative ? "-" : "") + digits + "e" + std::to_string(exp10);
    Check(
        Same(k7::ExtendedFromDecimal(negative, digits, exp10), std::strtold(text.c_str(), nullptr)),
        "decimal text");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    const int op = data[0] % 11;
    ++data;
    --size;
    if (op == 10) {
        Decimal(data, size);
        return 0;
    }
    // Operations on one operand need the full 20 bytes too, because both operands are loaded
    // before the switch.
    if (size < 20) {
        return 0;
    }
    const Extended a = Operand(data);
    const Extended b = Operand(data + 10);
    const long double x = Hardware(a);
    const long double y = Hardware(b);
    switch (op) {
    case 0:
        Check(Same(a + b, x + y), "sum");
        break;
    case 1:
        Check(Same(a - b, x - y), "difference");
        break;
    case 2:
        Check(Same(a * b, x * y), "product");
        break;
    case 3:
        Check(Same(a / b, x / y), "quotient");
        break;
    case 4:
        // rintl follows the current rounding mode, left here at its default of nearest with ties
        // to even: 2.5 gives 2.
        Check(Same(k7::Rint(a), rintl(x)), "rint");
        break;
    case 5:
        // With a NaN operand the hardware answers false to all three, and the type must agree.
        Check((a < b) == (x < y) && (a == b) == (x == y) && (a > b) == (x > y), "comparison");
        break;
    case 6:
        Check(SameNarrow(static_cast<float>(a), static_cast<float>(x)), "to single");
        break;
    case 7:
        Check(SameNarrow(static_cast<double>(a), static_cast<double>(x)), "to double");
        break;
    case 8: {
        float f;
        // The raw bytes are read again as a float, bypassing Operand, so the conversion also meets
        // single-precision subnormals, infinities and NaNs.
        std::memcpy(&f, data, sizeof f);
        Check(Same(Extended(f), static_cast<long double>(f)), "from single");
        break;
    }
    // Only 9 arrives here, since 10 has already returned through Decimal.
    default: {
        double d;
        std::memcpy(&d, data, sizeof d);
        Check(Same(Extended(d), static_cast<long double>(d)), "from double");
        break;
    }
    }
    return 0;
}
