// SPDX-License-Identifier: MIT
#include "k7/cli/output.h"

#include <cerrno>
#include <new>
#include <ostream>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace k7::cli {
namespace {

// Buffers stream output for a file descriptor, and sets memory aside for the moment when an
// allocation fails. Characters collect in buffer_ until overflow or sync calls Drain, which pushes
// them out through WriteSome. The first failure is kept in failure_: from then on Drain writes
// nothing, and OutputFailure turns the code into a message.
long WriteSome(int fd, const char* data, std::size_t size) {
#ifdef _WIN32
    return _write(fd, data, static_cast<unsigned>(size));
#else
    return static_cast<long>(::write(fd, data, size));
#endif
}

} // namespace

// An error passed as `failed` counts as an earlier failure, so Drain then never writes.
DescriptorOutput::DescriptorOutput(int fd, std::error_code failed) : fd_(fd), failure_(failed) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

bool DescriptorOutput::Drain() {
    const char* next = pbase();
    while (!failure_ && next < pptr()) {
        const long n = WriteSome(fd_, next, static_cast<std::size_t>(pptr() - next));
        if (n > 0) {
            // A write may take less than it was given: with 100 bytes pending, n = 60 leaves 40
            // for the next round.
            next += n;
        } else if (n < 0 && errno == EINTR) {
            // A signal came before anything was written, so the same bytes are tried again.
            continue;
        } else {
            // A write of zero bytes sets no errno and could repeat forever, so it counts as an I/O
            // error.
            failure_ = n < 0 ? std::error_code(errno, std::generic_category())
                             : std::make_error_code(std::errc::io_error);
        }
    }
    // What cannot be written is dropped: the failure is what counts now.
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return !failure_;
}

DescriptorOutput::int_type DescriptorOutput::overflow(int_type ch) {
    if (!Drain()) {
        return traits_type::eof();
    }
    // An eof argument asks for a flush only; there is no character to store.
    if (!traits_type::eq_int_type(ch, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(ch);
        pbump(1);
    }
    return traits_type::not_eof(ch);
}

int DescriptorOutput::sync() {
    return Drain() ? 0 : -1;
}

std::string OutputFailure(const std::ostream& out) {
    if (const auto* buffer = dynamic_cast<const DescriptorOutput*>(out.rdbuf());
        buffer != nullptr && buffer->Failure()) {
        return buffer->Failure().message();
    }
    return "the output stream failed";
}

namespace {

char* reserve = nullptr;

void HandOutReserve() {
    // Freeing the block before the throw leaves room for handling the error. With the handler
    // removed, the next failed allocation throws at once.
    delete[] reserve;
    reserve = nullptr;
    std::set_new_handler(nullptr);
    throw std::bad_alloc();
}

} // namespace

void KeepMemoryForOutOfMemory() {
    reserve = new char[std::size_t{1} << 20];
    std::set_new_handler(HandOutReserve);
}

} // namespace k7::cli
