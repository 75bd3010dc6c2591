// SPDX-License-Identifier: MIT
// The add rule on a loaded table, then a reload: a value reported added comes
// back exactly as the file's last value; a rejected value, and any value for
// a file whose length is no whole number of values or whose last values are
// no oscillators, changes no byte.

#include "fuzz_common.h"
#include "k7/store/custom_store.h"

using namespace k7fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) {
        return 0;
    }
    const float value = LittleEndianFloat(data);
    const auto& file = ScratchFile();
    WriteFile(file, data + 4, size - 4);
    const std::string before = ReadFile(file);
    const auto loaded = k7::LoadCustomOscillators(file);

    // Whether one of the values a load keeps (the last 100 whole ones) is no
    // frequency from 2 to 50 MHz: no add stored it, so none may append.
    bool foreign = false;
    const std::size_t count = before.size() / 4;
    for (std::size_t p = count > 100 ? count - 100 : 0; p < count; ++p) {
        const float v = LittleEndianFloat(data + 4 + 4 * p);
        foreign = foreign || !(v >= 2.0f && v <= 50.0f);
    }

    const auto result = k7::AddCustomOscillator(value, loaded, file);
    const std::string after = ReadFile(file);
    Check(!result.Message.empty(), "every outcome has a message");
    if (result.Outcome == k7::AddOutcome::Added) {
        Check(value >= 2.0f && value <= 50.0f, "only 2..50 MHz is added");
        Check(before.size() % 4 == 0, "nothing is added after stray bytes");
        Check(!foreign, "nothing is added to a file holding other values");
        Check(after.size() == before.size() + 4, "one value appended");
        Check(after.compare(0, before.size(), before) == 0, "earlier bytes kept");
        const auto* tail = reinterpret_cast<const std::uint8_t*>(after.data() + before.size());
        Check(SameBits(LittleEndianFloat(tail), value), "the added value comes back exactly");
        const auto reloaded = k7::LoadCustomOscillators(file);
        Check(SameBits(reloaded[(before.size() / 4) % 100], value), "reload holds the added value");
    } else {
        Check(result.Outcome != k7::AddOutcome::WriteFailed || before.size() % 4 != 0 || foreign,
              "a scratch file of oscillators is writable");
        Check(after == before, "a value not added changes nothing");
    }
    return 0;
}
