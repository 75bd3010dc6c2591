// SPDX-License-Identifier: MIT
// Loading the custom oscillator file: an empty file against a 1 GiB sparse
// one, whose last 100 values are all that the table keeps.

#include "k7/store/custom_store.h"
#include "ratios.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

class ScratchFile {
public:
    explicit ScratchFile(std::uintmax_t size) {
        path_ = std::filesystem::temp_directory_path() /
                ("k7bench-store-" + std::to_string(size) + ".cfg");
        std::ofstream{path_, std::ios::binary | std::ios::trunc};
        std::filesystem::resize_file(path_, size); // sparse: costs no disk
    }
    ~ScratchFile() {
        std::error_code ec;
        std::filesystem::remove(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

void Load(benchmark::State& st) {
    const ScratchFile file(static_cast<std::uintmax_t>(st.range(0)));
    for (auto _ : st) {
        auto table = k7::LoadCustomOscillators(file.path());
        benchmark::DoNotOptimize(table.data());
    }
}

const bool kRegistered = [] {
    benchmark::RegisterBenchmark("store/load/empty", Load)->Arg(0);
    benchmark::RegisterBenchmark("store/load/1GiB_sparse", Load)->Arg(std::int64_t{1} << 30);
    k7bench::AddRatio({"custom file load: empty vs 1 GiB sparse (at least 0.67x)",
                       "store/load/empty/0", "store/load/1GiB_sparse/1073741824", 1.0 / 1.5});
    return true;
}();

} // namespace
