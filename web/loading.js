// The loading bar: the bytes of the game's files received so far, against their sizes as the
// build wrote them (release.js). The game's module fetches its code, the page its font, and
// the packed waves come by the module's own request, which reports its progress itself.
'use strict';

const NovaLoading = (() => {
  const sizes = (typeof NovaRelease !== 'undefined' && NovaRelease.sizes) || {};
  const counted = ['novaray.js', 'novaray.wasm', 'novaray.data', 'font/novaray-gothic.ttf'];
  const total = counted.reduce((sum, name) => sum + (sizes[name] || 0), 0);
  const received = {};

  function show() {
    const bar = document.getElementById('loading');
    const text = document.getElementById('loaded');
    if (!bar || !text) return;
    const got = Object.values(received).reduce((a, b) => a + b, 0);
    bar.max = Math.max(total, got, 1);
    bar.value = got;
    const kb = (n) => Math.round(n / 1024);
    text.textContent = total ? `${kb(got)} / ${kb(total)} KB` : `${kb(got)} KB`;
  }
  function note(name, bytes) {
    received[name] = bytes;
    show();
  }
  const nameOf = (url) => {
    const path = new URL(url, location.href).pathname;
    return counted.find((name) => path.endsWith('/' + name));
  };

  // A response of one of the game's files is read through a counter on its way to the caller.
  if (typeof fetch === 'function' && typeof ReadableStream === 'function') {
    const plainFetch = window.fetch.bind(window);
    window.fetch = (input, init) => plainFetch(input, init).then((response) => {
      const name = nameOf(typeof input === 'string' ? input : input.url);
      if (!name || !response.body) return response;
      let got = 0;
      const reader = response.body.getReader();
      const body = new ReadableStream({
        async pull(controller) {
          const { done, value } = await reader.read();
          if (done) { controller.close(); note(name, got); return; }
          got += value.byteLength;
          note(name, got);
          controller.enqueue(value);
        },
        cancel(reason) { return reader.cancel(reason); },
      });
      return new Response(body, { status: response.status, statusText: response.statusText, headers: response.headers });
    });
  }
  // The packed files come by XMLHttpRequest: its progress events count them (also where the
  // server gives no length, and the module's own report below has no numbers).
  if (typeof XMLHttpRequest === 'function') {
    const open = XMLHttpRequest.prototype.open;
    XMLHttpRequest.prototype.open = function (method, url, ...rest) {
      const name = nameOf(url);
      if (name) this.addEventListener('progress', (e) => note(name, e.loaded));
      if (name) this.addEventListener('load', (e) => note(name, e.loaded));
      return open.call(this, method, url, ...rest);
    };
  }
  // The module's own report of the packed files: "Downloading data... (got/total)".
  function setStatus(text) {
    const m = /\((\d+)\/(\d+)\)/.exec(String(text));
    if (m) note('novaray.data', Number(m[1]));
  }
  // The module's own script comes by its script tag: counted whole once it has loaded.
  document.addEventListener('load', (e) => {
    const name = e.target && e.target.src && nameOf(e.target.src);
    if (name) note(name, sizes[name] || 0);
  }, true);
  show();
  return { setStatus, received };
})();
