#!/usr/bin/env node
// SPDX-License-Identifier: MIT
// Holds every text and number the WebAssembly module returns against what
// k7pll prints for the same query: every oscillator of both families' lists
// (whole megahertz and the full list with a user file), every bus choice of
// each; per oscillator one bus choice's alternatives, C header and decode;
// and the target search for a set of wanted clocks; the link of every bus
// choice read back, and the table of choice texts; the expert limits' list,
// breaches, header and link for a few sets of ranges. Prints the count of
// outputs compared and exits 1 on any difference.
//
//   node scripts/compare-web.js K7PLL MODULE.js
'use strict';

const { execFile } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const [k7pll, modulePath] = process.argv.slice(2);
if (!k7pll || !modulePath) {
  console.error('usage: compare-web.js K7PLL MODULE.js');
  process.exit(2);
}

let compared = 0;
const differences = [];

function same(where, got, want) {
  compared += 1;
  if (!Object.is(got, want)) {
    differences.push(`${where}: module ${JSON.stringify(got)}, k7pll ${JSON.stringify(want)}`);
  }
}

// A clock that k7pll's json prints with the shortest digits of its single
// precision value reads back as that value.
function sameClock(where, got, jsonValue) {
  same(where, got, Math.fround(jsonValue));
}

function sameList(where, got, want) {
  same(`${where} length`, got.length, want.length);
  for (let i = 0; i < Math.min(got.length, want.length); ++i) {
    same(`${where}[${i}]`, got[i], want[i]);
  }
}

// Runs k7pll; resolves to its stdout and stderr whatever its exit status.
// Each of its stderr lines starts with the tool's name, which the module's
// texts, shown in the page's own boxes, do not carry.
function run(args) {
  return new Promise((resolve, reject) => {
    execFile(k7pll, args, { maxBuffer: 1 << 30 }, (error, stdout, stderr) => {
      if (error && typeof error.code !== 'number') {
        reject(error);
      } else {
        resolve({ stdout, stderr: stderr.replace(/^k7pll: /gm, ''), status: error ? error.code : 0 });
      }
    });
  });
}

function tsv(text) {
  const lines = text.split('\n').filter((line) => line !== '');
  const names = lines[0].split('\t');
  return lines.slice(1).map((line) => {
    const cells = line.split('\t');
    return Object.fromEntries(names.map((name, i) => [name, cells[i]]));
  });
}

// Starts k7pll for several queries at once; the module's side runs in order.
async function inParallel(items, work) {
  const width = Math.max(1, os.cpus().length);
  let next = 0;
  const workers = Array.from({ length: width }, async () => {
    while (next < items.length) {
      const i = next++;
      await work(items[i], i);
    }
  });
  await Promise.all(workers);
}

// The module's answers that need a calculator of their own: the oscillator
// list of a family and tick, and what a store keeps of a file's last bytes.
function withCalculator(k7, family, stored, work) {
  const calc = new k7.Calculator();
  try {
    calc.setFamily(family);
    calc.setStored(stored);
    return work(calc);
  } finally {
    calc.delete();
  }
}

function oscillatorList(k7, family, integerOnly, stored) {
  return withCalculator(k7, family, stored, (calc) => {
    calc.setIntegerOnly(integerOnly);
    return calc.oscillators();
  });
}

function keptBytes(k7, tail, length) {
  return withCalculator(k7, 'K7RA', new Uint8Array(0), (calc) => Uint8Array.from(calc.checkImport(tail, length).kept));
}

// The notices k7pll writes to stderr, one line each, before its output.
function noticeText(notices) {
  return notices.map((n) => `${n}\n`).join('');
}

async function compareOscillator(k7, family, osc, position, files) {
  const calc = new k7.Calculator();
  try {
    await compareOscillatorWith(k7, calc, family, osc, position, files);
  } finally {
    calc.delete();
  }
}

async function compareOscillatorWith(k7, calc, family, osc, position, files) {
  const base = ['--family', family, '--osc', osc];
  const [buses, registers] = await Promise.all([
    run(['buses', ...base, '--format', 'json']),
    run(['registers', ...base, '--all', '--format', 'json']),
  ]);
  const where = `${family} ${osc}`;
  calc.setFamily(family);
  const chosen = calc.selectOscillator(osc);
  same(`${where} notices`, noticeText(chosen.notices), buses.stderr);
  const busRows = JSON.parse(buses.stdout);
  const regRows = JSON.parse(registers.stdout);
  same(`${where} bus count`, chosen.buses.length, busRows.length);
  same(`${where} fbus count`, chosen.fbus.length, busRows.length);
  for (let i = 0; i < Math.min(chosen.buses.length, busRows.length); ++i) {
    const at = `${where} #${i + 1}`;
    const b = busRows[i];
    const r = regRows[i];
    same(`${at} bus`, chosen.buses[i], b.bus);
    sameClock(`${at} fbus`, chosen.fbus[i], b.fbus);
    const got = calc.registers(i);
    // The link of every entry reads back to it.
    const link = calc.link();
    const back = calc.findBus(link.slice(link.lastIndexOf('/') + 1));
    same(`${at} link ${link}`, back.kind === 'found' ? back.index : back.kind, i);
    same(`${at} registers bus`, got.bus, r.bus);
    sameClock(`${at} registers fbus`, got.fbus, b.fbus);
    for (const key of ['synr', 'refdv', 'postdiv']) {
      same(`${at} ${key}`, got[key], b[key]);
    }
    for (const key of ['syn', 'ref', 'post', 'fvco', 'fref', 'lock', 'fdiv', 'colour', 'notice']) {
      same(`${at} ${key}`, got[key], r[key]);
    }
  }
  if (chosen.buses.length === 0) {
    return;
  }

  // One bus choice of this oscillator for the tools, spread over the list.
  const index = (position * 7919) % chosen.buses.length;
  const at = `${where} #${index + 1}`;
  const choice = ['--index', String(index + 1)];
  const prefer = ['window', 'low-vco', 'high-vco', 'high-ref'][position % 4];
  const header = path.join(files, `header-${position}.h`);
  // Every module call for this oscillator before the next await: another
  // oscillator's comparison chooses its own in between.
  const reg = calc.registers(index);
  const cText = calc.cHeader(index);
  const alt = calc.alternatives(prefer);
  fs.writeFileSync(header, cText);
  // The bytes as the window writes them, or the bare dividers whose range
  // fields differ from those.
  const bytes = position % 2 === 0 ? [reg.syn, reg.ref, reg.post]
    : [String(reg.synr), String(reg.refdv), String(reg.postdiv)];
  const record = calc.decode(osc, ...bytes);
  const headerRecord = calc.decodeHeader(cText);
  // k7pll takes the window's own order as no --prefer at all.
  const order = prefer === 'window' ? [] : ['--prefer', prefer];
  const [altTsv, cHeader, decoded, fromHeader] = await Promise.all([
    run(['alternatives', ...base, ...choice, ...order, '--format', 'tsv']),
    run(['registers', ...base, ...choice, '--format', 'c']),
    run(['decode', ...base, '--synr', bytes[0], '--refdv', bytes[1], '--postdiv', bytes[2]]),
    run(['decode', '--from-header', header, '--format', 'json']),
  ]);
  same(`${at} C header`, cText, cHeader.stdout);

  // The tool's cells are the texts k7pll prints, in the window's columns.
  const text = tsv(altTsv.stdout);
  const columns = ['mark', 'synr', 'refdv', 'postdiv', 'syn', 'ref', 'post', 'fvco', 'fref', 'lock',
    'vco_margin', 'ref_margin'];
  same(`${at} alternatives count`, alt.rows.length, text.length);
  if (text.length > 0) {
    same(`${at} alternatives heading`, alt.heading,
      `${family}, oscillator ${osc} MHz, bus clock ${text[0].bus} MHz: every setting`);
  }
  alt.rows.forEach((row, r) => {
    const t = text[r];
    if (!t) {
      return;
    }
    const on = `${at} alternative ${r + 1}`;
    columns.forEach((key, c) => same(`${on} ${key}`, row.cells[c], t[key]));
    same(`${on} kept`, row.kept, t.mark.startsWith('kept'));
  });

  // Decode's labelled lines and notice, as k7pll decode prints them.
  const out = decoded.stdout;
  const gap = out.indexOf('\n\n');
  const wanted = (gap < 0 ? out : out.slice(0, gap)).split('\n').filter((l) => l !== '');
  const notice = gap < 0 ? '' : out.slice(gap + 2, -1);
  const on = `${at} decode ${bytes.join(' ')}`;
  same(`${on} lines`, record.lines.length, wanted.length);
  record.lines.forEach(([label, answer], i) => {
    same(`${on} ${label}`, label.padEnd(12) + answer, wanted[i]);
  });
  same(`${on} notice`, record.notice, notice);
  same(`${on} inside`, record.inside, decoded.status === 0);
  compareDecoded(`${at} decode header`, headerRecord, fromHeader);
}

function compareDecoded(where, record, result) {
  const want = JSON.parse(result.stdout)[0];
  same(`${where} keys`, Object.keys(record).join(), Object.keys(want).join());
  for (const [key, value] of Object.entries(want)) {
    if (key === 'fbus') {
      sameClock(`${where} fbus`, record.fbus, value);
    } else {
      same(`${where} ${key}`, record[key], value);
    }
  }
}

async function compareTarget(k7, family, bus, stored, customFile) {
  const lists = { standard: true, custom: true, integer: true };
  const args = ['target', '--family', family, '--bus', bus, '--custom-file', customFile];
  const [json, text] = await Promise.all([
    run([...args, '--format', 'json']),
    run([...args, '--format', 'tsv']),
  ]);
  const where = `target ${family} ${bus}`;
  const got = withCalculator(k7, family, stored, (calc) => calc.find(bus, lists, ''));
  if (json.status !== 0) {
    same(`${where} refused`, got.bad, 'bus');
    return;
  }
  const rows = JSON.parse(json.stdout);
  const texts = tsv(text.stdout);
  same(`${where} count`, got.rows.length, rows.length);
  // The window's columns, each a text k7pll prints.
  const columns = ['osc', 'source', 'bus', 'index', 'synr', 'refdv', 'postdiv', 'error_hz',
    'error_ppm', 'fvco', 'fref'];
  got.rows.forEach((row, r) => {
    const j = rows[r];
    const t = texts[r];
    if (!j || !t) {
      return;
    }
    const on = `${where} row ${r + 1}`;
    columns.forEach((key, c) => same(`${on} ${key}`, row.cells[c], t[key]));
    same(`${on} osc`, row.osc, j.osc);
    same(`${on} index`, row.index + 1, j.index);
  });
}

// The expert limits' own list, with each entry's breaches, against k7pll's
// under the same ranges; one entry's C header, and its link read back.
async function compareLimits(k7) {
  const rows = [
    ['K7RA', '12.0000', { vco: ['', '140'], ref: ['', ''], bus: ['', '70'] }],
    ['K7RA', '4.0000', { vco: ['20', '150'], ref: ['0.5', ''], bus: ['', ''] }],
    ['K7M', '8.0000', { vco: ['', '100'], ref: ['', ''], bus: ['0.25', '40'] }],
    ['K7M', '1.0000', { vco: ['16', ''], ref: ['', ''], bus: ['', ''] }],
  ];
  for (const [family, osc, ranges] of rows) {
    const options = [];
    for (const key of ['vco', 'ref', 'bus']) {
      const [min, max] = ranges[key];
      if (min !== '' || max !== '') {
        options.push(`--${key}-range`, `${min}:${max}`);
      }
    }
    const base = ['--family', family, '--osc', osc, ...options];
    const where = `limits ${base.join(' ')}`;
    const calc = new k7.Calculator();
    calc.setFamily(family);
    calc.selectOscillator(osc);
    const got = calc.setLimits(ranges);
    const index = got.buses.length >> 1;
    const header = calc.limitsCHeader(index);
    calc.chooseLimitsBus(index);
    const link = calc.limitsLink();
    calc.delete();
    const [list, cHeader] = await Promise.all([
      run(['buses', ...base, '--format', 'tsv']),
      run(['registers', ...base, '--index', String(index + 1), '--format', 'c']),
    ]);
    const want = tsv(list.stdout);
    same(`${where} error`, got.error, null);
    sameList(`${where} buses`, got.buses, want.map((w) => w.bus));
    sameList(`${where} breaches`, got.breaches, want.map((w) => w.breaches));
    same(`${where} C header`, header, cHeader.stdout);
    const back = new k7.Calculator();
    same(`${where} link ${link}`, back.applyLink(link.slice(1)).limitsBus, index);
    back.delete();
  }
}

function floatFile(values, fragment) {
  const bytes = new Uint8Array(values.length * 4 + fragment.length);
  bytes.set(new Uint8Array(new Float32Array(values).buffer));
  bytes.set(fragment, values.length * 4);
  return bytes;
}

// The load rule on a file of more than 100 values, as k7pll lists them and
// as the page keeps them; the add rule's outcomes, texts and stored bytes.
async function compareStore(k7, files) {
  const long = floatFile(Array.from({ length: 157 }, (_, i) => 2.25 + i * 0.3), [7, 7, 7]);
  const longFile = path.join(files, 'long.cfg');
  fs.writeFileSync(longFile, long);
  const loaded = keptBytes(k7, long.slice(k7.Calculator.loadTailStart(long.length)), long.length);
  same('load rule kept bytes', loaded.length, 400);
  const keptFile = path.join(files, 'kept.cfg');
  fs.writeFileSync(keptFile, loaded);
  for (const family of ['K7RA', 'K7M']) {
    const [fromLong, fromKept] = await Promise.all([longFile, keptFile].map((file) =>
      run(['oscillators', '--family', family, '--custom-file', file])));
    const list = (r) => r.stdout.split('\n').filter((line) => line !== '');
    sameList(`${family} oscillators of the long file`, oscillatorList(k7, family, false, loaded),
      list(fromLong));
    sameList(`${family} oscillators of the kept bytes`, list(fromKept), list(fromLong));
  }
  const loadedAt = keptBytes(k7, long, long.length);
  sameList('load rule over the whole file', Array.from(loadedAt), Array.from(loaded));

  const start = floatFile([13.125, 24.576, 3.3], []);
  const texts = ['1.5', '2', '50', '50.0001', '12.288', '13.125', '3.3', '3.31', '-1', '1e40', '0',
    '4.9152', '33.33333'];
  await inParallel(texts, async (text, i) => {
    const file = path.join(files, `add-${i}.cfg`);
    fs.writeFileSync(file, start);
    const calc = new k7.Calculator();
    calc.setStored(start);
    const got = calc.checkAdd(text);
    calc.delete();
    const want = await run(['add', '--custom-file', file, '--', text]);
    const where = `add ${text}`;
    same(`${where} message`, `${got.message}\n`, got.outcome === 'accepted' ? want.stdout : want.stderr);
    const after = fs.readFileSync(file);
    same(`${where} stored`, got.outcome === 'accepted', after.length === start.length + 4);
    if (got.outcome === 'accepted') {
      sameList(`${where} bytes`, Array.from(got.bytes), Array.from(after.subarray(start.length)));
      // The value's single-precision bytes, little-endian as stored.
      const single = new DataView(new ArrayBuffer(4));
      single.setFloat32(0, Number(text), true);
      sameList(`${where} encode`, Array.from(new Uint8Array(single.buffer)), Array.from(got.bytes));
    }
  });
}

// The table of choice texts the core's tests read: what each text names.
function compareChoiceTexts(k7) {
  const table = fs.readFileSync(path.join(__dirname, '..', 'tests', 'data', 'choice_texts.tsv'), 'latin1');
  // The bytes a text stands for, read as the UTF-8 that the module takes.
  const unescape = (text) =>
    Buffer.from(text.replace(/\\x([0-9a-fA-F]{2})/g, (_, h) => String.fromCharCode(parseInt(h, 16))), 'latin1').toString('utf8');
  const positions = (list) => list.split(',').map((p) => Number(p) - 1);
  const kinds = { '=': 'found', '?': 'ambiguous', '~': 'no-match' };
  for (const line of table.split('\n')) {
    if (line === '' || line.startsWith('#')) {
      continue;
    }
    const [family, osc, bus, want] = line.split('\t');
    const where = `choice ${family} ${osc} ${bus}`;
    const calc = new k7.Calculator();
    calc.setFamily(family);
    const chosen = calc.selectOscillator(unescape(osc));
    if (want.startsWith('!')) {
      same(`${where} error`, chosen.error, unescape(want.slice(1)));
    } else {
      same(`${where} error`, chosen.error, null);
      const found = calc.findBus(unescape(bus));
      if (want === 'nan' || want === 'empty') {
        same(`${where} kind`, found.kind, want === 'nan' ? 'not-a-number' : 'empty');
      } else {
        same(`${where} kind`, found.kind, kinds[want[0]]);
        const listed = positions(want.slice(1));
        if (want[0] === '=') {
          same(`${where} index`, found.index, listed[0]);
        } else {
          sameList(`${where} positions`, found.positions, listed);
        }
      }
    }
    calc.delete();
  }
}

async function main() {
  const started = Date.now();
  const createK7pll = require(path.resolve(modulePath));
  const k7 = await createK7pll();
  same('version', `${k7.Calculator.version()}\n`, (await run(['--version'])).stdout);

  const files = fs.mkdtempSync(path.join(os.tmpdir(), 'compare-web-'));
  // A user file: values inside and outside both families' ranges, one of
  // the built-in table, and a trailing fragment the load rule ignores.
  const customFile = path.join(files, 'myosc.cfg');
  const values = new Float32Array([2.5, 13.125, 45.1, 1.5, 7.3728, 33.33333, 24.576]);
  const fileBytes = new Uint8Array(values.length * 4 + 2);
  fileBytes.set(new Uint8Array(values.buffer));
  fileBytes.set([0x41, 0x42], values.length * 4);
  fs.writeFileSync(customFile, fileBytes);
  const stored = keptBytes(k7, fileBytes, fileBytes.length);
  await compareStore(k7, files);
  compareChoiceTexts(k7);
  await compareLimits(k7);

  const queries = [];
  const seen = new Set();
  for (const family of ['K7RA', 'K7M']) {
    for (const integerOnly of [true, false]) {
      const args = ['oscillators', '--family', family, '--custom-file', customFile];
      if (integerOnly) {
        args.push('--integer-only');
      }
      const want = (await run(args)).stdout.split('\n').filter((line) => line !== '');
      const got = oscillatorList(k7, family, integerOnly, stored);
      sameList(`${family} oscillators${integerOnly ? ' --integer-only' : ''}`, got, want);
      for (const osc of want) {
        if (!seen.has(`${family} ${osc}`)) {
          seen.add(`${family} ${osc}`);
          queries.push([family, osc]);
        }
      }
    }
  }

  // k7pll runs for several oscillators at once, but the module keeps one
  // current choice: each oscillator's module calls run between two awaits.
  let position = 0;
  await inParallel(queries, ([family, osc]) => compareOscillator(k7, family, osc, position++, files));

  const targets = [];
  for (const family of ['K7RA', 'K7M']) {
    for (const bus of ['0.5', '1', '4', '8', '16', '20', '24', '25', '29.4912', '32', '33.33333',
      '40', '48', '50', '12.288', '0.75', '100']) {
      targets.push([family, bus]);
    }
  }
  await inParallel(targets, ([family, bus]) => compareTarget(k7, family, bus, stored, customFile));

  fs.rmSync(files, { recursive: true, force: true });
  const seconds = ((Date.now() - started) / 1000).toFixed(1);
  console.log(`compare-web: ${compared} outputs compared for ${queries.length} oscillators, ` +
    `${differences.length} differences (${seconds} s)`);
  for (const d of differences.slice(0, 20)) {
    console.log(`  ${d}`);
  }
  process.exit(differences.length === 0 ? 0 : 1);
}

main().catch((error) => {
  console.error(error);
  process.exit(2);
});
