// SPDX-License-Identifier: MIT
// The user's oscillators in the browser's storage, and "Add New Osc".
'use strict';

(function (ns) {
  const { $ } = ns;
  const STORE_KEY = 'k7pll/myosc.cfg';
  const NONE_STORED = new Uint8Array(0);

  function bytesToBase64(bytes) {
    let s = '';
    for (const b of bytes) {
      s += String.fromCharCode(b);
    }
    return btoa(s);
  }

  function base64ToBytes(text) {
    const s = atob(text);
    const bytes = new Uint8Array(s.length);
    for (let i = 0; i < s.length; ++i) {
      bytes[i] = s.charCodeAt(i);
    }
    return bytes;
  }

  // What is stored now, through the load rule, so that a value written by
  // anything else still gives at most 100 whole values.
  function readStore() {
    let text = null;
    try {
      text = window.localStorage.getItem(STORE_KEY);
    } catch (e) {
      return new Uint8Array(0);
    }
    if (!text) {
      return new Uint8Array(0);
    }
    let bytes;
    try {
      bytes = base64ToBytes(text);
    } catch (e) {
      return new Uint8Array(0);
    }
    return Uint8Array.from(ns.k7.loadRule(bytes, bytes.length).kept);
  }
  ns.readStore = readStore;

  // Throws when the browser refuses (storage off, quota).
  ns.writeStore = function writeStore(bytes) {
    window.localStorage.setItem(STORE_KEY, bytesToBase64(bytes));
  };

  // The user's oscillators as loaded at start: like the desktop's table, it
  // does not change until the next load, whatever is added or imported.
  // Read when first needed, at the latest just after the first answer is
  // on screen: opening the browser's store can take longer than the rest
  // of that answer.
  let loaded = null;
  function stored() {
    if (loaded === null) {
      loaded = readStore();
    }
    return loaded;
  }
  ns.stored = stored;

  // The whole-MHz list offers none of the user's values: it needs no store.
  ns.oscillatorTexts = function oscillatorTexts(family, integerOnly) {
    return ns.k7.oscillators(family, integerOnly, integerOnly ? NONE_STORED : stored());
  };

  // `bytes`: the store as just read, when it is at hand.
  function showStoredCount(bytes = readStore()) {
    const n = bytes.length / 4;
    $('storedCount').textContent = n === 0 ? 'None are stored yet.'
      : n === 1 ? '1 is stored.' : n + ' are stored.';
  }
  ns.showStoredCount = showStoredCount;

  // ---- Add New Osc -----------------------------------------------------------

  const addDialog = $('addDialog');
  const newOscEdit = $('newOscEdit');

  // Only digits and a decimal point reach the field; ',' is typed as '.'.
  newOscEdit.addEventListener('beforeinput', (e) => {
    if (e.inputType !== 'insertText' || e.data === null) {
      return;
    }
    const kept = e.data.replace(/,/g, '.').replace(/[^0-9.]/g, '');
    if (kept === e.data) {
      return;
    }
    e.preventDefault();
    if (kept) {
      const room = newOscEdit.maxLength - newOscEdit.value.length +
        (newOscEdit.selectionEnd - newOscEdit.selectionStart);
      newOscEdit.setRangeText(kept.slice(0, Math.max(room, 0)), newOscEdit.selectionStart, newOscEdit.selectionEnd, 'end');
    }
  });

  function openAddDialog() {
    addDialog.showModal();
    newOscEdit.focus();
    newOscEdit.select();
  }

  async function addOscillator() {
    if (newOscEdit.value === '') {
      newOscEdit.value = '0';
    }
    const text = newOscEdit.value.replace(/,/g, '.');
    ns.calc.setStored(stored());
    const result = ns.calc.checkAdd(text);
    if (result.outcome === 'invalid') {
      // The dialog stays open, as after the window's conversion error.
      await ns.notice(result.message);
      newOscEdit.focus();
      return;
    }
    if (result.outcome !== 'accepted') {
      await ns.notice(result.message);
      addDialog.close();
      return;
    }
    const now = readStore();
    const appended = new Uint8Array(now.length + 4);
    appended.set(now);
    appended.set(Uint8Array.from(result.bytes), now.length);
    try {
      ns.writeStore(Uint8Array.from(ns.k7.loadRule(appended, appended.length).kept));
    } catch (e) {
      await ns.notice('The new frequency could not be stored: this browser refuses to keep data for the page (' +
        e.name + ').\nYour oscillators stay as they were.');
      return;
    }
    showStoredCount();
    await ns.notice(result.message);
    addDialog.close();
  }

  $('addForm').addEventListener('submit', (e) => {
    e.preventDefault();
    ns.serial(addOscillator);
  });
  $('addCancel').addEventListener('click', () => addDialog.close());
  $('addOscButton').addEventListener('click', openAddDialog);
})(window.K7Page);
