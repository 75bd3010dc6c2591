// SPDX-License-Identifier: MIT
#pragma once
// Real files in a fresh directory per test, and the file format written out
// byte by byte so the tests do not lean on the code they check.

#include "k7/store/custom_store.h"

#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace k7::test {

using Bytes = std::vector<unsigned char>;

inline Bytes LeBytes(float value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    return {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
            static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24)};
}

inline Bytes LeBytes(const std::vector<float>& values) {
    Bytes out;
    for (float v : values) {
        const Bytes b = LeBytes(v);
        out.insert(out.end(), b.begin(), b.end());
    }
    return out;
}

inline std::vector<float> DecodeLe(const Bytes& bytes) {
    std::vector<float> out;
    for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
        const std::uint32_t bits = std::uint32_t{bytes[i]} | std::uint32_t{bytes[i + 1]} << 8 |
                                   std::uint32_t{bytes[i + 2]} << 16 |
                                   std::uint32_t{bytes[i + 3]} << 24;
        out.push_back(std::bit_cast<float>(bits));
    }
    return out;
}

inline void WriteBytes(const std::filesystem::path& file, const Bytes& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << "cannot write " << file;
}

inline Bytes ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Value k of a test file is k + first: whole numbers make a misplaced entry
// readable in a failure message, and none of them is 0. Files an add is to
// take start at 2, where the add rule's range starts.
inline std::vector<float> Numbered(int count, int first = 1) {
    std::vector<float> values;
    for (int k = 0; k < count; ++k)
        values.push_back(static_cast<float>(k + first));
    return values;
}

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
#ifdef _WIN32
        // No mkdtemp: a random name that create_directory must make anew.
        std::random_device random;
        do {
            dir_ = std::filesystem::temp_directory_path() /
                   ("k7store-" + std::to_string(random()) + std::to_string(random()));
        } while (!std::filesystem::create_directory(dir_));
#else
        std::string pattern = (std::filesystem::temp_directory_path() / "k7store-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
        dir_ = pattern;
#endif
        file_ = dir_ / kCustomFileName;
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::permissions(dir_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(dir_, ec);
    }
    // Starts the next case of a table from a clean name.
    void RemoveFile() {
        std::error_code ec;
        std::filesystem::remove_all(file_, ec);
    }

    std::filesystem::path dir_;
    std::filesystem::path file_;
};

} // namespace k7::test
