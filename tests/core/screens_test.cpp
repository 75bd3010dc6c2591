// SPDX-License-Identifier: MIT
// The small screens: About, the copy confirmations, the page's store.
#include "k7/core/about_screen.h"
#include "k7/core/calculator.h"
#include "k7/core/copy_screen.h"
#include "k7/core/custom_oscillators.h"
#include "k7/core/store_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace k7 {
namespace {

// Pins the exact wording of the About box, the copy confirmations, the page's store, the import of
// an oscillator file and the add field. The store and import tests share a path: Bytes encodes
// frequencies as a stored file would hold them, LoadedItemsOf says which of the bytes a load
// keeps, and the screen receives the full length along with just those bytes. The wording depends
// on both, as the length reveals stray bytes and dropped values that the kept part cannot show.
TEST(AboutScreen, SixLinesAroundTheVersion) {
    const auto about = MakeAboutScreen("2.17");
    EXPECT_EQ(about.Caption, "K7RA Tirel Calculator ver. 2.17");
    EXPECT_EQ(about.Title, "K7RA_Tirel_Calc");
    EXPECT_EQ(about.Text, "        K7RA Tirel Calculator ver. 2.17\n"
                          "\n"
                          "Suitable also for K7RB,RC and K7M,K7MV MCU family\n"
                          "(c) 2026 The k7pll developers\n"
                          "\n"
                          "This program is distributed 'AS IS' and without any warranty");
}

TEST(CopyScreen, NamesTheChosenBusClock) {
    Calculator calc;
    // With no bus clock chosen there is nothing to confirm, so the text is empty. The hint for the
    // box does not depend on a choice and is there from the start.
    EXPECT_EQ(MakeCopyScreen(calc, "x").RegistersCopied, "");
    EXPECT_EQ(
        MakeCopyScreen(calc, "x").BoxHint,
        "The clipboard cannot be reached from here. The text is selected: copy it with Ctrl+C.");
    ASSERT_FALSE(calc.ChooseOscillator("12").Error);
    calc.ChooseBus(calc.FindBus("48").Index);
    const auto copy = MakeCopyScreen(calc, "https://example.test/#K7RA/12/48");
    // The clock appears with five decimals, although it was looked up as "48".
    EXPECT_EQ(copy.RegistersCopied, "Registers for 48.00000 MHz copied as C.");
    // The text for when the clipboard fails names the same clock but sends the user to the box.
    EXPECT_EQ(copy.RegistersInBox, "The clipboard cannot be reached from here; copy the registers "
                                   "for 48.00000 MHz from the box.");
    EXPECT_EQ(copy.LinkCopied, "Link copied: https://example.test/#K7RA/12/48");
    EXPECT_EQ(copy.LinkNotCopied, "The clipboard cannot be reached from here; copy the link from "
                                  "the address bar: https://example.test/#K7RA/12/48");
    // A new oscillator leaves nothing to copy.
    ASSERT_FALSE(calc.ChooseOscillator("16").Error);
    // Choosing another oscillator drops the bus clock with it, so the old confirmation must go as
    // well.
    EXPECT_EQ(MakeCopyScreen(calc, "x").RegistersCopied, "");
}

std::vector<unsigned char> Bytes(const std::vector<float>& values) {
    std::vector<unsigned char> bytes;
    for (const float v : values) {
        // Four bytes for each value, joined without a header or a gap; the store's length
        // therefore tells how many values it holds.
        const auto item = EncodeOscillatorItem(v);
        bytes.insert(bytes.end(), item.begin(), item.end());
    }
    return bytes;
}

// A store holding `values` whole, then `stray` bytes of a broken one.
struct StoreCase {
    const char* Name;
    McuFamily Family;
    std::vector<float> Values;
    // Bytes left over after the last whole value. One to three of them make the length no multiple
    // of 4.
    std::size_t Stray;
    std::string Count;
    // Also decides whether a foreign reason is expected: the two texts appear and vanish together.
    bool AddRefused;
    // Depends on whole values alone: a store with one value and 2 stray bytes can still be
    // exported, one with just 3 stray bytes cannot.
    bool NothingToExport;
};

class StoreScreenCase : public testing::TestWithParam<StoreCase> {};

TEST_P(StoreScreenCase, SaysWhatIsStored) {
    const auto& c = GetParam();
    Calculator calc;
    calc.SetFamily(c.Family);
    auto bytes = Bytes(c.Values);
    // Adds the stray bytes at the end; with a count of 0 the store stays as encoded.
    bytes.resize(bytes.size() + c.Stray, 0x41);
    const auto items = LoadedItemsOf(bytes.size());
    // The full length goes in beside the bytes a load keeps, because the stray bytes have to be
    // reported from the length.
    const auto screen =
        MakeStoreScreen(calc, {std::nullopt, false, bytes.size(),
                               std::span<const unsigned char>(bytes).subspan(items.ByteOffset())});
    EXPECT_EQ(screen.Count, c.Count);
    EXPECT_EQ(screen.Foreign.empty(), !c.AddRefused);
    if (c.AddRefused) {
        // Built from the screen's own Foreign text, so this checks the frame around the reason;
        // the wording of the reason is pinned through Count.
        EXPECT_EQ(screen.AddRefused,
                  "Cannot add the frequency to the page's store: " + screen.Foreign +
                      ".\nYour oscillators stay as they were; Import myosc.cfg "
                      "replaces them.");
    } else {
        EXPECT_EQ(screen.AddRefused, "");
    }
    EXPECT_EQ(!screen.NothingToExport.empty(), c.NothingToExport);
}

// Begins with a space and ends before the reason, so that it can follow the count's sentence
// directly.
const std::string kRefuses = " Add refuses to change the store: ";
const std::string kReplaces = ". Import myosc.cfg replaces what it holds.";

// 12.71 MHz is offered on both families and 45.55 on K7RA but not on K7M, which gives the forms
// for all, some and none. One value and 2 stray bytes make 4 + 2 = 6 bytes. A store with nothing
// but stray bytes says "No values are stored", while an empty one says "None are stored yet".
INSTANTIATE_TEST_SUITE_P(
    Stores, StoreScreenCase,
    testing::Values(
        StoreCase{"Empty", kK7RA, {}, 0, "None are stored yet.", false, true},
        StoreCase{"One", kK7RA, {12.71f}, 0, "1 is stored.", false, false},
        StoreCase{"AllOffered", kK7RA, {12.71f, 45.55f}, 0, "2 are stored.", false, false},
        StoreCase{"SomeOffered",
                  kK7M,
                  {12.71f, 45.55f},
                  0,
                  "2 are stored; the K7M list can offer 1 of them.",
                  false,
                  false},
        StoreCase{"NoneOffered",
                  kK7M,
                  {45.55f},
                  0,
                  "1 is stored; the K7M list can offer none of them.",
                  false,
                  false},
        StoreCase{
            "StrayBytes",
            kK7RA,
            {12.71f},
            2,
            "1 is stored." + kRefuses +
                "its length, 6 bytes, is not a multiple of 4 (2 stray bytes): it may not be an "
                "oscillator file" +
                kReplaces,
            true,
            false},
        StoreCase{
            "OnlyStrayBytes",
            kK7RA,
            {},
            3,
            "No values are stored." + kRefuses +
                "its length, 3 bytes, is not a multiple of 4 (3 stray bytes): it may not be an "
                "oscillator file" +
                kReplaces,
            true,
            true}),
    [](const testing::TestParamInfo<StoreCase>& p) { return std::string(p.param.Name); });

TEST(StoreScreen, WhatTheBrowserRefuses) {
    const Calculator calc;
    StoredRecord none;
    // The name of the browser's exception, which the screen puts in brackets in its messages.
    none.Unavailable = "SecurityError";
    const auto refused = MakeStoreScreen(calc, none);
    EXPECT_EQ(refused.Count, "This browser keeps no data for the page (SecurityError).");
    EXPECT_EQ(refused.AddNotStored, "The new frequency could not be stored: this browser refuses "
                                    "to keep data for the page (SecurityError).\nYour oscillators "
                                    "stay as they were.");
    // The add dialog opens all the same, to say so.
    EXPECT_EQ(refused.AddHint, "2 to 50 MHz; . or , as the decimal point.");
    StoredRecord other;
    // The page found something in the store that cannot be read as bytes at all, so there is no
    // length to complain about and the reason is worded differently.
    other.NotBytes = true;
    const auto foreign = MakeStoreScreen(calc, other);
    EXPECT_EQ(foreign.Count, "No values are stored." + kRefuses +
                                 "it holds something that is no stored values: it may not be an "
                                 "oscillator file" +
                                 kReplaces);
}

struct ImportCase {
    const char* Name;
    McuFamily Family;
    std::vector<float> Values;
    // How many frequencies the import would overwrite. At 0 no question is asked; 1 and 7 give the
    // singular and the plural form.
    std::size_t StoredNow;
    // Empty when the file is accepted. The test also derives from it whether anything is kept and
    // whether a storage failure can be reported.
    std::string Refusal;
    std::string Question;
    std::string Done;
};

class ImportScreenCase : public testing::TestWithParam<ImportCase> {};

TEST_P(ImportScreenCase, SaysWhatAnImportDoes) {
    const auto& c = GetParam();
    Calculator calc;
    calc.SetFamily(c.Family);
    const auto bytes = Bytes(c.Values);
    const auto items = LoadedItemsOf(bytes.size());
    // The screen gets the file's full size and the part a load keeps. For 130 values that is 520
    // bytes, of which the last 400 are passed on.
    ImportFile file{"my.cfg", bytes.size(),
                    std::span<const unsigned char>(bytes).subspan(items.ByteOffset()), c.StoredNow,
                    std::nullopt};
    const auto screen = MakeImportScreen(calc, file);
    EXPECT_EQ(screen.Accepted, c.Refusal.empty());
    // What the store keeps: the values a load keeps, at most the last 100.
    EXPECT_EQ(screen.Kept.size(),
              c.Refusal.empty() ? std::min<std::size_t>(c.Values.size(), 100) * 4 : 0);
    EXPECT_EQ(screen.Refusal, c.Refusal);
    EXPECT_EQ(screen.Question, c.Question);
    // The button has a caption just when there is a question to answer with it.
    EXPECT_EQ(screen.Replace, c.Question.empty() ? "" : "Replace");
    EXPECT_EQ(screen.Done, c.Done);
    // Runs the same file again with the browser refusing to store it. A file that was refused for
    // its content does not get as far as storing, so it must not report this second failure.
    file.Unavailable = "QuotaExceededError";
    EXPECT_EQ(MakeImportScreen(calc, file).NotStored,
              c.Refusal.empty() ? "\"my.cfg\" could not be stored: this browser refuses to keep "
                                  "data for the page (QuotaExceededError).\nYour oscillators stay "
                                  "as they were."
                                : "");
}

std::vector<float> Many(std::size_t n) {
    std::vector<float> values;
    for (std::size_t i = 0; i < n; ++i) {
        // Steps of 1/8 MHz from 20 MHz, moved by 1/1024, which a float holds exactly. The values
        // are all different and stay below 50 MHz: the 130th is about 36.126, and the last 100
        // begin with about 23.751.
        values.push_back(20.0f + static_cast<float>(i) / 8.0f + 1.0f / 1024.0f);
    }
    return values;
}

// One value out of range refuses the whole file: 60 MHz rejects the good 12.71 beside it. With 130
// values the text gives both counts, and the number offered is taken from the 100 kept.
INSTANTIATE_TEST_SUITE_P(
    Files, ImportScreenCase,
    testing::Values(
        ImportCase{"Empty",
                   kK7RA,
                   {},
                   0,
                   "\"my.cfg\" holds no frequency (0 bytes): nothing was imported.\nYour "
                   "oscillators stay as they were.",
                   "",
                   ""},
        ImportCase{"Foreign",
                   kK7RA,
                   {12.71f, 60.0f},
                   0,
                   // The reason is the store rule's own; the screen frames it.
                   "\"my.cfg\" was not imported: " + *ForeignFileReason(8, Bytes({12.71f, 60.0f})) +
                       ".\nYour oscillators stay as they were.",
                   "",
                   ""},
        ImportCase{"One",
                   kK7RA,
                   {12.71f},
                   0,
                   "",
                   "",
                   "Imported 1 of the 1 frequency in \"my.cfg\".\nIt is offered in the K7RA list "
                   "from the next load of the page."},
        ImportCase{"ReplacesOne",
                   kK7M,
                   {12.71f, 45.55f},
                   1,
                   "",
                   "Importing \"my.cfg\" replaces the frequency stored for this page.",
                   "Imported 2 of the 2 frequencies in \"my.cfg\".\n1 of them is offered in the "
                   "K7M list from the next load of the page."},
        ImportCase{
            "LastHundred", kK7M, Many(130), 7, "",
            "Importing \"my.cfg\" replaces the 7 frequencies stored for this page.",
            "Imported 100 of the 130 frequencies in \"my.cfg\" (the last 100, by the load "
            "rule).\n0 of them are offered in the K7M list from the next load of the page."}),
    [](const testing::TestParamInfo<ImportCase>& p) { return std::string(p.param.Name); });

TEST(AddField, KeepsDigitsAndEitherPointAsTheSeparator) {
    struct Case {
        const char* Typed;
        char Sep;
        const char* Kept;
    };
    for (const auto& c :
         {Case{"12.5", '.', "12.5"}, Case{"12,5", '.', "12.5"}, Case{"12.5", ',', "12,5"},
          Case{"1a2 ,-5e3", ',', "12,53"}, Case{"", '.', ""}}) {
        // Digits and one kind of separator survive: "1a2 ,-5e3" loses its letters, space and minus
        // sign and becomes "12,53".
        EXPECT_EQ(AddFieldText(c.Typed, c.Sep), c.Kept) << c.Typed;
    }
    // Pasted, the rest stays for the add rule to refuse.
    EXPECT_EQ(AddFieldValue("1,2.5e", '.'), "1.2.5e");
    // Turns either point into the calculator's separator but drops nothing, unlike AddFieldText.
    // In the line above, the trailing e and the second point are still there.
    EXPECT_EQ(AddFieldValue("12.5", ','), "12,5");
}

} // namespace
} // namespace k7
