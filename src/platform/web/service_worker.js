// Changed: docs/decisions.md#web-offline
// Keeps the page's files, so that after one visit the game loads and plays without the
// network. A new build comes with a new version of this file: the browser installs it beside
// the one at work, it keeps the new build's files whole, and the next visit uses them.
'use strict';

const VERSION = '@VARDEKS_PAGE_VERSION@';
const CACHE = 'vardeks-' + VERSION;
// The game's own files: without one of them nothing plays.
const GAME_FILES = ['./', 'index.html', 'vardeks.js', 'vardeks.wasm'];
// The installed page's manifest and icons: kept when they are there.
const EXTRA_FILES = ['manifest.webmanifest', 'icon-192.png', 'icon-512.png'];

// Each file from the server itself, never from the browser's cache, where the last build's
// files may still be.
function fresh(file) {
  return new Request(file, {cache: 'reload'});
}

function keepFiles(cache) {
  const extras = EXTRA_FILES.map((file) => cache.add(fresh(file)).catch(() => undefined));
  return Promise.all([cache.addAll(GAME_FILES.map(fresh))].concat(extras));
}

function dropOlderBuilds() {
  return caches.keys().then((names) => Promise.all(
      names.filter((name) => name.startsWith('vardeks-') && name !== CACHE)
          .map((name) => caches.delete(name))));
}

// The build this worker keeps answers, whatever the address's query (a test's seed); what it
// does not keep comes from the network.
function answer(request) {
  return caches.open(CACHE)
      .then((cache) => cache.match(request, {ignoreSearch: true}))
      .then((kept) => kept || fetch(request));
}

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then(keepFiles).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(dropOlderBuilds().then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(answer(event.request));
});
