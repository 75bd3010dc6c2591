// SPDX-License-Identifier: MIT
// The calculator's page: the desktop window's job over the core's WebAssembly
// module (k7pll.js). Pages opened from disk may not load modules, so the page
// is a set of classic scripts, one per job, that share the namespace below;
// this one comes first. Every figure and message text comes from the core;
// the scripts only place them.
'use strict';

window.K7Page = (function () {
  const $ = (id) => document.getElementById(id);
  return {
    $,
    // The module's loading, begun before the other scripts run: its wasm
    // compiles off the main thread meanwhile. Null when k7pll.js is missing.
    loading: typeof createK7pll === 'function' ? createK7pll() : null,
    // The core's module, once it has loaded (start.js).
    k7: null,
    FAMILIES: { K7RA: 'K7RA', K7RB: 'K7RA', K7RC: 'K7RA', K7M: 'K7M', K7MV: 'K7M' },
    el: {
      oscList: $('oscList'), integerOnly: $('integerOnly'),
      k7ra: $('familyK7RA'), k7m: $('familyK7M'),
      syn: $('synOut'), ref: $('refOut'), post: $('postOut'),
      vco: $('vcoOut'), refclk: $('refclkOut'), lock: $('lockOut'), fdiv: $('fdivOut'),
    },
    state: { family: 'K7RA', integerOnly: true, busIndex: -1, oscText: '', busTexts: [] },
  };
})();
