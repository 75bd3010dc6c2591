// SPDX-License-Identifier: MIT
// A served copy of the page, as a user installs it: from a static server on
// 127.0.0.1 that the tests start on a free port and stop. Requests go through
// uninterrupted (interception would bypass the service worker).
'use strict';

const { test, before, after, describe } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { launch, openPage, dismissNotice, fields, k7pllRegisters, pagePath } = require('./browser.js');
const { serve } = require('./server.js');

let browser;
before(async () => {
  browser = await launch();
});
after(async () => {
  await browser.close();
});

// A copy of the built page on a server of its own, so that a test may change
// its files; `done` stops the server and checks what the page asked for.
// The browser's own profile, not a private context: Chromium installs
// nothing from a private window. Each server's port is an origin of its own,
// with storage and workers of its own.
async function servedCopy() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'k7page-served-'));
  fs.cpSync(path.dirname(pagePath), dir, { recursive: true });
  const server = await serve(dir);
  const context = browser.defaultBrowserContext();
  const pages = [];
  const failed = [];
  const open = async (hash) => {
    const opened = await openPage(context, hash, { intercept: false, url: server.url + 'index.html' });
    opened.page.setDefaultTimeout(10000);
    pages.push(opened.page);
    opened.page.on('response', (r) => {
      if (r.status() >= 400) {
        failed.push(`${r.status()} ${r.url()}`);
      }
    });
    return opened;
  };
  const done = async (...opened) => {
    for (const o of opened) {
      assert.deepEqual(o.outside, [], 'the page requested something outside its own files');
      assert.deepEqual(o.errors, [], 'script errors');
    }
    assert.deepEqual(failed, [], 'failed requests');
    for (const page of new Set(pages.concat(opened.map((o) => o.page)))) {
      await page.close();
    }
    await server.close();
    fs.rmSync(dir, { recursive: true, force: true });
  };
  return { dir, server, context, open, done };
}

// Until the page's service worker is active and controls the page.
async function controlled(page) {
  await page.evaluate(() => navigator.serviceWorker.ready);
  if (!(await page.evaluate(() => navigator.serviceWorker.controller !== null))) {
    await reload(page);
  }
}

async function reload(page) {
  await page.reload();
  await page.waitForFunction(() => performance.getEntriesByName('k7:ready').length > 0);
}

async function expectAnswer(page, family, osc, bus) {
  const want = k7pllRegisters(family, osc, bus)[0];
  const got = await fields(page);
  assert.deepEqual([got.syn, got.ref, got.post, got.fvco, got.fdiv], [want.syn, want.ref, want.post, want.fvco, want.fdiv]);
}

describe('a served copy', () => {
  test('is installable, and opens offline after the first visit', async () => {
    const copy = await servedCopy();
    const opened = await copy.open('#K7RA/12/48');
    const { page } = opened;
    await controlled(page);
    const cdp = await page.createCDPSession();
    const manifest = await cdp.send('Page.getAppManifest');
    assert.deepEqual(manifest.errors, []);
    assert.equal(manifest.url, copy.server.url + 'manifest.webmanifest');
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);

    await page.setOfflineMode(true);
    await reload(page);
    await expectAnswer(page, 'K7RA', '12', '48');
    await page.setOfflineMode(false);
    await copy.done(opened);
  });

  test('a new version is announced, and Reload shows it', async () => {
    const copy = await servedCopy();
    const opened = await copy.open('#K7M/8/16');
    const { page } = opened;
    await controlled(page);
    assert.equal(await page.$eval('#updateBar', (e) => e.hidden), true, 'nothing to announce yet');

    // The next version: a new heading, and the worker's new digest.
    const edit = (name, from, to) => {
      const file = path.join(copy.dir, name);
      const text = fs.readFileSync(file, 'utf8');
      assert.ok(text.includes(from), name);
      fs.writeFileSync(file, text.replace(from, to));
    };
    edit('index.html', '<h1>K7RA Tirel Calculator ver. 1.03</h1>', '<h1>K7RA Tirel Calculator, next</h1>');
    edit('sw.js', "const VERSION = '", "const VERSION = 'next-");
    await reload(page);
    assert.equal(await page.$eval('h1', (e) => e.textContent), 'K7RA Tirel Calculator ver. 1.03', 'the cached version until Reload');
    await page.waitForSelector('#updateBar:not([hidden])');
    await page.evaluate(fs.readFileSync(require.resolve('axe-core'), 'utf8'));
    const result = await page.evaluate(() => axe.run(document, {
      runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa'] },
    }));
    assert.deepEqual(result.violations.map((v) => v.id), []);

    await Promise.all([page.waitForNavigation(), page.click('#updateReload')]);
    await page.waitForFunction(() => performance.getEntriesByName('k7:ready').length > 0);
    assert.equal(await page.$eval('h1', (e) => e.textContent), 'K7RA Tirel Calculator, next');
    assert.equal(await page.$eval('#updateBar', (e) => e.hidden), true);
    await expectAnswer(page, 'K7M', '8', '16');
    await copy.done(opened);
  });

  test('Copy link copies the address of the choice, which opens the same answer', async () => {
    const copy = await servedCopy();
    const first = await copy.open('');
    const { page } = first;
    await copy.context.overridePermissions(copy.server.url.slice(0, -1), ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
    await page.click('#familyK7M');
    await page.select('#oscList', '8.0000');
    await page.waitForFunction(() => k7page.bus.items.length > 0);
    await page.evaluate(() => k7page.bus.choose(k7page.bus.items.indexOf('16.00000')));
    await page.waitForFunction(() => document.getElementById('fdivOut').textContent !== '');
    await page.click('#copyLinkButton');
    await page.waitForFunction(() => document.getElementById('linkStatus').textContent !== '');
    const link = await page.evaluate(() => navigator.clipboard.readText());
    assert.equal(link, copy.server.url + 'index.html#K7M/8/16');
    assert.equal(await page.$eval('#linkStatus', (e) => e.textContent), 'Link copied: ' + link);

    const [address, hash] = link.split('#');
    const second = await openPage(copy.context, '#' + hash, { intercept: false, url: address });
    await expectAnswer(second.page, 'K7M', '8', '16');
    assert.deepEqual(await fields(second.page), await fields(page));
    await copy.done(first, second);
  });

  test('printed: the choice and its answer, the red FDIV in words, no buttons, tools or store', async () => {
    const copy = await servedCopy();
    const opened = await copy.open('#K7RA/2.2/1');
    const { page } = opened;
    await dismissNotice(page); // the oscillator's note
    const warning = await dismissNotice(page); // FDIV
    await page.waitForFunction(() => document.getElementById('fdivOut').classList.contains('red'));
    await page.emulateMediaType('print');
    const shown = (selector) => page.$$eval(selector, (nodes) => nodes.map((n) => n.getClientRects().length > 0));
    assert.deepEqual(await shown('#fdivWarning'), [true]);
    // The warning's box is gone; the words beside the field say why it is red.
    const notice = k7pllRegisters('K7RA', '2.2', '1')[0].notice;
    assert.equal(warning, notice);
    const words = await page.$eval('#fdivWarning', (e) => e.textContent);
    assert.ok(words.startsWith('Red: ') && words.includes('(' + notice.split('\n').pop() + ')'), words);
    assert.deepEqual(await shown('#synOut, #vcoOut, #fdivOut, #oscList, #busList'), [true, true, true, true, true]);
    assert.ok((await shown('button')).every((s) => !s), 'a button is printed');
    assert.deepEqual(await shown('.tools, .mine'), [false, false]);
    await copy.done(opened);
  });
});
