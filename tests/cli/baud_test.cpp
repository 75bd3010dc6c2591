// SPDX-License-Identifier: MIT
#include "cli_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace k7::cli::test {
namespace {

// 24e6 / (8 x 9600) = 312.5, past a divisor maximum of 100: N = 100 gives
// 30000 baud, 212.5% too fast.
TEST(CliBaud, TheOptionsReachTheTable) {
    const auto r =
        K7pll({"baud", "--family", "K7RA", "--osc", "4", "--bus", "24", "--rates", "9600,115200",
               "--oversampling", "8", "--divisor-max", "100", "--format", "tsv"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "rate\tdivisor\tactual\terror\n"
                     "9600\t100\t30000.0\t212.50\n"
                     "115200\t26\t115384.6\t0.16\n");
    const auto text = K7pll({"baud", "--family", "K7RA", "--osc", "4", "--bus", "24"});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(Lines(text.out).size(), 6u) << text.out; // the header and the five default rates
}

// Every bus clock of the list stays exactly when baud shows each rate within
// the limit; the clocks go to baud as their every digit, which names them alone.
TEST(CliBaud, TheBusFilterAgreesWithBaud) {
    const std::vector<std::string> oscillator{"--family", "K7RA", "--osc", "4"};
    auto args = oscillator;
    args.insert(args.begin(), "buses");
    args.insert(args.end(), {"--format", "tsv"});
    const auto all = K7pll(args);
    args.insert(args.end(), {"--baud", "115200,9600", "--baud-error", "1.0"});
    const auto filtered = K7pll(args);
    ASSERT_EQ(all.status, 0) << all.err;
    ASSERT_EQ(filtered.status, 0) << filtered.err;
    EXPECT_EQ(Lines(filtered.out).at(0), "index\t" + Lines(all.out).at(0));
    // Each kept row carries its position in the whole list.
    std::vector<std::pair<std::string, std::string>> listed;
    for (const auto& row : TsvRows(filtered.out)) {
        listed.emplace_back(row.at(0), row.at(5));
    }
    std::size_t kept = 0;
    std::size_t position = 0;
    for (const auto& row : TsvRows(all.out)) {
        ++position;
        const auto& clock = row.at(4);
        auto baudArgs = oscillator;
        baudArgs.insert(baudArgs.begin(), "baud");
        baudArgs.insert(baudArgs.end(),
                        {"--bus", clock, "--rates", "115200,9600", "--format", "tsv"});
        const auto baud = K7pll(baudArgs);
        ASSERT_EQ(baud.status, 0) << clock << ": " << baud.err;
        bool within = true;
        for (const auto& rate : TsvRows(baud.out)) {
            within = within && std::abs(std::stod(rate.at(3))) <= 1.0;
        }
        const bool inList = kept < listed.size() && listed[kept].second == clock;
        if (inList) {
            EXPECT_EQ(listed[kept].first, std::to_string(position)) << clock;
        }
        EXPECT_EQ(inList, within) << clock << "\n" << baud.out;
        kept += inList ? 1 : 0;
    }
    EXPECT_EQ(kept, listed.size());
    EXPECT_GT(kept, 0u);
}

} // namespace
} // namespace k7::cli::test
