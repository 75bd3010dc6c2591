// SPDX-License-Identifier: MIT
// The add rule on a loaded table, then a reload: a value reported added comes
// back exactly as the file's last value, a rejected one changes nothing, and
// the file never loses its 4-byte alignment.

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

    const auto result = k7::AddCustomOscillator(value, loaded, file);
    const std::string after = ReadFile(file);
    if (result.Outcome == k7::AddOutcome::Added) {
        Check(value >= 2.0f && value <= 50.0f, "only 2..50 MHz is added");
        const std::size_t aligned = before.size() / 4 * 4;
        Check(after.size() == aligned + 4, "one value appended after the whole values");
        Check(after.compare(0, aligned, before, 0, aligned) == 0, "earlier values kept");
        const auto* tail = reinterpret_cast<const std::uint8_t*>(after.data() + aligned);
        Check(SameBits(LittleEndianFloat(tail), value), "the added value comes back exactly");
        const auto reloaded = k7::LoadCustomOscillators(file);
        Check(SameBits(reloaded[(aligned / 4) % 100], value), "reload holds the added value");
    } else {
        Check(result.Outcome != k7::AddOutcome::WriteFailed, "a scratch file is writable");
        Check(after == before, "a rejected value changes nothing");
        Check(!result.Message.empty(), "every outcome has a message");
    }
    return 0;
}
