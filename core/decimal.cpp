#include "decimal.h"

#include "extended.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace k7 {
namespace {

// The doubles nearest to 10^-p, as decimal literals give them.
constexpr std::array<double, 10> kNegPowersOfTen = {1e0, 1e-1, 1e-2, 1e-3, 1e-4,
                                                    1e-5, 1e-6, 1e-7, 1e-8, 1e-9};

double RoundToPlaces(double v, int places) {
    const Extended f = kNegPowersOfTen.at(static_cast<std::size_t>(places));
    const Extended n = std::nearbyint(static_cast<Extended>(v) / f);
    return static_cast<double>(n * f);
}

// Appends the decimal digits of an unsigned integer, at least minDigits of them.
void AppendUnsigned(std::string& out, unsigned long long n, int minDigits) {
    char buf[24];
    int len = 0;
    do {
        buf[len++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    while (len < minDigits) {
        buf[len++] = '0';
    }
    while (len > 0) {
        out.push_back(buf[--len]);
    }
}

// Writes the integer `units` as a fixed-point number with `decimals` decimals.
std::string FixedFromUnits(bool negative, unsigned long long units, int decimals, char sep) {
    unsigned long long scale = 1;
    for (int i = 0; i < decimals; ++i) {
        scale *= 10;
    }
    std::string out;
    if (negative && units != 0) {
        out.push_back('-');
    }
    AppendUnsigned(out, units / scale, 1);
    if (decimals > 0) {
        out.push_back(sep);
        AppendUnsigned(out, units % scale, decimals);
    }
    return out;
}

std::string NonFiniteText(double v) {
    if (std::isnan(v)) {
        return "NAN";
    }
    return v < 0 ? "-INF" : "INF";
}

// The general path: 18 significant digits of d, cut to `decimals` decimals.
std::string CutDigits(double d, int decimals, char sep) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific, 17);
    std::string_view s(buf, static_cast<std::size_t>(res.ptr - buf));
    bool negative = false;
    if (!s.empty() && s.front() == '-') {
        negative = true;
        s.remove_prefix(1);
    }
    const auto ePos = s.find('e');
    std::string mantissa;
    for (char c : s.substr(0, ePos)) {
        if (c != '.') {
            mantissa.push_back(c);
        }
    }
    const int exponent = std::atoi(std::string(s.substr(ePos + 1)).c_str());

    // Integer digits and fraction digits of mantissa x 10^(exponent - 17).
    std::string intDigits;
    std::string fracDigits;
    if (exponent >= 0) {
        const auto intLen = static_cast<std::size_t>(exponent) + 1;
        if (intLen >= mantissa.size()) {
            intDigits = mantissa + std::string(intLen - mantissa.size(), '0');
        } else {
            intDigits = mantissa.substr(0, intLen);
            fracDigits = mantissa.substr(intLen);
        }
    } else {
        intDigits = "0";
        fracDigits = std::string(static_cast<std::size_t>(-exponent - 1), '0') + mantissa;
    }

    const auto keep = static_cast<std::size_t>(decimals);
    const bool roundUp = fracDigits.size() > keep && fracDigits[keep] >= '5';
    fracDigits.resize(keep, '0');
    std::string digits = intDigits + fracDigits;
    if (roundUp) {
        std::size_t i = digits.size();
        while (i > 0) {
            --i;
            if (digits[i] == '9') {
                digits[i] = '0';
            } else {
                ++digits[i];
                break;
            }
            if (i == 0) {
                digits.insert(digits.begin(), '1');
            }
        }
    }
    std::string intPart = digits.substr(0, digits.size() - keep);
    const std::string fracPart = digits.substr(digits.size() - keep);
    const auto firstNonZero = intPart.find_first_not_of('0');
    intPart = firstNonZero == std::string::npos ? "0" : intPart.substr(firstNonZero);

    std::string out;
    const bool allZero = intPart == "0" && fracPart.find_first_not_of('0') == std::string::npos;
    if (negative && !allZero) {
        out.push_back('-');
    }
    out += intPart;
    if (keep > 0) {
        out.push_back(sep);
        out += fracPart;
    }
    return out;
}

} // namespace

namespace detail {
std::string FormatRoundedByDigits(double v, int places, int decimals, char sep) {
    if (!std::isfinite(v)) {
        return NonFiniteText(v);
    }
    return CutDigits(RoundToPlaces(v, places), decimals, sep);
}
} // namespace detail

std::string FormatRounded(double v, int places, int decimals, char sep) {
    if (!std::isfinite(v)) {
        return NonFiniteText(v);
    }
    const Extended f = kNegPowersOfTen.at(static_cast<std::size_t>(places));
    const Extended n = std::nearbyint(static_cast<Extended>(v) / f);
    // Fast path. The double d = n * f lies within a few units of 10^-16
    // (relative) of n * 10^-places, far inside one unit of the first dropped
    // digit for the magnitudes below, so its 18-digit string cuts to the same
    // text as n itself: kept as is when no digit is dropped, rounded half up
    // when one digit is dropped, unless that digit is 5. There the side on
    // which d lies decides, and only the digit string can tell.
    if (std::fabs(n) < 1e12L) {
        const bool negative = n < 0;
        auto units = static_cast<unsigned long long>(std::fabs(n));
        if (places == decimals) {
            return FixedFromUnits(negative, units, decimals, sep);
        }
        if (places == decimals + 1 && units % 10 != 5) {
            const bool up = units % 10 > 5;
            units = units / 10 + (up ? 1 : 0);
            return FixedFromUnits(negative, units, decimals, sep);
        }
    }
    return CutDigits(static_cast<double>(n * f), decimals, sep);
}

std::string HexByteText(std::uint8_t b) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    return std::string{'0', 'x', kHex[b >> 4], kHex[b & 0x0F]};
}

} // namespace k7
