'use strict';
// The page's service worker: keeps this version's page and files (their names carry their
// contents' hash) and answers from them, so the game starts with no network after one visit.
// A new version installs beside the old one and waits: it takes over when the game is next
// started (no tab of the old one left), or at once when the page asks after the player agreed.
const VERSION = '@DV_VERSION@';
const CACHE = 'deepveins-' + VERSION;
const PRECACHE = @DV_PRECACHE@;
const scope = new URL(self.registration.scope);
const kept = new Set(PRECACHE.map(p => new URL(p, scope).pathname).concat(scope.pathname));
const page = new URL('index.html', scope).pathname;

self.addEventListener('install', event => {
  event.waitUntil(caches.open(CACHE).then(cache => cache.addAll(PRECACHE)));
});

self.addEventListener('activate', event => {
  event.waitUntil(caches.keys()
    .then(names => Promise.all(names.filter(n => n.startsWith('deepveins-') && n !== CACHE).map(n => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('message', event => {
  if (event.data && event.data.type === 'take-over') self.skipWaiting();
});

self.addEventListener('fetch', event => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== scope.origin || !kept.has(url.pathname)) return;  // not ours: the network
  // The page itself whatever its query (index.html?script=...), the folder as index.html.
  const key = url.pathname === scope.pathname || url.pathname === page ? page : url.pathname;
  event.respondWith(caches.open(CACHE)
    .then(cache => cache.match(key))
    .then(found => found || fetch(request)));
});
