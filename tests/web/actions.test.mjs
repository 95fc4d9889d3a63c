// SPDX-License-Identifier: MIT
// The page's viewer actions against the one list they are made from: every action the page
// has (all but those listed for it as "none") has a button on every page (a touch screen has
// no keys) and every button names an action of the list; each has the same Alt and a letter
// on the page and in the window, a letter of its own; and
// the page's list of keys next to the picture names each key the list gives the page.
// Usage: node actions.test.mjs SITE-DIR ACTIONS-DEF
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';

const [site, def] = process.argv.slice(2);
const programs = ['duo2d', 'swarm2d', 'duo3d', 'swarm3d', 'crowd3d', 'table3d'];

const listed = [...readFileSync(def, 'utf8').matchAll(/^VIEWER_ACTION\((\w+), "[^"]*", "(\w+)", "([^"]*)", "([^"]*)"\)$/gm)].map(
  (m) => ({ name: m[1], page: m[2], keys: m[3] ? m[3].split(' ') : [], window: m[4].split(', ') })
);
const script = readFileSync(path.join(site, 'page.js'), 'utf8');

test('the page script holds the list as it stands', () => {
  assert.ok(listed.length > 10, 'the list was not read');
  for (const a of listed)
    assert.ok(script.includes(`{ name: '${a.name}',`) && script.includes(`page: '${a.page}'`), a.name);
  assert.ok(!script.includes('@VIEWER_ACTIONS@'));
});

// A touch screen has no keys: there each action is a button, but for letting the mouse go in
// a program that never takes it.
const programsCmake = readFileSync(path.join(path.dirname(def), '../../data/programs.cmake'), 'utf8');
const mousePrograms = new Set([...programsCmake.matchAll(/^set\((\w+)_mouse ON\)$/gm)].map((m) => m[1]));

test('each action of the page has a button, and each button an action', () => {
  assert.deepEqual([...mousePrograms], ['table3d'], 'the programs that read the mouse');
  const names = new Set(listed.map((a) => a.name));
  for (const program of programs) {
    const html = readFileSync(path.join(site, program + '.html'), 'utf8');
    const buttons = new Set([...html.matchAll(/data-command="(\w+)"/g)].map((m) => m[1]));
    for (const b of buttons) assert.ok(names.has(b), `${program}: button ${b} is no action of the list`);
    for (const a of listed) {
      if (a.name === 'release_mouse' && !mousePrograms.has(program)) continue;
      assert.equal(buttons.has(a.name), a.page !== 'none', `${program}: ${a.name} ${a.page === 'none' ? 'is not on the page but has a button' : 'has no button'}`);
    }
  }
});

// A key of the page as people read it, as the page's list writes it: "Alt+KeyP" is Alt+P.
const readable = { ArrowRight: '→', ArrowLeft: '←', Equal: '=', Minus: '-' };
const read = (spec) => spec.split('+').map((k) => readable[k] ?? k.replace(/^(Key|Digit)(.)$/, '$2')).join('+');

test('each action has the same Alt and a letter on the page and in the window, and the page lists its keys', () => {
  const letters = new Set();
  for (const a of listed) {
    if (a.page === 'none') {
      assert.equal(a.keys.length, 0, `${a.name}: keys on a page that has not the action`);
      const alt = a.window.filter((k) => /^Alt\+[A-Z]$/.test(k));
      assert.equal(alt.length, 1, `${a.name}: one key of Alt and a letter in the window`);
      letters.add(alt[0]);
      continue;
    }
    const alt = a.keys.map(read).filter((k) => /^Alt\+[A-Z]$/.test(k));
    assert.equal(alt.length, 1, `${a.name}: one key of Alt and a letter on the page`);
    assert.ok(a.window.includes(alt[0]), `${a.name}: ${alt[0]} is not its key in the window too`);
    assert.ok(!/^Alt\+[FED]$/.test(alt[0]), `${a.name}: ${alt[0]} opens a menu of the browser or its address bar`);
    letters.add(alt[0]);
  }
  assert.equal(letters.size, listed.length, 'a letter for two actions');
  for (const program of programs) {
    const html = readFileSync(path.join(site, program + '.html'), 'utf8');
    const keymap = html.slice(html.indexOf('<h2>Page</h2>')).replace(/<\/?kbd>/g, '');
    for (const a of listed) {
      if (a.name === 'release_mouse' && !mousePrograms.has(program)) continue;
      for (const key of a.keys.map(read))
        assert.match(keymap, new RegExp(`<td>([^<]*, )?${key.replace(/[+=-]/g, '\\$&')}[,<]`), `${program}: the page's list lacks ${key}`);
    }
  }
});
