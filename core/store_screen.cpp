// SPDX-License-Identifier: MIT
#include "k7/core/store_screen.h"

#include "k7/core/calculator.h"
#include "k7/core/custom_oscillators.h"
#include "k7/core/screen_text.h"

namespace k7 {
namespace {

// Builds the messages about the user's stored oscillator frequencies: what the store holds, why
// adding is refused, and how an import would turn out. MakeStoreScreen and MakeImportScreen both
// leave the judgement of the bytes to Calculator::CheckImport and turn its answer into sentences.
// They only fill the returned screens and store nothing themselves. The two AddField functions
// tidy what is typed as a new frequency.
constexpr std::string_view kStayAsTheyWere = "\nYour oscillators stay as they were.";

std::string Quoted(std::string_view name) {
    return "\"" + std::string(name) + "\"";
}

std::string Count(std::size_t n) {
    return std::to_string(n);
}

// Ends with its own full stop, so callers append the line about unchanged oscillators directly.
std::string BrowserRefuses(std::string_view name) {
    return "this browser refuses to keep data for the page (" + std::string(name) + ").";
}

} // namespace

StoreScreen MakeStoreScreen(const Calculator& calc, const StoredRecord& stored) {
    StoreScreen screen;
    screen.AddHint = "2 to 50 MHz; . or , as the decimal point.";
    // Without storage there is nothing to count or check, so the record's length and tail are not
    // looked at.
    if (stored.Unavailable) {
        screen.Count = "This browser keeps no data for the page (" + *stored.Unavailable + ").";
        screen.AddNotStored =
            "The new frequency could not be stored: " + BrowserRefuses(*stored.Unavailable) +
            std::string(kStayAsTheyWere);
        return screen;
    }
    std::size_t n = 0;
    std::size_t offered = 0;
    // Here n stays 0, but the filled Foreign text makes the count read "No values are stored."
    // instead of "None are stored yet."
    if (stored.NotBytes) {
        screen.Foreign =
            "it holds something that is no stored values: it may not be an oscillator file";
    } else {
        const auto check = calc.CheckImport(stored.Length, stored.Tail);
        screen.Foreign = check.Refusal.value_or(std::string());
        // Whole items only; leftover bytes do not count. The number is taken even when the check
        // refuses the store.
        n = static_cast<std::size_t>(stored.Length / kOscillatorItemSize);
        offered = check.Offered;
    }
    const std::string family(FamilyName(calc.Family()));
    if (n == 0) {
        screen.Count = screen.Foreign.empty() ? "None are stored yet." : "No values are stored.";
        screen.NothingToExport = "No oscillators of yours are stored: there is nothing to export.";
    } else {
        screen.Count = n == 1 ? "1 is stored" : Count(n) + " are stored";
        // With 5 stored and 3 offered this adds that the family's list can offer 3 of them; when
        // all can be offered, the count stands alone.
        if (offered != n) {
            screen.Count += "; the " + family + " list can offer " +
                            (offered == 0 ? "none" : Count(offered)) + " of them";
        }
        screen.Count = Sentence(screen.Count);
    }
    // A store with foreign content blocks Add but not Import, so both texts point to the import as
    // the way out.
    if (!screen.Foreign.empty()) {
        screen.Count += " " + Sentence("Add refuses to change the store: " + screen.Foreign) +
                        " Import myosc.cfg replaces what it holds.";
        screen.AddRefused =
            Sentence("Cannot add the frequency to the page's store: " + screen.Foreign) +
            "\nYour oscillators stay as they were; Import myosc.cfg replaces them.";
    }
    return screen;
}

// Drops everything but digits and separators, so with '.' in use "-4,5 MHz" becomes "4.5".
// Repeated separators are kept, so the result need not be a number.
std::string AddFieldText(std::string_view typed, char sep) {
    std::string kept;
    for (const char c : typed) {
        if (c >= '0' && c <= '9') {
            kept += c;
        } else if (c == '.' || c == ',') {
            kept += sep;
        }
    }
    return kept;
}

// Unlike AddFieldText this changes only the separators: "4,5x" becomes "4.5x".
std::string AddFieldValue(std::string_view text, char sep) {
    std::string value(text);
    for (char& c : value) {
        if (c == '.' || c == ',') {
            c = sep;
        }
    }
    return value;
}

ImportScreen MakeImportScreen(const Calculator& calc, const ImportFile& file) {
    ImportScreen screen;
    const std::string name = Quoted(file.Name);
    // An empty file gets its own message before the general check is asked.
    if (file.Length == 0) {
        screen.Refusal = name + " holds no frequency (0 bytes): nothing was imported." +
                         std::string(kStayAsTheyWere);
        return screen;
    }
    const auto check = calc.CheckImport(file.Length, file.Tail);
    if (check.Refusal) {
        screen.Refusal =
            Sentence(name + " was not imported: " + *check.Refusal) + std::string(kStayAsTheyWere);
        return screen;
    }
    screen.Accepted = true;
    screen.Kept = check.Kept;
    // Confirmation is asked only when something would be lost; with an empty store both Question
    // and Replace stay unset.
    if (file.StoredNow > 0) {
        screen.Question =
            "Importing " + name + " replaces the " +
            (file.StoredNow == 1 ? "frequency" : Count(file.StoredNow) + " frequencies") +
            " stored for this page.";
        screen.Replace = "Replace";
    }
    // Filled in addition to the success text below, and Accepted stays true: the file itself is
    // fine even if the browser cannot keep it.
    if (file.Unavailable) {
        screen.NotStored = name + " could not be stored: " + BrowserRefuses(*file.Unavailable) +
                           std::string(kStayAsTheyWere);
    }
    // Counts what the file holds, while check.Values is what the import takes. They can differ, as
    // a file longer than the limit has only its last values loaded.
    const auto total = file.Length / kOscillatorItemSize;
    screen.Done = "Imported " + Count(check.Values) + " of the " + std::to_string(total) +
                  (total == 1 ? " frequency" : " frequencies") + " in " + name;
    if (total > kCustomOscillatorCount) {
        screen.Done += " (the last " + Count(kCustomOscillatorCount) + ", by the load rule)";
    }
    screen.Done += ".\n";
    // With 3 values taken and 1 offered the text reads "1 of them is"; with all 3 offered it reads
    // "All are".
    if (check.Offered == check.Values) {
        screen.Done += check.Values == 1 ? "It is" : "All are";
    } else {
        screen.Done += Count(check.Offered) + " of them " + (check.Offered == 1 ? "is" : "are");
    }
    screen.Done += " offered in the " + std::string(FamilyName(calc.Family())) +
                   " list from the next load of the page.";
    return screen;
}

} // namespace k7
