// SPDX-License-Identifier: MIT
#pragma once
// Where the tool's results go, and what it does when the system fails it.

#include <array>
#include <iosfwd>
#include <streambuf>
#include <string>
#include <system_error>

namespace k7::cli {

// A buffered output stream over a file descriptor that remembers why a write
// failed (a full disk, a closed descriptor), which a standard stream does
// not tell.
class DescriptorOutput : public std::streambuf {
public:
    // `failed` marks a descriptor known to be unusable from the start.
    explicit DescriptorOutput(int fd, std::error_code failed = {});
    DescriptorOutput(const DescriptorOutput&) = delete;
    DescriptorOutput& operator=(const DescriptorOutput&) = delete;

    // The first failure, empty while every write went through.
    std::error_code Failure() const { return failure_; }

protected:
    int_type overflow(int_type ch) override;
    int sync() override;

private:
    bool Drain();

    int fd_;
    std::error_code failure_;
    std::array<char, 8192> buffer_{};
};

// Why `out` failed: its DescriptorOutput's reason when it has one.
std::string OutputFailure(const std::ostream& out);

// Sets memory aside and hands it back when an allocation fails, before the
// std::bad_alloc is thrown: the unwinding that follows runs destructors that
// allocate (a JSON document's does), and they must not end the process.
void KeepMemoryForOutOfMemory();

} // namespace k7::cli
