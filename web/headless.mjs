// What the page's browser tests (tests/browser/session.mjs) and its figures
// (figures.mjs) drive the built page with: a static server for the site
// folder and headless Chromium (Debian's, or ZELVORA_CHROMIUM).
import { createServer } from 'node:http';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';

const require = createRequire(new URL('package.json', import.meta.url));
const puppeteer = require('puppeteer-core');

const types = { '.html': 'text/html', '.js': 'text/javascript', '.txt': 'text/plain',
                '.wasm': 'application/wasm', '.png': 'image/png',
                '.webmanifest': 'application/manifest+json' };

// Serves the files of siteDir on a free port of 127.0.0.1 (nothing outside
// it); resolves to the server, its origin ("http://127.0.0.1:PORT") and its
// state: `state.dir` may be changed to serve another folder (a new build of
// the page), and with `state.offline` every request is cut off unanswered,
// as when the network is gone.
export async function serveSite(siteDir) {
  const state = { dir: siteDir, offline: false };
  const server = createServer((request, response) => {
    if (state.offline) {
      request.socket.destroy();
      return;
    }
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname).replace(/^\/+/, '');
    const file = path.join(state.dir, name || 'index.html');
    if (!file.startsWith(state.dir) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    response.end(fs.readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { server, state, origin: 'http://127.0.0.1:' + server.address().port };
}

// Headless Chromium with its profile in userDataDir, quiet (no GPU, no
// first-run pages, no network of its own); options go to puppeteer.launch.
// As root, Chromium runs only without its sandbox.
export function launchChromium(userDataDir, options = {}) {
  const args = ['--disable-gpu', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({
    executablePath: process.env.ZELVORA_CHROMIUM || '/usr/bin/chromium', headless: true,
    userDataDir, args, ...options,
  });
}
