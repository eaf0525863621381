// What the page's browser tests (tests/browser/*.mjs) and its figures
// (figures.mjs, first_screen.mjs, lighthouse.mjs) drive the built page with:
// a static server for the site folder and headless Chromium (Debian's, or
// ZELVORA_CHROMIUM).
import { createHash } from 'node:crypto';
import { createServer } from 'node:http';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import zlib from 'node:zlib';

const require = createRequire(new URL('package.json', import.meta.url));
const puppeteer = require('puppeteer-core');

const types = { '.html': 'text/html', '.js': 'text/javascript', '.txt': 'text/plain',
                '.wasm': 'application/wasm', '.png': 'image/png',
                '.webmanifest': 'application/manifest+json' };
// What a static host compresses (PNG is compressed already).
const compressible = new Set(['.html', '.js', '.txt', '.wasm', '.webmanifest']);

// Serves the files of siteDir on a free port of 127.0.0.1 (nothing outside
// it) as a static host does: gzip where the browser takes it, an ETag that
// a revalidation is answered with 304, and `Cache-Control: no-cache` (the
// browser may keep a file but asks whether it changed). Resolves to the
// server, its origin ("http://127.0.0.1:PORT") and its state: `state.dir`
// may be changed to serve another folder (a new build of the page); with
// `state.offline` every request is cut off unanswered, as when the network
// is gone; `state.sent` counts, by path, the responses that carried the
// file (`bodies`) and the revalidations answered without it (`unchanged`),
// and `state.bytes` what went over the wire.
export async function serveSite(siteDir) {
  const state = { dir: siteDir, offline: false, sent: {}, bytes: 0 };
  const packed = new Map();
  const server = createServer((request, response) => {
    if (state.offline) {
      request.socket.destroy();
      return;
    }
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname).replace(/^\/+/, '');
    let file = path.join(state.dir, name);
    if (name === '' || name.endsWith('/')) file = path.join(file, 'index.html');
    if (!file.startsWith(state.dir) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    const bytes = fs.readFileSync(file);
    const tag = '"' + createHash('sha256').update(bytes).digest('hex').slice(0, 20) + '"';
    const counted = (state.sent['/' + name] = state.sent['/' + name] || { bodies: 0, unchanged: 0 });
    const headers = { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                      ETag: tag, 'Cache-Control': 'no-cache', Vary: 'Accept-Encoding' };
    if (request.headers['if-none-match'] === tag) {
      counted.unchanged += 1;
      response.writeHead(304, headers).end();
      return;
    }
    let body = bytes;
    if (compressible.has(path.extname(file)) && /\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
      if (!packed.has(tag)) packed.set(tag, zlib.gzipSync(bytes, { level: 9 }));
      body = packed.get(tag);
      headers['Content-Encoding'] = 'gzip';
    }
    headers['Content-Length'] = body.length;
    counted.bodies += 1;
    state.bytes += body.length;
    response.writeHead(200, headers);
    response.end(request.method === 'HEAD' ? undefined : body);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { server, state, origin: 'http://127.0.0.1:' + server.address().port };
}

// Headless Chromium with its profile in userDataDir, quiet (no GPU, no
// first-run pages, no network of its own); `extraArgs` are more of
// Chromium's switches, the other options go to puppeteer.launch. As root,
// Chromium runs only without its sandbox.
export function launchChromium(userDataDir, { extraArgs = [], ...options } = {}) {
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', ...extraArgs];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({
    executablePath: process.env.ZELVORA_CHROMIUM || '/usr/bin/chromium', headless: true,
    userDataDir, args, ...options,
  });
}
