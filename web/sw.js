// The game offline: on the first visit every file of this release is kept in a cache of its
// own, and from then on the game's files come from there. The build writes the release below
// (its files with their sizes and SHA-256 digests); a file fetched for the cache that is not
// this release's (the server was updated in the middle) fails the whole install, so a cache
// never holds two releases. A new release waits until the one page that runs the old one has
// loaded all of its files, then takes over and drops the old cache.
'use strict';

const RELEASE = /*@RELEASE@*/ { version: 'unbuilt', files: [] };
const PREFIX = 'novaray-';
const CACHE = PREFIX + RELEASE.version;
const scope = () => new URL(self.registration.scope);
const keyOf = (url) => {
  const u = new URL(url, scope());
  return u.pathname === scope().pathname ? new URL('index.html', scope()).href : u.origin + u.pathname;
};

const hex = (buffer) => Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const files = await Promise.all(RELEASE.files.map(async (f) => {
      const url = new URL(f.url, scope()).href;
      const response = await fetch(url, { cache: 'no-store' });
      if (!response.ok) throw new Error(`${f.url}: status ${response.status}`);
      const bytes = await response.arrayBuffer();
      if (hex(await crypto.subtle.digest('SHA-256', bytes)) !== f.sha256) throw new Error(`${f.url}: another release`);
      return [url, new Response(bytes, { headers: response.headers })];
    }));
    const cache = await caches.open(CACHE);
    for (const [url, response] of files) await cache.put(url, response);
  })().catch(async (e) => {
    await caches.delete(CACHE);
    throw e;
  }));
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
  })());
});

// A page that has loaded everything says so: if it is the only one, the waiting release takes
// over now (that page needs no more files; its next load is the new release whole).
self.addEventListener('message', (event) => {
  if (!event.data || event.data.type !== 'loaded' || !self.registration.waiting) return;
  event.waitUntil((async () => {
    const pages = await self.clients.matchAll({ type: 'window', includeUncontrolled: true });
    if (pages.length <= 1) await self.skipWaiting();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const kept = await cache.match(keyOf(request.url));
    return kept || fetch(request);
  })());
});
