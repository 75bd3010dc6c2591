// SPDX-License-Identifier: MIT
#pragma once
// Runs k7pll in-process and splits what it printed into lines.

#include "k7/cli/k7pll.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace k7::cli::test {

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

inline Outcome K7pll(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunK7pll(args, out, err);
    return {status, out.str(), err.str()};
}

// Lines ended by '\n'; a missing final '\n' shows as an extra last line.
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        const auto end = text.find('\n', begin);
        if (end == std::string::npos) {
            lines.push_back(text.substr(begin) + "<no newline>");
            break;
        }
        lines.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    return lines;
}

// The blank-separated words of a line of the text format.
inline std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) {
        words.push_back(w);
    }
    return words;
}

// The tab-separated fields of a tsv line, empty ones included.
inline std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t begin = 0;
    for (;;) {
        const auto end = line.find('\t', begin);
        fields.push_back(line.substr(begin, end - begin));
        if (end == std::string::npos) {
            return fields;
        }
        begin = end + 1;
    }
}

// Rows of a tsv output after its header, each split into fields.
inline std::vector<std::vector<std::string>> TsvRows(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    const auto lines = Lines(text);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        rows.push_back(Fields(lines[i]));
    }
    return rows;
}

inline std::string Join(const std::vector<std::string>& args) {
    std::string joined;
    for (const auto& a : args) {
        joined += (joined.empty() ? "" : " ") + a;
    }
    return joined;
}

// A bad subcommand line: exit 2, nothing on stdout, one line on stderr that
// mentions `named`.
struct ErrorCase {
    std::vector<std::string> args;
    std::string named;
};

inline void ExpectOneLineError(const std::string& subcommand, const ErrorCase& c) {
    auto args = c.args;
    args.insert(args.begin(), subcommand);
    const auto r = K7pll(args);
    EXPECT_EQ(r.status, 2) << Join(args);
    EXPECT_EQ(r.out, "");
    const auto lines = Lines(r.err);
    ASSERT_EQ(lines.size(), 1u) << r.err;
    EXPECT_NE(lines[0].find(c.named), std::string::npos) << lines[0];
}

// The oscillator notices on stderr: the window's lines, each after the
// tool's name.
inline constexpr const char* kNotice1 = "k7pll: 1MHz valid for K7M Internal Reference (PEI mode) "
                                        "only!\nk7pll:  Use 4-16MHz crystal osc. in PEE mode.\n";
inline constexpr const char* kNotice2 =
    "k7pll: NOTE:\nk7pll: Please keep the following frequency ranges:\nk7pll: \n"
    "k7pll: LCP-Pierce: 4 - 16MHz\nk7pll: FS-Pierce:  2 - 40MHz\n"
    "k7pll: Ext. clock:  2 - 50MHz(RA), 40MHz(RC)\n";

// A fresh directory for custom oscillator files, removed afterwards.
class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        dir_ = std::filesystem::temp_directory_path() /
               ("k7pll_cli_test_" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

    std::filesystem::path dir_;
};

} // namespace k7::cli::test
