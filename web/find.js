// SPDX-License-Identifier: MIT
// Find the oscillator for a bus clock, and choose a row in the main form.
'use strict';

(function (ns) {
  const { $ } = ns;
  ns.closeButtons($('findDialog'));

  async function findOscillators() {
    const lists = { standard: $('findStandard').checked, custom: $('findCustom').checked, integer: $('findInteger').checked };
    await ns.loadStored();
    const result = ns.calc.find($('findBus').value, lists, $('findTolerance').value);
    const body = $('findTable').tBodies[0];
    body.textContent = '';
    if (result.bad !== null) {
      $('findSummary').textContent = '';
      await ns.notice(result.summary);
      $(result.bad === 'bus' ? 'findBus' : 'findTolerance').focus();
      return;
    }
    $('findSummary').textContent = result.summary;
    const head = $('findTable').tHead.rows[0];
    head.textContent = '';
    for (const text of [result.choose, ...result.headers]) {
      const th = document.createElement('th');
      th.scope = 'col';
      th.textContent = text;
      head.appendChild(th);
    }
    // The button first: the window's columns that follow may scroll out of
    // a narrow dialog.
    result.rows.forEach((r) => {
      const tr = document.createElement('tr');
      const td = document.createElement('td');
      const choose = document.createElement('button');
      choose.type = 'button';
      choose.textContent = result.choose;
      choose.setAttribute('aria-label', r.chooseName);
      choose.addEventListener('click', () => ns.serial(() => chooseFound(r)));
      td.appendChild(choose);
      tr.appendChild(td);
      for (const c of r.cells) {
        const cell = document.createElement('td');
        cell.textContent = c;
        tr.appendChild(cell);
      }
      body.appendChild(tr);
    });
  }

  async function chooseFound(row) {
    $('findDialog').close();
    await ns.choosePair(row);
  }

  $('findButton').addEventListener('click', () => {
    const labels = ns.calc.findLabels();
    for (const [id, key] of [['findCaption', 'title'], ['findRun', 'run'], ['findBusLabel', 'busLabel'], ['findToleranceLabel', 'toleranceLabel'],
      ['findCandidatesLabel', 'candidatesLabel'], ['findStandardLabel', 'standardLabel'],
      ['findCustomLabel', 'customLabel'], ['findIntegerLabel', 'integerLabel']]) {
      $(id).textContent = labels[key];
    }
    $('findBus').placeholder = labels.busPlaceholder;
    $('findTolerance').placeholder = labels.tolerancePlaceholder;
    const choice = ns.calc.choice();
    if (choice.bus !== null && !$('findBus').value) {
      $('findBus').value = ns.canonicalDecimal(choice.busText);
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
