// SPDX-License-Identifier: MIT
// What the page shows in each state of tests/data/face_states.tsv, read from
// its elements and set against the core's screen models (printed by
// tests/faces/print_model_texts): a text it shows otherwise is named with
// the state and the field.
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const {
  launch, openPage, dismissNotice, fields, pick, storeRecord, k7pllPath, root,
} = require('./browser.js');

const modelProgram = process.env.K7_FACE_MODEL ||
  path.join(path.dirname(k7pllPath), '..', 'tests', 'faces', 'print_model_texts');

// The table: name, tool, then key=value inputs, tab-separated.
function readStates() {
  const text = fs.readFileSync(path.join(root, 'tests', 'data', 'face_states.tsv'), 'utf8');
  return text.split('\n').filter((line) => line && !line.startsWith('#')).map((line) => {
    const [name, tool, ...pairs] = line.split('\t');
    const values = {};
    for (const pair of pairs) {
      const eq = pair.indexOf('=');
      values[pair.slice(0, eq)] = pair.slice(eq + 1);
    }
    return { name, tool, values, items: (key) => (values[key] ? values[key].split(' ') : []) };
  });
}

let browser;
before(async () => {
  browser = await launch();
});
after(async () => {
  await browser.close();
});

// Waits until `mark` has been made once more than `before` times with no
// notice open, dismissing each notice on the way; returns their texts.
async function settle(page, mark, before) {
  const notices = [];
  for (;;) {
    const what = await page.waitForFunction((mark, before) => {
      if (document.getElementById('noticeDialog').open) {
        return 'notice';
      }
      return performance.getEntriesByName(mark).length > before ? 'done' : false;
    }, {}, mark, before);
    if ((await what.jsonValue()) === 'done') {
      return notices;
    }
    notices.push(await dismissNotice(page));
  }
}

const marks = (page, mark) => page.evaluate((m) => performance.getEntriesByName(m).length, mark);

// The state's choice as a user makes it; returns the oscillator's notices
// and the last bus clock's.
async function choose(page, state) {
  if (state.values.family === 'K7M') {
    await page.click('#familyK7M');
  }
  if (state.values.list === 'all') {
    await page.click('#integerOnly');
  }
  const filled = await marks(page, 'k7:bus-list-filled');
  await pick(page, '#oscList', state.values.osc);
  const oscillator = await settle(page, 'k7:bus-list-filled', filled);
  let notices = [];
  for (const bus of state.items('bus')) {
    const drawn = await marks(page, 'k7:fields-drawn');
    await pick(page, '#busList', bus);
    notices = await settle(page, 'k7:fields-drawn', drawn);
  }
  return { oscillator, notices };
}

async function answer(page, state) {
  const { oscillator, notices } = await choose(page, state);
  const shown = { 'oscillator notices': oscillator.join('\n') };
  const f = await fields(page);
  Object.assign(shown, {
    syn: f.syn, ref: f.ref, post: f.post, fvco: f.fvco, fref: f.fref, lock: f.lock, fdiv: f.fdiv,
    'fdiv red': f.red ? 'yes' : 'no', notice: notices.join('\n'),
  });
  shown['fdiv words'] = await page.$eval('#fdivWarning', (e) => (e.hidden ? '' : e.textContent));
  for (const [field, id] of [['alternatives enabled', 'alternativesButton'],
    ['copy registers enabled', 'copyCButton'], ['baud enabled', 'baudButton']]) {
    shown[field] = (await page.$eval('#' + id, (e) => e.disabled)) ? 'no' : 'yes';
  }
  return shown;
}

async function about(page) {
  const shown = { caption: await page.title() };
  await page.click('#aboutButton');
  await page.waitForSelector('#noticeDialog[open]');
  shown.title = await text(page, 'noticeCaption');
  shown.text = await dismissNotice(page);
  return shown;
}

async function copy(page, state) {
  await choose(page, state);
  await page.click('#copyCButton');
  await page.waitForFunction(() => document.getElementById('linkStatus').textContent !== '');
  return { 'registers copied': await text(page, 'linkStatus') };
}

// The page opened on a store that holds the state's bytes; add refused.
async function store(page, state) {
  await page.waitForFunction(() => document.getElementById('storedCount').textContent !== '');
  const shown = { count: await text(page, 'storedCount') };
  await page.click('#addOscButton');
  await typeInto(page, '#newOscEdit', state.values.add);
  await page.click('#addOk');
  shown['add refused'] = await dismissNotice(page);
  return shown;
}

const columnName = (header) => header || 'mark';

// A table's headers and cells as the model names them ("header 2", "row 1
// Source"), leaving out the column `control` (a button or radio per row,
// the page's own), whose header is returned.
async function readTable(page, id, shown, control = -1) {
  const headers = await page.$$eval(`#${id} thead th`, (th) => th.map((e) => e.textContent));
  const kept = headers.filter((h, c) => c !== control);
  kept.forEach((h, c) => {
    shown[`header ${c + 1}`] = h;
  });
  const rows = await page.$$eval(`#${id} tbody tr`, (tr) => tr.map((r) => Array.from(r.cells, (c) => c.textContent)));
  rows.forEach((cells, r) => {
    cells.filter((cell, c) => c !== control).forEach((cell, c) => {
      shown[`row ${r + 1} ${columnName(kept[c])}`] = cell;
    });
  });
  return headers[control];
}

// Types into a field as a user does, and leaves it (its change event).
async function typeInto(page, selector, text) {
  await page.$eval(selector, (e) => {
    e.value = '';
  });
  await page.focus(selector);
  if (text) {
    await page.keyboard.type(text);
  }
  await page.keyboard.press('Tab');
}

const text = (page, id) => page.$eval('#' + id, (e) => e.textContent);
const placeholder = (page, id) => page.$eval('#' + id, (e) => e.placeholder);

// The answer of a dialog's run: its status line filled, or the notice it
// opened instead (dismissed, its text returned).
async function ran(page, statusId) {
  const what = await page.waitForFunction((id) => {
    if (document.getElementById('noticeDialog').open) {
      return 'notice';
    }
    return document.getElementById(id).textContent !== '' ? 'status' : false;
  }, {}, statusId);
  return (await what.jsonValue()) === 'notice' ? dismissNotice(page) : null;
}

async function decode(page, state) {
  if (state.values.family === 'K7M') {
    await page.click('#familyK7M');
  }
  await page.click('#decodeButton');
  for (const [id, key] of [['decodeOsc', 'osc'], ['decodeSynr', 'synr'], ['decodeRefdv', 'refdv'], ['decodePostdiv', 'postdiv']]) {
    await typeInto(page, '#' + id, state.values[key]);
  }
  await page.click('#decodeRun');
  const notice = await ran(page, 'decodeStatus');
  const shown = {
    'osc placeholder': await placeholder(page, 'decodeOsc'),
    'byte placeholder': await placeholder(page, 'decodeSynr'),
  };
  for (const [field, id] of [['title', 'decodeCaption'], ['run', 'decodeRun'], ['osc label', 'decodeOscLabel'], ['synr label', 'decodeSynrLabel'],
    ['refdv label', 'decodeRefdvLabel'], ['postdiv label', 'decodePostdivLabel']]) {
    shown[field] = await text(page, id);
  }
  const pairs = await page.$$eval('#decodeResult > *', (items) => items.map((e) => [e.tagName, e.textContent]));
  for (let i = 0; i + 1 < pairs.length; i += 2) {
    shown[`line ${i / 2 + 1} label`] = pairs[i][1];
    shown[`line ${i / 2 + 1} answer`] = pairs[i + 1][1];
  }
  shown.notice = await text(page, 'decodeNotice');
  shown.status = notice !== null ? notice : await text(page, 'decodeStatus');
  return shown;
}

async function find(page, state) {
  await page.click('#findButton');
  await typeInto(page, '#findBus', state.values.bus);
  await typeInto(page, '#findTolerance', state.values.tolerance);
  const lists = state.items('lists');
  for (const [id, list] of [['findStandard', 'standard'], ['findCustom', 'custom'], ['findInteger', 'integer']]) {
    if ((await page.$eval('#' + id, (e) => e.checked)) !== lists.includes(list)) {
      await page.click('#' + id);
    }
  }
  await page.click('#findRun');
  const notice = await ran(page, 'findSummary');
  const shown = {
    'bus placeholder': await placeholder(page, 'findBus'),
    'tolerance placeholder': await placeholder(page, 'findTolerance'),
  };
  for (const [field, id] of [['title', 'findCaption'], ['run', 'findRun'], ['bus label', 'findBusLabel'], ['tolerance label', 'findToleranceLabel'],
    ['candidates label', 'findCandidatesLabel'], ['standard label', 'findStandardLabel'],
    ['custom label', 'findCustomLabel'], ['integer label', 'findIntegerLabel']]) {
    shown[field] = await text(page, id);
  }
  // The first column holds each row's Choose button.
  shown.choose = await readTable(page, 'findTable', shown, 0);
  shown.summary = notice !== null ? notice : await text(page, 'findSummary');
  return shown;
}

const LIMITS = [['VCO range', 'vco', 'limitsVco'], ['Reference range', 'ref', 'limitsRef'], ['Bus range', 'bus', 'limitsBus']];

async function limits(page, state) {
  const filled = await marks(page, 'k7:bus-list-filled');
  await pick(page, '#oscList', state.values.osc);
  await settle(page, 'k7:bus-list-filled', filled);
  await page.click('#limitsDetails summary');
  for (const [, key, id] of LIMITS) {
    const [min, max = ''] = state.values[key].split(':');
    await typeInto(page, `#${id}Min`, min);
    await typeInto(page, `#${id}Max`, max);
  }
  await page.focus('#limitsBusList');
  await page.keyboard.type(state.values.chosen);
  await page.waitForFunction((t) => {
    const box = document.getElementById('limitsBusList');
    return box.firstChild && box.firstChild.textContent === t && document.getElementById('limitsSynOut').textContent !== '';
  }, {}, state.values.chosen);
  const shown = {
    title: await text(page, 'limitsHeading'),
    heading: await text(page, 'limitsNoOscillator'),
    'breaks label': await text(page, 'limitsBreachLabel'),
  };
  (await page.$$eval('#limitsForm fieldset.range legend', (l) => l.map((e) => e.textContent))).forEach((t, i) => {
    shown[`subject ${i + 1}`] = t;
  });
  for (const [subject, , id] of LIMITS) {
    shown[`${subject} MIN placeholder`] = await placeholder(page, `${id}Min`);
    shown[`${subject} MAX placeholder`] = await placeholder(page, `${id}Max`);
  }
  const errors = [];
  for (const [, , id] of LIMITS) {
    const error = await text(page, `${id}Error`);
    if (error) {
      errors.push(error);
    }
  }
  shown.status = errors.join('\n');
  shown.line = await text(page, 'limitsLine');
  shown['chosen bus'] = await page.$eval('#limitsBusList', (e) => e.firstChild.textContent);
  shown['chosen breaches'] = await page.$eval('#limitsBusList', (e) => {
    const note = e.querySelector('.note');
    return note ? note.textContent : '';
  });
  for (const [field, id] of [['syn', 'limitsSynOut'], ['ref', 'limitsRefOut'], ['post', 'limitsPostOut'],
    ['fvco', 'limitsVcoOut'], ['fref', 'limitsRefclkOut'], ['lock', 'limitsLockOut'], ['fdiv', 'limitsFdivOut'],
    ['breaks', 'limitsBreachOut'], ['notice', 'limitsNotice']]) {
    shown[field] = await text(page, id);
  }
  return shown;
}


async function baud(page, state) {
  await choose(page, state);
  await page.click('#baudButton');
  // A refusal comes up as a notice before the dialog.
  const first = await page.waitForFunction(() => (document.getElementById('noticeDialog').open ? 'notice'
    : document.getElementById('baudDialog').open && 'dialog'));
  const message = (await first.jsonValue()) === 'notice' ? await dismissNotice(page) : '';
  await page.waitForSelector('#baudDialog[open]');
  const shown = { title: await text(page, 'baudCaption') };
  for (const [field, id] of [['rates label', 'baudRatesLabel'], ['oversampling label', 'baudOversamplingLabel'],
    ['divisor max label', 'baudDivisorMaxLabel'], ['hint', 'baudHint'], ['run', 'baudRun']]) {
    shown[field] = await text(page, id);
  }
  await readTable(page, 'baudTable', shown);
  shown.message = message;
  return shown;
}

async function alternatives(page, state) {
  await choose(page, state);
  await page.click('#alternativesButton');
  await page.waitForSelector('#alternativesDialog[open]');
  const shown = {
    title: await text(page, 'alternativesCaption'),
    'order label': await text(page, 'preferLabel'),
    heading: await text(page, 'alternativesHeading'),
  };
  const orders = await page.$$eval('#preferList option', (o) => o.map((e) => [e.textContent, e.title, e.selected]));
  orders.forEach(([t, hint, selected], i) => {
    shown[`order ${i + 1}`] = t;
    shown[`order ${i + 1} hint`] = hint;
    if (selected) {
      shown['order shown'] = t;
    }
  });
  // The second column holds each row's radio button, named for its row.
  await readTable(page, 'alternativesTable', shown, 1);
  const names = await page.$$eval('#alternativesTable tbody input[type=radio]', (r) => r.map((e) => e.getAttribute('aria-label')));
  names.forEach((name, r) => {
    shown[`row ${r + 1} name`] = name;
  });
  shown['picture name'] = await text(page, 'marginTitle');
  // The ticks' labels (centred on their ticks) are the painter's to drop.
  const words = await page.$$eval('#marginPicture text', (t) => t.filter((e) => e.getAttribute('text-anchor') !== 'middle').map((e) => e.textContent));
  words.forEach((w, i) => {
    shown[`picture text ${i + 1}`] = w;
  });
  return shown;
}

async function can(page, state) {
  const filled = await marks(page, 'k7:bus-list-filled');
  await pick(page, '#oscList', state.values.osc);
  await settle(page, 'k7:bus-list-filled', filled);
  const drawn = await marks(page, 'k7:fields-drawn');
  await pick(page, '#busList', state.values.bus);
  await settle(page, 'k7:fields-drawn', drawn);
  await typeInto(page, '#canField0', state.values.bitrate);
  await page.$eval('#canStatus', (e) => {
    e.textContent = '';
  });
  await page.click('#canRun');
  await ran(page, 'canStatus');
  const shown = {
    title: await text(page, 'canHeading'),
    'clock label': await text(page, 'canClockLabel'),
    clock: await text(page, 'canClockText'),
  };
  (await page.$$eval('#canClock option', (o) => o.map((e) => e.textContent))).forEach((t, i) => {
    shown[`clock choice ${i + 1}`] = t;
  });
  (await page.$$eval('#canFields label', (l) => l.map((e) => e.textContent))).forEach((t, i) => {
    shown[`field ${i + 1} label`] = t;
  });
  shown.compute = await text(page, 'canRun');
  await readTable(page, 'canTable', shown);
  shown['status line'] = await text(page, 'canStatus');
  return shown;
}

// One line per field shown otherwise than the model has it.
function drifts(state, model, shown, leftOut) {
  const out = [];
  const q = (t) => JSON.stringify(t);
  for (const [field, text] of Object.entries(model)) {
    if (leftOut.has(field)) {
      continue;
    }
    if (!(field in shown)) {
      out.push(`state ${state.name}, the page, ${field}: the model has ${q(text)}, the face shows nothing`);
    } else if (shown[field] !== text) {
      out.push(`state ${state.name}, the page, ${field}: the model has ${q(text)}, the face shows ${q(shown[field])}`);
    }
  }
  for (const [field, text] of Object.entries(shown)) {
    if (!leftOut.has(field) && !(field in model)) {
      out.push(`state ${state.name}, the page, ${field}: the model has nothing, the face shows ${q(text)}`);
    }
  }
  return out;
}

// Texts of the models that the page does not show at all; each is a
// difference from the window, which shows them.
const LEFT_OUT = {
  // What one choice does to the field, as k7pll says it: the page shows
  // what the choices in turn leave. Its CAN section follows the choice
  // itself, with no control a choice enables.
  answer: ['colour', 'can enabled'],
  // Shown only where the browser offers no clipboard, as the page's own
  // tests check.
  copy: ['registers in a box'],
  // No family field (it decodes for the family chosen in the form) and no
  // table headers (its lines are a list of terms).
  decode: ['family label', 'header 1', 'header 2'],
  // The entry whole is the window's list: the page shows the bus clock and
  // its breaches apart.
  limits: ['chosen entry'],
  // No line for the bus clock: the title names it.
  baud: ['bus label', 'bus'],
};

test('the page shows the screen models\' texts', async () => {
  const models = JSON.parse(execFileSync(modelProgram, { encoding: 'utf8' }));
  const found = [];
  for (const state of readStates()) {
    const model = models[state.name];
    assert.ok(model, `the model program knows ${state.name}`);
    // The page writes '.' whatever the browser's language.
    if (state.values.sep && state.values.sep !== '.') {
      continue;
    }
    const read = { answer, about, copy, store, alternatives, baud, decode, find, limits, can }[state.tool];
    assert.ok(read, `the page has a reader for ${state.tool}`);
    const context = await browser.createBrowserContext();
    if (state.values.stored !== undefined) {
      const seed = await openPage(context);
      await storeRecord(seed.page, Array.from(Buffer.from(state.values.stored, 'hex')));
      await seed.page.close();
    }
    await context.overridePermissions('file://', ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
    const { page, outside, errors } = await openPage(context);
    page.setDefaultTimeout(5000);
    const leftOut = new Set(LEFT_OUT[state.tool] || []);
    let shown;
    try {
      shown = await read(page, state);
    } catch (e) {
      found.push(`state ${state.name}, the page: ${e.message}`);
      await context.close();
      continue;
    }
    // The CAN tool's status line shows the message, else the summary: the
    // window and the page each say so, the model gives both.
    if ('status line' in shown) {
      const message = model.message !== '';
      shown[message ? 'message' : 'summary'] = shown['status line'];
      delete shown['status line'];
      leftOut.add(message ? 'summary' : 'message');
    }
    found.push(...drifts(state, model, shown, leftOut));
    assert.deepEqual(outside, [], `state ${state.name}: the page requested something outside its own files`);
    assert.deepEqual(errors, [], `state ${state.name}: script errors`);
    await context.close();
  }
  assert.deepEqual(found, []);
});
