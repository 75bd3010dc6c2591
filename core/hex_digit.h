// SPDX-License-Identifier: MIT
#pragma once
// One reading of a hexadecimal digit, for the register bytes the command
// line takes and the literals a header holds.

namespace k7 {

// The digit's value, or -1 for a character that is no hexadecimal digit.
constexpr int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace k7
