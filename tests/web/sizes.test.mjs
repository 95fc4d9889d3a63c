// SPDX-License-Identifier: MIT
// Each program's .js + .wasm stays within its limit before compression.
// The limit was 80,000 bytes while the page was a player (table3d: 78,710). The page now
// reads and writes the window's session files with the window's own checked reader and
// writer, and its runs (a restart, a step back, a replay) stop a run by an exception as the
// window's do; that took table3d to 116,065 bytes. Closure-compiling the script, -Oz, and
// the keys and the pointer taken from the page's own script brought it back to 85,544;
// links (their packing, and their unpacking into a session file's text for the same
// reader) added 4,078, and the lab readout's impacts 2,600 to each program. The limits
// are those figures with some 4 KB to spare (the 16-colour pictures and the puts of changed
// pixels alone have since taken about 1 KB of it, and the GIF's image times, which the page
// takes from the window's code, 877 bytes); table3d, 13 KB larger than the others with its
// camera, projection and trigonometry, has one of its own. Session files bounded at 64 MiB
// (the reader's one buffer that the arguments view, the refusal on the page) took some
// 2,400 bytes, and the memory that grows so that a session up to the bound can be opened
// 310 (duo2d 84,801, table3d 97,651): the limits rose by 2 KB and 3 KB. Data, the lab's tables
// of the run (each ball and each impact read through the core, the CSV rows, the run made
// again to take them), added 3,640 to each, and the limits 4 KB more. The readout's impact
// card and each ball's figures (the impacts of a frame kept, their lines and the figures'
// one scale) added 6,300 (duo2d 94,515, table3d 107,321), and the limits 7 KB more.
// Usage: node sizes.test.mjs SITE-DIR
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, statSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import path from 'node:path';

const site = process.argv[2];
const limits = { duo2d: 97000, swarm2d: 97000, duo3d: 97000, swarm3d: 97000, crowd3d: 97000, table3d: 110000 };

test('each program is within its limit of script and WebAssembly', () => {
  for (const [name, limit] of Object.entries(limits)) {
    const js = statSync(path.join(site, name + '.js')).size;
    const wasm = statSync(path.join(site, name + '.wasm')).size;
    const files = ['.js', '.wasm'].map((ext) => readFileSync(path.join(site, name + ext)));
    const gzipped = gzipSync(Buffer.concat(files), { level: 9 }).length;
    console.log(`${name}: ${js} + ${wasm} = ${js + wasm} bytes, ${gzipped} gzipped`);
    assert.ok(js + wasm <= limit, `${name} is ${js + wasm} bytes, more than ${limit}`);
  }
});
