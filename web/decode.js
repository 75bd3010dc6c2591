// SPDX-License-Identifier: MIT
// Decode register bytes back to their clocks, for the family chosen.
'use strict';

(function (ns) {
  const { $, el } = ns;
  ns.closeButtons($('decodeDialog'));
  const FIELDS = ['decodeOsc', 'decodeSynr', 'decodeRefdv', 'decodePostdiv'];

  // The labelled lines of k7pll decode, the notice under them and whether
  // the setting lies inside the limits; or the refusal, at its field.
  async function decode() {
    const [osc, synr, refdv, postdiv] = FIELDS.map((id) => $(id).value);
    const r = ns.calc.decode(osc, synr, refdv, postdiv);
    const out = $('decodeResult');
    out.textContent = '';
    $('decodeNotice').textContent = r.notice;
    $('decodeNotice').hidden = r.notice === '';
    $('decodeStatus').textContent = r.bad === null ? r.status : '';
    if (r.bad !== null) {
      await ns.notice(r.status);
      $(FIELDS[['osc', 'synr', 'refdv', 'postdiv'].indexOf(r.bad)]).focus();
      return;
    }
    for (const [label, answer] of r.lines) {
      const dt = document.createElement('dt');
      dt.textContent = label;
      const dd = document.createElement('dd');
      dd.textContent = answer;
      out.append(dt, dd);
    }
  }
  $('decodeButton').addEventListener('click', () => {
    const labels = ns.calc.decodeLabels();
    for (const [id, key] of [['decodeCaption', 'title'], ['decodeRun', 'run'], ['decodeOscLabel', 'oscLabel'], ['decodeSynrLabel', 'synrLabel'],
      ['decodeRefdvLabel', 'refdvLabel'], ['decodePostdivLabel', 'postdivLabel']]) {
      $(id).textContent = labels[key];
    }
    $('decodeOsc').placeholder = labels.oscPlaceholder;
    for (const id of ['decodeSynr', 'decodeRefdv', 'decodePostdiv']) {
      $(id).placeholder = labels.bytePlaceholder;
    }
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
