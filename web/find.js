// SPDX-License-Identifier: MIT
// Find the oscillator for a bus clock, and choose a row in the main form.
'use strict';

(function (ns) {
  const { $, el, state } = ns;
  ns.closeButtons($('findDialog'));

  async function findOscillators() {
    const busText = $('findBus').value.trim().replace(/,/g, '.');
    const tolText = $('findTolerance').value.trim().replace(/,/g, '.');
    if (busText === '') {
      await ns.notice('Type the wanted bus clock in MHz, for example 24.');
      $('findBus').focus();
      return;
    }
    const lists = { standard: $('findStandard').checked, custom: $('findCustom').checked, integer: $('findInteger').checked };
    await ns.loadStored();
    const result = ns.calc.find(busText, lists, tolText);
    const body = $('findTable').tBodies[0];
    body.textContent = '';
    if (result.error) {
      $('findSummary').textContent = '';
      await ns.notice(result.error);
      $('findBus').focus();
      return;
    }
    const found = result.rows;
    if (found.length === 0) {
      const near = result.nearest;
      $('findSummary').textContent = near
        ? 'No oscillator within the tolerance; the nearest is ' + near.osc + ' MHz, giving ' + near.bus + ' MHz (' + near.errorPpmText + ' ppm).'
        : 'No oscillator gives a bus clock here.';
      return;
    }
    $('findSummary').textContent = found.length + (found.length === 1 ? ' oscillator' : ' oscillators') + ', best first.';
    found.forEach((r) => {
      const tr = document.createElement('tr');
      for (const c of [r.osc, r.source, r.bus, r.errorPpmText, r.synr, r.refdv, r.postdiv, r.fvco, r.fref]) {
        const td = document.createElement('td');
        td.textContent = String(c);
        tr.appendChild(td);
      }
      const td = document.createElement('td');
      const choose = document.createElement('button');
      choose.type = 'button';
      choose.textContent = 'Choose';
      choose.setAttribute('aria-label', 'Choose ' + r.osc + ' MHz and bus clock ' + r.bus + ' MHz');
      choose.addEventListener('click', () => ns.serial(() => chooseFound(r)));
      td.appendChild(choose);
      tr.appendChild(td);
      body.appendChild(tr);
    });
  }

  // Through the window's own operations, so that notices and state are those
  // of a user choosing the same.
  async function chooseFound(row) {
    $('findDialog').close();
    const find = () => Array.prototype.findIndex.call(el.oscList.options, (o) => o.text === row.osc);
    if (find() < 0) {
      ns.setIntegerOnly(!state.integerOnly);
    }
    const index = find();
    if (index < 0) {
      return;
    }
    el.oscList.selectedIndex = index;
    await ns.oscillatorChosen();
    if (row.index < state.busTexts.length) {
      ns.bus.select(row.index);
      await ns.busChosen(row.index);
    }
    ns.record(false);
    $('busList').focus();
  }

  $('findButton').addEventListener('click', () => {
    if (state.busIndex >= 0 && !$('findBus').value) {
      $('findBus').value = ns.canonicalDecimal(state.busTexts[state.busIndex]);
    }
    $('findDialog').showModal();
    $('findBus').focus();
    $('findBus').select();
  });
  $('findForm').addEventListener('submit', (e) => {
    e.preventDefault();
    ns.serial(findOscillators);
  });
})(window.K7Page);
