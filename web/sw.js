// SPDX-License-Identifier: MIT
// The page's service worker, for a served copy: it keeps the page's files
// from the first visit on and answers from them, so the page and the
// installed app open offline. scripts/web.sh writes the version (a digest
// of the files) and the list: a new version of any file is a new worker,
// which waits until the page asks it to take over.
'use strict';

const VERSION = '@VERSION@';
const FILES = [@FILES@];
const CACHE = 'k7pll-' + VERSION;

self.addEventListener('install', (event) => {
  // Past the browser's HTTP cache: the files of this version, not older ones.
  event.waitUntil(caches.open(CACHE).then((cache) =>
    cache.addAll(FILES.map((f) => new Request(f, { cache: 'reload' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((keys) => Promise.all(
    keys.filter((k) => k.startsWith('k7pll-') && k !== CACHE).map((k) => caches.delete(k)))));
});

self.addEventListener('message', (event) => {
  if (event.data === 'skipWaiting') {
    self.skipWaiting();
  }
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) {
    return;
  }
  // The folder itself is the page.
  const folder = request.mode === 'navigate' && url.pathname === new URL('./', self.registration.scope).pathname;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(folder ? 'index.html' : request, { ignoreSearch: true }))
    .then((cached) => cached || fetch(request)));
});
