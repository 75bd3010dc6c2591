// SPDX-License-Identifier: MIT
// A served copy keeps itself for offline use through its service worker
// (sw.js), and says when a new version is ready. A page from disk can run
// no service worker and registers none.
'use strict';

(function (ns) {
  const { $ } = ns;

  function offerUpdate(registration) {
    if (!registration.waiting || !navigator.serviceWorker.controller) {
      return; // the first version: nothing to replace
    }
    $('updateBar').hidden = false;
    $('updateReload').onclick = () => ns.serial(() => {
      // Queued behind whatever is under way, so a choice is never cut off.
      navigator.serviceWorker.addEventListener('controllerchange', () => location.reload(), { once: true });
      registration.waiting.postMessage('skipWaiting');
    });
  }

  // Called once the first answer is on screen: the worker's install fetches
  // every file again, which must not compete with the start.
  ns.keepOffline = function keepOffline() {
    if (!('serviceWorker' in navigator) || !/^https?:$/.test(location.protocol)) {
      return;
    }
    navigator.serviceWorker.register('sw.js').then((registration) => {
      offerUpdate(registration);
      registration.addEventListener('updatefound', () => {
        const worker = registration.installing;
        worker.addEventListener('statechange', () => {
          if (worker.state === 'installed') {
            offerUpdate(registration);
          }
        });
      });
    }, () => {
      // Refused (private mode, a policy): the page works as from disk.
    });
  };
})(window.K7Page);
