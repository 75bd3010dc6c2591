// SPDX-License-Identifier: MIT
// The clock budget: every oscillator and bus clock that meets all of the
// needs typed, placed from the core's screen model; a row chosen is chosen
// in the main form, and the address's query carries the needs.
'use strict';

(function (ns) {
  const { $ } = ns;
  const TEXT_FIELDS = { bus: 'budgetBus', uart: 'budgetUart', can: 'budgetCan', ppm: 'budgetPpm' };
  const LISTS = { standard: 'budgetStandard', custom: 'budgetCustom', integer: 'budgetInteger' };

  function fields() {
    const f = { flash: $('budgetFlash').checked, canClockOsc: $('budgetCanOsc').checked };
    for (const [key, id] of Object.entries(TEXT_FIELDS)) {
      f[key] = $(id).value;
    }
    for (const [key, id] of Object.entries(LISTS)) {
      f[key] = $(id).checked;
    }
    return f;
  }

  function setFields(f) {
    for (const [key, id] of Object.entries(TEXT_FIELDS)) {
      $(id).value = f[key];
    }
    for (const [key, id] of Object.entries(LISTS)) {
      $(id).checked = f[key];
    }
    $('budgetFlash').checked = f.flash;
    $(f.canClockOsc ? 'budgetCanOsc' : 'budgetCanBus').checked = true;
  }

  function placeLabels(labels) {
    const ids = {
      title: 'budgetHeading', bus: 'budgetBusLabel', uart: 'budgetUartLabel', can: 'budgetCanLabel',
      ppm: 'budgetPpmLabel', canClock: 'budgetCanClockLabel', canClockBus: 'budgetCanBusLabel',
      canClockOsc: 'budgetCanOscLabel', flash: 'budgetFlashLabel', candidates: 'budgetCandidatesLabel',
      standard: 'budgetStandardLabel', custom: 'budgetCustomLabel', integer: 'budgetIntegerLabel',
      solve: 'budgetRun',
    };
    for (const [key, id] of Object.entries(ids)) {
      $(id).textContent = labels[key];
    }
    for (const key of Object.keys(TEXT_FIELDS)) {
      $(TEXT_FIELDS[key]).placeholder = labels[key + 'Placeholder'];
    }
  }

  // The address keeps the choice in its hash and the needs in its query.
  function recordNeeds() {
    const text = ns.calc.budgetLink(fields());
    const search = text === '' ? '' : '?budget=' + encodeURIComponent(text);
    history.replaceState(history.state, '', location.pathname + search + location.hash);
  }

  async function solve() {
    await ns.loadStored();
    const r = ns.calc.budget(fields());
    ns.placeChoiceHeaders($('budgetTable'), r);
    const body = $('budgetTable').tBodies[0];
    body.textContent = '';
    $('budgetStatus').textContent = r.summary;
    const counts = $('budgetCounts');
    counts.textContent = '';
    for (const line of r.counts) {
      counts.appendChild(document.createElement('li')).textContent = line;
    }
    for (const [key, id] of Object.entries(TEXT_FIELDS)) {
      $(id).setAttribute('aria-invalid', String(r.bad === key));
    }
    if (r.bad !== null) {
      $(TEXT_FIELDS[r.bad]).focus();
      return;
    }
    recordNeeds();
    ns.placeChoiceRows($('budgetTable'), r, ns.choosePair);
  }


  ns.budget = {
    // Once the module is there: the labels, and the budget a link carries.
    async start() {
      placeLabels(ns.calc.budgetLabels().labels);
      ns.placeChoiceHeaders($('budgetTable'), ns.calc.budgetLabels());
      const text = new URLSearchParams(location.search).get('budget');
      const carried = text === null ? null : ns.calc.readBudgetLink(text);
      if (carried !== null) {
        setFields(carried);
        await solve();
      }
    },
  };

  $('budgetForm').addEventListener('submit', (e) => {
    e.preventDefault();
    ns.serial(solve);
  });
})(window.K7Page);
