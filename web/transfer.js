// SPDX-License-Identifier: MIT
// Import and export of a desktop myosc.cfg.
'use strict';

(function (ns) {
  const { $ } = ns;

  // A file is taken as the desktop's add would take it to append to: any
  // other is refused with add's reason, and nothing stored changes.
  async function importFile(file) {
    const length = file.size;
    const keep = '\nYour oscillators stay as they were.';
    if (length === 0) {
      await ns.notice('"' + file.name + '" holds no frequency (0 bytes): nothing was imported.' + keep);
      return;
    }
    // The load rule needs only the file's last values: a huge file costs no more.
    const tail = new Uint8Array(await file.slice(ns.k7.Calculator.loadTailStart(length)).arrayBuffer());
    ns.calc.setFamily(ns.state.family);
    const check = ns.calc.checkImport(tail, length);
    if (check.refusal !== null) {
      await ns.notice('"' + file.name + '" was not imported: ' + check.refusal + '.' + keep);
      return;
    }
    const now = (await ns.readStore()).length / 4;
    if (now > 0) {
      const replace = await ns.ask('Importing "' + file.name + '" replaces the ' +
        (now === 1 ? 'frequency' : now + ' frequencies') + ' stored for this page.', 'Replace');
      if (!replace) {
        return;
      }
    }
    const kept = Uint8Array.from(check.kept);
    try {
      await ns.writeStore(kept);
    } catch (e) {
      await ns.notice('"' + file.name + '" could not be stored: this browser refuses to keep data for the page (' +
        e.name + ').' + keep);
      return;
    }
    await ns.showStoredCount();
    const total = Math.floor(length / 4);
    let text = 'Imported ' + check.values + ' of the ' + total + (total === 1 ? ' frequency' : ' frequencies') +
      ' in "' + file.name + '"';
    if (total > 100) {
      text += ' (the last 100, by the load rule)';
    }
    text += '.\n' + (check.offered === check.values ? (check.values === 1 ? 'It is' : 'All are')
      : check.offered + ' of them ' + (check.offered === 1 ? 'is' : 'are')) +
      ' offered in the ' + ns.state.family + ' list from the next load of the page.';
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
