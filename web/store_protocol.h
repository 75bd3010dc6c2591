// SPDX-License-Identifier: MIT
#pragma once
// The page's side of the oscillator file: it keeps a file's last bytes and
// asks the core which of them a load keeps.

#include <emscripten/val.h>

namespace k7::web {

// The load rule over a file of `fileLength` bytes whose last bytes are
// `tail`: {values, kept}, or {error}.
emscripten::val LoadRule(const emscripten::val& tail, double fileLength);

} // namespace k7::web
