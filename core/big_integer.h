// SPDX-License-Identifier: MIT
#pragma once
// Unsigned integers of any size, for the exact conversions between decimal
// text and the binary formats, and the full product of two 64-bit numbers
// that these and the extended arithmetic share.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace k7::detail {

// 32-bit limbs, least significant first.
using Big = std::vector<std::uint32_t>;

// n = n * factor + add.
void MulAddSmall(Big& n, std::uint32_t factor, std::uint32_t add);
void MulPow5(Big& n, long long power);
void ShiftLeft(Big& n, long long bits);
// Drops leading zero limbs.
void Trim(Big& n);
long long BitLength(const Big& n);
// n = n / divisor (nonzero); returns the remainder. n stays trimmed.
std::uint32_t DivideSmall(Big& n, std::uint32_t divisor);
// -1, 0 or 1 as a is less than, equal to or greater than b (both trimmed).
int Compare(const Big& a, const Big& b);
// a + b, trimmed.
Big Add(const Big& a, const Big& b);
// a - b for a >= b, trimmed.
Big Subtract(const Big& a, const Big& b);
// a x b, trimmed.
Big Multiply(const Big& a, const Big& b);
// The quotient of u by v (both trimmed, v nonzero); `inexact` tells whether
// a remainder is left.
Big Divide(Big u, Big v, bool& inexact);

// The full product of two 64-bit numbers.
inline void Multiply64(std::uint64_t a, std::uint64_t b, std::uint64_t& hi, std::uint64_t& lo) {
    const std::uint64_t a0 = a & 0xFFFFFFFFu;
    const std::uint64_t a1 = a >> 32;
    const std::uint64_t b0 = b & 0xFFFFFFFFu;
    const std::uint64_t b1 = b >> 32;
    const std::uint64_t p00 = a0 * b0;
    const std::uint64_t p01 = a0 * b1;
    const std::uint64_t p10 = a1 * b0;
    const std::uint64_t p11 = a1 * b1;
    const std::uint64_t mid = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
    lo = (mid << 32) | (p00 & 0xFFFFFFFFu);
    hi = p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32);
}

} // namespace k7::detail
