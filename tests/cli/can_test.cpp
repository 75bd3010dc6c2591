// SPDX-License-Identifier: MIT
#include "cli_test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace k7::cli::test {
namespace {

// Runs the can subcommand in-process and checks its rows, exit statuses and error lines against
// CAN bit timings worked out by hand. The base command below already starts with the subcommand,
// and the tests extend copies of it, so it stays the same for the next one. Status 0 means that a
// timing was listed, 1 that none fits or that a decoded one breaks the ranges, 2 bad usage. The
// last test turns to buses and holds its --can filter against can itself, clock by clock.
const std::vector<std::string> kK7ra12At24{"can",   "--family", "K7RA",      "--osc", "12",
                                           "--bus", "24",       "--bitrate", "500000"};

// Takes args by value, so a shared base command is copied and stays unchanged.
std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// K7RA 12 MHz at 24 MHz: 48 quanta per bit of 500 kbit/s, BRP 3 NBT 16 at
// 87.5 % (TSEG1 13, TSEG2 2, SJW 2, df 2 / 412). From the 12 MHz
// oscillator, 24 quanta: BRP 2 NBT 12 comes nearest 87.5 % with 10/12.
TEST(CliCan, HandWorkedRows) {
    // A window from 87.5 to 87.5 leaves one timing. 24 MHz / 500 kbit/s = 48 = 3 x 16 quanta, the
    // sample point is (1 + 13) / 16 = 7/8, and 2 / 412 is reduced to 1/206, which reads 0.485 as a
    // percentage.
    const auto bus = K7pll(With(kK7ra12At24, {"--sample-point", "87.5:87.5", "--format", "tsv"}));
    ASSERT_EQ(bus.status, 0) << bus.err;
    EXPECT_EQ(bus.out, "brp\ttq\ttseg1\ttseg2\tprop\tsjw\trate\terror\tsample_point\ttolerance\t"
                       "within\trate_exact\terror_exact\tsample_point_exact\ttolerance_exact\n"
                       "3\t16\t13\t2\t0\t2\t500000.00\t0.00\t87.50\t0.485\tyes\t500000\t0\t7/8\t"
                       "1/206\n");
    const auto osc = K7pll(With(kK7ra12At24, {"--can-clock", "osc", "--format", "json"}));
    ASSERT_EQ(osc.status, 0) << osc.err;
    const auto rows = nlohmann::json::parse(osc.out);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0]["brp"], 2);
    EXPECT_EQ(rows[0]["tq"], 12);
    EXPECT_EQ(rows[0]["sample_point_exact"], "5/6");
    EXPECT_EQ(rows[0]["within"], true);
    // The text: a header, then a numbered row per timing.
    const auto text = K7pll(kK7ra12At24);
    ASSERT_EQ(text.status, 0) << text.err;
    // The text drops the exact columns and starts with the position. Without a sample point window
    // the same timing still comes first.
    EXPECT_EQ(Words(Lines(text.out).at(1)),
              (std::vector<std::string>{"1", "3", "16", "13", "2", "0", "2", "500000.00", "0.00",
                                        "87.50", "0.485", "yes"}));
}

// 24.5 MHz holds no timing of 500 kbit/s (49 quanta fit no NBT of 8 to
// 25); the nearest, 50 quanta, is 2 % slow.
TEST(CliCan, NothingListedNamesTheNearest) {
    // 49 quanta split only into 1 x 49 and 7 x 7, both outside the NBT range. 50 = 5 x 10 gives
    // 490000 bit/s, nearer than 48 quanta, which would be 2.08 % fast.
    const auto r = K7pll({"can", "--clock", "24.5", "--bitrate", "500000"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "k7pll: no timing of 500000 bit/s within an error of 0 % with a sample "
                     "point of 0 to 100 %; nearest: BRP 5, NBT 10, 490000.00 bit/s, error "
                     "-2.00 %\n");
    // The limit includes its end: an error of exactly 2 % is listed.
    const auto near = K7pll({"can", "--clock", "24.5", "--bitrate", "500000", "--rate-error", "2"});
    EXPECT_EQ(near.status, 0) << near.err;
}

TEST(CliCan, DecodeGivesOneRow) {
    const auto r = K7pll({"can", "--clock", "24", "--decode", "--brp", "3", "--tseg1", "13",
                          "--tseg2", "2", "--bitrate", "490000", "--format", "json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto rows = nlohmann::json::parse(r.out);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["error_exact"], "1/49"); // 500000 / 490000 - 1
    EXPECT_EQ(rows[0]["error"], "2.04");
    // Without --bitrate there is no rate to compare with, so error is null and not 0, which would
    // claim an exact match.
    const auto bare = K7pll({"can", "--clock", "24", "--decode", "--brp", "3", "--tseg1", "13",
                             "--tseg2", "2", "--format", "json"});
    ASSERT_EQ(bare.status, 0) << bare.err;
    EXPECT_TRUE(nlohmann::json::parse(bare.out)[0]["error"].is_null());
    // A timing out of range is still decoded and printed, so status 1 comes with a row as well as
    // the error line.
    const auto broken = K7pll({"can", "--clock", "24", "--decode", "--brp", "65", "--tseg1", "13",
                               "--tseg2", "2", "--format", "tsv"});
    EXPECT_EQ(broken.status, 1);
    EXPECT_EQ(TsvRows(broken.out).size(), 1u);
    EXPECT_EQ(broken.err,
              "k7pll: the timing breaks the controller's ranges: BRP 65 outside 1 to 64\n");
}

// The header's comment names the command that writes it again, which does.
TEST(CliCan, HeaderCarriesItsCommand) {
    const auto r = K7pll(With(kK7ra12At24, {"--delay", "150", "--tq", "10:20", "--format", "c"}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("#define K7_CAN_BRP 3\n#define K7_CAN_TSEG1 13\n#define K7_CAN_TSEG2 2\n"
                         "#define K7_CAN_SJW 2\n"),
              std::string::npos)
        << r.out;
    const auto at = r.out.find("k7pll can ");
    ASSERT_NE(at, std::string::npos);
    const auto line = r.out.substr(at, r.out.find('\n', at) - at);
    // Words() splits at blanks only, so the command must be unquoted and last on its line. The
    // program name goes because RunK7pll expects the subcommand first.
    auto args = Words(line);
    args.erase(args.begin());
    const auto again = K7pll(args);
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, r.out);
}

TEST(CliCan, BadUsageIsOneLine) {
    // --clock and --family exclude each other, and --clock alone gives no oscillator for
    // --can-clock osc. The last case is well formed but too wide: its ranges admit more than
    // 100000 timings, which is refused as bad usage and not cut short.
    const std::vector<ErrorCase> cases{
        {{"--clock", "24", "--bitrate", "0"}, "--bitrate '0'"},
        {{"--clock", "24", "--bitrate", "x"}, "--bitrate 'x'"},
        {{"--clock", "24", "--bitrate", "500000", "--brp", "9:3"}, "runs backwards"},
        {{"--clock", "24", "--bitrate", "500000", "--sample-point", "50:101"}, "--sample-point"},
        {{"--clock", "24", "--bitrate", "500000", "--rate-error", "-1"}, "--rate-error"},
        {{"--clock", "24", "--bitrate", "500000", "--delay", "1e3"}, "--delay"},
        {{"--clock", "0", "--bitrate", "500000"}, "--clock"},
        {{"--clock", "24"}, "--bitrate"},
        {{"--clock", "24", "--bitrate", "500000", "--sjw", "2"}, "--decode"},
        {{"--clock", "24", "--decode", "--brp", "3"}, "--tseg1"},
        {{"--clock", "24", "--family", "K7RA", "--bitrate", "500000"}, "--clock"},
        {{"--family", "K7RA", "--osc", "12", "--bitrate", "500000"}, "--bus"},
        {{"--clock", "24", "--bitrate", "500000", "--can-clock", "vco"}, "--can-clock"},
        {{"--clock", "24", "--bitrate", "500000", "--can-clock", "osc"}, "--can-clock"},
        {{"--clock", "80", "--bitrate", "10000", "--rate-error", "100", "--brp", "1:1024", "--tq",
          "8:385", "--tseg1", "1:256", "--tseg2", "1:128"},
         "more than 100000 timings"},
    };
    for (const auto& c : cases) {
        ExpectOneLineError("can", c);
    }
}

// Every bus clock of the list stays exactly when can lists a timing at it;
// the clocks go to can as their every digit.
TEST(CliCan, TheBusFilterAgreesWithCan) {
    const std::vector<std::string> oscillator{"buses", "--family", "K7RA", "--osc",
                                              "4",     "--format", "tsv"};
    const auto all = K7pll(oscillator);
    const auto filtered = K7pll(With(oscillator, {"--can", "500000:0.5"}));
    ASSERT_EQ(all.status, 0) << all.err;
    ASSERT_EQ(filtered.status, 0) << filtered.err;
    std::vector<std::string> listed;
    // The filtered rows carry their whole-list position first; the clock is
    // the last column of both.
    for (const auto& row : TsvRows(filtered.out)) {
        listed.push_back(row.back());
    }
    std::vector<std::string> kept;
    for (const auto& row : TsvRows(all.out)) {
        const auto can =
            K7pll({"can", "--clock", row.at(4), "--bitrate", "500000", "--rate-error", "0.5"});
        // Status 1 is a valid answer, no timing at this clock; 2 would be a broken command and
        // must not pass for a dropped clock.
        ASSERT_LE(can.status, 1) << row.at(4) << ": " << can.err;
        if (can.status == 0) {
            kept.push_back(row.at(4));
        }
    }
    // Whole vectors are compared, so order and repeats count too; two empty ones would agree,
    // hence the next check.
    EXPECT_EQ(listed, kept);
    EXPECT_FALSE(kept.empty());
    // The text keeps the positions of the whole list.
    const auto text = K7pll({"buses", "--family", "K7RA", "--osc", "4", "--can", "500000:0.5"});
    ASSERT_EQ(text.status, 0) << text.err;
    const auto first = Words(Lines(text.out).at(1));
    const auto whole = Lines(K7pll({"buses", "--family", "K7RA", "--osc", "4"}).out);
    // whole[0] is the header, so the printed position, counted from 1, is also the index of the
    // same row in the unfiltered text.
    const auto at = std::stoul(first.at(0));
    EXPECT_EQ(Words(whole.at(at)), first);
    ExpectOneLineError("buses", {{"--family", "K7RA", "--osc", "4", "--can", "0"}, "--can '0'"});
}

} // namespace
} // namespace k7::cli::test
