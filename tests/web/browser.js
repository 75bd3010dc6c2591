// SPDX-License-Identifier: MIT
// Headless Chromium for the page's tests and benchmark: Debian's own browser,
// as a user has it (no --allow-file-access-from-files), the page opened from
// disk, and every request that leaves the page's folder refused and recorded.
'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const puppeteer = require('puppeteer-core');

const root = path.resolve(__dirname, '..', '..');
// Resolved: the browser opens file:///a/b/../c as file:///a/c, and a request
// for one of the page's files must still fall inside the page's folder below.
const pagePath = path.resolve(process.env.K7_PAGE || path.join(root, 'build-web', 'page', 'index.html'));
const pageUrl = 'file://' + pagePath;
const k7pllPath = process.env.K7PLL || path.join(root, 'build', 'cli', 'k7pll');

async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'k7page-profile-'));
  const args = [
    '--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`,
    // A tab in the background runs its timers as one in front: the store's
    // tests add from two tabs at once.
    '--disable-background-timer-throttling',
  ];
  if (process.getuid && process.getuid() === 0) {
    args.push('--no-sandbox');
  }
  const browser = await puppeteer.launch({
    executablePath: process.env.K7_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args,
    defaultViewport: { width: 1280, height: 900 },
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// A page on the calculator at `hash`, ready for input. `outside` collects
// every request for anything but the page's own files; `errors` every
// script error and console error. `intercept: false` lets requests through
// unchecked (still recorded), as a user's browser does: intercepting each
// one costs the page time that a benchmark must not count. `url`: the page's
// address, when it is served rather than opened from disk.
async function openPage(browser, hash = '', { viewport, intercept = true, url = pageUrl } = {}) {
  const page = await browser.newPage();
  if (viewport) {
    await page.setViewport(viewport);
  }
  const outside = [];
  const errors = [];
  const folder = url.replace(/[^/]*$/, '');
  await page.setRequestInterception(intercept);
  page.on('request', (request) => {
    const url = request.url();
    if (url.startsWith(folder) || url.startsWith('data:') || url.startsWith('blob:')) {
      if (intercept) {
        request.continue();
      }
    } else {
      outside.push(url);
      if (intercept) {
        request.abort();
      }
    }
  });
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => {
    if (m.type() === 'error') {
      errors.push(m.text());
    }
  });
  await page.goto(url + hash);
  await page.waitForFunction(() => performance.getEntriesByName('k7:ready').length > 0 ||
    (document.getElementById('noticeDialog').open && window.k7page));
  return { page, outside, errors };
}

// The open notice's text, waiting for it to appear.
async function noticeText(page) {
  await page.waitForSelector('#noticeDialog[open]');
  return page.$eval('#noticeText', (e) => e.textContent);
}

// The notice's `open` goes at once, but what the page does after it (closing
// the dialog under it, say) waits for the close event: wait for that too.
// `button`: '#noticeCancel' to answer a question with no.
async function dismissNotice(page, button = '#noticeOk') {
  const text = await noticeText(page);
  const closed = () => performance.getEntriesByName('k7:notice-closed').length;
  const before = await page.evaluate(closed);
  await page.click(button);
  await page.waitForFunction((n) => performance.getEntriesByName('k7:notice-closed').length > n, {}, before);
  return text;
}

async function fields(page) {
  return page.evaluate(() => {
    const t = (id) => document.getElementById(id).textContent;
    return {
      syn: t('synOut'), ref: t('refOut'), post: t('postOut'), fvco: t('vcoOut'), fref: t('refclkOut'),
      lock: t('lockOut'), fdiv: t('fdivOut'), red: document.getElementById('fdivOut').classList.contains('red'),
    };
  });
}

// The bus list's entries and the chosen one.
const busItems = (page) => page.evaluate(() => k7page.bus.items);
const busSelected = (page) => page.evaluate(() => k7page.bus.selected);

// Picks a bus clock with the mouse: drops the list down, scrolls it as a
// wheel would until the entry is in view, and clicks it.
async function pickBus(page, text) {
  const index = (await busItems(page)).indexOf(text);
  if (index < 0) {
    throw new Error(`${text} is not in the bus list`);
  }
  await page.click('#busList');
  await page.waitForSelector('#busPopup:not([hidden])');
  await page.$eval('#busPopup', (p, i) => {
    p.scrollTop = i * k7page.bus.ROW;
  }, index);
  await page.waitForSelector(`#busPopup-${index}`);
  const at = await page.$eval(`#busPopup-${index}`, (r) => {
    const box = r.getBoundingClientRect();
    return { x: box.left + box.width / 2, y: box.top + box.height / 2 };
  });
  await page.mouse.click(at.x, at.y);
}

// Picks an entry by its text as a click in the dropped-down list does.
async function pick(page, list, text) {
  if (list === '#busList') {
    return pickBus(page, text);
  }
  const value = await page.$eval(list, (s, t) => {
    const o = Array.from(s.options).find((x) => x.text === t);
    return o ? o.value : null;
  }, text);
  if (value === null) {
    throw new Error(`${text} is not in ${list}`);
  }
  await page.select(list, value);
}

// The page's record of the user's oscillators in IndexedDB: written when
// `value` is given (an array of bytes, or anything else to store as it is),
// else read (bytes as an array, null for none).
function storeRecord(page, value) {
  return page.evaluate((value) => new Promise((resolve, reject) => {
    const open = indexedDB.open('k7pll', 1);
    open.onupgradeneeded = () => open.result.createObjectStore('files');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const tx = open.result.transaction('files', 'readwrite');
      const table = tx.objectStore('files');
      let result = null;
      if (value !== undefined) {
        table.put(Array.isArray(value) ? Uint8Array.from(value) : value, 'myosc.cfg');
      } else {
        const get = table.get('myosc.cfg');
        get.onsuccess = () => {
          result = get.result instanceof Uint8Array ? Array.from(get.result) : get.result === undefined ? null : get.result;
        };
      }
      tx.oncomplete = () => {
        open.result.close();
        resolve(result);
      };
      tx.onerror = () => reject(tx.error);
    };
  }), value);
}

function k7pll(...args) {
  return execFileSync(k7pllPath, args, { encoding: 'latin1' });
}

// `k7pll registers --format json` for one bus clock.
function k7pllRegisters(family, osc, bus) {
  return JSON.parse(k7pll('registers', '--family', family, '--osc', osc, '--bus', bus, '--format', 'json'));
}

module.exports = {
  launch, openPage, noticeText, dismissNotice, fields, busItems, busSelected, pick, pickBus, storeRecord, k7pll,
  k7pllRegisters, k7pllPath, pagePath, pageUrl, root,
};
