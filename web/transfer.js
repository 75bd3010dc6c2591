// SPDX-License-Identifier: MIT
// Import and export of a desktop myosc.cfg.
'use strict';

(function (ns) {
  const { $ } = ns;

  // A file is taken as the desktop's add would take it to append to: any
  // other is refused with add's reason, and nothing stored changes.
  async function importFile(file) {
    const length = file.size;
    // The load rule needs only the file's last values: a huge file costs no more.
    const tail = length === 0 ? new Uint8Array(0)
      : new Uint8Array(await file.slice(ns.k7.Calculator.loadTailStart(length)).arrayBuffer());
    const now = (await ns.readStore()).length / 4;
    const screen = ns.calc.importScreen(file.name, tail, length, now, null);
    if (!screen.accepted) {
      await ns.notice(screen.refusal);
      return;
    }
    if (screen.question && !(await ns.ask(screen.question, screen.replace))) {
      return;
    }
    try {
      await ns.writeStore(screen.kept);
    } catch (e) {
      await ns.notice(ns.calc.importScreen(file.name, tail, length, now, e.name).notStored);
      return;
    }
    await ns.showStoredCount();
    await ns.notice(screen.done);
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
    const nothing = ns.calc.storeScreen(bytes, null).nothingToExport;
    if (nothing) {
      await ns.notice(nothing);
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
