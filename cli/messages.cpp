// SPDX-License-Identifier: MIT
#include "k7/cli/messages.h"

#include <algorithm>

namespace k7::cli {
namespace {

bool IsControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

std::string Blanked(std::string text) {
    std::replace_if(
        text.begin(), text.end(), [](unsigned char c) { return IsControl(c); }, ' ');
    return text;
}

// A quoted argument, cut, with its quotes and dots.
constexpr std::size_t kRunMax = kQuotedMax + 5;

std::string Cut(std::string_view text, std::size_t max = kQuotedMax) {
    if (text.size() <= max) {
        return std::string(text);
    }
    return std::string(text.substr(0, kQuotedMax)) + "...";
}

} // namespace

std::string Quote(std::string_view text) {
    return "'" + Blanked(Cut(text)) + "'";
}

bool HasControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](unsigned char c) { return IsControl(c); });
}

std::string OneLine(std::string message) {
    message = Blanked(std::move(message));
    std::string line;
    std::size_t begin = 0;
    while (begin < message.size()) {
        auto end = message.find(' ', begin);
        if (end == std::string::npos) {
            end = message.size();
        }
        const auto run = std::string_view(message).substr(begin, end - begin);
        line += run.size() <= kRunMax ? std::string(run) : Cut(run);
        if (end < message.size()) {
            line += ' ';
        }
        begin = end + 1;
    }
    while (!line.empty() && line.back() == ' ') {
        line.pop_back();
    }
    return line;
}

} // namespace k7::cli
