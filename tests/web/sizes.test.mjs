// SPDX-License-Identifier: MIT
// Each program's .js + .wasm stays within 80 KB (80,000 bytes) before compression.
// Usage: node sizes.test.mjs SITE-DIR
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { statSync } from 'node:fs';
import path from 'node:path';

const site = process.argv[2];
const limit = 80000;
const programs = ['duo2d', 'swarm2d', 'duo3d', 'swarm3d', 'crowd3d', 'table3d'];

test('each program is at most 80 KB of script and WebAssembly', () => {
  for (const name of programs) {
    const js = statSync(path.join(site, name + '.js')).size;
    const wasm = statSync(path.join(site, name + '.wasm')).size;
    console.log(`${name}: ${js} + ${wasm} = ${js + wasm} bytes`);
    assert.ok(js + wasm <= limit, `${name} is ${js + wasm} bytes, more than ${limit}`);
  }
});
