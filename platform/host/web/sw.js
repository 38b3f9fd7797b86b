// The site's service worker: keeps every file of the site so that the game plays offline after
// the first visit. Its cache is named by the site's content (scripts/web-site fills in VERSION
// and FILES), so a new site is a new cache, taken whole: a new version is fetched in the
// background, then takes over and deletes the old caches. A game under way goes on with the
// files it was loaded with, which carry their content's hash and so never mix with the new
// ones; a page still loading starts again on the new version (index.html); every start from
// then on is the new version.
'use strict';

var VERSION = '{{VERSION}}';
var FILES = {{FILES}};
var CACHE = 'pavonix-' + VERSION;

self.addEventListener('install', function(event) {
  event.waitUntil(caches.open(CACHE).then(function(cache) {
    // Fetched afresh, past the browser's own cache, so the set is the one this worker names.
    return cache.addAll(FILES.map(function(f) { return new Request(f, {cache: 'reload'}); }));
  }).then(function() { return self.skipWaiting(); }));
});

self.addEventListener('activate', function(event) {
  event.waitUntil(caches.keys().then(function(keys) {
    return Promise.all(keys.filter(function(k) {
      return k.indexOf('pavonix-') === 0 && k !== CACHE;
    }).map(function(k) { return caches.delete(k); }));
  }).then(function() { return self.clients.claim(); }));
});

// The site's own files come from the cache (a page at the site's root is index.html); anything
// else goes to the network.
self.addEventListener('fetch', function(event) {
  var request = event.request;
  if (request.method !== 'GET') return;
  var url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  var key = request.mode === 'navigate' && /\/(index\.html)?$/.test(url.pathname) ? './' : request;
  event.respondWith(caches.open(CACHE).then(function(cache) {
    return cache.match(key, {ignoreSearch: request.mode === 'navigate'}).then(function(hit) {
      return hit || fetch(request);
    });
  }));
});
