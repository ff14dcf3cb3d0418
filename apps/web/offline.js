// Installs the service worker that keeps the game's files for the next visit without a
// network, and offers a new build once its worker has them. A page opened from a file has no
// worker (browsers allow none there) and plays as it is.
(function() {
  'use strict';
  if (!('serviceWorker' in navigator) || location.protocol === 'file:') return;
  var workers = navigator.serviceWorker;
  var asked = false;

  // The first worker takes the open page over, with nothing to reload. A new build's worker
  // that this page asked for starts it again on the new files (leaving the page is the game's
  // regular end, which keeps the Hall of Fame); other tabs play on with what they loaded.
  workers.addEventListener('controllerchange', function() {
    if (asked) location.reload();
  });

  function offer(worker) {
    var note = document.getElementById('kolorix-update');
    if (!note || !workers.controller) return;
    var take = note.querySelector('button');
    take.onclick = function() {
      take.disabled = true;
      asked = true;
      worker.postMessage('kolorix-take-update');
    };
    note.hidden = false;
  }

  function watch(registration) {
    if (registration.waiting) offer(registration.waiting);
    registration.addEventListener('updatefound', function() {
      var worker = registration.installing;
      worker.addEventListener('statechange', function() {
        if (worker.state === 'installed') offer(worker);
      });
    });
  }

  // After the page has loaded, so that the game's start does not wait for the files the
  // worker fetches.
  window.addEventListener('load', function() {
    workers.register('service-worker.js').then(watch, function(error) {
      console.warn('Kolorix: without a service worker the game needs the network next time.',
                   error);
    });
  });
})();
