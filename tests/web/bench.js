// SPDX-License-Identifier: MIT
// The page's speed and size, measured in headless Chromium with the page's
// own performance marks (a benchmark, not a test: it asserts nothing).
//   node tests/web/bench.js [runs] [ratio]
// With "ratio", only the start's ratios to a blank page.
// Time a notice stands open waiting for its OK is the user's, not the
// page's: it is taken out of the figures.
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const os = require('node:os');
const { launch, openPage, pagePath, pageUrl } = require('./browser.js');
const { serve } = require('./server.js');

const runs = Number(process.argv[2] || 15);
const ratioOnly = process.argv[3] === 'ratio';

// Processor time (clock ticks) of a process and all its descendants.
function treeTicks(root) {
  const children = new Map();
  const ticks = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) {
      continue;
    }
    let stat;
    try {
      stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
    } catch {
      continue; // gone meanwhile
    }
    const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    const ppid = Number(f[1]);
    ticks.set(Number(entry), Number(f[11]) + Number(f[12]));
    if (!children.has(ppid)) {
      children.set(ppid, []);
    }
    children.get(ppid).push(Number(entry));
  }
  let sum = 0;
  for (const stack = [root]; stack.length;) {
    const pid = stack.pop();
    sum += ticks.get(pid) || 0;
    stack.push(...(children.get(pid) || []));
  }
  return sum;
}

// A new window keeps the browser busy on every core for a second or more
// (its own user interface starts in processes of its own). A user opens a
// link in a window that is already there: wait until the browser has done
// less than a tick of work in each of three tenths of a second.
async function browserIdle(browser) {
  const pid = browser.process().pid;
  let quiet = 0;
  let last = treeTicks(pid);
  for (let waited = 0; quiet < 3; waited += 100) {
    if (waited > 20000) {
      throw new Error('the browser did not go idle within 20 s');
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
    const now = treeTicks(pid);
    quiet = now - last <= 1 ? quiet + 1 : 0;
    last = now;
  }
}

function stats(values) {
  if (Array.isArray(values[0])) {
    return `work ${stats(values.map((v) => v[0]))}; until the next frame ${stats(values.map((v) => v[1]))}`;
  }
  const v = [...values].sort((a, b) => a - b);
  return `median ${v[Math.floor(v.length / 2)].toFixed(1)} ms, best ${v[0].toFixed(1)}, worst ${v[v.length - 1].toFixed(1)} (${v.length} runs)`;
}

// Chooses an entry of a list as a user does and waits, dismissing notices,
// until the page is idle again; gives the page's own time for it.
async function timeChoice(page, list, text, doneMark) {
  await page.evaluate((list, text) => {
    performance.clearMarks();
    if (list === '#busList') {
      // As a click on the entry in the dropped-down list.
      const index = k7page.bus.items.indexOf(text);
      window.__t0 = performance.now();
      k7page.bus.choose(index);
    } else {
      const s = document.querySelector(list);
      s.selectedIndex = Array.from(s.options).findIndex((o) => o.text === text);
      window.__t0 = performance.now();
      s.dispatchEvent(new Event('change'));
    }
  }, list, text);
  for (;;) {
    const state = await page.evaluate((doneMark) => new Promise((resolve) => {
      const check = () => {
        if (document.getElementById('noticeDialog').open) {
          resolve('notice');
        } else if (performance.getEntriesByName(doneMark).length) {
          // Until the frame after: the list drawn and taking input.
          requestAnimationFrame(() => setTimeout(() => {
            window.__t1 = performance.now();
            resolve('done');
          }));
        } else {
          setTimeout(check, 0);
        }
      };
      check();
    }), doneMark);
    if (state === 'done') {
      break;
    }
    await page.evaluate(() => document.getElementById('noticeOk').click());
  }
  return page.evaluate((doneMark) => {
    const opened = performance.getEntriesByName('k7:notice-open').map((e) => e.startTime);
    const closed = performance.getEntriesByName('k7:notice-closed').map((e) => e.startTime);
    const waiting = (end) => opened.reduce((sum, t, i) => sum + (Math.min(closed[i] || end, end) - t) * (t < end), 0);
    const done = performance.getEntriesByName(doneMark).pop().startTime;
    // The page's own work, and until the frame after it.
    return [done - window.__t0 - waiting(done), window.__t1 - window.__t0 - waiting(window.__t1)];
  }, doneMark);
}

// The start against the first paint of a blank page with the page's title
// and one paragraph (blank.html), both opened alternately as new tabs of
// one idle window: the medians of each and their ratio. With
// `markupAddress`, beside them the first paint of the page's own markup
// without its scripts (markup.html): what the page's controls cost before
// any answer is worked out.
async function startRatio(browser, pageAddress, blankAddress, markupAddress) {
  const context = browser.defaultBrowserContext();
  const times = { page: [], blank: [], markup: [] };
  const kinds = [['page', pageAddress], ['blank', blankAddress]];
  if (markupAddress) {
    kinds.push(['markup', markupAddress]);
  }
  for (let i = 0; i < runs; ++i) {
    for (const [kind, address] of kinds) {
      const tab = await context.newPage();
      await browserIdle(browser);
      await tab.goto(address);
      if (kind === 'page') {
        await tab.waitForFunction(() => performance.getEntriesByName('k7:shown').length > 0);
        times.page.push(await tab.evaluate(() => performance.getEntriesByName('k7:shown')[0].startTime));
      } else {
        await tab.waitForFunction(() => performance.getEntriesByName('first-paint').length > 0);
        times[kind].push(await tab.evaluate(() => performance.getEntriesByName('first-paint')[0].startTime));
      }
      await tab.close();
    }
  }
  const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
  const ratio = (kind) => (median(times[kind]) / median(times.blank)).toFixed(2);
  const markup = markupAddress
    ? `; the page's markup without its scripts, first paint ${stats(times.markup)}, ratio ${ratio('markup')}` : '';
  return `the answer ${stats(times.page)}; the blank page's first paint ${stats(times.blank)}; ` +
    `ratio of the medians ${ratio('page')}   (budget 2.0)${markup}`;
}

// A copy of the page's folder with markup.html beside index.html: the same
// document without its scripts, so that its styles and icons still load.
function pageCopy(blank) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'k7bench-page-'));
  fs.cpSync(path.dirname(pagePath), dir, { recursive: true });
  fs.copyFileSync(blank, path.join(dir, 'blank.html'));
  const html = fs.readFileSync(pagePath, 'utf8');
  const markup = html.replace(/<script\b[^>]*>[^<]*<\/script>\n?/g, '');
  if (markup === html) {
    throw new Error('index.html names no script to leave out');
  }
  fs.writeFileSync(path.join(dir, 'markup.html'), markup);
  return dir;
}

async function ratios() {
  const browser = await launch();
  const blank = path.join(__dirname, 'blank.html');
  const dir = pageCopy(blank);
  console.log(`start of #K7RA/12/48 from disk against ${blank}: ` +
    await startRatio(browser, pageUrl + '#K7RA/12/48', 'file://' + blank, 'file://' + path.join(dir, 'markup.html')));
  // Served: the page from its service worker's cache, once the first visit
  // has installed it. Its markup alone is left out there: the worker does
  // not keep markup.html, so its figure would be a network fetch's.
  const server = await serve(dir);
  const first = await browser.newPage();
  await first.goto(server.url + 'index.html');
  await first.evaluate(() => navigator.serviceWorker.ready);
  await first.close();
  console.log('the same served, the page from its service worker\'s cache: ' +
    await startRatio(browser, server.url + 'index.html#K7RA/12/48', server.url + 'blank.html'));
  await server.close();
  fs.rmSync(dir, { recursive: true, force: true });
  await browser.close();
}

(async () => {
  if (ratioOnly) {
    await ratios();
    return;
  }
  const browser = await launch();
  const answer = [];
  const phases = [];
  const again = [];
  const freshWindow = [];
  const oscillator = [];
  const bus = [];
  for (let i = 0; i < runs; ++i) {
    // The link opened in a window that the browser opens with it, while
    // the browser starts that window's own interface.
    {
      const context = await browser.createBrowserContext();
      // No request interception: it delays every file the page loads, which
      // a user's browser does not.
      const { page } = await openPage(context, '#K7RA/12/48', { intercept: false });
      await page.waitForFunction(() => performance.getEntriesByName('k7:shown').length > 0);
      freshWindow.push(await page.evaluate(() => performance.getEntriesByName('k7:shown')[0].startTime));
      await context.close();
    }
    // The link opened in a window already open and idle, as a user opens it.
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await browserIdle(browser);
    await page.goto(pageUrl + '#K7RA/12/48');
    await page.waitForFunction(() => performance.getEntriesByName('k7:shown').length > 0);
    answer.push(await page.evaluate(() => performance.getEntriesByName('k7:shown')[0].startTime));
    phases.push(await page.evaluate(() => {
      const n = performance.getEntriesByType('navigation')[0];
      const mark = (name) => performance.getEntriesByName(name)[0].startTime;
      return [n.responseEnd, n.domInteractive, n.domContentLoadedEventStart, mark('k7:module-ready'), mark('k7:ready'), mark('k7:shown')];
    }));
    if (process.env.K7_BENCH_DETAIL) {
      console.log(await page.evaluate(() => performance.getEntries().filter((e) => e.entryType === 'mark' || e.entryType === 'resource')
        .map((e) => `${e.name.replace(/.*\//, '')} ${e.startTime.toFixed(0)}+${e.duration.toFixed(0)}`).join(', ')));
    }
    await page.click('#integerOnly'); // to the start of a choice: no oscillator
    oscillator.push(await timeChoice(page, '#oscList', '50.0000', 'k7:bus-list-filled'));
    if (await page.evaluate(() => k7page.bus.items.length) !== 11607) {
      throw new Error('K7RA at 50 MHz should list 11607 bus clocks');
    }
    bus.push(await timeChoice(page, '#busList', '48.00000', 'k7:fields-drawn'));
    // The link opened again in the same tab: the browser keeps the page's
    // renderer process and its compiled scripts, as for a user who comes
    // back to it.
    await page.goto('about:blank');
    await page.goto(pageUrl + '#K7RA/12/48');
    await page.waitForFunction(() => performance.getEntriesByName('k7:shown').length > 0);
    again.push(await page.evaluate(() => performance.getEntriesByName('k7:shown')[0].startTime));
    await context.close();
  }
  await browser.close();

  const dir = path.dirname(pagePath);
  let gz = 0;
  const sizes = [];
  for (const f of fs.readdirSync(dir).sort()) {
    const bytes = fs.readFileSync(path.join(dir, f));
    const z = zlib.gzipSync(bytes, { level: 9 }).length;
    gz += z;
    sizes.push(`${f} ${bytes.length} B, ${z} B gzipped`);
  }
  console.log(`navigation start to the answer of #K7RA/12/48 on screen, in a window open and idle: ${stats(answer)}   (budget 200 ms)`);
  const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)].toFixed(0);
  const phase = (i) => median(phases.map((p) => p[i]));
  console.log(`  medians from navigation start: document read ${phase(0)} ms, parsed ${phase(1)}, scripts run ${phase(2)}, module ready ${phase(3)}, answer ${phase(4)}, on screen ${phase(5)}`);
  console.log(`the same in a window the browser opens with it: ${stats(freshWindow)}`);
  console.log(`the same, opened again in its tab: ${stats(again)}`);
  console.log(`K7RA, choosing 50 MHz until the bus list (11607) takes input: ${stats(oscillator)}   (budget 100 ms)`);
  console.log(`choosing a bus clock there until the fields are drawn: ${stats(bus)}   (budget 16 ms)`);
  console.log(`the page's files: ${sizes.join('; ')}`);
  console.log(`in all ${(gz / 1024).toFixed(1)} KiB gzipped   (budget 150 KB)`);
  await ratios();
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
