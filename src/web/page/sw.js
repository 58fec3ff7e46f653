// Keeps the game's folder for playing offline. The network comes first, so that a new version
// replaces the old as soon as it is there; the copy kept serves when there is no network.
'use strict';
const Cache = 'grimzy';
const Files = ['./', 'index.html', 'page.js', 'grimzy.js', 'grimzy.wasm', 'ClickSnd.wav', 'manifest.webmanifest',
    'icon-32.png', 'icon-192.png', 'icon-512.png'];

self.addEventListener('install', (event) => {
    event.waitUntil(caches.open(Cache).then((cache) => cache.addAll(Files)).then(() => self.skipWaiting()));
});
self.addEventListener('activate', (event) => {
    event.waitUntil(self.clients.claim());
});
self.addEventListener('fetch', (event) => {
    const request = event.request;
    if (request.method !== 'GET' || new URL(request.url).origin !== location.origin)
        return;
    event.respondWith(fetch(request).then((response) => {
        if (response.ok) {
            const copy = response.clone();
            caches.open(Cache).then((cache) => cache.put(request, copy));
        }
        return response;
    }, () => caches.match(request, {ignoreSearch: true})));
});
