// SPDX-License-Identifier: MIT
// The custom file loader: any bytes as the file's content. The table obeys
// the position-mod-100 rule, and the oscillator list built from it never
// fails, whatever the values (NaN, infinities, negatives, zeros, subnormals).

#include "fuzz_common.h"
#include "k7/core/convert.h"
#include "k7/core/oscillators.h"
#include "k7/store/custom_store.h"

using namespace k7fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& file = ScratchFile();
    WriteFile(file, data, size);
    const auto table = k7::LoadCustomOscillators(file);

    k7::CustomOscillatorTable expected{};
    for (std::size_t p = 0; p < size / 4; ++p) {
        expected[p % 100] = LittleEndianFloat(data + 4 * p);
    }
    for (std::size_t i = 0; i < table.size(); ++i) {
        Check(SameBits(table[i], expected[i]), "entry follows the position-mod-100 rule");
    }

    for (auto family : {(size / 2) % 2 != 0 ? k7::kK7M : k7::kK7RA}) {
        const auto profile = k7::ProfileFor(family);
        for (char sep : {size % 2 != 0 ? ',' : '.'}) {
            for (const auto& text : k7::FillCrystalList(profile, false, table, sep)) {
                const auto v = k7::TextToSingle(text, sep);
                Check(v.has_value(), "every list text reads as a number");
                // K7M's internal reference, 1 MHz, heads its list.
                Check(*v == 1.0f ? family == k7::kK7M
                                 : *v >= profile.OscMin - 0.0001f && *v <= profile.OscMax + 0.0001f,
                      "every list text is a frequency in the family's range");
            }
        }
    }
    return 0;
}
