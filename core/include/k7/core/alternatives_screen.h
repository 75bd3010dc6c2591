// SPDX-License-Identifier: MIT
#pragma once
// What the alternatives tool shows for the calculator's chosen bus clock:
// the heading, the orders it offers, every setting's cells and marks, and
// the margins picture, finished in the calculator's separator.

#include "k7/core/alternatives.h"
#include "k7/core/calculator.h"
#include "k7/core/margins.h"
#include "k7/core/screen_text.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace k7 {

// "kept" for the setting the main window shows, "best" for the first by an
// order, "kept best" for both, else empty.
std::string AlternativeMark(const Alternative& alternative);

struct AlternativesFields {
    PreferOrder Order = PreferOrder::Search;
};

struct AlternativesScreen {
    struct OrderChoice {
        PreferOrder Order;
        std::string Text; // "lowest VCO first"
        std::string Hint; // "k7pll alternatives --prefer low-vco"
    };
    struct Row {
        // Mark, SYNR, REFDV, POSTDIV, their register bytes, VCO, REFCLK,
        // lock time, VCO and REFCLK margins.
        std::array<std::string, 12> Cells;
        std::string Name; // "Setting SYNR 3, REFDV 0, POSTDIV 0"
        bool Kept = false;
        bool Best = false;
    };

    // "K7RA, oscillator 12.0000 MHz, bus clock 48.00000 MHz: every setting",
    // or why there is nothing to show.
    std::string Title;      // the tool's caption
    std::string OrderLabel; // beside the orders
    std::string Heading;
    std::vector<OrderChoice> Orders;
    std::size_t Order = 0; // the order shown, a position in Orders
    std::array<std::string, 12> Headers;
    std::vector<Row> Rows;
    MarginsPicture Picture;
    std::string PictureName;
    std::string LegendSetting{kMarginLegendSetting};
    std::string LegendKept{kMarginLegendKept};
    std::string LegendSelected{kMarginLegendSelected};
};

AlternativesScreen MakeAlternativesScreen(const Calculator& calc, const AlternativesFields& fields);

} // namespace k7
