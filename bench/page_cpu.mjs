// SPDX-License-Identifier: MIT
// The CPU time of a program's page in headless Chromium, for scripts/bench-page, which
// checks the tools and runs it as:
//   node bench/page_cpu.mjs CHROMIUM SITE_DIR PROGRAM SECONDS RUNS CLK_TCK
// Chromium's processes are read from /proc: the browser's descendants, told apart by the
// --type= of their command line.
import { readFileSync, readdirSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchOptions, serve, statusFrame } from '../tests/web/chromium.mjs';

const [chromiumPath, site, program, secondsArg, runsArg, tickArg] = process.argv.slice(2);
const seconds = Number(secondsArg);
const runs = Number(runsArg);
const tick = Number(tickArg);
const root = path.join(path.dirname(fileURLToPath(import.meta.url)), '..');
const { chromium } = createRequire(path.join(root, 'tests/web/package.json'))('playwright-core');

const sleep = (ms) => new Promise((go) => setTimeout(go, ms));

// Every process under pid, each with its parent, its command line and its user plus
// system time in ticks (fields 14 and 15 of stat, counted after the name's parenthesis).
function processes() {
  const all = [];
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      // Chromium's children write their arguments over argv as one string: split at spaces too.
      const cmdline = readFileSync(`/proc/${name}/cmdline`, 'utf8').split(/[\0 ]/);
      const ticks = Number(fields[11]) + Number(fields[12]);
      all.push({ pid: Number(name), parent: Number(fields[1]), ticks, cmdline });
    } catch {
      // gone meanwhile
    }
  }
  return all;
}

// The browser this script launched: its child, running Chromium's binary.
function browserPid() {
  const found = processes().find((p) => p.parent === process.pid && p.cmdline[0] === chromiumPath);
  if (!found) throw new Error('no Chromium under this script');
  return found.pid;
}

// The ticks of the browser's renderers and of its GPU process, by pid.
function chromiumTicks(browserPid) {
  const all = processes();
  const under = new Set([browserPid]);
  for (let grew = true; grew; ) {
    grew = false;
    for (const p of all) {
      if (!under.has(p.pid) && under.has(p.parent)) {
        under.add(p.pid);
        grew = true;
      }
    }
  }
  const kinds = { renderer: new Map(), gpu: new Map() };
  for (const p of all) {
    if (!under.has(p.pid)) continue;
    if (p.cmdline.includes('--type=renderer')) kinds.renderer.set(p.pid, p.ticks);
    else if (p.cmdline.includes('--type=gpu-process')) kinds.gpu.set(p.pid, p.ticks);
  }
  return kinds;
}

// The ticks each kind spent between two readings, counting processes found in both.
function spent(before, after) {
  const sum = (kind) => {
    let total = 0;
    for (const [pid, ticks] of after[kind]) if (before[kind].has(pid)) total += ticks - before[kind].get(pid);
    return total;
  };
  return { renderer: sum('renderer'), gpu: sum('gpu') };
}

// One run: "renderer %, GPU %, frames a second" of the page in the given state.
async function measure(origin, state) {
  const browser = await chromium.launch({ ...launchOptions, executablePath: chromiumPath });
  try {
    const page = await browser.newPage({ viewport: { width: 1366, height: 768 } });
    await page.goto(`${origin}/${program}.html`);
    await page.waitForFunction(`(${statusFrame})() > 0`, undefined, { timeout: 20000 });
    if (state === 'lab') {
      await page.click('button[data-command="lab"]');
      await page.waitForSelector('#lab:not([hidden])');
    } else if (state === 'arrows' || state === 'trails') {
      await page.click('button[data-command="arrows"]');
      if (state === 'trails') await page.click('button[data-command="arrows"]');
      await page.waitForSelector('#arrows:not([hidden])');
    } else if (state === 'paused') {
      await page.click('button[data-command="pause"]');
      await page.waitForFunction(`/ · paused/.test(document.getElementById('status').textContent)`);
    }
    await page.mouse.move(0, 0);
    await sleep(1000);
    const pid = browserPid();
    const before = chromiumTicks(pid);
    const firstFrame = await page.evaluate(`(${statusFrame})()`);
    const start = performance.now();
    await sleep(seconds * 1000);
    const after = chromiumTicks(pid);
    const wall = (performance.now() - start) / 1000;
    const frames = (await page.evaluate(`(${statusFrame})()`)) - firstFrame;
    const used = spent(before, after);
    return { renderer: (100 * used.renderer) / tick / wall, gpu: (100 * used.gpu) / tick / wall, fps: frames / wall };
  } finally {
    await browser.close();
  }
}

function median(values) {
  const v = [...values].sort((a, b) => a - b);
  const half = Math.floor(v.length / 2);
  return v.length % 2 ? v[half] : (v[half - 1] + v[half]) / 2;
}

const states = [
  ['running', 'x1'],
  ['lab', 'x1, Lab shown'],
  ['arrows', 'x1, Arrows shown'],
  ['trails', 'x1, Arrows and trails shown'],
  ['paused', 'paused'],
];
const { server, origin } = await serve(site);
try {
  console.log(`| \`${program}\` | renderer | GPU process | together | frames/s |`);
  console.log('|---|---|---|---|---|');
  for (const [state, name] of states) {
    const results = [];
    for (let i = 0; i < runs; ++i) results.push(await measure(origin, state));
    const m = (key) => median(results.map((r) => r[key]));
    const together = median(results.map((r) => r.renderer + r.gpu));
    console.log(`| ${name} | ${m('renderer').toFixed(1)} % | ${m('gpu').toFixed(1)} % | ${together.toFixed(1)} % | ` +
                `${m('fps').toFixed(0)} |`);
  }
} finally {
  server.kill();
}
