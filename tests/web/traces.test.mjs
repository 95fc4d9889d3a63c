// SPDX-License-Identifier: MIT
// The recorder built to WebAssembly and run by node traces every device call exactly as
// the native recorder does: the same bytes on standard output, the same exit status.
// Usage: node traces.test.mjs NATIVE-RECORDER WASM-RECORDER.js
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { createHash } from 'node:crypto';
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

const [native, wasm] = process.argv.slice(2);
const work = mkdtempSync(path.join(tmpdir(), 'ballsim-traces-'));

// Runs a recorder; the trace is hashed as it streams, since a long run writes megabytes.
function run(command, args) {
  return new Promise((resolve, reject) => {
    const child = spawn(command, args, { stdio: ['ignore', 'pipe', 'pipe'] });
    const hash = createHash('sha256');
    let bytes = 0;
    let head = '';
    let stderr = '';
    child.stdout.on('data', (d) => {
      hash.update(d);
      bytes += d.length;
      if (head.length < 4000) head += d;
    });
    child.stderr.on('data', (d) => (stderr += d));
    child.on('error', reject);
    child.on('close', (status) => resolve({ status, bytes, sha: hash.digest('hex'), head: head.slice(0, 4000), stderr }));
  });
}

const recorders = {
  native: (args) => run(native, args),
  wasm: (args) => run(process.execPath, [wasm, ...args]),
};

// A shot in table3d: 25 spaces read in the power loop, then the camera follows the cue ball.
const shot = [];
for (let p = 60; p <= 84; ++p) shot.push('--key', `${p}:space`);
// The camera kept turning both ways, so that sines and cosines of many angles are traced.
const turning = [];
for (let p = 2; p <= 4000; p += 7) turning.push('--mouse', `${p}:${(p % 23) - 11}:${(p % 17) - 8}`);

const cases = [
  ['duo2d: Esc ends', 'duo2d --key 500:esc'],
  ['duo2d: the impact and its split lines', 'duo2d --polls 1200'],
  ['swarm2d: Enter scatters, Esc ends', 'swarm2d --time 11 --key 200:enter --key 900:esc'],
  ['swarm2d: extended and high key codes', 'swarm2d --time 3 --key 10:0 --key 10:72 --key 11:A --key 12:255 --polls 300'],
  ['duo3d: Enter scatters', 'duo3d --time 5 --key 150:enter --polls 1500'],
  ['swarm3d: a long run', 'swarm3d --time 1766381234 --key 300:enter --polls 6000'],
  ['crowd3d: a long run', 'crowd3d --time 11 --key 400:13 --polls 6000'],
  ['table3d: a shot, impacts and clicks, following', ['table3d', '--time', '2666', '--mouse', '2:0:-100', '--mouse', '20:60:0', ...shot, '--key', '100:a', '--polls', '3000']],
  ['table3d: the mouse turning for 4000 frames', ['table3d', '--time', '9', ...turning, '--key', '900:enter', '--polls', '4000']],
  ['table3d: extreme motion counts', 'table3d --mouse 5:-300:40 --mouse 6:32767:-32768 --mouse 7:-32768:32767 --polls 200'],
  ['table3d: no mouse driver', 'table3d --no-mouse --key 30:space --key 31:space --key 50:enter --polls 400'],
  ['duo2d: no graphics', 'duo2d --no-graphics'],
  ['table3d: no graphics', 'table3d --no-graphics --time 4'],
  ['swarm2d: no graphics, no mouse', 'swarm2d --no-graphics --no-mouse'],
];

for (const [name, line] of cases) {
  const args = Array.isArray(line) ? line : line.split(' ');
  test(name, async () => {
    const [n, w] = await Promise.all([recorders.native([...args, '--trace', '-']), recorders.wasm([...args, '--trace', '-'])]);
    assert.ok(n.bytes > 0, 'the native recorder traced nothing: ' + n.stderr);
    assert.equal(w.status, n.status, 'exit status; wasm recorder said: ' + w.stderr);
    assert.equal(w.head, n.head, 'the first lines of the trace');
    assert.equal(w.bytes, n.bytes, 'the length of the trace');
    assert.equal(w.sha, n.sha, 'the trace');
  });
}

test('a trace written to a file is the same file', async () => {
  const args = ['duo3d', '--time', '9', '--key', '40:enter', '--polls', '800'];
  const files = { native: path.join(work, 'native.trace'), wasm: path.join(work, 'wasm.trace') };
  const [n, w] = await Promise.all([
    recorders.native([...args, '--trace', files.native]),
    recorders.wasm([...args, '--trace', files.wasm]),
  ]);
  assert.equal(n.status, 0, n.stderr);
  assert.equal(w.status, 0, w.stderr);
  assert.ok(readFileSync(files.native).length > 10000);
  assert.deepEqual(readFileSync(files.wasm), readFileSync(files.native));
});

test('a session file and the lab readout read alike', async () => {
  const session = path.join(work, 'run.session');
  writeFileSync(session, '# ballsim 1.1.0 session\nswarm2d\n--time 11\n--key 40:13\n--mouse 50:3:-2\n--polls 600\n');
  const [n, w] = await Promise.all([recorders.native(['@' + session, '--trace', '-']), recorders.wasm(['@' + session, '--trace', '-'])]);
  assert.equal(n.status, 0, n.stderr);
  assert.deepEqual([w.status, w.bytes, w.sha], [n.status, n.bytes, n.sha]);

  const args = ['table3d', '--time', '2666', '--polls', '800', '--lab'];
  const labs = { native: path.join(work, 'native.csv'), wasm: path.join(work, 'wasm.csv') };
  const runs = await Promise.all([recorders.native([...args, labs.native]), recorders.wasm([...args, labs.wasm])]);
  assert.deepEqual(runs.map((r) => r.status), [0, 0], runs.map((r) => r.stderr).join(''));
  assert.deepEqual(readFileSync(labs.wasm), readFileSync(labs.native));
});

test('a file output replaces the old file whole, leaves nothing beside it, and a refused run keeps it', async () => {
  const folder = path.join(work, 'replaced');
  mkdirSync(folder);
  const trace = path.join(folder, 'trace');
  writeFileSync(trace, 'the old trace\n');
  const args = ['duo2d', '--polls', '50', '--trace'];
  const expected = path.join(work, 'expected.trace');
  const [n, w] = await Promise.all([recorders.native([...args, expected]), recorders.wasm([...args, trace])]);
  assert.deepEqual([n.status, w.status], [0, 0], w.stderr);
  const written = readFileSync(trace);
  assert.deepEqual(written, readFileSync(expected));
  assert.deepEqual(readdirSync(folder), ['trace']);

  const refused = await recorders.wasm(['duo2d', '--trace', trace, '--png', path.join(folder, 'page.png')]);
  assert.equal(refused.status, 2);
  assert.deepEqual(readFileSync(trace), written);
  assert.deepEqual(readdirSync(folder), ['trace']);
});

test('pictures are not in the node build: status 2 and one line that says so', async () => {
  for (const option of ['--png', '--gif']) {
    const w = await recorders.wasm(['duo2d', option, path.join(work, 'picture')]);
    assert.equal(w.status, 2);
    assert.equal(w.bytes, 0);
    assert.match(w.stderr, new RegExp(`^ballsim-record: ${option} is not in this build[^\\n]*\\n$`));
  }
});

test('bad options fail alike', async () => {
  for (const line of ['pong', 'duo2d --key 1:256', 'duo2d --mouse 1:2', `duo2d --trace ${work}/missing/trace`]) {
    const args = line.split(' ');
    const [n, w] = await Promise.all([recorders.native(args), recorders.wasm(args)]);
    assert.equal(n.status, 2, line);
    assert.equal(w.status, 2, line);
    assert.equal(w.stderr, n.stderr, line);
  }
});

test.after(() => rmSync(work, { recursive: true, force: true }));
