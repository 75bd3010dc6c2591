// SPDX-License-Identifier: MIT
#pragma once
// The page's store of the user's oscillators as it speaks of it: how many
// are stored and how many the list can offer, why add or import would not
// change it, and what an import did.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace k7 {

class Calculator;

// The store as read.
struct StoredRecord {
    // The browser keeps no data for the page: the name of its refusal.
    std::optional<std::string> Unavailable;
    // The record holds something that is not bytes at all.
    bool NotBytes = false;
    std::uint64_t Length = 0; // its bytes
    // Its last bytes, reaching back at least to the values a load keeps
    // (LoadedItemsOf(Length).ByteOffset()).
    std::span<const unsigned char> Tail;
};

struct StoreScreen {
    // Why add would not append to the store, as a clause; empty when it would.
    std::string Foreign;
    // The line that says what the store holds, for the family's full list.
    std::string Count;
    // Under add's field: the range and the decimal points it takes.
    std::string AddHint;
    // Add's notice when it may not append.
    std::string AddRefused;
    // Add's notice when the browser refused to keep the value.
    std::string AddNotStored;
    // Export's notice when there is nothing to export; empty otherwise.
    std::string NothingToExport;
};

StoreScreen MakeStoreScreen(const Calculator& calc, const StoredRecord& stored);

// A file offered to replace the store.
struct ImportFile {
    std::string_view Name;
    std::uint64_t Length = 0;
    std::span<const unsigned char> Tail; // as StoredRecord's
    std::size_t StoredNow = 0;           // the values the store keeps now
    // The browser refused to keep it: the name of its refusal.
    std::optional<std::string> Unavailable;
};

struct ImportScreen {
    bool Accepted = false; // the file may replace the store
    // What the store then keeps (ImportCheck's Kept).
    std::vector<unsigned char> Kept;
    // The notice when it may not; empty when it may.
    std::string Refusal;
    // The question before replacing values stored; empty when none are.
    std::string Question;
    std::string Replace; // the question's button
    std::string NotStored;
    // What was imported, and how many of the values the list offers.
    std::string Done;
};

ImportScreen MakeImportScreen(const Calculator& calc, const ImportFile& file);

// What the add dialog's field keeps of typed text: its digits, and either
// decimal point as `sep`; anything else is dropped.
std::string AddFieldText(std::string_view typed, char sep);
// The field as the add rule reads it: either decimal point as `sep`, all
// else as it stands (a pasted text has not been through the filter).
std::string AddFieldValue(std::string_view text, char sep);

} // namespace k7
