// SPDX-License-Identifier: MIT
#include "big_integer.h"

#include <bit>

namespace k7::detail {

// Does schoolbook arithmetic on unsigned integers held as 32-bit limbs, lowest first, with zero as
// the empty vector. Each step works in 64 bits, keeps the low half as the limb and hands the high
// half on as carry. Compare and BitLength look at the size or the top limb first, so they need
// operands without leading zero limbs. MulAddSmall and ShiftLeft do not trim: a zero factor, or
// shifting an empty number by 32, leaves zero limbs behind.
void MulAddSmall(Big& n, std::uint32_t factor, std::uint32_t add) {
    std::uint64_t carry = add;
    for (auto& limb : n) {
        // Cannot overflow: with limb, factor and carry all at 2^32 - 1, the sum is 2^64 - 2^32.
        const std::uint64_t t = std::uint64_t{limb} * factor + carry;
        limb = static_cast<std::uint32_t>(t);
        carry = t >> 32;
    }
    if (carry != 0) {
        n.push_back(static_cast<std::uint32_t>(carry));
    }
}

void MulPow5(Big& n, long long power) {
    constexpr std::uint32_t kPow5_13 = 1'220'703'125; // the largest power of 5 below 2^32
    // Takes thirteen powers per pass over the limbs, then the rest in one: 30 is two passes by
    // 5^13 and one by 5^4 = 625.
    while (power >= 13) {
        MulAddSmall(n, kPow5_13, 0);
        power -= 13;
    }
    std::uint32_t f = 1;
    while (power-- > 0) {
        f *= 5;
    }
    if (f != 1) {
        MulAddSmall(n, f, 0);
    }
}

void ShiftLeft(Big& n, long long bits) {
    const auto limbs = static_cast<std::size_t>(bits / 32);
    const int rest = static_cast<int>(bits % 32);
    // A rest of 0 must skip the loop, since limb >> 32 is undefined for a 32-bit limb.
    if (rest != 0) {
        std::uint32_t carry = 0;
        for (auto& limb : n) {
            const std::uint32_t next = limb >> (32 - rest);
            limb = (limb << rest) | carry;
            carry = next;
        }
        if (carry != 0) {
            n.push_back(carry);
        }
    }
    n.insert(n.begin(), limbs, 0u);
}

void Trim(Big& n) {
    while (!n.empty() && n.back() == 0) {
        n.pop_back();
    }
}

long long BitLength(const Big& n) {
    if (n.empty()) {
        return 0;
    }
    // {0, 1} is 2^32: 64 bits less 31 leading zeros gives 33.
    return static_cast<long long>(n.size()) * 32 - std::countl_zero(n.back());
}

int Compare(const Big& a, const Big& b) {
    if (a.size() != b.size()) {
        return a.size() < b.size() ? -1 : 1;
    }
    for (std::size_t i = a.size(); i-- > 0;) {
        if (a[i] != b[i]) {
            return a[i] < b[i] ? -1 : 1;
        }
    }
    return 0;
}

Big Add(const Big& a, const Big& b) {
    const Big& longer = a.size() >= b.size() ? a : b;
    const Big& shorter = a.size() >= b.size() ? b : a;
    // One limb more than the longer operand holds the last carry; Trim drops it when it stays
    // zero.
    Big sum(longer.size() + 1, 0);
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < longer.size(); ++i) {
        const std::uint64_t t =
            std::uint64_t{longer[i]} + (i < shorter.size() ? shorter[i] : 0u) + carry;
        sum[i] = static_cast<std::uint32_t>(t);
        carry = t >> 32;
    }
    sum.back() = static_cast<std::uint32_t>(carry);
    Trim(sum);
    return sum;
}

Big Subtract(const Big& a, const Big& b) {
    Big difference(a);
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < difference.size(); ++i) {
        // A negative t wraps to t + 2^32 in the cast, and the borrow takes that back from the next
        // limb. A borrow left after the top limb is lost, hence the need for a >= b.
        const std::int64_t t =
            std::int64_t{difference[i]} - (i < b.size() ? std::int64_t{b[i]} : 0) - borrow;
        difference[i] = static_cast<std::uint32_t>(t);
        borrow = t < 0 ? 1 : 0;
    }
    Trim(difference);
    return difference;
}

Big Multiply(const Big& a, const Big& b) {
    if (a.empty() || b.empty()) {
        return {};
    }
    Big product(a.size() + b.size(), 0);
    for (std::size_t i = 0; i < a.size(); ++i) {
        std::uint64_t carry = 0;
        for (std::size_t j = 0; j < b.size(); ++j) {
            // Fits exactly at worst: (2^32 - 1)^2 + 2 x (2^32 - 1) = 2^64 - 1.
            const std::uint64_t t = std::uint64_t{a[i]} * b[j] + product[i + j] + carry;
            product[i + j] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        // Earlier rows end one limb lower, so this limb is still zero and can be assigned.
        product[i + b.size()] = static_cast<std::uint32_t>(carry);
    }
    Trim(product);
    return product;
}

std::uint32_t DivideSmall(Big& n, std::uint32_t divisor) {
    std::uint64_t rem = 0;
    for (std::size_t j = n.size(); j-- > 0;) {
        // rem is below divisor, so the quotient digit fits in 32 bits.
        const std::uint64_t cur = (rem << 32) | n[j];
        n[j] = static_cast<std::uint32_t>(cur / divisor);
        rem = cur % divisor;
    }
    Trim(n);
    return static_cast<std::uint32_t>(rem);
}

Big Divide(Big u, Big v, bool& inexact) {
    const std::size_t n = v.size();
    if (u.size() < n) {
        inexact = !u.empty();
        return {};
    }
    // The long division below reads v[n - 2], so it needs two limbs or more.
    if (n == 1) {
        inexact = DivideSmall(u, v[0]) != 0;
        return u;
    }
    const std::size_t m = u.size();
    // Normalise so that the divisor's top digit has its top bit set; the
    // dividend gains a zero digit on top, below the divisor.
    const int s = std::countl_zero(v.back());
    ShiftLeft(v, s);
    // The zero goes on before the shift, so that the bits shifted out of the old top limb land in
    // it.
    u.push_back(0);
    ShiftLeft(u, s);
    u.resize(m + 1);
    Big q(m - n + 1, 0);
    constexpr std::uint64_t kBase = std::uint64_t{1} << 32;
    for (std::size_t j = m - n + 1; j-- > 0;) {
        // Estimate the digit from the top two digits; at most two too large.
        const std::uint64_t num = (std::uint64_t{u[j + n]} << 32) | u[j + n - 1];
        std::uint64_t qhat = num / v[n - 1];
        std::uint64_t rhat = num % v[n - 1];
        while (qhat >= kBase || qhat * v[n - 2] > ((rhat << 32) | u[j + n - 2])) {
            --qhat;
            rhat += v[n - 1];
            // From here the test above could not hold, and rhat << 32 would overflow.
            if (rhat >= kBase) {
                break;
            }
        }
        std::int64_t borrow = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint64_t p = qhat * v[i];
            const std::int64_t t =
                std::int64_t{u[i + j]} - borrow - static_cast<std::int64_t>(p & 0xFFFFFFFFu);
            u[i + j] = static_cast<std::uint32_t>(t);
            // t >> 32 is negative when the limb went below zero, so subtracting it raises the
            // borrow: t = -1 adds 1.
            borrow = static_cast<std::int64_t>(p >> 32) - (t >> 32);
        }
        const std::int64_t t = std::int64_t{u[j + n]} - borrow;
        u[j + n] = static_cast<std::uint32_t>(t);
        if (t < 0) { // qhat was one too large: add the divisor back
            --qhat;
            std::uint64_t carry = 0;
            for (std::size_t i = 0; i < n; ++i) {
                const std::uint64_t sum = std::uint64_t{u[i + j]} + v[i] + carry;
                u[i + j] = static_cast<std::uint32_t>(sum);
                carry = sum >> 32;
            }
            // The carry out of this limb cancels the earlier borrow and is dropped by the cast.
            u[j + n] = static_cast<std::uint32_t>(u[j + n] + carry);
        }
        q[j] = static_cast<std::uint32_t>(qhat);
    }
    inexact = false;
    // The low n limbs of u now hold the remainder times 2^s; only zero or not matters, so it is
    // not shifted back.
    for (std::size_t i = 0; i < n; ++i) {
        inexact = inexact || u[i] != 0;
    }
    return q;
}

} // namespace k7::detail
