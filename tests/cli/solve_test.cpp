// SPDX-License-Identifier: MIT
#include "cli_test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace k7::cli::test {
namespace {

using nlohmann::json;

// Checks solve against the tool's other subcommands: what it reports for an oscillator and clock
// pair must match what baud, can, registers and buses say when asked directly. Json parses the
// standard output of a run and throws if that is not JSON, so a run that printed only an error
// ends the test there. The remaining tests fix the margin, the report given when no pair is left,
// the effect of the order of needs, and the one-line usage errors.
json Json(const Outcome& r) {
    return json::parse(r.out);
}

// Every row's own tools agree: baud gives its error at its clock, can its
// timing as the first it lists, and registers at its position its bytes and
// FDIV.
TEST(CliSolve, EachRowPassesItsNeedsByTheirOwnTools) {
    // The limits given here are repeated in the can call below in that tool's own syntax:
    // 500000:0.5:80-90 becomes a bitrate, a rate error and 80:90.
    const auto r =
        K7pll({"solve", "--family", "K7RA", "--oscillators", "4,12.288,16", "--bus", "30:40",
               "--uart", "115200:0.2", "--flash", "--can", "500000:0.5:80-90", "--format", "json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto rows = Json(r);
    // Without this an empty result would pass, as the loop would have nothing to check.
    ASSERT_FALSE(rows.empty());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.dump());
        const auto osc = row["osc"].get<std::string>();
        const auto fbus = row["fbus"].get<double>();
        EXPECT_GE(fbus, 30.0);
        EXPECT_LE(fbus, 40.0);
        // The clock is passed on as the JSON number fbus, not as the text in bus, which is cut to
        // five decimals, so that baud and can work from the value solve reports.
        const auto baud = K7pll({"baud", "--family", "K7RA", "--osc", osc, "--bus",
                                 row["fbus"].dump(), "--rates", "115200", "--format", "json"});
        ASSERT_EQ(baud.status, 0) << baud.err;
        EXPECT_EQ(Json(baud)[0]["error"], row["uart_115200_error"]);
        const auto can = K7pll({"can", "--family", "K7RA", "--osc", osc, "--bus",
                                row["fbus"].dump(), "--bitrate", "500000", "--rate-error", "0.5",
                                "--sample-point", "80:90", "--format", "json"});
        ASSERT_EQ(can.status, 0) << can.err;
        const auto timing = Json(can)[0];
        EXPECT_EQ(timing["brp"], row["can_500000_brp"]);
        EXPECT_EQ(timing["tq"], row["can_500000_tq"]);
        EXPECT_EQ(timing["sample_point"], row["can_500000_sample_point"]);
        EXPECT_EQ(timing["tolerance"], row["can_500000_tolerance"]);
        EXPECT_EQ(timing["error"], row["can_500000_error"]);
        // The index ties a row to its registers setting, so it must mean the same position in both
        // subcommands.
        const auto regs = K7pll({"registers", "--family", "K7RA", "--osc", osc, "--index",
                                 std::to_string(row["index"].get<int>()), "--format", "json"});
        ASSERT_EQ(regs.status, 0) << regs.err;
        const auto setting = Json(regs)[0];
        EXPECT_EQ(setting["bus"], row["bus"]);
        EXPECT_EQ(setting["syn"], row["synr"]);
        EXPECT_EQ(setting["ref"], row["refdv"]);
        EXPECT_EQ(setting["post"], row["postdiv"]);
        EXPECT_EQ(setting["fdiv"], row["fdiv"]);
        EXPECT_EQ(setting["notice"], "");
    }
}

// 12 MHz at 24 MHz: 9600 baud at +0.16 % (N = 156), its whole allowance of
// 0.16; 100 ppm fast, +0.17 %.
TEST(CliSolve, MarginAndTheMissAnOscillatorToleranceMakes) {
    // 24 MHz / (16 * 156) is 9615.38 baud, 0.16026 % fast. It meets a limit of 0.16 only because
    // the figure is compared as rounded to two decimals, and the margin of 100.00 is 0.16 out of
    // 0.16. The bus range 24:24 holds a single clock.
    const std::vector<std::string> args{"solve", "--family", "K7RA",   "--oscillators", "12",
                                        "--bus", "24:24",    "--uart", "9600:0.16"};
    const auto met = K7pll(args);
    ASSERT_EQ(met.status, 0) << met.err;
    EXPECT_EQ(Lines(met.out),
              (std::vector<std::string>{
                  "#  osc  index       bus  fbus  synr  refdv  postdiv  fdiv  margin   tightest  "
                  "uart_9600_error",
                  "1   12   2822  24.00000    24  0x01   0x80     0x00  0x0B  100.00  uart 9600  "
                  "           0.16"}));

    auto tight = args;
    tight.insert(tight.end(), {"--osc-ppm", "100", "--format", "json"});
    const auto missed = K7pll(tight);
    // Finding no pair is status 1, not a usage error: the record still goes to standard output,
    // and the explanation to standard error.
    EXPECT_EQ(missed.status, 1);
    const auto record = Json(missed);
    // pairs counts the candidates before any need is applied, which is the full buses listing for
    // 12 MHz.
    EXPECT_EQ(
        record["pairs"],
        TsvRows(K7pll({"buses", "--family", "K7RA", "--osc", "12", "--format", "tsv"}).out).size());
    EXPECT_EQ(record["passing"][0], json::parse(R"({"need": "bus", "passing": 1})"));
    EXPECT_EQ(record["emptying"], "uart 9600");
    // The raw string needs its j delimiter because the text inside holds a closing parenthesis
    // followed by a quote, which would end a plain one early.
    EXPECT_EQ(record["nearest"], json::parse(R"j({
        "osc": "12", "index": 2822, "bus": "24.00000", "need": "uart 9600",
        "figure": "error 0.17 % at +100 ppm", "allowed": "0.16 %", "bound": "allowed",
        "text": "12 MHz, 24.00000 MHz: uart 9600 error 0.17 % at +100 ppm (allowed 0.16 %)"})j"));
    // The expected line is built from the record, so the JSON and the message cannot drift apart.
    EXPECT_EQ(Lines(missed.err),
              (std::vector<std::string>{"k7pll: no pair of " + record["pairs"].dump() +
                                        " meets every need: none left after uart 9600; nearest: " +
                                        record["nearest"]["text"].get<std::string>()}));
}

// The need that empties the list is the first, in the order given, after
// which none is left.
TEST(CliSolve, TheEmptyingNeedFollowsTheOrderGiven) {
    const auto first = K7pll({"solve", "--family", "K7RA", "--oscillators", "16", "--uart",
                              "115200:0.5", "--bus", "15.5:15.5", "--format", "json"});
    // The same two needs in reverse order. At 15.5 MHz the nearest rate is 15.5 MHz / (16 * 8),
    // about 121094 baud or 5.1 % fast, so the one clock the bus need keeps fails the 0.5 % limit.
    const auto second = K7pll({"solve", "--family", "K7RA", "--oscillators", "16", "--bus",
                               "15.5:15.5", "--uart", "115200:0.5", "--format", "json"});
    ASSERT_EQ(first.status, 1);
    ASSERT_EQ(second.status, 1);
    EXPECT_EQ(Json(first)["emptying"], "bus");
    EXPECT_EQ(Json(second)["emptying"], "uart 115200");
    // On its own, the rate passes where buses --baud keeps the clock.
    const auto kept = TsvRows(K7pll({"buses", "--family", "K7RA", "--osc", "16", "--baud", "115200",
                                     "--baud-error", "0.5", "--format", "tsv"})
                                  .out)
                          .size();
    EXPECT_EQ(Json(first)["passing"][0], json({{"need", "uart 115200"}, {"passing", kept}}));
    EXPECT_EQ(Json(second)["passing"][0], json::parse(R"({"need": "bus", "passing": 1})"));
    // The rate has the same count after the bus need, which leaves one pair, as it has in first
    // place. Each passing count is therefore taken over all pairs on its own and is not a running
    // total.
    EXPECT_EQ(Json(second)["passing"][1], Json(first)["passing"][0]);
}

TEST(CliSolve, BadUsageIsOneLine) {
    // Some cases differ from accepted input by a detail: 2.5 ppm where 100 is taken above, a
    // sample point of 80 without the end of its range, and 9600 given twice, which is refused even
    // though the second has another error limit.
    const ErrorCase cases[] = {
        {{"--family", "K7RA", "--bus", "25:20"}, "backwards"},
        {{"--family", "K7RA", "--uart", "0"}, "--uart rate '0'"},
        {{"--family", "K7RA", "--uart", "115200:x"}, "--uart error 'x'"},
        {{"--family", "K7RA", "--uart", "9600", "--uart", "9600:2"}, "twice"},
        {{"--family", "K7RA", "--spi", "1000000"}, "--spi"},
        {{"--family", "K7RA"}, "no need"},
        {{"--family", "K7RA", "--flash", "--osc-ppm", "2.5"}, "--osc-ppm '2.5'"},
        {{"--family", "K7RA", "--flash", "--limit", "0"}, "--limit"},
        {{"--family", "K7RA", "--can", "0"}, "--can rate '0'"},
        {{"--family", "K7RA", "--can", "500000:1:90-80"}, "backwards"},
        {{"--family", "K7RA", "--can", "500000:1:80"}, "--can sample point"},
        {{"--family", "K7RA", "--can", "500000", "--brp", "8:4"}, "--brp"},
    };
    for (const auto& c : cases) {
        ExpectOneLineError("solve", c);
    }
}

} // namespace
} // namespace k7::cli::test
