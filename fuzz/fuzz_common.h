// SPDX-License-Identifier: MIT
#pragma once
// Helpers shared by the fuzz targets that need a real file.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace k7fuzz {

inline void Check(bool ok, const char* what) {
    if (!ok) {
        // Aborting makes libFuzzer report a crash and keep the input that broke the property.
        std::fprintf(stderr, "property failed: %s\n", what);
        std::abort();
    }
}

// One scratch file per process, in the system's temporary directory.
inline const std::filesystem::path& ScratchFile() {
    static const std::filesystem::path p = [] {
        // The process id in the name keeps parallel fuzzing jobs out of each other's file.
        auto dir =
            std::filesystem::temp_directory_path() / ("k7fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        return dir / "myosc.cfg";
    }();
    return p;
}

inline void WriteFile(const std::filesystem::path& p, const std::uint8_t* data, std::size_t n) {
    // Truncation drops the bytes of a longer previous input; the stream closes on return, before
    // the caller reads the file back.
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(n));
}

inline std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline float LittleEndianFloat(const std::uint8_t* b) {
    // Shifts give the same value on a host of either byte order: 00 00 80 3F becomes 0x3F800000,
    // which is 1.0f.
    const std::uint32_t u = std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 |
                            std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

inline bool SameBits(float a, float b) {
    // Unlike ==, this accepts a NaN with equal bits and tells 0.0f from -0.0f.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace k7fuzz
