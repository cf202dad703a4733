// The page's service worker: keeps one version's files so that the game starts and plays with no
// network, and a second start downloads nothing. tools/web/make-site.py fills in the version and
// the file list; a new deployment is a new sw.js, which the browser finds on its next visit.
const VERSION = /*VERSION*/'';
const FILES = /*FILES*/[];
const CACHE = 'prankbox-' + VERSION;

self.addEventListener('install', event => {
  // From the HTTP cache where the first visit left them (the program's files are named by their
  // content and kept for good), so installing costs no second download.
  event.waitUntil(caches.open(CACHE).then(cache => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', event => {
  event.waitUntil(caches.keys()
    .then(keys => Promise.all(keys.filter(k => k.startsWith('prankbox-') && k !== CACHE)
      .map(k => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', event => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === 'navigate') {
    // The page of this version, whatever the address within the scope says after it.
    event.respondWith(caches.open(CACHE)
      .then(cache => cache.match('./'))
      .then(hit => hit || fetch(request)));
    return;
  }
  // Any version's copy: a page still running an older version finds its files too.
  event.respondWith(caches.match(request, {ignoreSearch: true}).then(hit => hit || fetch(request)));
});
