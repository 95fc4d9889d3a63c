// SPDX-License-Identifier: MIT
// The site with no network: after one visit the service worker holds every file of the
// site, in one cache of its build's own (an older build's cache is gone), and with the
// browser offline every page loads from it and runs, its manifest parses and its icons
// load; Chromium finds each page installable as an app. Opened on the site's server at
// 127.0.0.1, which browsers trust as they do https.
// Usage: node offline.test.mjs SITE-DIR NATIVE-RECORDER
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readdirSync } from 'node:fs';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { launchOptions } from './chromium.mjs';
import { browser, origin, site, programs, work, waitFor, waitForFrame } from './harness.mjs';

// Every file of the built site but the worker, as its folder holds them.
function siteFiles() {
  return readdirSync(site, { recursive: true, withFileTypes: true })
    .filter((entry) => entry.isFile())
    .map((entry) => path.relative(site, path.join(entry.parentPath ?? entry.path, entry.name)))
    .filter((file) => file !== 'sw.js')
    .sort();
}

// The page's manifest, read through the page (from the worker when offline), and whether
// each of its icons loads as a square of its stated size.
async function manifestOf(page) {
  return page.evaluate(async () => {
    const link = document.querySelector('link[rel="manifest"]');
    const manifest = JSON.parse(await (await fetch(link.href)).text());
    const icons = [];
    for (const icon of manifest.icons) {
      const image = new Image();
      image.src = new URL(icon.src, link.href).href;
      const loaded = await image.decode().then(() => true, () => false);
      icons.push({ sizes: icon.sizes, loaded: loaded ? `${image.naturalWidth}x${image.naturalHeight}` : 'not loaded' });
    }
    return { manifest, icons, start: new URL(manifest.start_url, link.href).href };
  });
}

test('after one visit every page loads and runs with no network', async () => {
  const context = await browser.newContext({ serviceWorkers: 'allow', viewport: { width: 1400, height: 900 } });
  // A cache left by an older build, which the worker's activation deletes.
  const first = await context.newPage();
  await first.goto(`${origin}/style.css`);
  await first.evaluate(() => caches.open('ballsim-older-build'));

  await first.goto(`${origin}/index.html`);
  await waitFor(first, () => navigator.serviceWorker.controller !== null, 'the worker installed and in control');
  const cached = await first.evaluate(async () => {
    const names = await caches.keys();
    const files = [];
    for (const name of names) {
      for (const request of await (await caches.open(name)).keys()) files.push(new URL(request.url).pathname.slice(1));
    }
    return { names, files: files.sort() };
  });
  assert.equal(cached.names.length, 1, 'caches: ' + cached.names.join(', '));
  assert.match(cached.names[0], /^ballsim-[0-9a-f]{16}$/);
  assert.deepEqual(cached.files, siteFiles(), 'the files the worker keeps');
  await first.close();

  await context.setOffline(true);
  const pages = [['index', ''], ...programs.map((name) => [name, '']), ['swarm2d', '?embed'], ['', '']];
  for (const [name, query] of pages) {
    const what = `${name || 'the folder'}${query} offline`;
    const page = await context.newPage();
    const fromNetwork = [];
    page.on('response', (r) => r.fromServiceWorker() || fromNetwork.push(r.url()));
    const failures = [];
    page.on('requestfailed', (r) => failures.push('failed to load ' + r.url()));
    page.on('pageerror', (e) => failures.push(e.message));
    await page.goto(name ? `${origin}/${name}.html${query}` : `${origin}/`);
    if (name && name !== 'index') {
      await waitForFrame(page, 10); // the program runs: its frames count on
    } else {
      await waitFor(page, () => [...document.images].every((i) => i.complete && i.naturalWidth > 0), what + ': the stills');
      assert.equal(await page.locator('.tile').count(), programs.length, what);
    }
    const { manifest, icons, start } = await manifestOf(page);
    assert.equal(start, name && name !== 'index' ? `${origin}/${name}.html` : `${origin}/index.html`, what + ': start_url');
    assert.equal(manifest.display, 'standalone', what);
    assert.deepEqual(icons.map((i) => i.sizes), ['192x192', '512x512'], what + ': icon sizes');
    assert.deepEqual(icons.map((i) => i.loaded), ['192x192', '512x512'], what + ': icons loaded');
    assert.deepEqual(fromNetwork, [], what + ': answered by the network');
    assert.deepEqual(failures, [], what);
    await page.close();
  }
  await context.close();
});

test('Chromium can install the index and each program\'s page as an app', async () => {
  // A browser with a profile on disk: Chromium installs nothing from a passing one.
  const context = await chromium.launchPersistentContext(mkdtempSync(path.join(work, 'profile-')), launchOptions);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  for (const name of ['index', ...programs]) {
    await page.goto(`${origin}/${name}.html`);
    await waitFor(page, () => navigator.serviceWorker.controller !== null, name + ': the worker in control');
    const { errors } = await cdp.send('Page.getAppManifest');
    assert.deepEqual(errors, [], name + ': the browser\'s reading of the manifest');
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, [], name + ': why it cannot be installed');
  }
  await context.close();
});
