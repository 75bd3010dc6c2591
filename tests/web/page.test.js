// SPDX-License-Identifier: MIT
// The calculator's page in Debian's Chromium, opened from disk as a user
// opens it: the window's job, the tools, the user's oscillators, links,
// accessibility and the two screenshots.
'use strict';

const { test, before, after, describe } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {
  launch, openPage, noticeText, dismissNotice, fields, k7pll, k7pllRegisters, root, busItems, busSelected, pick, pickBus,
  storeRecord,
} = require('./browser.js');

let browser;
before(async () => {
  browser = await launch();
});
after(async () => {
  await browser.close();
});

// A page in a context of its own, so that its storage starts empty unless
// `stored` (4-byte values, or a text to store as it is) is put there before
// the page loads.
async function freshPage(hash = '', { stored, viewport } = {}) {
  const context = await browser.createBrowserContext();
  if (stored) {
    const seed = await openPage(context);
    await storeRecord(seed.page, typeof stored === 'string' ? stored : Array.from(stored));
    await seed.page.close();
  }
  const opened = await openPage(context, hash, { viewport });
  opened.page.setDefaultTimeout(5000);
  opened.context = context;
  opened.done = async () => {
    assert.deepEqual(opened.outside, [], 'the page requested something outside its own files');
    assert.deepEqual(opened.errors, [], 'script errors');
    await context.close();
  };
  return opened;
}

function floats(...values) {
  const b = Buffer.alloc(values.length * 4);
  values.forEach((v, i) => b.writeFloatLE(v, i * 4));
  return b;
}

async function storedBytes(page) {
  const value = await storeRecord(page);
  return Array.isArray(value) ? Buffer.from(value) : value;
}

// `redBefore`: the FDIV field's colour before the choice, which k7pll's
// colour "unchanged" leaves as it was (the window does not repaint it).
async function expectFieldsOfK7pll(page, family, osc, bus, redBefore = false) {
  const want = k7pllRegisters(family, osc, bus)[0];
  const got = await fields(page);
  assert.deepEqual(
    { syn: got.syn, ref: got.ref, post: got.post, fvco: got.fvco, fref: got.fref, lock: got.lock, fdiv: got.fdiv, red: got.red },
    { syn: want.syn, ref: want.ref, post: want.post, fvco: want.fvco, fref: want.fref, lock: want.lock, fdiv: want.fdiv,
      red: want.colour === 'unchanged' ? redBefore : want.colour === 'red' },
    `${family} ${osc} ${bus}`);
  return want;
}

// The core's screen of the main form after the same steps, made by a
// calculator of its own in the page's module, and what the page shows of
// its words and tools.
function modelAfter(page, family, osc, buses) {
  return page.evaluate((f, o, list) => {
    const calc = new k7page.module.Calculator();
    calc.setFamily(f);
    calc.setIntegerOnly(false);
    calc.selectOscillator(o);
    for (const b of list) {
      calc.registers(calc.findBus(b).index);
    }
    const screen = calc.mainScreen();
    calc.delete();
    return screen;
  }, family, osc, buses);
}
const shownWords = (page) => page.evaluate(() => {
  const words = document.getElementById('fdivWarning');
  return {
    words: words.hidden ? '' : words.textContent,
    tools: ['alternativesButton', 'copyCButton', 'baudButton'].map((id) => !document.getElementById(id).disabled),
  };
});
async function expectModel(page, family, osc, buses) {
  const model = await modelAfter(page, family, osc, buses);
  assert.deepEqual(await shownWords(page),
    { words: model.fdivWords, tools: [model.alternatives, model.copyRegisters, model.baud] }, buses.join(' '));
  return model;
}

const hash = (page) => page.evaluate(() => location.hash);

describe('the window\'s job', () => {
  test('choosing with the mouse gives k7pll\'s fields, the red FDIV and N/A among them', async () => {
    const { page, done } = await freshPage();
    assert.equal(await page.$eval('#version', (e) => e.textContent), k7pll('--version').trim());
    assert.equal(await page.evaluate(() => document.activeElement.id), 'oscList');
    const texts = await page.$$eval('#oscList option', (o) => o.map((x) => x.text));
    assert.deepEqual(texts, k7pll('oscillators', '--family', 'K7RA', '--integer-only').trim().split('\n'));

    await pick(page, '#oscList', '12.0000');
    await pick(page, '#busList', '48.00000');
    await expectFieldsOfK7pll(page, 'K7RA', '12', '48');

    // The full list; 2.2 MHz first shows the oscillator's notice, then at a
    // bus clock of 1 MHz the FDIV warning, after which the field is red.
    await page.click('#integerOnly');
    assert.equal((await busItems(page)).length, 0);
    assert.equal((await fields(page)).syn, '');
    await pick(page, '#oscList', '2.2000');
    const oscNotice = await dismissNotice(page);
    const cliNotice = require('node:child_process').spawnSync(require('./browser.js').k7pllPath,
      ['buses', '--family', 'K7RA', '--osc', '2.2'], { encoding: 'latin1' }).stderr
      .replace(/^k7pll: /gm, '');
    assert.match(oscNotice, /^NOTE:\nPlease keep the following frequency ranges:/);
    assert.equal(oscNotice + '\n', cliNotice);
    await pick(page, '#busList', '1.00000');
    const warning = await noticeText(page);
    assert.equal((await fields(page)).red, false, 'red only once the warning is dismissed');
    await dismissNotice(page);
    const red = await expectFieldsOfK7pll(page, 'K7RA', '2.2', '1');
    assert.equal(red.colour, 'red');
    assert.equal(warning, red.notice);
    // Said in the core's words beside the field, as the window's tooltip.
    assert.match((await expectModel(page, 'K7RA', '2.2', ['1'])).fdivWords, /^Red: /);

    // Below 1 MHz: N/A and the NVM note; the field keeps its red.
    await pick(page, '#busList', '0.50000');
    const note = await dismissNotice(page);
    const na = await expectFieldsOfK7pll(page, 'K7RA', '2.2', '0.5', true);
    assert.equal(na.fdiv, 'N/A');
    assert.equal(note, na.notice);
    // The words say why the red stays, as the window says it.
    assert.match((await expectModel(page, 'K7RA', '2.2', ['1', '0.5'])).fdivWords, /^N\/A: /);

    // Another family clears everything.
    await page.click('#familyK7M');
    assert.equal(await page.$eval('#oscList', (s) => s.selectedIndex), -1);
    assert.equal((await fields(page)).fdiv, '');
    assert.deepEqual(await shownWords(page), { words: '', tools: [false, false, false] });
    assert.equal(await page.$eval('#familyPictureText', (e) => e.textContent), 'K7M');
    await done();
  });

  test('the whole job from the keyboard', async () => {
    const { page, done } = await freshPage();
    const key = (k) => page.keyboard.press(k);
    // Tab order: oscillator list, integer box, Add New Osc, bus list, family.
    await page.focus('#oscList');
    for (let i = 0; i < 4; ++i) {
      await key('Tab');
    }
    assert.equal(await page.evaluate(() => document.activeElement.id), 'familyK7RA');
    await key('ArrowDown'); // to K7M
    assert.equal(await page.$eval('#familyK7M', (e) => e.checked), true);
    assert.equal(await hash(page), '#K7M');
    await page.focus('#oscList');
    await key('8'); // first-character search
    assert.equal(await page.$eval('#oscList', (s) => s.value), '8.0000');
    await key('Tab');
    await key('Tab');
    await key('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'busList');
    await key('1');
    await key('6');
    const bus = (await busItems(page))[await busSelected(page)];
    assert.match(bus, /^16/);
    await expectFieldsOfK7pll(page, 'K7M', '8', bus);
    // The focus is drawn around every control that has it.
    const outline = await page.$eval('#busList', (e) => getComputedStyle(e).outlineStyle);
    assert.equal(outline, 'solid');
    // A notice is answered from the keyboard, and the focus comes back.
    await page.focus('#aboutButton');
    await key('Enter');
    // About, the caption and the boxes' title: the core's, for the version k7pll names.
    const about = await page.evaluate(() => k7page.module.Calculator.about());
    const version = k7pll('--version').trim().split(' ').pop();
    assert.equal(about.caption, 'K7RA Tirel Calculator ver. ' + version);
    assert.equal(await noticeText(page), about.text);
    assert.match(about.text, /^ {8}K7RA Tirel Calculator ver\. [0-9.]+\n\nSuitable also for K7RB,RC and K7M,K7MV MCU family\n/);
    assert.deepEqual(await page.evaluate(() => [document.title, document.querySelector('h1').textContent,
      document.getElementById('noticeCaption').textContent]), [about.caption, about.caption, about.title]);
    await key('Enter');
    await page.waitForFunction(() => !document.getElementById('noticeDialog').open);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'aboutButton');
    await done();
  });

  test('Home and End on a bus list with nothing chosen go to its first and last entries', async () => {
    for (const [k, last] of [['Home', false], ['End', true]]) {
      const { page, done } = await freshPage('#K7RA/12');
      const items = await busItems(page);
      assert.equal(await busSelected(page), -1);
      await page.focus('#busList');
      await page.keyboard.press(k);
      assert.equal(await busSelected(page), last ? items.length - 1 : 0, k);
      await page.waitForFunction(() => document.getElementById('fdivOut').textContent !== '');
      await done();
    }
  });

  test('from disk it names no web app manifest, which the browser would refuse with an error', async () => {
    const { page, done } = await freshPage('#K7RA/12/48');
    // After the start, when a served copy names it.
    await page.waitForFunction(() => performance.getEntriesByName('k7:shown').length > 0);
    assert.equal(await page.$$eval('link[rel="manifest"]', (l) => l.length), 0);
    await done();
  });
});

describe('links', () => {
  test('a link shows its answer; each choice is a history entry, arrow steps are not; Back restores', async () => {
    const { page, done } = await freshPage('#K7RA/12/48');
    await expectFieldsOfK7pll(page, 'K7RA', '12', '48');
    const entries = await page.evaluate(() => history.length);
    await page.click('#familyK7M');
    assert.equal(await hash(page), '#K7M');
    await pick(page, '#oscList', '8.0000');
    assert.equal(await hash(page), '#K7M/8');
    assert.equal(await page.evaluate(() => history.length), entries + 2);
    // Stepping with the arrow keys replaces the entry.
    await page.focus('#oscList');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowDown');
    const stepped = await page.$eval('#oscList', (s) => s.value);
    assert.equal(await hash(page), '#K7M/' + Number(stepped));
    assert.equal(await page.evaluate(() => history.length), entries + 2);

    await page.goBack(); // to #K7M
    await page.waitForFunction(() => location.hash === '#K7M' && document.getElementById('oscList').selectedIndex === -1);
    await page.goBack(); // to the link
    await page.waitForFunction(() => document.getElementById('fdivOut').textContent !== '');
    assert.equal(await page.$eval('#familyK7RA', (e) => e.checked), true);
    await expectFieldsOfK7pll(page, 'K7RA', '12', '48');
    await done();
  });

  test('Back and Forward return to each step with its tick of "Integer osc. only"', async () => {
    const { page, done } = await freshPage('#K7RA/12/48');
    await expectFieldsOfK7pll(page, 'K7RA', '12', '48');
    const ticked = () => page.$eval('#integerOnly', (e) => e.checked);
    await page.click('#integerOnly');
    await page.waitForFunction(() => location.hash === '#K7RA' && !document.getElementById('integerOnly').checked);
    await page.goBack();
    await page.waitForFunction(() => document.getElementById('fdivOut').textContent !== '');
    assert.equal(await hash(page), '#K7RA/12/48');
    assert.equal(await ticked(), true);
    await expectFieldsOfK7pll(page, 'K7RA', '12', '48');
    await page.goForward();
    await page.waitForFunction(() => location.hash === '#K7RA' && document.getElementById('fdivOut').textContent === '');
    assert.equal(await ticked(), false);
    assert.equal(await page.$eval('#oscList', (s) => s.selectedIndex), -1);

    // Entries made while unticked keep it off: the full list, 12 and 48
    // chosen there, as they were.
    await pick(page, '#oscList', '12.0000');
    await pickBus(page, '48.00000');
    await page.waitForFunction(() => document.getElementById('fdivOut').textContent !== '');
    const full = await page.$$eval('#oscList option', (o) => o.length);
    await page.click('#integerOnly');
    await page.waitForFunction(() => location.hash === '#K7RA' && document.getElementById('integerOnly').checked);
    await page.goBack();
    await page.waitForFunction(() => document.getElementById('fdivOut').textContent !== '');
    assert.equal(await hash(page), '#K7RA/12/48');
    assert.equal(await ticked(), false);
    assert.equal(await page.$$eval('#oscList option', (o) => o.length), full);
    assert.equal(await page.$eval('#oscList', (s) => s.value), '12.0000');
    await expectFieldsOfK7pll(page, 'K7RA', '12', '48');
    await done();
  });

  test('a link with a fractional oscillator selects the full list', async () => {
    const fractional = await freshPage('#K7M/14.7456/29.4912');
    assert.equal(await fractional.page.$eval('#integerOnly', (e) => e.checked), false);
    assert.equal(await fractional.page.$eval('#oscList', (s) => s.value), '14.7456');
    await expectFieldsOfK7pll(fractional.page, 'K7M', '14.7456', '29.4912');
    await fractional.done();
  });

  test('each of two equal bus texts has a link of its own; an old link naming both opens the first and says so', async () => {
    // K7RA at 4 MHz lists 0.53333 twice: entries 27 and 28 from 1.
    const { page, done } = await freshPage('#K7RA/4');
    const texts = await busItems(page);
    assert.deepEqual([texts[26], texts[27]], ['0.53333', '0.53333']);
    await page.evaluate(() => k7page.bus.choose(27));
    const nvm = 'NOTE: NVM Erase/Write operations not possible for fbus < 1Mhz';
    assert.equal(await dismissNotice(page), nvm);
    await page.waitForFunction(() => location.hash !== '#K7RA/4');
    const link = await hash(page);
    assert.equal(link, '#K7RA/4/0.53333336');
    const want = k7pll('registers', '--family', 'K7RA', '--osc', '4', '--index', '28', '--format', 'json');
    const bytes = (f) => [f.syn, f.ref, f.post, f.fvco];
    const chosen = bytes(await fields(page));
    assert.deepEqual(chosen, bytes(JSON.parse(want)[0]));
    await page.reload();
    assert.equal(await dismissNotice(page), nvm);
    await page.waitForFunction(() => performance.getEntriesByName('k7:ready').length > 0);
    assert.equal(await busSelected(page), 27);
    assert.deepEqual(bytes(await fields(page)), chosen);
    await done();

    const old = await freshPage('#K7RA/4/0.53333');
    assert.equal(await dismissNotice(old.page), 'The link #K7RA/4/0.53333 names several settings: ' +
      '#27 0.53333 (0.533333302 MHz), #28 0.53333 (0.533333361 MHz).\nIt shows the first of them.');
    assert.equal(await dismissNotice(old.page), nvm);
    await old.page.waitForFunction(() => performance.getEntriesByName('k7:ready').length > 0);
    assert.equal(await busSelected(old.page), 26);
    assert.equal(await hash(old.page), '#K7RA/4/0.5333333');
    await old.done();
  });

  test('links that are almost right: a slash at the end, a bus clock the list does not hold', async () => {
    const slash = await freshPage('#K7RA/12/48/');
    await expectFieldsOfK7pll(slash.page, 'K7RA', '12', '48');
    assert.equal(await hash(slash.page), '#K7RA/12/48');
    await slash.done();

    const { page, done } = await freshPage('#K7RA/12/47.123');
    const text = await dismissNotice(page);
    // The entries on either side of 47.123 in k7pll's list for 12 MHz.
    const buses = k7pll('buses', '--family', 'K7RA', '--osc', '12').trim().split('\n').slice(1)
      .map((line) => line.trim().split(/\s+/)[1]);
    const below = buses.filter((b) => Number(b) < 47.123).pop();
    const above = buses.find((b) => Number(b) > 47.123);
    assert.equal(text, 'The link #K7RA/12/47.123 names a bus clock that K7RA at 12 MHz does not give: 47.123 MHz.\n' +
      `The nearest bus clocks in the list are ${below} and ${above} MHz.`);
    assert.equal(await page.$eval('#familyK7RA', (e) => e.checked), true);
    assert.equal(await page.$eval('#oscList', (s) => s.value), '12.0000');
    assert.equal((await busItems(page)).length, buses.length);
    assert.equal(await busSelected(page), -1);
    assert.equal(await hash(page), '#K7RA/12');
    await done();
  });

  test('a link with limits whose bus clock the tool\'s list does not hold keeps the tool open on its ranges', async () => {
    const link = '#K7RA/12/47.1/vco=:140,bus=:70';
    const { page, done } = await freshPage(link, { viewport: { width: 1280, height: 900 } });
    const text = await dismissNotice(page);
    // The entries on either side of 47.1 in k7pll's list under the same ranges.
    const limited = ['--family', 'K7RA', '--osc', '12', '--vco-range', ':140', '--bus-range', ':70'];
    const buses = k7pll('buses', ...limited, '--format', 'tsv').trim().split('\n').slice(1)
      .map((line) => line.split('\t')[0]);
    const below = buses.filter((b) => Number(b) < 47.1).reduce((a, b) => (Number(b) > Number(a) ? b : a));
    const above = buses.filter((b) => Number(b) > 47.1).reduce((a, b) => (Number(b) < Number(a) ? b : a));
    assert.equal(text, `The link ${link} names a bus clock that K7RA at 12 MHz does not give: 47.1 MHz.\n` +
      `The nearest bus clocks in the list are ${below} and ${above} MHz.`);
    await page.waitForFunction(() => document.getElementById('limitsLine').textContent !== '');
    assert.equal(await page.$eval('#familyK7RA', (e) => e.checked), true);
    assert.equal(await page.$eval('#oscList', (s) => s.value), '12.0000');
    assert.equal(await busSelected(page), -1);
    assert.equal(await page.$eval('#limitsDetails', (d) => d.open), true);
    assert.deepEqual(await page.$$eval('#limitsForm input', (f) => f.map((x) => x.value || `(${x.placeholder})`)),
      ['(32)', '140', '(1)', '(40)', '(0.5)', '70']);
    assert.equal(await page.$eval('#limitsLine', (p) => p.textContent),
      k7pll('registers', ...limited, '--bus', '66').split('\n')[0]);
    assert.deepEqual(await page.$$eval('#limitsBusList, #limitsSynOut', (e) => e.map((x) => x.textContent)), ['', '']);
    assert.ok(await page.$eval('#limitsBusList', (e) => {
      const box = e.getBoundingClientRect();
      return box.top >= 0 && box.bottom <= window.innerHeight;
    }), 'the tool\'s list in view');
    assert.equal(await hash(page), '#K7RA/12');

    // The nearest entry named, typed into the tool's list, is its choice.
    await page.focus('#limitsBusList');
    await page.keyboard.type(above);
    await page.waitForFunction((h) => location.hash === h, {}, `#K7RA/12/${Number(above)}/vco=:140,bus=:70`);
    assert.equal((await page.$eval('#limitsBusList', (e) => e.textContent)).split(' ')[0], above);
    assert.notEqual(await page.$eval('#limitsSynOut', (e) => e.textContent), '');
    await done();
  });

  test('a link naming anything impossible shows a notice and the start state', async () => {
    const huge = '9'.repeat(100000);
    for (const bad of ['#K7X/12/48', '#K7RA/abc', '#K7RA/-12', '#K7RA/99999999999999999999/48',
      '#K7RA/12/48/1', '#K7M/3', '#%E0%A4%A', '#K7RA/%', '#K7RA/12/%ZZ', `#K7RA/${huge}`, `#K7RA/1${huge}`,
      `#K7RA/12/${huge}x`, '#K7RA/12/66/vco=150:140', '#K7RA/12/66/pll=1:2']) {
      const { page, done } = await freshPage(bad);
      const text = await dismissNotice(page);
      const what = bad.slice(0, 40);
      assert.match(text, /^The link .* (names|cannot be read|carries).*\nThe calculator starts afresh\.$/s, what);
      // Echoed parts are cut as k7pll cuts names: at 80 characters.
      assert.ok(text.length < 400, `${what}: a notice of ${text.length} characters`);
      assert.equal(await page.$eval('#familyK7RA', (e) => e.checked), true);
      assert.equal(await page.$eval('#integerOnly', (e) => e.checked), true);
      assert.deepEqual(await page.$$eval('#oscList option', (o) => o.map((x) => x.text)),
        k7pll('oscillators', '--family', 'K7RA', '--integer-only').trim().split('\n'), what);
      assert.equal(await page.$eval('#oscList', (s) => s.selectedIndex), -1);
      assert.equal((await busItems(page)).length, 0);
      assert.equal(await hash(page), '');
      assert.equal(await page.$eval('#limitsDetails', (d) => d.open), false, what);
      await done();
    }
  });
});

describe('expert limits', () => {
  const limited = ['--family', 'K7RA', '--osc', '12', '--vco-range', ':140', '--bus-range', ':70'];
  const shown = (page) => page.evaluate(() => {
    const t = (id) => document.getElementById(id).textContent;
    return {
      entry: t('limitsBusList'), syn: t('limitsSynOut'), ref: t('limitsRefOut'), post: t('limitsPostOut'),
      breaches: t('limitsBreachOut'), line: t('limitsLine'),
    };
  });

  test('a link with limits opens the section on its choice, as k7pll gives it; a choice there is the address', async () => {
    const { page, done } = await freshPage('#K7RA/12/66/vco=:140,bus=:70');
    assert.equal(await page.$eval('#limitsDetails', (d) => d.open), true);
    const cli = (bus) => JSON.parse(k7pll('registers', ...limited, '--bus', bus, '--format', 'json'))[0];
    const want = cli('66');
    const got = await shown(page);
    assert.deepEqual([got.syn, got.ref, got.post], ['0x0A', '0x41', '0x00']);
    assert.deepEqual(got, {
      entry: '66.00000 vco,bus,vco-field', syn: want.syn, ref: want.ref, post: want.post, breaches: want.breaches,
      line: k7pll('registers', ...limited, '--bus', '66').split('\n')[0],
    });
    assert.match(got.line, /^Limits: VCO 32 to 140 MHz \(K7RA: 32 to 120 MHz\); bus 0\.5 to 70 MHz/);
    // The ranges in their fields, the family's values as placeholders.
    assert.deepEqual(await page.$$eval('#limitsForm input', (f) => f.map((x) => x.value || `(${x.placeholder})`)),
      ['(32)', '140', '(1)', '(40)', '(0.5)', '70']);
    // What the breaches' names mean, in the words of the window's Breaks field.
    assert.match(await page.$eval('#limitsBreachesHint', (p) => p.textContent),
      /^The family limits the setting breaks: vco, ref and bus .* written 0x00\.$/);
    // The main list chooses nothing: the link names the tool's choice.
    assert.equal(await busSelected(page), -1);
    assert.equal(await hash(page), '#K7RA/12/66/vco=:140,bus=:70');

    // The next entry from the keyboard: its link opens it again.
    await page.focus('#limitsBusList');
    await page.keyboard.press('ArrowDown');
    await page.waitForFunction(() => location.hash !== '#K7RA/12/66/vco=:140,bus=:70');
    const next = await hash(page);
    const bus = next.split('/')[2];
    assert.match(next, /^#K7RA\/12\/[0-9.]+\/vco=:140,bus=:70$/);
    const nextWant = cli(bus);
    const nextGot = await shown(page);
    assert.deepEqual([nextGot.entry, nextGot.syn, nextGot.ref, nextGot.post],
      [`${nextWant.bus} ${nextWant.breaches}`, nextWant.syn, nextWant.ref, nextWant.post]);
    await page.reload();
    await page.waitForFunction(() => performance.getEntriesByName('k7:ready').length > 0);
    assert.deepEqual(await shown(page), nextGot);

    // A field the core refuses: its message beside the range, no list.
    await page.$eval('#limitsVcoMin', (e) => { e.value = 'abc'; });
    await page.click('#limitsRun');
    await page.waitForFunction(() => document.getElementById('limitsVcoError').textContent !== '');
    assert.match(await page.$eval('#limitsVcoError', (e) => e.textContent), /^VCO range MIN 'abc' /);
    assert.deepEqual(await page.$$eval('#limitsForm input[aria-invalid="true"]', (f) => f.map((x) => x.id)),
      ['limitsVcoMin']);
    assert.deepEqual(await shown(page), { entry: '', syn: '', ref: '', post: '', breaches: '', line: '' });
    assert.equal(await hash(page), '#K7RA/12');

    // Another family above: the section follows it, and the address names
    // no oscillator the list above no longer shows.
    await page.$eval('#limitsVcoMin', (e) => { e.value = ''; });
    await page.click('#familyK7M');
    await page.click('#limitsRun');
    await page.waitForFunction(() => document.getElementById('limitsLine').textContent !== '');
    assert.equal(await page.$eval('#limitsVcoMax', (e) => e.placeholder), '64');
    assert.equal(await hash(page), '#K7M');
    await done();
  });

  test('a link with limits brings its answer into view', async () => {
    const { page, done } = await freshPage('#K7RA/12/66/vco=:140,bus=:70', { viewport: { width: 1280, height: 900 } });
    await page.waitForFunction(() => document.getElementById('limitsSynOut').textContent !== '');
    const inView = await page.$$eval('#limitsSynOut, #limitsRefOut, #limitsPostOut', (outs) => outs.map((o) => {
      const box = o.getBoundingClientRect();
      return box.top >= 0 && box.bottom <= window.innerHeight;
    }));
    assert.deepEqual(inView, [true, true, true]);
    await done();
  });

  test('ranges are checked against each new family: backwards for K7M, a list again for K7RA', async () => {
    const { page, done } = await freshPage('#K7RA/12/40/bus=35:');
    const text = (id) => page.$eval(id, (e) => e.textContent);
    assert.equal(await text('#limitsLine'), 'Limits: bus 35 to 50 MHz (K7RA: 0.5 to 50 MHz)');
    // 40 MHz breaks none of the family's limits, and its field says so.
    assert.equal(await text('#limitsBreachOut'), 'none');
    await page.click('#familyK7M');
    await pick(page, '#oscList', '8.0000');
    await page.waitForFunction(() => document.getElementById('limitsBusError').textContent !== '');
    assert.equal(await text('#limitsBusError'),
      'Bus range \'35:\' gives 35 to 32 MHz for K7M: its MIN lies above its MAX.');
    assert.deepEqual(await shown(page), { entry: '', syn: '', ref: '', post: '', breaches: '', line: '' });
    assert.equal(await page.$$eval('#limitsForm input[aria-invalid="true"]', (f) => f.length), 2);
    await page.click('#familyK7RA');
    await pick(page, '#oscList', '12.0000');
    await page.waitForFunction(() => document.getElementById('limitsLine').textContent !== '');
    assert.equal(await text('#limitsLine'), 'Limits: bus 35 to 50 MHz (K7RA: 0.5 to 50 MHz)');
    assert.equal(await text('#limitsBusError'), '');
    assert.ok(await page.evaluate(() => k7page.module && document.querySelectorAll('#limitsForm input[aria-invalid="true"]').length === 0));
    await done();
  });
});

describe('the user\'s oscillators', () => {
  async function add(page, text, { paste = false } = {}) {
    await page.click('#addOscButton');
    await page.waitForSelector('#addDialog[open]');
    const hint = await page.evaluate(() => {
      const calc = new k7page.module.Calculator();
      const said = calc.storeScreen(null, null).addHint;
      calc.delete();
      return said;
    });
    assert.equal(await page.$eval('#newOscHint', (e) => e.textContent), hint);
    if (paste) {
      await page.$eval('#newOscEdit', (e, t) => { e.value = t; }, text);
    } else {
      // The dialog opens with the field's text selected: typing replaces it.
      assert.equal(await page.evaluate(() => document.activeElement.id), 'newOscEdit');
      await page.keyboard.press('Backspace');
      await page.keyboard.type(text);
    }
    const shown = await page.$eval('#newOscEdit', (e) => e.value);
    await page.click('#addOk');
    const message = await dismissNotice(page);
    const open = await page.$eval('#addDialog', (d) => d.open);
    if (open) {
      await page.click('#addCancel');
    }
    return { shown, message, open };
  }

  test('add: accepted, offered from the next load, and each rejection leaves the store as it was', async () => {
    const { page, done } = await freshPage('', { stored: floats(30.5) });
    const accepted = await add(page, '3,25');
    assert.equal(accepted.shown, '3.25', 'a typed , is the decimal point');
    assert.equal(accepted.message, 'New crystal freq. has been added to the end of list.\nRestart the application, please!');
    assert.equal(accepted.open, false);
    const stored = await storedBytes(page);
    assert.deepEqual(stored, floats(30.5, 3.25));
    // Not offered before the next load, as in the window.
    await page.click('#integerOnly');
    let texts = await page.$$eval('#oscList option', (o) => o.map((x) => x.text));
    assert.ok(texts.includes('30.5000') && !texts.includes('3.2500'));

    const cases = [
      ['', 'Frequency out of range (2..50MHz)', false],
      ['1.9999', 'Frequency out of range (2..50MHz)', false],
      ['50.0001', 'Frequency out of range (2..50MHz)', false],
      ['999999999', 'Frequency out of range (2..50MHz)', false],
      ['-5', 'Frequency out of range (2..50MHz)', true],
      ['12.288', 'Frequency allready exists in the list', false],
      ['30.5', 'Frequency allready defined', false],
      ['1.2.3', "'1.2.3' is not a valid floating point value.", false],
      ['abc', "'abc' is not a valid floating point value.", true],
    ];
    for (const [text, message, paste] of cases) {
      const r = await add(page, text, { paste });
      assert.equal(r.message, message, JSON.stringify(text));
      assert.equal(r.open, message.endsWith('value.'), 'only a conversion error keeps the dialog open');
      assert.deepEqual(await storedBytes(page), stored, JSON.stringify(text));
    }
    // Letters and signs never reach the field.
    const typed = await add(page, 'a4-b+e1');
    assert.equal(typed.shown, '41');
    assert.equal(typed.message, 'Frequency allready exists in the list');

    await page.reload();
    await page.waitForFunction(() => performance.getEntriesByName('k7:ready').length > 0);
    const want = k7pll('oscillators', '--family', 'K7RA', '--custom-file', writeTemp(floats(30.5, 3.25))).trim().split('\n');
    await page.click('#integerOnly');
    // The tick's handler reads the store before it fills the list.
    await page.waitForFunction((n) => document.querySelectorAll('#oscList option').length === n, {}, want.length);
    texts = await page.$$eval('#oscList option', (o) => o.map((x) => x.text));
    assert.deepEqual(texts, want);
    await done();
  });

  test('values the page kept in localStorage before move to its store', async () => {
    const context = await browser.createBrowserContext();
    const seed = await openPage(context);
    await seed.page.evaluate((b64) => localStorage.setItem('k7pll/myosc.cfg', b64), floats(30.5, 3.25).toString('base64'));
    await seed.page.close();
    const { page } = await openPage(context);
    await page.waitForFunction(() => document.getElementById('storedCount').textContent !== '');
    assert.equal(await page.$eval('#storedCount', (e) => e.textContent), '2 are stored.');
    assert.deepEqual(await storedBytes(page), floats(30.5, 3.25));
    await context.close();
  });

  test('two tabs adding at the same moment both keep their value', async () => {
    const { page: first, context, done } = await freshPage();
    const { page: second } = await openPage(context);
    const rounds = 20;
    const added = [];
    const submit = (page, value) => page.evaluate((v) => {
      document.getElementById('addOscButton').click();
      document.getElementById('newOscEdit').value = v;
      document.getElementById('addForm').requestSubmit();
    }, value);
    for (let i = 0; i < rounds; ++i) {
      // Exact in single precision, and in no standard table.
      const values = [10.046875 + i / 4, 30.046875 + i / 4];
      // Sent one right after the other, with no wait between them.
      await Promise.all([submit(first, String(values[0])), submit(second, String(values[1]))]);
      for (const page of [first, second]) {
        await page.bringToFront(); // puppeteer waits through frames, which a tab behind draws none of
        assert.match(await dismissNotice(page), /^New crystal freq\. has been added/);
      }
      added.push(...values);
    }
    const stored = await storedBytes(first);
    const values = Array.from({ length: stored.length / 4 }, (_, i) => stored.readFloatLE(i * 4));
    assert.deepEqual([...values].sort((a, b) => a - b), [...added].sort((a, b) => a - b));
    await done();
  });

  test('a damaged store: counted, what the list can offer said, add refused with the bytes kept', async () => {
    const tooHigh = Buffer.concat([floats(12.5), floats(60)]);
    for (const [stored, count, refusal] of [
      [floats(NaN, Infinity, -Infinity), /^3 are stored; the K7RA list can offer none of them\. Add refuses to change the store: its 1st value \(at byte 0\), NaN, is not a frequency from 2 to 50 MHz: it may not be an oscillator file\./, /^Cannot add the frequency to the page's store: its 1st value \(at byte 0\), NaN, is not a frequency/],
      [tooHigh, /^2 are stored; the K7RA list can offer 1 of them\. Add refuses to change the store: its 2nd value \(at byte 4\), 60,/, /its 2nd value \(at byte 4\), 60, is not/],
      [Buffer.concat([floats(12.5), Buffer.from([1])]), /^1 is stored\. Add refuses to change the store: its length, 5 bytes, is not a multiple of 4 \(1 stray byte\)/, /its length, 5 bytes/],
      ['no store at all', /^No values are stored\. Add refuses to change the store: it holds something that is no stored values/, /it holds something that is no stored values/],
    ]) {
      const { page, done } = await freshPage('', { stored });
      await page.waitForFunction(() => document.getElementById('storedCount').textContent !== '');
      assert.match(await page.$eval('#storedCount', (e) => e.textContent), count);
      const before = await storeRecord(page);
      const r = await add(page, '21.523');
      assert.match(r.message, refusal);
      assert.deepEqual(await storeRecord(page), before);
      await done();
    }
  });

  function writeTemp(bytes, name = 'myosc.cfg') {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'k7page-'));
    const file = path.join(dir, name);
    fs.writeFileSync(file, bytes);
    return file;
  }

  async function importFile(page, file) {
    const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#importButton')]);
    await chooser.accept([file]);
    return dismissNotice(page);
  }

  async function exportFile(page) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'k7page-download-'));
    const cdp = await page.createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', {
      behavior: 'allow', downloadPath: dir, browserContextId: page.browserContext().id, eventsEnabled: true,
    });
    const finished = new Promise((resolve) => cdp.on('Browser.downloadProgress', (e) => {
      if (e.state === 'completed') {
        resolve();
      }
    }));
    await page.click('#exportButton');
    await finished;
    return fs.readFileSync(path.join(dir, 'myosc.cfg'));
  }

  test('import and export, byte for byte; a long file by its tail; bad files change nothing', async () => {
    const { page, done } = await freshPage();
    // At most 100 values come back as they were; the message counts what
    // the family's list offers (K7RA's range ends at 50 MHz, K7M's at 40).
    const values = floats(3, 19.4476, 49.9999, 7.3728);
    assert.equal(await importFile(page, writeTemp(values)), 'Imported 4 of the 4 frequencies in "myosc.cfg".\n' +
      'All are offered in the K7RA list from the next load of the page.');
    assert.deepEqual(await exportFile(page), values);

    // Anything add would not append to is refused, with add's reason.
    const header = Buffer.from('/* k7pll */\n#define K7_PLL_SYNR 0x43\n'.repeat(12).slice(0, 400));
    const random = Buffer.alloc(1 << 20);
    for (let i = 0, x = 7; i < random.length; ++i) {
      x = (x * 1103515245 + 12345) >>> 0;
      random[i] = x >>> 24;
    }
    const before = await storedBytes(page);
    for (const [bytes, why] of [
      [Buffer.alloc(0), /holds no frequency \(0 bytes\): nothing was imported/],
      [Buffer.from([1, 2, 3]), /its length, 3 bytes, is not a multiple of 4 \(3 stray bytes\): it may not be an oscillator file/],
      [Buffer.concat([floats(4.5), Buffer.from([0xff, 0xfe])]), /2 stray bytes/],
      [header, /^"myosc.cfg" was not imported: its 1st value \(at byte 0\), [0-9.]+, is not a frequency from 2 to 50 MHz: it may not be an oscillator file\.\nYour oscillators stay as they were\.$/],
      [floats(NaN, NaN, NaN), /its 1st value \(at byte 0\), NaN, is not a frequency/],
      [random, /may not be an oscillator file/],
    ]) {
      const text = await importFile(page, writeTemp(bytes));
      assert.match(text, why);
      assert.deepEqual(await storedBytes(page), before, String(why));
    }

    // Over stored values it asks first; Cancel keeps them.
    const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#importButton')]);
    await chooser.accept([writeTemp(floats(4.5, 45))]);
    assert.equal(await dismissNotice(page, '#noticeCancel'),
      'Importing "myosc.cfg" replaces the 4 frequencies stored for this page.');
    assert.deepEqual(await storedBytes(page), before);
    const [again] = await Promise.all([page.waitForFileChooser(), page.click('#importButton')]);
    await again.accept([writeTemp(floats(4.5, 45))]);
    assert.match(await dismissNotice(page), /replaces the 4 frequencies/);
    assert.equal(await dismissNotice(page), 'Imported 2 of the 2 frequencies in "myosc.cfg".\n' +
      'All are offered in the K7RA list from the next load of the page.');
    assert.deepEqual(await exportFile(page), floats(4.5, 45));

    // 100 MB: only its tail is read. 250 values at its end give the load
    // rule's table: 201st..250th first, then 151st..200th.
    const big = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'k7page-')), 'myosc.cfg');
    const size = 100 * 1024 * 1024;
    const last = Array.from({ length: 250 }, (_, i) => 2 + i * 0.125);
    fs.writeFileSync(big, '');
    fs.truncateSync(big, size - 250 * 4);
    fs.appendFileSync(big, floats(...last));
    const n = size / 4;
    assert.match(await importFile(page, big), /replaces the 2 frequencies/);
    assert.match(await dismissNotice(page), new RegExp(`^Imported 100 of the ${n} frequencies`));
    const table = Array.from({ length: 100 }, (_, e) => {
      // The value at file position p lands in entry p mod 100; the last one wins.
      let p = n - 1;
      while (p % 100 !== e) {
        --p;
      }
      return last[250 - (n - p)];
    });
    assert.deepEqual(await exportFile(page), floats(...table));
    const cli = k7pll('oscillators', '--family', 'K7RA', '--custom-file', big).trim().split('\n');
    await page.reload();
    await page.waitForFunction(() => performance.getEntriesByName('k7:ready').length > 0);
    await page.click('#integerOnly');
    // The tick's handler reads the store before it fills the list.
    await page.waitForFunction((n) => document.querySelectorAll('#oscList option').length === n, {}, cli.length);
    assert.deepEqual(await page.$$eval('#oscList option', (o) => o.map((x) => x.text)), cli);
    await done();
  });
});

describe('tools', () => {
  test('copy registers as C: the clipboard, or the text selected in a box', async () => {
    const { page, context, done } = await freshPage('#K7RA/4/48');
    await context.overridePermissions('file://', ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
    const want = k7pll('registers', '--family', 'K7RA', '--osc', '4', '--bus', '48', '--format', 'c');
    await page.click('#copyCButton');
    await page.waitForFunction(() => document.getElementById('copyCButton').disabled === false);
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), want);
    // Said on the status line, in the core's words, as the window says it.
    const said = await page.evaluate(() => {
      const calc = new k7page.module.Calculator();
      calc.selectOscillator('4');
      calc.registers(calc.findBus('48').index);
      const screen = calc.copyScreen('');
      calc.delete();
      return screen;
    });
    await page.waitForFunction((t) => document.getElementById('linkStatus').textContent === t, {}, said.registersCopied);
    assert.match(said.registersCopied, /48\.00000 MHz/);

    // Where there is no clipboard API (plain http from another host).
    await page.evaluate(() => Object.defineProperty(navigator, 'clipboard', { value: undefined }));
    await page.click('#copyCButton');
    await page.waitForSelector('#copyDialog[open]');
    const box = await page.$eval('#copyText', (t) => ({
      value: t.value, selected: t.value.slice(t.selectionStart, t.selectionEnd), focused: document.activeElement === t,
    }));
    assert.deepEqual(box, { value: want, selected: want, focused: true });
    assert.equal(await page.$eval('#linkStatus', (e) => e.textContent), said.registersInBox);
    assert.equal(await page.$eval('#copyHint', (e) => e.textContent), said.boxHint);
    await done();
  });

  test('alternatives with their margins picture', async () => {
    const { page, done } = await freshPage('#K7RA/12/30');
    await page.click('#alternativesButton');
    await page.waitForSelector('#alternativesDialog[open]');
    await page.select('#preferList', 'low-vco');
    const want = JSON.parse(k7pll('alternatives', '--family', 'K7RA', '--osc', '12', '--bus', '30', '--prefer', 'low-vco', '--format', 'json'));
    const rows = await page.$$eval('#alternativesTable tbody tr', (trs) => trs.map((tr) => Array.from(tr.cells).map((c) => c.textContent)));
    assert.deepEqual(rows.map((r) => [r[0], r[5], r[6], r[7], r[8], r[9], r[10]]),
      want.map((w) => [w.mark, w.syn, w.ref, w.post, w.fvco, w.fref, w.lock]));
    // One mark per setting on each bar and one in the legend, the kept one red.
    assert.equal(await page.$$eval('#marginPicture line.mark', (l) => l.length), 2 * want.length + 1);
    assert.equal(await page.$$eval('#marginPicture line.kept', (l) => l.length), 3); // two bars and the legend
    const texts = (p) => p.$$eval('#marginPicture text', (t) => t.map((x) => x.textContent));
    assert.deepEqual(await texts(page), ['VCO (MHz)', '32', '120', 'REFCLK (MHz, ratio scale)', '1', '40',
      '2', '5', '10', '20', 'setting', 'kept', 'selected']);
    await done();

    // K7M's internal reference has no REFCLK range to draw in.
    const internal = await freshPage('#K7M/1/0.54839');
    await dismissNotice(internal.page); // the internal reference's notice
    await dismissNotice(internal.page); // the NVM note
    await internal.page.click('#alternativesButton');
    await internal.page.waitForSelector('#alternativesDialog[open]');
    assert.deepEqual((await texts(internal.page)).slice(0, 5),
      ['VCO (MHz)', '32', '64', 'REFCLK (MHz)', 'no limit (internal reference)']);
    // No reference limit, so no margin to it: k7pll's text, as the window's.
    assert.deepEqual(await internal.page.$$eval('#alternativesTable tbody tr', (trs) => [...new Set(trs.map((tr) => tr.cells[12].textContent))]),
      ['n/a']);
    assert.equal(await internal.page.$eval('#alternativesHeading', (p) => p.textContent),
      'K7M, oscillator 1.0000 MHz, bus clock 0.54839 MHz: every setting');
    await internal.done();
  });

  test('find the oscillator for a bus clock, and choose a row', async () => {
    const { page, done } = await freshPage();
    await page.click('#findButton');
    await page.type('#findBus', '24');
    await page.type('#findTolerance', '0');
    await page.click('#findInteger');
    await page.click('#findCustom');
    await page.click('#findRun');
    await page.waitForFunction(() => document.querySelectorAll('#findTable tbody tr').length > 0);
    const want = JSON.parse(k7pll('target', '--family', 'K7RA', '--bus', '24', '--oscillators', 'standard', '--tolerance-ppm', '0', '--format', 'json'));
    const rows = await page.$$eval('#findTable tbody tr', (trs) => trs.map((tr) => [tr.cells[1].textContent, tr.cells[3].textContent]));
    assert.deepEqual(rows, want.map((w) => [w.osc, w.bus]));
    assert.equal(await page.$eval('#findSummary', (p) => p.textContent), `${want.length} oscillators, nearest first.`);
    // A row of the full list: the window unticks the integer box for it.
    const fractional = rows.findIndex(([osc]) => !osc.endsWith('.0000'));
    await page.$$eval('#findTable tbody button', (b, i) => b[i].click(), fractional);
    await page.waitForFunction(() => !document.getElementById('findDialog').open);
    while (await page.$eval('#noticeDialog', (d) => d.open)) {
      await dismissNotice(page);
    }
    await page.waitForFunction(() => document.getElementById('fdivOut').textContent !== '');
    assert.equal(await page.$eval('#oscList', (s) => s.value), rows[fractional][0]);
    await expectFieldsOfK7pll(page, 'K7RA', rows[fractional][0], '24');

    // Bad input to each field.
    for (const [bus, tol, pattern] of [['', '', /^Give a bus clock from 0\.5 to 50 MHz\.$/], ['abc', '', /./], ['-24', '', /./],
      ['1e9', '', /./], ['24', 'x', /./], ['24', '-1', /./]]) {
      await page.click('#findButton');
      await page.$eval('#findBus', (e, v) => { e.value = v; }, bus);
      await page.$eval('#findTolerance', (e, v) => { e.value = v; }, tol);
      await page.click('#findRun');
      assert.match(await dismissNotice(page), pattern, `${bus} ${tol}`);
      await page.click('#findDialog button.close');
    }
    await done();
  });

  test('decode register bytes, and bad input to its fields', async () => {
    const { page, done } = await freshPage();
    await page.click('#decodeButton');
    await page.type('#decodeOsc', '4');
    await page.type('#decodeSynr', '0xD7');
    await page.type('#decodeRefdv', '0x01');
    await page.type('#decodePostdiv', '0x00');
    await page.click('#decodeRun');
    await page.waitForFunction(() => document.querySelectorAll('#decodeResult dt').length > 0);
    let want = '';
    try {
      want = k7pll('decode', '--family', 'K7RA', '--osc', '4', '--synr', '0xD7', '--refdv', '0x01', '--postdiv', '0x00');
    } catch (e) {
      want = e.stdout; // outside the limits: status 1, the lines still printed
    }
    // The tool's lines: a label in 12 columns, then the answer; the notice
    // after a blank line.
    const gap = want.indexOf('\n\n');
    const lines = gap < 0 ? want : want.slice(0, gap);
    const shown = await page.$$eval('#decodeResult dt', (d) => d.map((x) => [x.textContent, x.nextElementSibling.textContent]));
    assert.deepEqual(shown, lines.split('\n').filter((l) => l !== '').map((l) => [l.slice(0, 12).trimEnd(), l.slice(12)]));
    assert.equal(await page.$eval('#decodeNotice', (p) => p.textContent), gap < 0 ? '' : want.slice(gap + 2, -1));
    assert.match(await page.$eval('#decodeStatus', (p) => p.textContent), /^(In|Out)side the family's limits\.$/);
    const huge = '9'.repeat(100000);
    for (const [field, value] of [['decodeOsc', ''], ['decodeOsc', 'abc'], ['decodeOsc', huge], ['decodeSynr', huge], ['decodeOsc', '-4'], ['decodeOsc', '0'],
      ['decodeSynr', ''], ['decodeSynr', 'zz'], ['decodeSynr', '256'], ['decodeRefdv', '-1'], ['decodePostdiv', '0x1FF']]) {
      const keep = await page.$eval('#' + field, (e) => e.value);
      await page.$eval('#' + field, (e, v) => { e.value = v; }, value);
      await page.click('#decodeRun');
      const text = await dismissNotice(page);
      assert.ok(text.length > 0 && text.length < 400, `${field} ${value.slice(0, 20)}: ${text.length} characters`);
      await page.$eval('#' + field, (e, v) => { e.value = v; }, keep);
    }
    await done();
  });
});

describe('clock budget', () => {
  test('the rows of k7pll solve, a row chosen in the form, the needs in the address', async () => {
    const { page, done } = await freshPage();
    assert.equal(await page.$eval('#budgetBusLabel', (e) => e.textContent), 'Bus clock MIN:MAX (MHz)');
    await page.type('#budgetBus', '24:24');
    await page.type('#budgetUart', '9600:0.16');
    await page.click('#budgetRun');
    await page.waitForFunction(() => document.querySelectorAll('#budgetTable tbody tr').length > 0);
    const want = JSON.parse(k7pll('solve', '--family', 'K7RA', '--bus', '24:24', '--uart', '9600:0.16', '--format', 'json'));
    const rows = await page.$$eval('#budgetTable tbody tr',
      (trs) => trs.map((tr) => Array.from(tr.cells).slice(1).map((c) => c.textContent)));
    assert.deepEqual(rows, want.map((w) => [w.osc, String(w.index), w.bus, w.synr, w.refdv, w.postdiv, w.fdiv,
      w.margin, w.tightest, w.uart_9600_error]));
    assert.equal(await page.$eval('#budgetStatus', (p) => p.textContent),
      `${want.length} pairs meet every need, the least used margin first.`);
    assert.equal(await page.evaluate(() => location.search), '?budget=' + encodeURIComponent('bus=24:24;uart=9600:0.16'));

    // A row of the full list: the form unticks its integer box for it.
    const fractional = rows.findIndex(([osc]) => !osc.endsWith('.0000'));
    assert.ok(fractional >= 0);
    await page.$$eval('#budgetTable tbody button', (b, i) => b[i].click(), fractional);
    while (await page.$eval('#noticeDialog', (d) => d.open)) {
      await dismissNotice(page);
    }
    await page.waitForFunction(() => document.getElementById('fdivOut').textContent !== '');
    assert.equal(await page.$eval('#oscList', (s) => s.value), rows[fractional][0]);
    await expectFieldsOfK7pll(page, 'K7RA', rows[fractional][0], '24');
    // The choice went into the hash; the needs stayed in the query.
    const address = await page.evaluate(() => location.search + location.hash);
    assert.match(address, /^\?budget=bus%3D24%3A24%3Buart%3D9600%3A0\.16#K7RA\//);
    await done();

    // That address opens the same budget.
    const again = await freshPage(address);
    await again.page.waitForFunction(() => document.querySelectorAll('#budgetTable tbody tr').length > 0);
    assert.equal(await again.page.$eval('#budgetUart', (e) => e.value), '9600:0.16');
    assert.equal(await again.page.$$eval('#budgetTable tbody tr', (trs) => trs.length), want.length);
    await again.done();
  });

  test('nothing meets every need: the counts and why; a refused field', async () => {
    const { page, done } = await freshPage();
    await page.type('#budgetBus', '15.5:15.5');
    await page.type('#budgetUart', '115200:0.5');
    await page.click('#budgetRun');
    await page.waitForFunction(() => document.querySelectorAll('#budgetCounts li').length > 0);
    let record;
    try {
      k7pll('solve', '--family', 'K7RA', '--bus', '15.5:15.5', '--uart', '115200:0.5', '--format', 'json');
      assert.fail('k7pll solve met a budget that nothing meets');
    } catch (e) {
      assert.equal(e.status, 1);
      record = JSON.parse(e.stdout);
    }
    assert.deepEqual(await page.$$eval('#budgetCounts li', (lis) => lis.map((li) => li.textContent)),
      record.passing.map((p) => `${p.need}: ${p.passing} of ${record.pairs} pairs`));
    assert.equal(await page.$eval('#budgetStatus', (p) => p.textContent),
      `No pair of ${record.pairs} meets every need: none left after ${record.emptying}; nearest: ${record.nearest.text}.`);
    await page.$eval('#budgetUart', (e) => { e.value = '0'; });
    await page.click('#budgetRun');
    await page.waitForFunction(() => document.getElementById('budgetUart').getAttribute('aria-invalid') === 'true');
    assert.equal(await page.$eval('#budgetStatus', (p) => p.textContent),
      'UART rate \'0\' is not a whole number from 1 to 4294967295.');
    assert.equal(await page.$$eval('#budgetTable tbody tr', (trs) => trs.length), 0);
    await done();
  });

  test('at 1280 px each field lies near its label, and a box keeps a gap before its label', async () => {
    const { page, done } = await freshPage('', { viewport: { width: 1280, height: 900 } });
    await page.waitForFunction(() => document.getElementById('budgetPpmLabel').textContent !== '');
    const apart = await page.$$eval('#budgetForm input', (inputs) => inputs.map((input) => {
      const box = input.getBoundingClientRect();
      // The label's text, not its box, which may fill a grid's column.
      const text = document.createRange();
      text.selectNodeContents(document.querySelector(`label[for="${input.id}"]`));
      const label = text.getBoundingClientRect();
      return [input.id, input.type === 'text' ? box.left - label.right : label.left - box.right];
    }));
    // Labels share a column as wide as the longest: a short one ends well
    // before its field, but not across the form.
    const far = apart.filter(([, gap]) => gap > 160);
    const touching = apart.filter(([, gap]) => gap < 3);
    assert.deepEqual({ far, touching }, { far: [], touching: [] });
    await done();
  });
});

describe('baud rates', () => {
  test('the table of k7pll baud at the chosen bus clock, and a refused field', async () => {
    const { page, done } = await freshPage('#K7RA/4/24');
    await page.waitForFunction(() => !document.getElementById('baudButton').disabled);
    await page.click('#baudButton');
    assert.equal(await page.$eval('#baudOversampling', (e) => e.value), '16');
    await page.$eval('#baudRates', (e) => { e.value = '9600,31250,115200'; });
    await page.$eval('#baudDivisorMax', (e) => { e.value = '100'; });
    await page.click('#baudRun');
    await page.waitForFunction(() => document.querySelector('#baudTable tbody').rows.length === 3);
    const shown = await page.$$eval('#baudTable tbody tr',
      (rows) => rows.map((r) => [...r.cells].map((c) => c.textContent).join('\t')).join('\n') + '\n');
    const want = k7pll('baud', '--family', 'K7RA', '--osc', '4', '--bus', '24', '--rates', '9600,31250,115200',
      '--divisor-max', '100', '--format', 'tsv');
    assert.equal(shown, want.slice(want.indexOf('\n') + 1));
    await page.$eval('#baudOversampling', (e) => { e.value = '0'; });
    await page.click('#baudRun');
    assert.match(await dismissNotice(page), /^Oversampling '0' is not a whole number/);
    assert.equal(await page.$eval('#baudTable tbody', (b) => b.rows.length), 0);
    await done();
  });
});

describe('as a user sees it', () => {
  test('every hidden element is hidden, the notice\'s Cancel among them', async () => {
    const { page, done } = await freshPage('#K7RA/12/48');
    const shownHidden = () => page.$$eval('[hidden]', (all) => all
      .filter((e) => getComputedStyle(e).display !== 'none')
      .map((e) => e.id || e.className || e.tagName));
    assert.deepEqual(await shownHidden(), []);
    await page.click('#aboutButton');
    await page.waitForSelector('#noticeDialog[open]');
    assert.equal(await page.$eval('#noticeCancel', (b) => getComputedStyle(b).display), 'none');
    assert.deepEqual(await shownHidden(), []);
    await dismissNotice(page);
    await done();
  });

  // The header cells of the columns read first, and whether each lies
  // inside the viewport and the table's own box, drawn over the others,
  // with the table scrolled to its start and to its end.
  async function keyColumnsShown(page, table, headers) {
    const at = async () => page.$eval(table, (t, headers) => {
      t.closest('.table-wrap').scrollIntoView({ block: 'start' });
      const wrap = t.closest('.table-wrap').getBoundingClientRect();
      const cells = Array.from(t.tHead.rows[0].cells);
      const boxes = headers.map((h) => cells.find((c) => c.textContent === h)?.getBoundingClientRect());
      return headers.map((h, i) => {
        const box = boxes[i];
        if (!box) {
          return `${h}: no such column`;
        }
        const inside = box.left >= Math.max(0, wrap.left) - 0.5 && box.right <= Math.min(window.innerWidth, wrap.right) + 0.5;
        if (!inside) {
          return `${h}: ${Math.round(box.left)} to ${Math.round(box.right)} outside ${Math.round(wrap.left)} to ${Math.round(wrap.right)}`;
        }
        const top = document.elementFromPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2)?.closest('th');
        return top === cells[cells.findIndex((c) => c.textContent === h)] ? h : `${h}: under ${top?.textContent}`;
      });
    }, headers);
    const start = await at();
    await page.$eval(table, (t) => {
      const wrap = t.closest('.table-wrap');
      wrap.scrollLeft = wrap.scrollWidth;
    });
    const end = await at();
    return { start, end };
  }

  for (const [width, height] of [[1280, 900], [360, 740]]) {
    test(`the columns read first stay in view at ${width} px`, async () => {
      const viewport = { width, height };
      const cases = [
        ['#alternativesTable', width > 400
          ? ['Mark', 'Select', 'VCO MHz', 'REFCLK MHz', 'Lock us', 'VCO margin %', 'REFCLK margin %']
          : ['Mark', 'Select'], async (page) => {
          await page.click('#alternativesButton');
          await page.waitForSelector('#alternativesDialog[open]');
        }],
        ['#findTable', ['Choose', 'Oscillator MHz', 'Error ppm'], async (page) => {
          await page.click('#findButton');
          await page.$eval('#findBus', (e) => { e.value = '24'; });
          await page.$eval('#findTolerance', (e) => { e.value = '0'; });
          await page.click('#findRun');
          await page.waitForSelector('#findTable tbody tr');
        }],
        ['#baudTable', ['Rate', 'Divisor', 'Actual (baud)', 'Error (%)'], async (page) => {
          await page.click('#baudButton');
          await page.waitForSelector('#baudTable tbody tr');
        }],
        ['#canTable', ['BRP', 'NBT', 'Error (%)', 'Sample point (%)', 'Within'], async (page) => {
          await page.waitForSelector('#canTable tbody tr');
        }],
        // At 360 px the bus clock scrolls with the figures: with it, the
        // columns read first would leave them no room.
        ['#budgetTable', width > 400
          ? ['Choose', 'Oscillator MHz', 'Bus MHz', 'Margin %', 'Tightest']
          : ['Choose', 'Oscillator MHz', 'Margin %', 'Tightest'], async (page) => {
          await page.type('#budgetBus', '20:25');
          await page.type('#budgetUart', '115200:0.5 9600:0.5');
          await page.type('#budgetCan', '500000:0.5:75-90');
          await page.click('#budgetRun');
          await page.waitForSelector('#budgetTable tbody tr');
        }],
      ];
      for (const [table, headers, open] of cases) {
        const { page, done } = await freshPage('#K7RA/12/48', { viewport });
        await open(page);
        const { start, end } = await keyColumnsShown(page, table, headers);
        assert.deepEqual(start, headers, `${table} at ${width} px`);
        assert.deepEqual(end, headers, `${table} at ${width} px, scrolled to its end`);
        await done();
      }
    });
  }
});

describe('open to all', () => {
  test('axe-core finds no WCAG 2.1 AA violation, with and without the dialogs', async () => {
    const { page, done } = await freshPage('#K7RA/12/48');
    // Evaluated, not injected as a script tag: the page's policy refuses inline scripts.
    await page.evaluate(fs.readFileSync(require.resolve('axe-core'), 'utf8'));
    const check = async (where) => {
      const result = await page.evaluate(() => axe.run(document, {
        preload: false, // it would fetch the style sheet, which a page from disk may not
        runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa'] },
      }));
      const found = result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
      assert.deepEqual(found, [], where);
      return result.passes.length;
    };
    assert.ok(await check('main') > 10);
    await page.click('#busList');
    await page.keyboard.press('ArrowDown');
    await check('bus list dropped down');
    await page.keyboard.press('Escape');
    await page.click('#addOscButton');
    await check('add dialog');
    await page.click('#addCancel');
    await page.click('#aboutButton');
    await page.waitForSelector('#noticeDialog[open]');
    await check('notice');
    await dismissNotice(page);
    await page.click('#alternativesButton');
    await page.waitForSelector('#alternativesDialog[open]');
    await check('alternatives');
    await page.click('#alternativesDialog button.close');
    await page.click('#limitsDetails summary');
    await page.$eval('#limitsVcoMax', (e) => { e.value = '140'; });
    await page.click('#limitsRun');
    await page.waitForFunction(() => document.getElementById('limitsLine').textContent !== '');
    await page.focus('#limitsBusList');
    await page.keyboard.press('End');
    await check('expert limits with a choice');
    await page.$eval('#limitsRefMin', (e) => { e.value = '-1'; });
    await page.click('#limitsRun');
    await check('expert limits with a refused field');
    await done();
  });

  test('screenshots at 1280 and 360 wide, with nothing wider than the screen at 360 and at 200 % zoom', async () => {
    const dir = process.env.K7_SCREENSHOT_DIR || path.join(root, 'build-web', 'screenshots');
    fs.mkdirSync(dir, { recursive: true });
    for (const [width, height, scale, name] of [[1280, 1000, 1, 'page_1280.png'], [360, 740, 2, 'page_360.png'],
      [640, 800, 2, null]]) {
      const { page, done } = await freshPage('#K7RA/12/48', { viewport: { width, height, deviceScaleFactor: scale } });
      const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
      assert.ok(overflow <= 0, `${width} px: ${overflow} px too wide`);
      if (name) {
        await page.screenshot({ path: path.join(dir, name), fullPage: true });
      }
      await done();
    }
  });
});
