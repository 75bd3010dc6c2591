// SPDX-License-Identifier: MIT
// The tool's argument parsing: any argument vector gives output, or one
// clear error line with exit status 2 (bad usage) or 3 (the system failed
// it, such as a custom file that is a directory); never a crash.

#include "fuzz_common.h"
#include "k7/cli/k7pll.h"

#include <sstream>
#include <string>
#include <vector>

using namespace k7fuzz;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // `add` writes myosc.cfg into the working directory: keep it in scratch.
    std::filesystem::current_path(ScratchFile().parent_path());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Arguments are separated by NUL bytes. One that names a path elsewhere
    // (through --custom-file) is dropped, so the fuzzer writes only here.
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.emplace_back();
        } else {
            args.back().push_back(static_cast<char>(data[i]));
        }
    }
    std::erase_if(args, [](const std::string& a) { return a.find('/') != std::string::npos; });

    std::ostringstream out;
    std::ostringstream err;
    const int status = k7::cli::RunK7pll(args, out, err);
    Check(status >= 0 && status <= 3, "exit status is 0, 1, 2 or 3");
    const std::string e = err.str();
    if (status >= 2) {
        Check(e.starts_with("k7pll: ") && e.back() == '\n' && e.find('\n') == e.size() - 1,
              "an error is one line on stderr, and says it is the tool's");
    } else if (status == 0) {
        Check(!out.str().empty() || !e.empty(), "success says something");
    }
    return 0;
}
