// SPDX-License-Identifier: MIT
// The calculator's page: the desktop window's job over the core's WebAssembly
// module (k7pll.js). A classic script, since pages opened from disk may not
// load modules. Every figure and message text comes from the core; this file
// only places them.
'use strict';

(function () {
  const STORE_KEY = 'k7pll/myosc.cfg';
  const FAMILIES = { K7RA: 'K7RA', K7RB: 'K7RA', K7RC: 'K7RA', K7M: 'K7M', K7MV: 'K7M' };
  // Keys that step through a closed list: each step replaces the history
  // entry instead of adding one.
  const STEP_KEYS = new Set(['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Home', 'End', 'PageUp', 'PageDown']);
  const ABOUT_TEXT = [
    '        K7RA Tirel Calculator ver. 1.03',
    '',
    'Suitable also for K7RB,RC and K7M,K7MV MCU family',
    '(c) 2026 The k7pll developers',
    '',
    "This program is distributed 'AS IS' and without any warranty",
    '',
    'Questions or bug reports at:',
    "the project's issue tracker",
  ].join('\n');

  const $ = (id) => document.getElementById(id);
  const el = {
    oscList: $('oscList'), integerOnly: $('integerOnly'),
    k7ra: $('familyK7RA'), k7m: $('familyK7M'),
    syn: $('synOut'), ref: $('refOut'), post: $('postOut'),
    vco: $('vcoOut'), refclk: $('refclkOut'), lock: $('lockOut'), fdiv: $('fdivOut'),
  };

  // The bus list: a long list that draws only what is in view.
  const bus = new LongList($('busList'), $('busPopup'), (index, stepped) => serial(async () => {
    await busChosen(index);
    record(stepped);
  }));
  $('busLabel').addEventListener('click', () => $('busList').focus());

  let k7 = null;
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
  const NONE_STORED = new Uint8Array(0);

  // The whole-MHz list offers none of the user's values: it needs no store.
  function oscillatorTexts(family, integerOnly) {
    return k7.oscillators(family, integerOnly, integerOnly ? NONE_STORED : stored());
  }
  const state = { family: 'K7RA', integerOnly: true, busIndex: -1, oscText: '', busTexts: [] };

  // One operation at a time, in arrival order, as the window's single event
  // loop runs them: a notice waits for its OK before the rest goes on.
  let queue = Promise.resolve();
  function serial(work) {
    queue = queue.then(work).catch((e) => {
      console.error(e);
      return notice(String(e && e.message ? e.message : e));
    });
    return queue;
  }

  // ---- Notices: the window's information box --------------------------------

  function notice(text) {
    const dialog = $('noticeDialog');
    $('noticeText').textContent = text;
    return new Promise((resolve) => {
      dialog.addEventListener('close', () => {
        performance.mark('k7:notice-closed');
        resolve();
      }, { once: true });
      performance.mark('k7:notice-open');
      dialog.showModal();
      $('noticeOk').focus();
    });
  }
  $('noticeOk').addEventListener('click', () => $('noticeDialog').close());

  // ---- Decimal texts --------------------------------------------------------

  // The numeric value of a decimal text, as a canonical text: "12.0000" and
  // "12" both give "12". Null for anything else.
  function canonicalDecimal(text) {
    const m = /^(\d*)(?:\.(\d*))?$/.exec(text);
    if (!m || (m[1] === '' && (m[2] === undefined || m[2] === ''))) {
      return null;
    }
    const whole = m[1].replace(/^0+(?=\d)/, '') || '0';
    const frac = (m[2] || '').replace(/0+$/, '');
    return frac ? whole + '.' + frac : whole;
  }

  // ---- The user's oscillators in localStorage --------------------------------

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
    return Uint8Array.from(k7.loadRule(bytes, bytes.length).kept);
  }

  // Throws when the browser refuses (storage off, quota).
  function writeStore(bytes) {
    window.localStorage.setItem(STORE_KEY, bytesToBase64(bytes));
  }

  // `bytes`: the store as just read, when it is at hand.
  function showStoredCount(bytes = readStore()) {
    const n = bytes.length / 4;
    $('storedCount').textContent = n === 0 ? 'None are stored yet.'
      : n === 1 ? '1 is stored.' : n + ' are stored.';
  }

  // ---- History: the link names the choice -------------------------------------

  function currentLink() {
    let link = '#' + state.family;
    if (el.oscList.selectedIndex >= 0) {
      link += '/' + canonicalDecimal(el.oscList.value);
      if (state.busIndex >= 0) {
        link += '/' + canonicalDecimal(state.busTexts[state.busIndex]);
      }
    }
    return link;
  }

  function record(replace) {
    const link = currentLink();
    if (replace) {
      history.replaceState(null, '', link);
    } else if (link !== location.hash) {
      history.pushState(null, '', link);
    }
  }

  // ---- The window's operations -------------------------------------------------

  function fillOptions(select, texts) {
    let html = '';
    for (const t of texts) {
      html += '<option>' + t.replace(/[&<]/g, (c) => (c === '&' ? '&amp;' : '&lt;')) + '</option>';
    }
    select.innerHTML = html;
    select.selectedIndex = -1;
  }

  function setFdivRed(red) {
    el.fdiv.classList.toggle('red', red);
  }

  function clearFields() {
    for (const f of [el.syn, el.ref, el.post, el.vco, el.refclk, el.lock, el.fdiv]) {
      f.textContent = '';
    }
    setFdivRed(false);
  }

  function setBusIndex(index) {
    state.busIndex = index;
    $('alternativesButton').disabled = index < 0;
    $('copyCButton').disabled = index < 0;
  }

  function clearOutputs() {
    setBusIndex(-1);
    bus.setItems([]);
    state.busTexts = [];
    fillOptions(el.oscList, []);
    clearFields();
  }

  // `texts`: the list as the module gave it for this family and tick, when
  // it is at hand already.
  function fillOscillatorList(texts) {
    fillOptions(el.oscList, texts || oscillatorTexts(state.family, state.integerOnly));
  }

  function showFamily(family) {
    state.family = family;
    el.k7ra.checked = family === 'K7RA';
    el.k7m.checked = family === 'K7M';
    $('familyPictureName').textContent = family;
    $('familyPictureText').textContent = family;
  }

  function switchFamily(family) {
    showFamily(family);
    clearOutputs();
    fillOscillatorList();
  }

  function setIntegerOnly(on, texts) {
    clearOutputs();
    state.integerOnly = on;
    el.integerOnly.checked = on;
    fillOscillatorList(texts);
  }

  // The oscillator list's selection: notices first, then the bus list.
  async function oscillatorChosen(choice) {
    performance.mark('k7:osc-chosen');
    setBusIndex(-1);
    bus.setItems([]);
    state.busTexts = [];
    clearFields();
    state.oscText = el.oscList.value;
    const result = choice || k7.selectOscillator(state.family, state.oscText);
    if (result.error) {
      return;
    }
    for (const text of result.notices) {
      await notice(text);
    }
    state.busTexts = result.buses;
    bus.setItems(result.buses);
    performance.mark('k7:bus-list-filled');
  }

  async function busChosen(index) {
    performance.mark('k7:bus-chosen');
    if (index < 0 || index >= state.busTexts.length) {
      return;
    }
    const v = k7.registers(index);
    setBusIndex(index);
    el.syn.textContent = v.syn;
    el.ref.textContent = v.ref;
    el.post.textContent = v.post;
    el.vco.textContent = v.fvco;
    el.refclk.textContent = v.fref;
    el.lock.textContent = v.lock;
    if (v.colour !== 'unchanged') {
      setFdivRed(false);
      if (v.notice) {
        // As in the window, FDIV still shows its previous text while the
        // warning is up, and turns red once it is dismissed.
        performance.mark('k7:fields-drawn');
        await notice(v.notice);
        setFdivRed(true);
      }
      el.fdiv.textContent = v.fdiv;
    } else {
      el.fdiv.textContent = v.fdiv;
      performance.mark('k7:fields-drawn');
      if (v.notice) {
        await notice(v.notice);
      }
    }
    performance.mark('k7:fields-drawn');
  }

  // ---- Links ------------------------------------------------------------------

  // Checks a link against the lists before anything changes; the answer is
  // what to show, or the reason it cannot be shown.
  function resolveLink(hash) {
    const parts = decodeURIComponent(hash.replace(/^#/, '')).split('/');
    const shown = '#' + parts.join('/');
    const family = FAMILIES[parts[0].toUpperCase()];
    if (!family) {
      return { problem: 'The link ' + shown + ' names no family of this calculator.\nUse K7RA or K7M, as in #K7RA/12/48.' };
    }
    if (parts.length > 3) {
      return { problem: 'The link ' + shown + ' names more than a family, an oscillator and a bus clock, as in #K7RA/12/48.' };
    }
    if (parts.length === 1) {
      return { family };
    }
    const osc = canonicalDecimal(parts[1]);
    if (osc === null) {
      return { problem: 'The link ' + shown + ' names no oscillator: "' + parts[1] + '" is not a frequency in MHz.' };
    }
    const integerOnly = !osc.includes('.');
    const oscTexts = oscillatorTexts(family, integerOnly);
    const oscIndex = oscTexts.findIndex((t) => canonicalDecimal(t) === osc);
    if (oscIndex < 0) {
      return { problem: 'The link ' + shown + ' names an oscillator that the ' + family + ' list does not offer: ' + osc + ' MHz.' };
    }
    const link = { family, integerOnly, oscTexts, oscIndex };
    if (parts.length === 2) {
      return link;
    }
    const bus = canonicalDecimal(parts[2]);
    if (bus === null) {
      return { problem: 'The link ' + shown + ' names no bus clock: "' + parts[2] + '" is not a frequency in MHz.' };
    }
    const choice = k7.selectOscillator(family, oscTexts[oscIndex]);
    // Texts of equal value have equal numbers: the cheap test first, over
    // thousands of texts.
    const value = Number(bus);
    const busIndex = choice.error ? -1 : choice.buses.findIndex((t) => Number(t) === value && canonicalDecimal(t) === bus);
    if (busIndex < 0) {
      return { problem: 'The link ' + shown + ' names a bus clock that ' + family + ' at ' + osc + ' MHz does not give: ' + bus + ' MHz.' };
    }
    return Object.assign(link, { choice, busIndex });
  }

  async function applyLink(hash) {
    if (hash === '' || hash === '#') {
      showFamily('K7RA');
      setIntegerOnly(true);
      return;
    }
    const link = resolveLink(hash);
    if (link.problem) {
      showFamily('K7RA');
      setIntegerOnly(true);
      history.replaceState(null, '', location.pathname + location.search);
      await notice(link.problem + '\nThe calculator starts afresh.');
      return;
    }
    showFamily(link.family);
    setIntegerOnly(link.integerOnly === undefined ? true : link.integerOnly, link.oscTexts);
    if (link.oscIndex === undefined) {
      return;
    }
    el.oscList.selectedIndex = link.oscIndex;
    await oscillatorChosen(link.choice);
    if (link.busIndex !== undefined) {
      bus.select(link.busIndex);
      await busChosen(link.busIndex);
    }
  }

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
    const result = k7.addRule(text, stored());
    if (result.outcome === 'invalid') {
      // The dialog stays open, as after the window's conversion error.
      await notice(result.message);
      newOscEdit.focus();
      return;
    }
    if (result.outcome !== 'accepted') {
      await notice(result.message);
      addDialog.close();
      return;
    }
    const now = readStore();
    const appended = new Uint8Array(now.length + 4);
    appended.set(now);
    appended.set(Uint8Array.from(result.bytes), now.length);
    try {
      writeStore(Uint8Array.from(k7.loadRule(appended, appended.length).kept));
    } catch (e) {
      await notice('The new frequency could not be stored: this browser refuses to keep data for the page (' +
        e.name + ').\nYour oscillators stay as they were.');
      return;
    }
    showStoredCount();
    await notice(result.message);
    addDialog.close();
  }

  $('addForm').addEventListener('submit', (e) => {
    e.preventDefault();
    serial(addOscillator);
  });
  $('addCancel').addEventListener('click', () => addDialog.close());

  // ---- Import and export of myosc.cfg ----------------------------------------

  async function importFile(file) {
    const length = file.size;
    if (length < 4) {
      await notice('"' + file.name + '" holds no whole frequency (' + length + (length === 1 ? ' byte' : ' bytes') +
        '): nothing was imported.\nYour oscillators stay as they were.');
      return;
    }
    // The load rule needs only the file's last values: a huge file costs no more.
    const start = k7.loadTailStart(length);
    const tail = new Uint8Array(await file.slice(start).arrayBuffer());
    const kept = Uint8Array.from(k7.loadRule(tail, length).kept);
    try {
      writeStore(kept);
    } catch (e) {
      await notice('"' + file.name + '" could not be stored: this browser refuses to keep data for the page (' +
        e.name + ').\nYour oscillators stay as they were.');
      return;
    }
    showStoredCount();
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
    await notice(text);
  }

  $('importButton').addEventListener('click', () => $('importFile').click());
  $('importFile').addEventListener('change', (e) => {
    const file = e.target.files[0];
    e.target.value = '';
    if (file) {
      serial(() => importFile(file));
    }
  });

  $('exportButton').addEventListener('click', () => serial(async () => {
    const bytes = readStore();
    if (bytes.length === 0) {
      await notice('No oscillators of yours are stored: there is nothing to export.');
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

  // ---- Tools -------------------------------------------------------------------

  function closeButtons(dialog) {
    for (const b of dialog.querySelectorAll('button.close')) {
      b.addEventListener('click', () => dialog.close());
    }
  }
  for (const id of ['alternativesDialog', 'copyDialog', 'findDialog', 'decodeDialog']) {
    closeButtons($(id));
  }

  const SVG = 'http://www.w3.org/2000/svg';
  function svg(parent, name, attrs, text) {
    const node = document.createElementNS(SVG, name);
    for (const [k, v] of Object.entries(attrs)) {
      node.setAttribute(k, v);
    }
    if (text !== undefined) {
      node.textContent = text;
    }
    parent.appendChild(node);
    return node;
  }

  // Two bars, the VCO and the REFCLK range, with a mark where each setting
  // lies; the kept setting red, the selected one pointed at from above.
  function drawMargins(alt, selected) {
    const pic = $('marginPicture');
    while (pic.lastChild && pic.lastChild.nodeName !== 'title') {
      pic.removeChild(pic.lastChild);
    }
    const width = 300;
    const side = 14;
    const bars = [{ name: 'VCO', lo: alt.vcoMin, hi: alt.vcoMax, loText: alt.vcoMinText, hiText: alt.vcoMaxText, key: 'vco' }];
    if (alt.hasRefLimit) {
      bars.push({ name: 'REFCLK', lo: alt.refMin, hi: alt.refMax, loText: alt.refMinText, hiText: alt.refMaxText, key: 'refClock' });
    }
    bars.forEach((bar, i) => {
      const y = 50 + i * 72;
      const x = (v) => side + ((bar.hi > bar.lo ? (v - bar.lo) / (bar.hi - bar.lo) : 0) * (width - 2 * side));
      svg(pic, 'text', { x: side, y: y - 24 }, bar.name + ' (MHz)');
      svg(pic, 'rect', { class: 'range', x: side, y: y - 6, width: width - 2 * side, height: 12 });
      svg(pic, 'text', { x: side, y: y + 24 }, bar.loText);
      svg(pic, 'text', { x: width - side, y: y + 24, 'text-anchor': 'end' }, bar.hiText);
      alt.rows.forEach((row) => {
        const at = x(row[bar.key]);
        svg(pic, 'line', { class: 'mark', x1: at, x2: at, y1: y - 9, y2: y + 9 });
      });
      const kept = alt.rows.find((r) => r.kept);
      if (kept) {
        const at = x(kept[bar.key]);
        svg(pic, 'line', { class: 'kept', x1: at, x2: at, y1: y - 11, y2: y + 11 });
      }
      if (selected >= 0 && alt.rows[selected]) {
        const at = x(alt.rows[selected][bar.key]);
        svg(pic, 'path', { class: 'pointer', d: `M${at} ${y - 12}l-5 -7h10z` });
      }
    });
    const y = 198;
    svg(pic, 'line', { class: 'kept', x1: side, x2: side, y1: y - 9, y2: y });
    svg(pic, 'text', { x: side + 6, y }, 'kept');
    svg(pic, 'path', { class: 'pointer', d: `M${side + 60} ${y - 2}l-5 -7h10z` });
    svg(pic, 'text', { x: side + 68, y }, 'selected');
  }

  function showAlternatives() {
    const prefer = $('preferList').value;
    const alt = k7.alternatives(state.busIndex, prefer);
    if (alt.error) {
      return notice(alt.error);
    }
    $('alternativesHeading').textContent = state.family + ', oscillator ' + state.oscText + ' MHz, bus clock ' +
      alt.bus + ' MHz: every setting';
    const body = $('alternativesTable').tBodies[0];
    body.textContent = '';
    let selected = 0;
    alt.rows.forEach((r, i) => {
      const tr = document.createElement('tr');
      if (r.kept) {
        tr.className = 'kept';
      }
      const cells = [r.mark, null, r.synr, r.refdv, r.postdiv, r.syn, r.ref, r.post, r.fvco, r.fref, r.lock,
        r.vcoMarginText, r.refMarginText];
      for (const c of cells) {
        const td = document.createElement('td');
        if (c === null) {
          const radio = document.createElement('input');
          radio.type = 'radio';
          radio.name = 'altRow';
          radio.checked = i === selected;
          radio.setAttribute('aria-label', 'Setting SYNR ' + r.synr + ', REFDV ' + r.refdv + ', POSTDIV ' + r.postdiv);
          radio.addEventListener('change', () => {
            for (const row of body.rows) {
              row.classList.remove('current');
            }
            tr.classList.add('current');
            drawMargins(alt, i);
          });
          td.appendChild(radio);
        } else {
          td.textContent = String(c);
        }
        tr.appendChild(td);
      }
      if (i === selected) {
        tr.classList.add('current');
      }
      body.appendChild(tr);
    });
    drawMargins(alt, selected);
    return undefined;
  }

  $('alternativesButton').addEventListener('click', () => serial(async () => {
    if (state.busIndex < 0) {
      return;
    }
    $('preferList').value = 'window';
    await showAlternatives();
    $('alternativesDialog').showModal();
  }));
  $('preferList').addEventListener('change', () => serial(showAlternatives));

  async function copyAsC() {
    if (state.busIndex < 0) {
      return;
    }
    const text = k7.cHeader(state.busIndex);
    if (navigator.clipboard && window.isSecureContext) {
      try {
        await navigator.clipboard.writeText(text);
        return;
      } catch (e) {
        // Refused: show the text instead.
      }
    }
    const box = $('copyText');
    box.value = text;
    $('copyDialog').showModal();
    box.focus();
    box.select();
  }
  $('copyCButton').addEventListener('click', () => serial(copyAsC));

  // Find oscillator for a bus clock.
  let found = [];
  async function findOscillators() {
    const busText = $('findBus').value.trim().replace(/,/g, '.');
    const tolText = $('findTolerance').value.trim().replace(/,/g, '.');
    if (busText === '') {
      await notice('Type the wanted bus clock in MHz, for example 24.');
      $('findBus').focus();
      return;
    }
    const lists = { standard: $('findStandard').checked, custom: $('findCustom').checked, integer: $('findInteger').checked };
    const result = k7.target(state.family, busText, lists, stored(), tolText);
    const body = $('findTable').tBodies[0];
    body.textContent = '';
    found = [];
    if (result.error) {
      $('findSummary').textContent = '';
      await notice(result.error);
      $('findBus').focus();
      return;
    }
    found = result.rows;
    if (found.length === 0) {
      const near = result.nearest;
      $('findSummary').textContent = near
        ? 'No oscillator within the tolerance; the nearest is ' + near.osc + ' MHz, giving ' + near.bus + ' MHz (' + near.errorPpmText + ' ppm).'
        : 'No oscillator gives a bus clock here.';
      return;
    }
    $('findSummary').textContent = found.length + (found.length === 1 ? ' oscillator' : ' oscillators') + ', best first.';
    found.forEach((r) => {
      const tr = document.createElement('tr');
      for (const c of [r.osc, r.source, r.bus, r.errorPpmText, r.synr, r.refdv, r.postdiv, r.fvco, r.fref]) {
        const td = document.createElement('td');
        td.textContent = String(c);
        tr.appendChild(td);
      }
      const td = document.createElement('td');
      const choose = document.createElement('button');
      choose.type = 'button';
      choose.textContent = 'Choose';
      choose.setAttribute('aria-label', 'Choose ' + r.osc + ' MHz and bus clock ' + r.bus + ' MHz');
      choose.addEventListener('click', () => serial(() => chooseFound(r)));
      td.appendChild(choose);
      tr.appendChild(td);
      body.appendChild(tr);
    });
  }

  // Through the window's own operations, so that notices and state are those
  // of a user choosing the same.
  async function chooseFound(row) {
    $('findDialog').close();
    const find = () => Array.prototype.findIndex.call(el.oscList.options, (o) => o.text === row.osc);
    if (find() < 0) {
      setIntegerOnly(!state.integerOnly);
    }
    const index = find();
    if (index < 0) {
      return;
    }
    el.oscList.selectedIndex = index;
    await oscillatorChosen();
    if (row.index < state.busTexts.length) {
      bus.select(row.index);
      await busChosen(row.index);
    }
    record(false);
    $('busList').focus();
  }

  $('findButton').addEventListener('click', () => {
    if (state.busIndex >= 0 && !$('findBus').value) {
      $('findBus').value = canonicalDecimal(state.busTexts[state.busIndex]);
    }
    $('findDialog').showModal();
    $('findBus').focus();
    $('findBus').select();
  });
  $('findForm').addEventListener('submit', (e) => {
    e.preventDefault();
    serial(findOscillators);
  });

  // Decode register bytes.
  async function decode() {
    const fields = ['decodeOsc', 'decodeSynr', 'decodeRefdv', 'decodePostdiv'].map((id) => $(id).value.trim());
    const empty = fields.findIndex((f) => f === '');
    if (empty >= 0) {
      const names = ['the oscillator in MHz', 'SYNR', 'REFDV', 'POSTDIV'];
      await notice('Type ' + names[empty] + ' first.');
      $(['decodeOsc', 'decodeSynr', 'decodeRefdv', 'decodePostdiv'][empty]).focus();
      return;
    }
    fields[0] = fields[0].replace(/,/g, '.');
    const r = k7.decode(state.family, fields[0], fields[1], fields[2], fields[3]);
    const out = $('decodeResult');
    out.textContent = '';
    if (r.error) {
      await notice(r.error);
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
      $('decodeOsc').value = canonicalDecimal(el.oscList.value);
    }
    $('decodeDialog').showModal();
    $('decodeOsc').focus();
    $('decodeOsc').select();
  });
  $('decodeForm').addEventListener('submit', (e) => {
    e.preventDefault();
    serial(decode);
  });

  // ---- Wiring ----------------------------------------------------------------

  function watchSteps(list) {
    let stepping = false;
    list.addEventListener('keydown', (e) => {
      stepping = STEP_KEYS.has(e.key) && !e.altKey;
    });
    list.addEventListener('pointerdown', () => {
      stepping = false;
    });
    return () => {
      const was = stepping;
      stepping = false;
      return was;
    };
  }
  const oscStepped = watchSteps(el.oscList);

  el.oscList.addEventListener('change', () => {
    const replace = oscStepped();
    serial(async () => {
      await oscillatorChosen();
      record(replace);
    });
  });
  for (const radio of [el.k7ra, el.k7m]) {
    radio.addEventListener('change', () => {
      if (radio.checked) {
        serial(() => {
          switchFamily(radio.value);
          record(false);
        });
      }
    });
  }
  el.integerOnly.addEventListener('change', () => serial(() => {
    setIntegerOnly(el.integerOnly.checked);
    record(true);
  }));
  $('addOscButton').addEventListener('click', openAddDialog);
  $('aboutButton').addEventListener('click', () => serial(() => notice(ABOUT_TEXT)));
  window.addEventListener('popstate', () => serial(() => applyLink(location.hash)));

  function start(module) {
    performance.mark('k7:module-ready');
    k7 = module;
    $('version').textContent = k7.version();
    for (const c of document.querySelectorAll('#calc button, #calc input, #calc select')) {
      if (c.id !== 'alternativesButton' && c.id !== 'copyCButton') {
        c.disabled = false;
      }
    }
    $('calc').removeAttribute('aria-busy');
    window.k7page = { module: k7, bus, ready: true };
    serial(async () => {
      await applyLink(location.hash);
      if (el.oscList.selectedIndex < 0 && !$('noticeDialog').open) {
        el.oscList.focus();
      }
      performance.mark('k7:ready');
      // The frame after the answer: what the benchmark calls "on screen".
      requestAnimationFrame(() => setTimeout(() => {
        performance.mark('k7:shown');
        showStoredCount(stored());
      }));
    });
  }

  if (typeof createK7pll !== 'function') {
    $('version').textContent = 'the calculator module k7pll.js is missing beside this page';
    return;
  }
  createK7pll().then(start, (e) => {
    $('version').textContent = 'the calculator module failed to load: ' + e;
  });
})();
