// SPDX-License-Identifier: MIT
// The site served on 127.0.0.1 as the README serves it (python3's http.server), and Debian's
// Chromium as the browser tests and scripts/bench-page launch it, headless and without a GPU.
import { spawn } from 'node:child_process';

// Debian's browser binary itself, not the wrapper script on PATH; another with BALLSIM_CHROMIUM.
export const chromiumPath = process.env.BALLSIM_CHROMIUM || '/usr/lib/chromium/chromium';

export const launchOptions = {
  executablePath: chromiumPath,
  // The sandbox cannot start as root; for every other user it stays on.
  chromiumSandbox: process.getuid?.() !== 0,
  args: ['--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync',
         '--no-first-run', '--disable-quic'],
};

// The folder site served on a free port: the server's process and the site's origin.
export async function serve(site) {
  const server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', site], {
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  const port = await new Promise((resolve, reject) => {
    server.on('error', reject);
    server.on('exit', () => reject(new Error('the server ended')));
    server.stdout.on('data', (d) => {
      const m = /port (\d+)/.exec(String(d));
      if (m) resolve(m[1]);
    });
  });
  return { server, origin: `http://127.0.0.1:${port}` };
}

// The frame the page's status line names, as a function to run in the page.
export const statusFrame = () => Number(/frame (\d+)/.exec(document.getElementById('status').textContent)[1]);
