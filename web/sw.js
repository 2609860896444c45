// Keeps the game playable offline once loaded: every file of the page is cached at install, and
// answered from the cache first. A new build (another VERSION) replaces the old cache.
const VERSION = 'pelk-launch-1';
const FILES = ['./', 'index.html', 'page.js', 'pelk-launch.js', 'pelk-launch.wasm', 'pelk-launch.data',
               'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(VERSION).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k !== VERSION).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin) return;
  // The query string picks the game's options, not another file.
  event.respondWith(caches.match(event.request, { ignoreSearch: true })
    .then((hit) => hit || fetch(event.request)));
});
