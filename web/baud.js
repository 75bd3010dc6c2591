// SPDX-License-Identifier: MIT
// Baud rates at the chosen bus clock: the table k7pll baud writes.
'use strict';

(function (ns) {
  const { $ } = ns;
  ns.closeButtons($('baudDialog'));
  const BAD_FIELDS = { rates: 'baudRates', oversampling: 'baudOversampling', divisorMax: 'baudDivisorMax' };

  async function compute() {
    const bus = ns.calc.choice().bus;
    if (bus === null) {
      return;
    }
    const r = ns.calc.baud($('baudRates').value, $('baudOversampling').value, $('baudDivisorMax').value);
    const body = $('baudTable').tBodies[0];
    body.textContent = '';
    $('baudCaption').textContent = r.title;
    for (const [id, key] of [['baudRatesLabel', 'ratesLabel'], ['baudOversamplingLabel', 'oversamplingLabel'],
      ['baudDivisorMaxLabel', 'divisorMaxLabel'], ['baudHint', 'hint'], ['baudRun', 'run']]) {
      $(id).textContent = r[key];
    }
    if (r.message !== '') {
      await ns.notice(r.message);
      $(BAD_FIELDS[r.bad] || 'baudRates').focus();
      return;
    }
    for (const row of r.rows) {
      const tr = body.insertRow();
      for (const text of row) {
        tr.insertCell().textContent = text;
      }
    }
  }
  $('baudButton').addEventListener('click', () => ns.serial(async () => {
    const defaults = ns.k7.Calculator.baudDefaults();
    for (const [id, key] of [['baudRates', 'rates'], ['baudOversampling', 'oversampling'],
      ['baudDivisorMax', 'divisorMax']]) {
      if (!$(id).value) {
        $(id).value = defaults[key];
      }
    }
    await compute();
    $('baudDialog').showModal();
    $('baudRates').focus();
  }));
  $('baudForm').addEventListener('submit', (e) => {
    e.preventDefault();
    ns.serial(compute);
  });
})(window.K7Page);
