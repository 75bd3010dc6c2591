// SPDX-License-Identifier: MIT
// Start-up, last of the page's scripts: once the module is loaded, the
// controls come alive and the link in the address is answered. The user's
// oscillators are read only after that answer is on screen.
'use strict';

(function (ns) {
  const { $, el } = ns;

  function start(module) {
    performance.mark('k7:module-ready');
    ns.k7 = module;
    // The calculator the page drives: it keeps the choice, as the window's
    // state does, so that picking a bus clock does not search again.
    ns.calc = new module.Calculator();
    $('version').textContent = module.Calculator.version();
    for (const c of document.querySelectorAll('#calc button, #calc input, #calc select')) {
      if (c.id !== 'alternativesButton' && c.id !== 'copyCButton' && c.id !== 'baudButton') {
        c.disabled = false;
      }
    }
    $('calc').removeAttribute('aria-busy');
    window.k7page = { module, bus: ns.bus, ready: true };
    ns.serial(async () => {
      await ns.applyLink(location.hash);
      ns.can.follow();
      await ns.budget.start();
      if (el.oscList.selectedIndex < 0 && !$('noticeDialog').open) {
        el.oscList.focus();
      }
      performance.mark('k7:ready');
      // The frame after the answer: what the benchmark calls "on screen".
      requestAnimationFrame(() => setTimeout(() => {
        performance.mark('k7:shown');
        ns.loadStored();
        ns.showStoredCount();
        ns.keepOffline();
      }));
    });
  }

  ns.loading.then(start, (e) => {
    $('version').textContent = e === ns.MISSING ? e.message : 'the calculator module failed to load: ' + e;
  });
})(window.K7Page);
