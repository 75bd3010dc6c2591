// SPDX-License-Identifier: MIT
// The page's CAN section: the rows k7pll can prints for the page's choice,
// the first marked, following a new choice, and a refused field.
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { launch, openPage, k7pll } = require('./browser.js');

let browser;
before(async () => {
  browser = await launch();
});
after(async () => {
  await browser.close();
});

// The rows of k7pll can's tsv, without the exact fractions.
function toolRows(...args) {
  const lines = k7pll('can', ...args, '--format', 'tsv').trim().split('\n').slice(1);
  return lines.map((line) => line.split('\t').slice(0, 11));
}

const shownRows = (page) => page.$$eval('#canTable tbody tr',
  (rows) => rows.map((r) => [...r.cells].slice(1).map((c) => c.textContent)));

test('the timings of k7pll can at the page\'s choice, following it', async () => {
  const context = await browser.createBrowserContext();
  const { page, outside, errors } = await openPage(context, '#K7RA/12/24');
  page.setDefaultTimeout(5000);
  await page.waitForFunction(() => document.querySelector('#canTable tbody').rows.length > 0);
  assert.equal(await page.$eval('#canHeading', (e) => e.textContent), 'CAN bit timing at 24.00000 MHz');
  assert.deepEqual(await shownRows(page),
    toolRows('--family', 'K7RA', '--osc', '12', '--bus', '24', '--bitrate', '500000'));
  const marks = await page.$$eval('#canTable tbody tr',
    (rows) => rows.map((r) => [r.cells[0].textContent, r.classList.contains('recommended')]));
  assert.deepEqual(marks[0], ['recommended', true]);
  assert.ok(marks.slice(1).every(([text, marked]) => text === '' && !marked));

  // Another bus clock above refills it; the oscillator as the clock, and a
  // rate error typed, as k7pll takes them.
  await page.evaluate(() => window.K7Page.busChosen(window.k7page.bus.items.indexOf('16.00000')));
  await page.waitForFunction(() => document.getElementById('canHeading').textContent.endsWith('16.00000 MHz'));
  await page.select('#canClock', 'osc');
  await page.$eval('#canField7', (e) => { e.value = '1.5'; });
  await page.click('#canRun');
  await page.waitForFunction(() => document.getElementById('canClockText').textContent.includes('oscillator'));
  assert.deepEqual(await shownRows(page), toolRows('--family', 'K7RA', '--osc', '12', '--bus', '16',
    '--can-clock', 'osc', '--bitrate', '500000', '--rate-error', '1.5'));

  // A refused field: the core's sentence, the field marked and focused.
  await page.$eval('#canField0', (e) => { e.value = '0'; });
  await page.click('#canRun');
  await page.waitForFunction(() => document.querySelector('#canTable tbody').rows.length === 0);
  assert.equal(await page.$eval('#canStatus', (e) => e.textContent),
    'Bit rate \'0\' is not a whole number from 1 to 4294967295.');
  assert.equal(await page.$eval('#canField0', (e) => e.getAttribute('aria-invalid')), 'true');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'canField0');
  assert.deepEqual(outside, []);
  assert.deepEqual(errors, []);
  await context.close();
});
