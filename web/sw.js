// The game's service worker: the site's files are kept so the game starts and plays with the
// network off after a first visit. The page and its small files are cached when this worker
// installs; the program, the core package and the later ones (music, narration) as the page
// fetches them through it, so nothing is downloaded twice. A new site (a new version here)
// installs beside the old one and takes over at the next start; the saves live in IndexedDB and
// are not touched.
const VERSION = '@SITE_VERSION@';
const CACHE = 'lumvero-site-' + VERSION;

self.addEventListener('install', (event) => {
  self.skipWaiting();  // the new site serves the next start, not only once every tab is closed
  event.waitUntil((async () => {
    const site = await (await fetch('site.json', { cache: 'no-cache' })).json();
    const cache = await caches.open(CACHE);
    await cache.addAll(['./', 'site.json', 'manifest.webmanifest', 'icon.svg', 'icon-192.png', 'icon-512.png', ...site.scripts]);
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith('lumvero-site-') && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

// The site's own files come from the cache first; anything else of the site is cached once
// fetched. Requests to the game service (not GET, or outside this folder) go to the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  const scope = new URL(self.registration.scope);
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const kept = await cache.match(request, { ignoreSearch: true });
    if (kept) return kept;
    const reply = await fetch(request);
    // The page has the reply at once; the copy is stored meanwhile.
    if (reply.ok) event.waitUntil(cache.put(request, reply.clone()));
    return reply;
  })());
});
