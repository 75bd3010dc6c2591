// SPDX-License-Identifier: MIT
// A served copy names its web app manifest, so that it can be installed,
// keeps itself for offline use through its service worker (sw.js), and says
// when a new version is ready. A page from disk can neither read a manifest
// (the browser refuses it, an error in its console) nor run a service
// worker, and asks for neither.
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
    if (!/^https?:$/.test(location.protocol)) {
      return;
    }
    const manifest = document.createElement('link');
    manifest.rel = 'manifest';
    manifest.href = 'manifest.webmanifest';
    document.head.append(manifest);
    if (!('serviceWorker' in navigator)) {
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
