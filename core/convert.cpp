// SPDX-License-Identifier: MIT
#include "k7/core/convert.h"

#include "k7/core/decimal_conversion.h"
#include "k7/core/extended.h"

namespace k7 {
namespace {

struct Canonical {
    std::string digits; // "123456": the value is digits x 10^exp10
    long long exp10;
    long long leadExp; // decimal exponent of the leading significant digit
    bool negative;
    bool isZero;
};

// Checks the syntax and takes the number apart into its digits and decimal
// exponent, so the conversion depends neither on the separator nor on the C
// locale.
std::optional<Canonical> Canonicalise(std::string_view s, char sep) {
    std::size_t i = 0;
    const auto n = s.size();
    while (i < n && s[i] == ' ') {
        ++i;
    }
    bool negative = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    std::string intDigits;
    std::string fracDigits;
    bool sawSep = false;
    while (i < n && s[i] >= '0' && s[i] <= '9') {
        intDigits.push_back(s[i++]);
    }
    if (i < n && s[i] == sep) {
        sawSep = true;
        ++i;
        while (i < n && s[i] >= '0' && s[i] <= '9') {
            fracDigits.push_back(s[i++]);
        }
    }
    if (intDigits.empty() && fracDigits.empty() && !sawSep) {
        return std::nullopt;
    }
    long long exponent = 0;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool expNegative = false;
        if (i < n && (s[i] == '+' || s[i] == '-')) {
            expNegative = s[i] == '-';
            ++i;
        }
        if (i >= n || s[i] < '0' || s[i] > '9') {
            return std::nullopt;
        }
        while (i < n && s[i] >= '0' && s[i] <= '9') {
            // Saturate: anything this large is out of every range anyway.
            if (exponent < 1'000'000'000) {
                exponent = exponent * 10 + (s[i] - '0');
            }
            ++i;
        }
        if (expNegative) {
            exponent = -exponent;
        }
    }
    while (i < n && s[i] == ' ') {
        ++i;
    }
    if (i != n) {
        return std::nullopt;
    }

    // Decimal exponent of the leading significant digit decides overflow.
    const auto firstInt = intDigits.find_first_not_of('0');
    const auto firstFrac = fracDigits.find_first_not_of('0');
    Canonical c{};
    c.isZero = firstInt == std::string::npos && firstFrac == std::string::npos;
    if (!c.isZero) {
        const long long lead = firstInt != std::string::npos
                                   ? static_cast<long long>(intDigits.size() - firstInt) - 1
                                   : -static_cast<long long>(firstFrac) - 1;
        c.leadExp = lead + exponent;
    }
    c.negative = negative;
    c.digits = intDigits + fracDigits;
    c.exp10 = exponent - static_cast<long long>(fracDigits.size());
    return c;
}

struct Converted {
    Canonical canonical;
    Extended value;
};

std::optional<Converted> Convert(std::string_view text, char sep) {
    auto c = Canonicalise(text, sep);
    if (!c) {
        return std::nullopt;
    }
    if (c->leadExp > kExtendedMaxExponent10 && !c->isZero) {
        return std::nullopt;
    }
    // An underflow reads as zero; the largest values, rounding past the
    // format's maximum, do not read.
    const Extended value = ExtendedFromDecimal(c->negative, c->digits, c->exp10);
    if (value.IsInf()) {
        return std::nullopt;
    }
    return Converted{std::move(*c), value};
}

} // namespace

std::optional<Extended> TextToExtended(std::string_view text, char sep) {
    if (auto c = Convert(text, sep)) {
        return c->value;
    }
    return std::nullopt;
}

std::optional<float> TextToSingle(std::string_view text, char sep) {
    const auto c = Convert(text, sep);
    if (!c) {
        return std::nullopt;
    }
    // From the digits, not from the extended value: rounding twice could
    // miss the nearest single.
    return SingleFromDecimal(c->canonical.negative, c->canonical.digits, c->canonical.exp10);
}

bool IsDecimalSyntax(std::string_view text, char sep) {
    return Canonicalise(text, sep).has_value();
}

std::string InvalidFloatMessage(std::string_view text) {
    return "'" + std::string(text) + "' is not a valid floating point value";
}

} // namespace k7
