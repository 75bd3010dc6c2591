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

  // The record as found: `kept`, through the load rule, so that a value
  // written by anything else still gives at most 100 whole values;
  // `foreign`, why an add may not append to it, as add says of a file ("" for
  // none); `count`, the whole values stored; `offered`, how many of them the
  // family's full list offers.
  function contents(value) {
    if (value === undefined || value === null) {
      return { kept: NONE_STORED, foreign: '', count: 0, offered: 0 };
    }
    if (!(value instanceof Uint8Array)) {
      return { kept: NONE_STORED, count: 0, offered: 0, foreign: 'it holds something that is no stored values: it may not be an oscillator file' };
    }
    const check = ns.calc.checkImport(value.subarray(ns.k7.Calculator.loadTailStart(value.length)), value.length);
    return {
      kept: Uint8Array.from(check.kept),
      foreign: check.refusal === null ? '' : check.refusal,
      count: Math.floor(value.length / 4),
      offered: check.offered,
    };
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
      $('storedCount').textContent = 'This browser keeps no data for the page (' + e.name + ').';
      return;
    }
    const n = now.count;
    let text = n === 0 ? 'None are stored yet.' : n === 1 ? '1 is stored' : n + ' are stored';
    if (n > 0) {
      const offered = now.offered;
      text += offered === n ? '.' : '; the ' + ns.state.family + ' list can offer ' + (offered === 0 ? 'none' : offered) + ' of them.';
    }
    if (now.foreign) {
      if (n === 0) {
        text = 'No values are stored.';
      }
      text += ' Add refuses to change the store: ' + now.foreign + '. Import myosc.cfg replaces what it holds.';
    }
    $('storedCount').textContent = text;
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
          return 'Cannot add the frequency to the page\'s store: ' + now.foreign +
            '.\nYour oscillators stay as they were; Import myosc.cfg replaces them.';
        }
        const appended = new Uint8Array(now.kept.length + 4);
        appended.set(now.kept);
        appended.set(Uint8Array.from(result.bytes), now.kept.length);
        return Uint8Array.from(ns.calc.checkImport(appended, appended.length).kept);
      });
    } catch (e) {
      await ns.notice('The new frequency could not be stored: this browser refuses to keep data for the page (' +
        e.name + ').\nYour oscillators stay as they were.');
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
