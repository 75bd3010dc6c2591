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
    ns.placeChoiceHeaders($('findTable'), result);
    ns.placeChoiceRows($('findTable'), result, chooseFound);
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
