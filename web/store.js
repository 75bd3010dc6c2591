// SPDX-License-Identifier: MIT
// The user's oscillators in the browser's storage, and "Add New Osc".
'use strict';

(function (ns) {
  const { $ } = ns;
  const NONE_STORED = new Uint8Array(0);

  // One record in IndexedDB: the bytes myosc.cfg would hold. A read-write
  // transaction is one step that another tab cannot split, which
  // localStorage is not: a tab there may read a copy that lacks another
  // tab's value written just before, and write it back without it.
  const DB_NAME = 'k7pll';
  const TABLE = 'files';
  const RECORD = 'myosc.cfg';
  // Where the page kept them before (base64), read once into the record.
  const OLD_KEY = 'k7pll/myosc.cfg';

  let database = null;
  function openDatabase() {
    if (database === null) {
      database = new Promise((resolve, reject) => {
        const request = indexedDB.open(DB_NAME, 1);
        request.onupgradeneeded = () => request.result.createObjectStore(TABLE);
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
      });
    }
    return database;
  }

  // Runs `work(value, put)` on the record within one transaction and gives
  // what it returns once the transaction is done. `work` runs at once, with
  // no await inside: a transaction ends when it has nothing left to do.
  async function transaction(mode, work) {
    const db = await openDatabase();
    return new Promise((resolve, reject) => {
      const tx = db.transaction(TABLE, mode);
      const table = tx.objectStore(TABLE);
      const get = table.get(RECORD);
      let result;
      get.onsuccess = () => {
        result = work(get.result, (value) => table.put(value, RECORD));
      };
      tx.oncomplete = () => resolve(result);
      tx.onerror = () => reject(tx.error);
      tx.onabort = () => reject(tx.error || new DOMException('aborted', 'AbortError'));
    });
  }

  function oldStore() {
    let text = null;
    try {
      text = window.localStorage.getItem(OLD_KEY);
    } catch (e) {
      return undefined;
    }
    if (!text) {
      return undefined;
    }
    try {
      return Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
    } catch (e) {
      return text;
    }
  }

  // The record as the core's store screen sees it: `kept`, through the load
  // rule, so that a value written by anything else still gives at most 100
  // whole values; `foreign`, why an add may not append to it ("" for none);
  // and what the page says of it.
  function contents(value) {
    return ns.calc.storeScreen(value, null);
  }

  // What is stored now. Rejects when the browser keeps no data for the page.
  function readStoreAll() {
    return transaction('readwrite', (value, put) => {
      if (value === undefined) {
        value = oldStore();
        if (value !== undefined) {
          put(value);
        }
      }
      return contents(value);
    });
  }

  // What is stored now, or none where the browser keeps nothing.
  ns.readStore = function readStore() {
    return readStoreAll().then((c) => c.kept, () => NONE_STORED);
  };

  // Replaces what is stored; rejects when the browser refuses (storage off,
  // quota).
  ns.writeStore = function writeStore(bytes) {
    return transaction('readwrite', (value, put) => {
      put(bytes);
    });
  };

  // Appends through `append(contents)`, which gives the new bytes, or a
  // text saying why not; all in one transaction.
  function changeStore(change) {
    return transaction('readwrite', (value, put) => {
      const outcome = change(contents(value));
      if (typeof outcome !== 'string') {
        put(outcome);
        return '';
      }
      return outcome;
    });
  }

  // The user's oscillators as loaded at start: like the desktop's table, they
  // do not change until the next load, whatever is added or imported.
  // Read when first needed, at the latest just after the first answer is
  // on screen: opening the browser's store can take longer than the rest
  // of that answer, and the whole-MHz list needs none of it. The
  // calculator holds them from then on.
  let loading = null;
  ns.loadStored = function loadStored() {
    if (loading === null) {
      loading = ns.readStore().then((kept) => ns.calc.setStored(kept));
    }
    return loading;
  };

  // How many values are stored, and how many of them the family's full list
  // can offer, when that is fewer (values outside its range, or no
  // frequencies at all); and why an add would refuse, if it would.
  async function showStoredCount() {
    let now;
    try {
      now = await readStoreAll();
    } catch (e) {
      now = ns.calc.storeScreen(null, e.name);
    }
    $('storedCount').textContent = now.count;
  }
  ns.showStoredCount = showStoredCount;

  // ---- Add New Osc -----------------------------------------------------------

  const addDialog = $('addDialog');
  const newOscEdit = $('newOscEdit');

  // Only digits and a decimal point reach the field, as the add rule keeps
  // them.
  newOscEdit.addEventListener('beforeinput', (e) => {
    if (e.inputType !== 'insertText' || e.data === null) {
      return;
    }
    const kept = ns.k7.Calculator.addFieldText(e.data);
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
    $('newOscHint').textContent = ns.calc.storeScreen(null, null).addHint;
    addDialog.showModal();
    newOscEdit.focus();
    newOscEdit.select();
  }

  async function addOscillator() {
    if (newOscEdit.value === '') {
      newOscEdit.value = '0';
    }
    // A pasted text has not been through the filter above.
    const text = ns.k7.Calculator.addFieldValue(newOscEdit.value);
    await ns.loadStored();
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
    let refusal;
    try {
      refusal = await changeStore((now) => {
        if (now.foreign) {
          return now.addRefused;
        }
        const appended = new Uint8Array(now.kept.length + 4);
        appended.set(now.kept);
        appended.set(Uint8Array.from(result.bytes), now.kept.length);
        return Uint8Array.from(ns.calc.checkImport(appended, appended.length).kept);
      });
    } catch (e) {
      await ns.notice(ns.calc.storeScreen(null, e.name).addNotStored);
      return;
    }
    if (refusal) {
      await ns.notice(refusal);
      addDialog.close();
      return;
    }
    await showStoredCount();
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
