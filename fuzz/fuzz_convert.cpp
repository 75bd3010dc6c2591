// SPDX-License-Identifier: MIT
// The field's text conversion: any bytes as text. The result is a single or
// the conversion error, never a crash; and a list text the program makes from
// a value reads back as the single nearest to the decimal that text shows.

#include "k7/core/convert.h"
#include "k7/core/oscillators.h"
#include "k7/core/search.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "property failed: %s\n", what);
        std::abort();
    }
}

// An independent reading of a text with '.' as separator: strtof in the C
// locale (the fuzzer never calls setlocale).
float ReadWithStrtof(const std::string& s) {
    return std::strtof(s.c_str(), nullptr);
}

void RoundTrip(const std::string& text, char sep) {
    const auto v = k7::TextToSingle(text, sep);
    if (text == "NAN" || text == "INF" || text == "-INF") {
        Check(!v, "non-finite text must not convert");
        return;
    }
    Check(v.has_value(), "own list text must convert");
    std::string dotted = text;
    for (auto& c : dotted) {
        if (c == sep) {
            c = '.';
        }
    }
    const float expected = ReadWithStrtof(dotted);
    Check(std::memcmp(&*v, &expected, sizeof expected) == 0 || (*v == 0 && expected == 0),
          "list text reads back as the value it shows");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const char sep = (data[0] & 1) != 0 ? ',' : '.';
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    const auto single = k7::TextToSingle(text, sep);
    const auto extended = k7::TextToExtended(text, sep);
    Check(single.has_value() == extended.has_value(), "single and extended agree on errors");
    Check(!single || k7::IsDecimalSyntax(text, sep), "what converts has the number syntax");

    if (size >= 5) {
        float x;
        std::memcpy(&x, data + 1, sizeof x);
        RoundTrip(k7::OscillatorText(x, sep), sep);
        RoundTrip(k7::BusChoiceText(x, sep), sep);
    }
    return 0;
}
