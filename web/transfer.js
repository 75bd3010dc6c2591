// SPDX-License-Identifier: MIT
// Import and export of a desktop myosc.cfg.
'use strict';

(function (ns) {
  const { $ } = ns;

  async function importFile(file) {
    const length = file.size;
    if (length < 4) {
      await ns.notice('"' + file.name + '" holds no whole frequency (' + length + (length === 1 ? ' byte' : ' bytes') +
        '): nothing was imported.\nYour oscillators stay as they were.');
      return;
    }
    // The load rule needs only the file's last values: a huge file costs no more.
    const start = ns.k7.loadTailStart(length);
    const tail = new Uint8Array(await file.slice(start).arrayBuffer());
    const kept = Uint8Array.from(ns.k7.loadRule(tail, length).kept);
    try {
      await ns.writeStore(kept);
    } catch (e) {
      await ns.notice('"' + file.name + '" could not be stored: this browser refuses to keep data for the page (' +
        e.name + ').\nYour oscillators stay as they were.');
      return;
    }
    await ns.showStoredCount();
    const total = Math.floor(length / 4);
    const fragment = length % 4;
    let text = 'Imported ' + kept.length / 4 + ' of the ' + total + (total === 1 ? ' frequency' : ' frequencies') +
      ' in "' + file.name + '"';
    if (total > 100) {
      text += ' (the last 100, by the load rule)';
    }
    text += '.';
    if (fragment) {
      text += '\nThe last ' + fragment + (fragment === 1 ? ' byte' : ' bytes') + ' are no whole frequency and were ignored.';
    }
    text += '\nThey are offered from the next load of the page.';
    await ns.notice(text);
  }

  $('importButton').addEventListener('click', () => $('importFile').click());
  $('importFile').addEventListener('change', (e) => {
    const file = e.target.files[0];
    e.target.value = '';
    if (file) {
      ns.serial(() => importFile(file));
    }
  });

  $('exportButton').addEventListener('click', () => ns.serial(async () => {
    const bytes = await ns.readStore();
    if (bytes.length === 0) {
      await ns.notice('No oscillators of yours are stored: there is nothing to export.');
      return;
    }
    const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    const a = document.createElement('a');
    a.href = url;
    a.download = 'myosc.cfg';
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 0);
  }));
})(window.K7Page);
