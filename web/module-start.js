// SPDX-License-Identifier: MIT
// Joined to the end of the page's copy of k7pll.js (scripts/web.sh). The
// page loads that file async, so the module starts the moment its file has
// arrived: its wasm compiles while the page is still read, styled and laid
// out, instead of after all of the page's own scripts have run.
window.K7Loading = createK7pll();
