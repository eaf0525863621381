// The page's files for use without the network. Each build of the page has
// its own cache, named after the build (scripts/web.sh writes the version
// and the list of files below); a new build's worker fetches all of its
// files afresh, takes over at once and removes the caches of older builds.
// Only the cached files are its business: the lists live in IndexedDB,
// which it never touches.
'use strict';

const VERSION = '@VERSION@';
const FILES = [@FILES@];
const PREFIX = 'zelvora-';
const CACHE = PREFIX + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((file) => new Request(file, { cache: 'reload' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith(PREFIX) && name !== CACHE)
                                   .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The page's own files come from the cache, whatever the address asks of
// the program (index.html?review is index.html). A file of the page that
// the cache lacks (the speech, fetched only when the Speak switch is on)
// comes from the network and is kept for the next time; other sites are
// none of the worker's business.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // The page's own reads of a WebDAV folder on this site, never cached.
  if (request.cache === 'no-store') return;
  event.respondWith(caches.open(CACHE).then((cache) => cache.match(request, { ignoreSearch: true })
    .then((cached) => cached || fetch(request).then((response) => {
      if (response.ok && response.type === 'basic') cache.put(request, response.clone());
      return response;
    }))));
});
