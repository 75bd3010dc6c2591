#include "commands.h"

#include "convert.h"
#include "custom_store.h"
#include "family.h"
#include "oscillators.h"
#include "registers.h"
#include "search.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <string_view>
#include <vector>

namespace k7::cli {
namespace {

constexpr char kSep = '.';

McuFamily ParseFamily(const std::string& name) {
    if (const auto family = FamilyFromName(name)) {
        return *family;
    }
    throw UsageError("unknown family '" + name + "' (use K7RA, K7RB, K7RC, K7M or K7MV)");
}

// A number too large for the extended format fails the conversion as text
// that is no number does; the syntax check tells the two apart.
bool IsDecimalSyntax(const std::string& text) { return k7::IsDecimalSyntax(text, kSep); }

bool IsNegativeText(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    return first != std::string::npos && text[first] == '-';
}

// The oscillator text is the frequency, as a list text is in the window: the
// nearest single-precision value, which must be a usable clock.
float ParseOscillator(const std::string& text) {
    const auto value = TextToSingle(text, kSep);
    if (!value) {
        if (IsDecimalSyntax(text)) {
            throw UsageError("--osc " + text +
                             " is out of range: the frequency must be positive "
                             "and finite in single precision");
        }
        throw UsageError("--osc '" + text + "' is not a decimal number");
    }
    if (!(*value > 0.0f) || std::isinf(*value)) {
        throw UsageError("--osc " + text + " reads as " + ClockText(*value) +
                         " in single precision: the frequency must be positive and finite");
    }
    return *value;
}

struct OscillatorChoice {
    McuFamily family;
    float osc;
    SearchResult search;
};

OscillatorChoice ChooseOscillator(const std::string& familyName, const std::string& oscText) {
    OscillatorChoice choice{};
    choice.family = ParseFamily(familyName);
    choice.osc = ParseOscillator(oscText);
    choice.search = SearchSolutions(ProfileFor(choice.family), choice.osc);
    return choice;
}

void WriteNotices(const OscillatorChoice& choice, std::ostream& err) {
    for (const auto notice : OscillatorNotices(choice.family, choice.osc)) {
        err << notice << '\n';
    }
}

std::string DescribeChoice(const std::vector<PllSolution>& choices,
                           const std::vector<std::string>& texts, std::size_t i) {
    return "#" + std::to_string(i + 1) + " " + texts[i] + " (" + ClockText(choices[i].Fbus) +
           " MHz)";
}

std::string JoinChoices(const std::vector<PllSolution>& choices,
                        const std::vector<std::string>& texts,
                        const std::vector<std::size_t>& which) {
    std::string joined;
    for (std::size_t k = 0; k < which.size(); ++k) {
        joined += (k == 0 ? "" : ", ") + DescribeChoice(choices, texts, which[k]);
    }
    return joined;
}

// The clock equal to the single-precision value of the text decides; only
// when no clock is, the bus-list text, since several choices can share one.
std::size_t SelectByBus(const std::vector<PllSolution>& choices,
                        const std::vector<std::string>& texts, const std::string& text) {
    const auto value = TextToSingle(text, kSep);
    if (!value && !IsDecimalSyntax(text)) {
        throw UsageError("--bus '" + text + "' is not a decimal number");
    }
    if (choices.empty()) {
        throw UsageError("--bus " + text + ": this oscillator has no bus choices");
    }
    if (value) {
        const auto it = std::find_if(choices.begin(), choices.end(),
                                     [&](const PllSolution& c) { return c.Fbus == *value; });
        if (it != choices.end()) {
            return static_cast<std::size_t>(it - choices.begin());
        }
    }
    std::vector<std::size_t> byText;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (texts[i] == text) {
            byText.push_back(i);
        }
    }
    if (byText.size() == 1) {
        return byText.front();
    }
    if (byText.size() > 1) {
        throw UsageError("--bus " + text + " is ambiguous: " + JoinChoices(choices, texts, byText) +
                         "; give the clock with more digits or use --index");
    }
    // The choices are ascending by clock: name the neighbours of the value.
    const float target = value ? *value
                               : (IsNegativeText(text) ? -std::numeric_limits<float>::infinity()
                                                       : std::numeric_limits<float>::infinity());
    const auto above = static_cast<std::size_t>(
        std::lower_bound(choices.begin(), choices.end(), target,
                         [](const PllSolution& c, float v) { return c.Fbus < v; }) -
        choices.begin());
    std::vector<std::size_t> nearest;
    if (above > 0) {
        nearest.push_back(above - 1);
    }
    if (above < choices.size()) {
        nearest.push_back(above);
    }
    throw UsageError("--bus " + text +
                     " matches no bus choice; nearest: " + JoinChoices(choices, texts, nearest));
}

std::size_t SelectByIndex(std::size_t count, long long index) {
    if (index < 1 || static_cast<unsigned long long>(index) > count) {
        throw UsageError("--index " + std::to_string(index) + " is out of range: " +
                         (count == 0 ? std::string("the bus list is empty")
                                     : "the bus list has positions 1 to " + std::to_string(count)));
    }
    return static_cast<std::size_t>(index - 1);
}

std::string_view ColourName(FdivColour colour) {
    switch (colour) {
    case FdivColour::White:
        return "white";
    case FdivColour::Red:
        return "red";
    case FdivColour::Unchanged:
        break;
    }
    return "unchanged";
}

} // namespace

int RunOscillators(const OscillatorsOptions& options, std::ostream& out) {
    const auto family = ParseFamily(options.family);
    const auto custom = LoadCustomOscillators(options.customFile);
    for (const auto& text :
         FillCrystalList(ProfileFor(family), options.integerOnly, custom, kSep)) {
        out << text << '\n';
    }
    return 0;
}

int RunBuses(const BusesOptions& options, std::ostream& out, std::ostream& err) {
    const auto choice = ChooseOscillator(options.family, options.osc);
    const auto& rows = options.allSettings ? choice.search.Solutions : choice.search.BusChoices;

    Table table;
    table.columns = {"bus", "synr", "refdv", "postdiv", "fbus"};
    table.rows.reserve(rows.size());
    table.positions.reserve(rows.size());
    // Settings of one bus clock share the position of the choice that
    // stands for them, the number `registers --index` takes.
    std::size_t position = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& s = rows[i];
        if (i == 0 || s.Fbus != rows[i - 1].Fbus) {
            ++position;
        }
        table.rows.push_back({BusChoiceText(s.Fbus, kSep), static_cast<long long>(s.Synr),
                              static_cast<long long>(s.Refdv), static_cast<long long>(s.Postdiv),
                              s.Fbus});
        table.positions.push_back(position);
    }
    WriteNotices(choice, err);
    WriteTable(table, options.format, out);
    return 0;
}

int RunRegisters(const RegistersOptions& options, std::ostream& out, std::ostream& err) {
    const int selections = (options.bus ? 1 : 0) + (options.index ? 1 : 0) + (options.all ? 1 : 0);
    if (selections != 1) {
        throw UsageError("registers needs exactly one of --bus, --index and --all");
    }
    const auto choice = ChooseOscillator(options.family, options.osc);
    const auto& choices = choice.search.BusChoices;
    const auto texts = BusChoiceTexts(choices, kSep);

    std::vector<std::size_t> selected;
    if (options.all) {
        for (std::size_t i = 0; i < choices.size(); ++i) {
            selected.push_back(i);
        }
    } else if (options.index) {
        selected.push_back(SelectByIndex(choices.size(), *options.index));
    } else {
        selected.push_back(SelectByBus(choices, texts, *options.bus));
    }

    Table table;
    table.columns = {"bus",  "syn",  "ref",  "post",   "fvco",
                     "fref", "lock", "fdiv", "colour", "notice"};
    table.noteColumn = 9;
    for (const auto i : selected) {
        auto view = EvaluateSetting(choice.family, choice.osc, choices[i], kSep).View;
        table.rows.push_back({texts[i], std::move(view.SynText), std::move(view.RefText),
                              std::move(view.PostText), std::move(view.FvcoText),
                              std::move(view.FrefText), std::move(view.LockTimeText),
                              std::move(view.FdivText), std::string(ColourName(view.FdivColour)),
                              std::move(view.Notice)});
        table.positions.push_back(i + 1);
    }
    WriteNotices(choice, err);
    WriteTable(table, options.format, out);
    return 0;
}

int RunAdd(const AddOptions& options, std::ostream& out, std::ostream& err) {
    float value = 0.0f;
    if (const auto converted = TextToSingle(options.mhz, kSep)) {
        value = *converted;
    } else if (IsDecimalSyntax(options.mhz)) {
        // Too large even for the extended format: still a number, and the
        // add rule's range test is what refuses it.
        value = IsNegativeText(options.mhz) ? -std::numeric_limits<float>::infinity()
                                            : std::numeric_limits<float>::infinity();
    } else {
        throw UsageError("'" + options.mhz + "' is not a decimal number");
    }
    const auto loaded = LoadCustomOscillators(options.customFile);
    const auto result = AddCustomOscillator(value, loaded, options.customFile);
    if (result.Outcome == AddOutcome::Added) {
        out << result.Message << '\n';
        return 0;
    }
    err << result.Message << '\n';
    return 1;
}

} // namespace k7::cli
