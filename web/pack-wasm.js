// SPDX-License-Identifier: MIT
// Shrinks the wasm that k7pll.js carries as base64: gzipped first, it is
// half the text, so the file a page loads from disk is half as long to read
// and to decode (instantiate.js inflates it again). Zopfli writes that gzip
// 5 % smaller than zlib's best, in the same format. Run on the linked
// k7pll.js, in place; a module already packed is left as it is.
//   node web/pack-wasm.js build-web/web/k7pll.js /usr/bin/zopfli
'use strict';

const fs = require('node:fs');
const { execFileSync } = require('node:child_process');

const [file, zopfli] = process.argv.slice(2);
const text = fs.readFileSync(file, 'latin1');
// The data: URL with a body: the glue names the bare prefix too.
const found = [...text.matchAll(/data:application\/octet-stream;base64,([A-Za-z0-9+/=]+)/g)];
if (found.length !== 1) {
  throw new Error(`${file}: not one embedded wasm`);
}
const from = found[0].index + found[0][0].length - found[0][1].length;
const to = from + found[0][1].length;
const bytes = Buffer.from(found[0][1], 'base64');
if (bytes[0] === 0x1f && bytes[1] === 0x8b) {
  process.exit(0); // gzip's magic: packed already
}
if (bytes.readUInt32LE(0) !== 0x6d736100) {
  throw new Error(`${file}: the embedded data is no wasm`);
}
// Zopfli reads a file of known length, not a pipe.
const raw = file + '.wasm-to-pack';
fs.writeFileSync(raw, bytes);
let packed;
try {
  packed = execFileSync(zopfli, ['-c', '--gzip', '--i15', raw], { maxBuffer: 64 << 20 }).toString('base64');
} finally {
  fs.rmSync(raw, { force: true });
}
fs.writeFileSync(file, text.slice(0, from) + packed + text.slice(to), 'latin1');
