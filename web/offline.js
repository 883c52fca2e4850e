// Registers the service worker (sw.js) once the game has drawn its first frame, so that the
// first visit's downloads come first; tells a new release waiting to take over that this page
// has all it needs.
'use strict';

(() => {
  if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
  const loaded = (worker) => { if (worker) worker.postMessage({ type: 'loaded' }); };
  async function register() {
    let registration;
    try { registration = await navigator.serviceWorker.register('sw.js'); } catch (e) { return; }
    loaded(registration.waiting);
    registration.addEventListener('updatefound', () => {
      const worker = registration.installing;
      if (!worker) return;
      worker.addEventListener('statechange', () => { if (worker.state === 'installed') loaded(registration.waiting); });
    });
  }
  const wait = () => {
    if (NovaPage.stats.firstFrameAt !== null) register();
    else setTimeout(wait, 250);
  };
  wait();
})();
