// The page's files for use without the network. Each build of the page has
// its own cache, named after the worker's scope (the folder the page is
// served from) and the build (scripts/web-worker.sh writes the version and
// the files below, each with the SHA-256 of its bytes). Several Zelvora
// sites may share one origin (user.example.io/zelvora/ and /zelvora-beta/):
// a worker touches only the caches of its own scope. A new build's worker
// takes its files from the browser's HTTP cache where they are this
// build's (so a first visit fetches every file once), takes over at once
// and removes its scope's caches of older builds, carrying over what the
// learner had fetched besides (the speech), unchanged or fetched again.
// Only the cached files are its business: the lists live in IndexedDB,
// which it never touches.
'use strict';

const VERSION = '@VERSION@';
// [file, SHA-256]: what the page needs to open.
const FILES = [@FILES@];
// [file, SHA-256]: what the page fetches only when asked (the speech).
const LATER = [@LATER@];
const SCOPE = self.registration.scope;
const PREFIX = 'zelvora ' + SCOPE + ' ';
const CACHE = PREFIX + VERSION;
// Caches of builds from before they were named by scope: each was one
// site's, the one whose page ('./') it holds.
const UNSCOPED = /^zelvora-[0-9a-f]{16}$/;

const hex = (buffer) => Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
const digestOf = async (response) => hex(await crypto.subtle.digest('SHA-256', await response.clone().arrayBuffer()));
const address = (file) => new URL(file, SCOPE).href;

// The file as this build has it: from the HTTP cache or the network, and
// from the network again when what came is another build's. `sameFile`
// are other addresses of it that the browser may have cached (the page as
// it was opened: ./ or index.html?review).
async function fetchVerified(file, digest, sameFile = []) {
  for (const other of sameFile) {
    const response = await fetch(other).catch(() => null);
    if (response && response.ok && await digestOf(response) === digest) return response;
  }
  for (const cache of ['default', 'reload']) {
    const response = await fetch(address(file), { cache });
    if (!response.ok) throw new Error(file + ': ' + response.status + ' ' + response.statusText);
    if (await digestOf(response) === digest) return response;
  }
  throw new Error(file + ': the server sends another build of it');
}

// The addresses this scope's open pages were loaded from: the page itself
// under the names the browser has cached it by.
async function openedAs() {
  const pages = await self.clients.matchAll({ type: 'window', includeUncontrolled: true });
  return [...new Set(pages.map((client) => client.url.replace(/#.*$/, '')))]
    .filter((url) => url.startsWith(SCOPE) && /^(index\.html)?(\?.*)?$/.test(url.slice(SCOPE.length)));
}

// This scope's caches but the given one.
async function olderCaches() {
  const mine = [];
  for (const name of await caches.keys()) {
    if (name === CACHE) continue;
    if (name.startsWith(PREFIX)) {
      mine.push(name);
    } else if (UNSCOPED.test(name) && await (await caches.open(name)).match(SCOPE)) {
      mine.push(name);
    }
  }
  return mine;
}

async function install() {
  const cache = await caches.open(CACHE);
  const pages = await openedAs();
  await Promise.all(FILES.map(async ([file, digest]) => {
    const response = await fetchVerified(file, digest, file === 'index.html' ? pages : []);
    if (file === 'index.html') await cache.put(SCOPE, response.clone());
    await cache.put(address(file), response);
  }));
  // What an older build's cache had fetched when asked: kept where it is
  // this build's too, fetched again (as the network allows) where not.
  const older = await olderCaches();
  await Promise.all(LATER.map(async ([file, digest]) => {
    let had = null;
    for (const name of older) had = had || await (await caches.open(name)).match(address(file));
    if (had) await keepIfThisBuild(cache, file, digest, had);
  }));
}

self.addEventListener('install', (event) => {
  event.waitUntil(install().then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(olderCaches()
    .then((names) => Promise.all(names.map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// A file fetched when asked (or carried over from an older build's cache)
// is kept once it is found to be this build's, fetched again where not.
async function keepIfThisBuild(cache, file, digest, response) {
  try {
    const kept = await digestOf(response) === digest ? response : await fetchVerified(file, digest);
    await cache.put(address(file), kept);
  } catch (error) {
    // Not kept: fetched again the next time it is asked for.
  }
}

// The page's own files come from the cache, whatever the address asks of
// the program (index.html?review is index.html). A file fetched only when
// asked (the speech) comes from the network the first time and is kept for
// the next; anything else of the scope, and other sites, go to the network
// as they would without the worker.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || !request.url.startsWith(SCOPE)) return;
  // The page's own reads of a WebDAV folder on this site, never cached.
  if (request.cache === 'no-store') return;
  const bare = request.url.replace(/[?#].*$/, '');
  const later = LATER.find(([file]) => address(file) === bare);
  const known = later || bare === SCOPE || FILES.some(([file]) => address(file) === bare);
  if (!known) return;
  event.respondWith(caches.open(CACHE).then(async (cache) => {
    const cached = await cache.match(bare);
    if (cached) return cached;
    const response = await fetch(request);
    if (later && response.ok) event.waitUntil(keepIfThisBuild(cache, later[0], later[1], response.clone()));
    return response;
  }));
});
