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
const { launch, openPage, dismissNotice, fields, pick, k7pllPath, root } = require('./browser.js');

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
    return { name, tool, values, items: (key) => (values[key] ? values[key].split(',') : []) };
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

async function answer(page, state) {
  if (state.values.family === 'K7M') {
    await page.click('#familyK7M');
  }
  if (state.values.list === 'all') {
    await page.click('#integerOnly');
  }
  const filled = await marks(page, 'k7:bus-list-filled');
  await pick(page, '#oscList', state.values.osc);
  const shown = { 'oscillator notices': (await settle(page, 'k7:bus-list-filled', filled)).join('\n') };
  let notices = [];
  for (const bus of state.items('bus')) {
    const drawn = await marks(page, 'k7:fields-drawn');
    await pick(page, '#busList', bus);
    notices = await settle(page, 'k7:fields-drawn', drawn);
  }
  const f = await fields(page);
  Object.assign(shown, {
    syn: f.syn, ref: f.ref, post: f.post, fvco: f.fvco, fref: f.fref, lock: f.lock, fdiv: f.fdiv,
    colour: f.red ? 'red' : 'white', notice: notices.join('\n'),
  });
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

test('the page shows the screen models\' texts', async () => {
  const models = JSON.parse(execFileSync(modelProgram, { encoding: 'utf8' }));
  const found = [];
  for (const state of readStates()) {
    const model = models[state.name];
    assert.ok(model, `the model program knows ${state.name}`);
    // Not compared yet: the page's decode still lists the module's record
    // (its keys and unrounded clocks) and its find words its own summary
    // and columns, until their page sides of the models land; the expert
    // limits and the store have no model yet.
    if (state.tool !== 'answer') {
      continue;
    }
    const context = await browser.createBrowserContext();
    const { page, outside, errors } = await openPage(context);
    page.setDefaultTimeout(5000);
    const leftOut = new Set();
    // A field the answer leaves unchanged keeps what it showed; which
    // colour that is, no model says yet.
    if (model.colour === 'unchanged') {
      leftOut.add('colour');
    }
    found.push(...drifts(state, model, await answer(page, state), leftOut));
    assert.deepEqual(outside, [], 'the page requested something outside its own files');
    assert.deepEqual(errors, [], 'script errors');
    await context.close();
  }
  assert.deepEqual(found, []);
});
