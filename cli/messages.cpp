// SPDX-License-Identifier: MIT
#include "k7/cli/messages.h"
#include "k7/core/shown_text.h"

#include <algorithm>

namespace k7::cli {
namespace {

// A quoted argument, cut, with its quotes and dots.
constexpr std::size_t kRunMax = kQuotedMax + 5;

// What may follow an argument in a message without a blank: its closing
// quote and a colon, semicolon, comma or parenthesis.
constexpr std::string_view kAfterArgument = "':;,)";
constexpr std::size_t kAfterArgumentMax = 3;

} // namespace

std::string OneLine(std::string message) {
    message = Blanked(message);
    std::string line;
    std::size_t begin = 0;
    while (begin < message.size()) {
        auto end = message.find(' ', begin);
        if (end == std::string::npos) {
            end = message.size();
        }
        const auto run = std::string_view(message).substr(begin, end - begin);
        if (run.size() <= kRunMax) {
            line += run;
        } else {
            // The argument is cut, not the quote and the punctuation that
            // close it: "'aaa...': reason" stays readable.
            const auto last = run.find_last_not_of(kAfterArgument);
            const auto tail =
                std::min(kAfterArgumentMax,
                         last == std::string_view::npos ? run.size() : run.size() - last - 1);
            const auto body = run.substr(0, run.size() - tail);
            line += body.size() <= kRunMax ? std::string(body) : CutText(body);
            line += run.substr(body.size());
        }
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
