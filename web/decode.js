// SPDX-License-Identifier: MIT
// Decode register bytes back to their clocks, for the family chosen.
'use strict';

(function (ns) {
  const { $, el, state } = ns;
  ns.closeButtons($('decodeDialog'));
  const FIELDS = ['decodeOsc', 'decodeSynr', 'decodeRefdv', 'decodePostdiv'];

  async function decode() {
    const fields = FIELDS.map((id) => $(id).value.trim());
    const empty = fields.findIndex((f) => f === '');
    if (empty >= 0) {
      const names = ['the oscillator in MHz', 'SYNR', 'REFDV', 'POSTDIV'];
      await ns.notice('Type ' + names[empty] + ' first.');
      $(FIELDS[empty]).focus();
      return;
    }
    fields[0] = fields[0].replace(/,/g, '.');
    const r = ns.calc.decode(fields[0], fields[1], fields[2], fields[3]);
    const out = $('decodeResult');
    out.textContent = '';
    if (r.error) {
      await ns.notice(r.error);
      return;
    }
    for (const [key, value] of Object.entries(r)) {
      const dt = document.createElement('dt');
      dt.textContent = key;
      const dd = document.createElement('dd');
      dd.textContent = value === null ? '—' : typeof value === 'object' ? JSON.stringify(value) : String(value);
      out.append(dt, dd);
    }
  }
  $('decodeButton').addEventListener('click', () => {
    if (!$('decodeOsc').value && el.oscList.selectedIndex >= 0) {
      $('decodeOsc').value = ns.canonicalDecimal(el.oscList.value);
    }
    $('decodeDialog').showModal();
    $('decodeOsc').focus();
    $('decodeOsc').select();
  });
  $('decodeForm').addEventListener('submit', (e) => {
    e.preventDefault();
    ns.serial(decode);
  });
})(window.K7Page);
