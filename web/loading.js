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
  // The module's own report of the packed files: "Downloading data... (got/total)".
  function setStatus(text) {
    const m = /\((\d+)\/(\d+)\)/.exec(String(text));
    if (m) note('novaray.data', Number(m[1]));
  }
  show();
  return { setStatus, received };
})();
