// SPDX-License-Identifier: MIT
// The core's search alone, as a benchmark times it: nothing crosses into
// JavaScript but the count of bus choices.

#include "marshal.h"

#include "k7/core/convert.h"
#include "k7/core/search.h"

#include <emscripten/bind.h>

#include <string>

namespace {

double SearchCount(const std::string& familyName, const std::string& oscText) {
    k7::SearchResult result;
    const auto family = k7::web::Family(familyName);
    const auto osc = k7::TextToSingle(oscText, k7::web::kSep);
    if (!family || !osc) {
        return -1;
    }
    k7::SearchSolutionsInto(k7::ProfileFor(*family), *osc, result);
    return static_cast<double>(result.BusChoiceCount());
}

} // namespace

EMSCRIPTEN_BINDINGS(k7pll_bench) {
    emscripten::function("searchCount", &SearchCount);
}
