// SPDX-License-Identifier: MIT
// The calculator's page: the desktop window's job over the core's WebAssembly
// module (k7pll.js). Pages opened from disk may not load modules, so the page
// is a set of classic scripts, one per job, that share the namespace below;
// this one comes first. Every figure and message text comes from the core;
// the scripts only place them.
'use strict';

window.K7Page = (function () {
  const $ = (id) => document.getElementById(id);
  const MISSING = new Error('the calculator module k7pll.js is missing beside this page');
  return {
    $,
    // The module's loading, which k7pll.js begins itself once it has
    // arrived (module-start.js); it may arrive after these scripts run.
    // Rejected with MISSING when there is no k7pll.js beside the page.
    loading: window.K7Loading || new Promise((resolve, reject) => {
      const script = document.querySelector('script[src="k7pll.js"]');
      const settle = () => (window.K7Loading ? resolve(window.K7Loading) : reject(MISSING));
      script.addEventListener('load', settle);
      script.addEventListener('error', settle);
      // A file that failed before this ran fires no error here any more; the
      // page's load event comes after every script's.
      window.addEventListener('load', settle);
    }),
    MISSING,
    // The core's module, once it has loaded (start.js).
    k7: null,
    FAMILIES: { K7RA: 'K7RA', K7RB: 'K7RA', K7RC: 'K7RA', K7M: 'K7M', K7MV: 'K7M' },
    el: {
      oscList: $('oscList'), integerOnly: $('integerOnly'),
      k7ra: $('familyK7RA'), k7m: $('familyK7M'),
      syn: $('synOut'), ref: $('refOut'), post: $('postOut'),
      vco: $('vcoOut'), refclk: $('refclkOut'), lock: $('lockOut'), fdiv: $('fdivOut'),
    },
  };
})();
