#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The core on LLVM's C++ library: the core and its tests built with
# clang++-14 -stdlib=libc++ (GoogleTest built alongside from its sources,
# since Debian's is built for libstdc++), and those tests run but the
# exhaustive ones, which the normal build runs.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh clang-14 libc++-14-dev libc++abi-14-dev googletest
cmake --preset libcxx >/dev/null
cmake --build build-libcxx --target core_tests
ctest --preset libcxx
