// SPDX-License-Identifier: MIT
// CAN bit timing: what k7pll can lists for a bit rate at the bus clock
// chosen above, or at its oscillator, under the fields' ranges. The core's
// screen model gives every label, text and mark; this places them.
'use strict';

(function (ns) {
  const { $ } = ns;
  const inputs = [];
  let built = false;

  // The labels, fields, clock choices and headers, once, from the first
  // screen the core gives; the fields start at its defaults.
  function build(r) {
    const box = $('canFields');
    r.fieldLabels.forEach((text, i) => {
      const input = document.createElement('input');
      input.id = 'canField' + i;
      input.type = 'text';
      input.autocomplete = 'off';
      input.title = r.fieldHints[i];
      input.value = r.fields.texts[i];
      input.setAttribute('aria-describedby', 'canStatus');
      const label = document.createElement('label');
      label.htmlFor = input.id;
      label.textContent = text;
      box.append(label, input);
      inputs.push(input);
    });
    $('canClockLabel').textContent = r.clockLabel;
    const values = ['bus', 'osc'];
    r.clockChoices.forEach((text, i) => {
      const option = document.createElement('option');
      option.value = values[i];
      option.textContent = text;
      $('canClock').append(option);
    });
    $('canRun').textContent = r.computeText;
    $('canRegion').setAttribute('aria-label', r.listName);
    const head = $('canTable').tHead.rows[0];
    for (const text of r.headers) {
      const th = document.createElement('th');
      th.scope = 'col';
      th.textContent = text;
      head.append(th);
    }
    $('canClock').disabled = false;
    $('canRun').disabled = false;
    built = true;
  }

  function fields() {
    return { clock: $('canClock').value, texts: inputs.map((input) => input.value) };
  }

  function show(r, focusBad) {
    $('canHeading').textContent = r.title;
    $('canClockText').textContent = r.clockText;
    const body = $('canTable').tBodies[0];
    body.textContent = '';
    for (const row of r.rows) {
      const tr = body.insertRow();
      tr.classList.toggle('recommended', row.recommended);
      for (const text of row.cells) {
        tr.insertCell().textContent = text;
      }
    }
    $('canStatus').textContent = r.message || r.summary;
    inputs.forEach((input, i) => input.setAttribute('aria-invalid', String(r.bad === i)));
    if (focusBad && r.bad !== null) {
      inputs[r.bad].focus();
    }
  }

  ns.can = {
    // After the choice above changed, and once the module is there.
    follow() {
      if (!ns.calc) {
        return;
      }
      if (!built) {
        build(ns.calc.can(null));
      }
      show(ns.calc.can(fields()), false);
    },
  };

  $('canForm').addEventListener('submit', (e) => {
    e.preventDefault();
    ns.serial(() => show(ns.calc.can(fields()), true));
  });
  $('canClock').addEventListener('change', () => ns.serial(() => show(ns.calc.can(fields()), false)));
})(window.K7Page);
