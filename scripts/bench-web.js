#!/usr/bin/env node
// SPDX-License-Identifier: MIT
// The core's search for K7RA at 50 MHz in WebAssembly under Node against the
// native k7bench search, alternating the two so that both see the same load
// on the machine. Prints the time per search of each round, the medians and
// their ratio, in CPU time (what a busy machine leaves comparable) and in
// wall time.
//
//   node scripts/bench-web.js K7BENCH MODULE.js [ROUNDS]
'use strict';

const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const [k7bench, modulePath, roundsText] = process.argv.slice(2);
if (!k7bench || !modulePath) {
  console.error('usage: bench-web.js K7BENCH MODULE.js [ROUNDS]');
  process.exit(2);
}
const rounds = Number(roundsText || 5);
const seconds = 0.5; // per side and round

function native() {
  const out = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'bench-web-')), 'search.json');
  execFileSync(k7bench, ['--benchmark_filter=^search/K7RA/50$', `--benchmark_min_time=${seconds}`,
    `--benchmark_out=${out}`, '--benchmark_out_format=json'], { stdio: 'ignore' });
  const run = JSON.parse(fs.readFileSync(out, 'utf8')).benchmarks[0];
  fs.rmSync(path.dirname(out), { recursive: true });
  const scale = { ns: 1e-3, us: 1, ms: 1e3 }[run.time_unit];
  return { cpu: run.cpu_time * scale, wall: run.real_time * scale };
}

function wasm(k7) {
  let n = 0;
  const cpu0 = process.cpuUsage();
  const wall0 = performance.now();
  while (performance.now() - wall0 < seconds * 1000) {
    if (k7.searchCount('K7RA', '50') !== 11607) {
      throw new Error('the search for K7RA 50 MHz did not give its 11607 bus choices');
    }
    ++n;
  }
  const wall = (performance.now() - wall0) * 1000;
  const cpu = process.cpuUsage(cpu0);
  return { cpu: (cpu.user + cpu.system) / n, wall: wall / n };
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}

(async () => {
  const k7 = await require(path.resolve(modulePath))();
  wasm(k7); // compiles and warms the module's code
  const results = { native: [], wasm: [] };
  for (let r = 1; r <= rounds; ++r) {
    const n = native();
    const w = wasm(k7);
    results.native.push(n);
    results.wasm.push(w);
    console.log(`round ${r}: native ${n.cpu.toFixed(0)} us cpu, ${n.wall.toFixed(0)} us wall; ` +
      `wasm ${w.cpu.toFixed(0)} us cpu, ${w.wall.toFixed(0)} us wall`);
  }
  const m = (side, key) => median(results[side].map((x) => x[key]));
  for (const key of ['cpu', 'wall']) {
    console.log(`median ${key}: native ${m('native', key).toFixed(0)} us, wasm ` +
      `${m('wasm', key).toFixed(0)} us per search; wasm / native = ` +
      `${(m('wasm', key) / m('native', key)).toFixed(2)}`);
  }
})().catch((error) => {
  console.error(error);
  process.exit(2);
});
