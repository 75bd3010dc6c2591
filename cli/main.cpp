// SPDX-License-Identifier: MIT
#include "k7/cli/k7pll.h"

#include <exception>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    try {
        const std::vector<std::string> args(argv + 1, argv + argc);
        return k7::cli::RunK7pll(args, std::cout, std::cerr);
    } catch (const std::exception& e) {
        // Only resource exhaustion gets here; still one line, not an abort.
        std::cerr << "k7pll: " << e.what() << '\n';
        return 1;
    }
}
