// SPDX-License-Identifier: MIT
// Baud rates at the chosen bus clock: the table k7pll baud writes.
'use strict';

(function (ns) {
  const { $, state } = ns;
  ns.closeButtons($('baudDialog'));

  async function compute() {
    if (state.busIndex < 0) {
      return;
    }
    const r = ns.calc.baud(state.busIndex, $('baudRates').value.trim(), $('baudOversampling').value.trim(),
      $('baudDivisorMax').value.trim());
    const body = $('baudTable').tBodies[0];
    body.textContent = '';
    if (r.error) {
      await ns.notice(r.error);
      $('baudRates').focus();
      return;
    }
    $('baudBus').textContent = 'At the bus clock ' + r.bus + ' MHz.';
    for (const row of r.rows) {
      const tr = body.insertRow();
      for (const text of [row.rate, row.divisor, row.actual, row.error]) {
        tr.insertCell().textContent = String(text);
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
