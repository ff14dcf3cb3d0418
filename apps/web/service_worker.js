// The game's own files kept for playing without a network. The build puts kBuild above this
// text: its version and its files, each with its hash. They are fetched together when this
// worker installs and served from its cache first; the next build's worker caches its own
// files and, once the page takes it, deletes this build's cache. Nothing else is cached:
// every other request goes to the network as it would without a worker.
const kCachePrefix = 'kolorix-';
const kCacheName = kCachePrefix + kBuild.version;
const kOwnPaths = new Set(kBuild.files.map(({url}) => new URL(url, self.registration.scope).pathname));

self.addEventListener('install', (event) => {
  // Revalidated against the server rather than taken from the browser's cache unchecked, and
  // checked against this build's hashes: a cache never mixes two builds.
  const requests = kBuild.files.map(({url, integrity}) =>
      new Request(url, {cache: 'no-cache', integrity, credentials: 'same-origin'}));
  event.waitUntil(caches.open(kCacheName).then((cache) => cache.addAll(requests)));
  // A game that is being played keeps the files it started with; the page asks for the new
  // ones (or the last tab of the game closes).
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
                      .then((names) => Promise.all(names.filter((name) =>
                          name.startsWith(kCachePrefix) && name !== kCacheName)
                                                       .map((name) => caches.delete(name))))
                      .then(() => self.clients.claim()));
});

self.addEventListener('message', (event) => {
  if (event.data === 'kolorix-take-update') self.skipWaiting();
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin ||
      !kOwnPaths.has(url.pathname)) {
    return;
  }
  // A query changes nothing on a static file; the compressed or plain form the server chose
  // does not matter to the page.
  event.respondWith(caches.open(kCacheName)
                        .then((cache) => cache.match(url.pathname, {ignoreVary: true}))
                        .then((cached) => cached ?? fetch(request)));
});
