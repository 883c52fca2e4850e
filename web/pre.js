// Runs inside the game's module before main: the saves folder /nova/d lives in the browser's
// IndexedDB. It is read back before the game starts, and written back after every save (a save
// ends with a rename into the folder, so each rename there starts a write-back).
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var saves = '/nova/d';
  try { FS.mkdir('/nova'); } catch (e) { /* made already by the packed files */ }
  try { FS.mkdir(saves); } catch (e) { /* there already */ }
  FS.mount(IDBFS, {}, saves);
  addRunDependency('nova-saves');
  FS.syncfs(true, function (err) {
    if (err) console.warn('novaray: the saves could not be read back', err);
    removeRunDependency('nova-saves');
  });

  var syncing = false, again = false;
  function writeBack() {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.warn('novaray: the saves could not be written back', err);
      NovaPage.savesWritten(!err);
      if (again) { again = false; writeBack(); }
    });
  }
  var rename = FS.rename;
  FS.rename = function (from, to) {
    rename(from, to);
    if (String(to).indexOf(saves + '/') === 0) writeBack();
  };
  NovaPage.readPacked = function (path) { return FS.readFile(path); };

  // The font is the page's own file (its menu bar uses it too), fetched once for both.
  addRunDependency('nova-font');
  fetch('font/novaray-gothic.ttf').then(function (r) {
    if (!r.ok) throw new Error('status ' + r.status);
    return r.arrayBuffer();
  }).then(function (bytes) {
    FS.mkdirTree('/nova/pack/font');
    FS.writeFile('/nova/pack/font/novaray-gothic.ttf', new Uint8Array(bytes));
    if (typeof FontFace !== 'undefined') {
      var face = new FontFace('NovaRay Gothic', bytes);
      document.fonts.add(face);
      face.load();
    }
  }).catch(function (err) {
    console.warn('novaray: no font, the game draws no text', err);
  }).then(function () { removeRunDependency('nova-font'); });
  // A replay named in the address (?replay=URL) is fetched before the game starts, and played
  // back instead of a game. It is read like any replay file: checked, never trusted.
  var replay = new URLSearchParams(location.search).get('replay');
  if (replay) {
    var MAX_REPLAY_BYTES = 8 * 1024 * 1024;
    addRunDependency('nova-replay');
    Promise.resolve().then(function () {
      var url = new URL(replay, location.href);
      if (url.protocol !== 'http:' && url.protocol !== 'https:') throw new Error('not an http address');
      return fetch(url.href, { credentials: 'omit', redirect: 'error' });
    }).then(function (r) {
      if (!r.ok) throw new Error('status ' + r.status);
      if (Number(r.headers.get('Content-Length') || 0) > MAX_REPLAY_BYTES) throw new Error('too large');
      return r.arrayBuffer();
    }).then(function (bytes) {
      if (bytes.byteLength > MAX_REPLAY_BYTES) throw new Error('too large');
      FS.writeFile('/nova/replay.nrr', new Uint8Array(bytes));
      NovaPage.replayStatus('loaded', '');
    }).catch(function (err) {
      NovaPage.replayStatus('refused', 'the replay could not be fetched (' + err.message + ')');
    }).then(function () { removeRunDependency('nova-replay'); });
  }
});
Module.onRuntimeInitialized = function () { NovaPage.moduleReady(); };
