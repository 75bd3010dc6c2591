// SPDX-License-Identifier: MIT
#include "k7/core/alternatives_screen.h"

#include "k7/core/decimal.h"

namespace k7 {

// Builds the texts, rows and picture of the alternatives window from the calculator's state and
// the chosen sort order. MakeAlternativesScreen fills the parts that need no bus clock first, then
// has ListAlternatives supply the settings, from which both the rows and the margins picture are
// made. AlternativeMark joins the two flags of a setting, since one setting can be both the kept
// and the best one.
std::string AlternativeMark(const Alternative& alternative) {
    if (alternative.Kept) {
        return alternative.Best ? "kept best" : "kept";
    }
    return alternative.Best ? "best" : "";
}

AlternativesScreen MakeAlternativesScreen(const Calculator& calc,
                                          const AlternativesFields& fields) {
    AlternativesScreen screen;
    const std::pair<PreferOrder, std::string_view> orders[] = {
        {PreferOrder::Search, "the window's order (SYNR, then REFDV)"},
        {PreferOrder::LowVco, "lowest VCO first"},
        {PreferOrder::HighVco, "highest VCO first"},
        {PreferOrder::HighRef, "highest REFCLK first (locks soonest)"},
    };
    for (const auto& [order, text] : orders) {
        // The size before the push is the index the entry is about to get: HighVco, third in the
        // list, gives 2.
        if (order == fields.Order) {
            screen.Order = screen.Orders.size();
        }
        // The command comes from PreferOrderName, the same table that PreferOrderFromName reads,
        // so the name shown is one that lookup knows.
        screen.Orders.push_back(
            {order, std::string(text),
             "k7pll alternatives --prefer " + std::string(PreferOrderName(order))});
    }
    // The twelve headings stand in the order of the twelve cells built for each row below; a
    // change to one needs the same change to the other.
    screen.Headers = {"Mark",       "SYNR",      "REFDV",        "POSTDIV",
                      "SYNR reg",   "REFDV reg", "POSTDIV reg",  "VCO MHz",
                      "REFCLK MHz", "Lock us",   "VCO margin %", "REFCLK margin %"};
    screen.Title = "Alternatives";
    screen.OrderLabel = "Sort by";
    screen.PictureName = "Where each setting lies within the VCO and REFCLK limits";
    const auto bus = calc.ChosenBus();
    // Without a bus clock the screen still has its orders, headings and labels, but no rows and no
    // picture.
    if (!bus) {
        screen.Heading = "No bus clock chosen: choose one in the bus list.";
        return screen;
    }
    const char sep = calc.Separator();
    const auto family = calc.Family();
    screen.Heading = std::string(FamilyName(family)) + ", oscillator " + calc.OscillatorText() +
                     " MHz, bus clock " + calc.BusTexts().at(*bus) + " MHz: every setting";
    // The bus index and the search must come from the same calculator state, because the index is
    // looked up in that search's BusChoices.
    const auto list = ListAlternatives(family, calc.State().OscFreq, calc.State().Search, *bus,
                                       fields.Order, sep);
    const auto margin = [sep](double percent) { return FixedDecimalText(percent, 2, sep); };
    for (const auto& a : list) {
        const auto& s = a.Setting;
        const auto& v = a.Registers.View;
        AlternativesScreen::Row row;
        // The plain divider numbers come from the setting, the register and clock texts from its
        // evaluation. The reference margin is empty for the internal reference, which has no
        // reference limit, and then shows the no-value text.
        row.Cells = {AlternativeMark(a),
                     std::to_string(s.Synr),
                     std::to_string(s.Refdv),
                     std::to_string(s.Postdiv),
                     v.SynText,
                     v.RefText,
                     v.PostText,
                     v.FvcoText,
                     v.FrefText,
                     v.LockTimeText,
                     margin(a.VcoMarginPercent),
                     a.RefMarginPercent ? margin(*a.RefMarginPercent) : std::string(kNoValueText)};
        row.Name = "Setting SYNR " + std::to_string(s.Synr) + ", REFDV " + std::to_string(s.Refdv) +
                   ", POSTDIV " + std::to_string(s.Postdiv);
        row.Kept = a.Kept;
        row.Best = a.Best;
        screen.Rows.push_back(std::move(row));
    }
    // The picture gets the same list in the same order as the rows, so the two agree entry by
    // entry.
    screen.Picture = BuildMarginsPicture(ProfileFor(family), list, sep);
    return screen;
}

} // namespace k7
