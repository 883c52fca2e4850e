// Runs inside the game's module before main: the saves folder /nova/d is kept in the browser's
// IndexedDB. Its files are read back before the game starts; each file the game renames into the
// folder (every save ends with that rename) is written back. The folder itself is in memory, so
// the game's own reads, writes and syncs never wait for the browser's storage; only the page does,
// and each of its waits is bounded. A save the browser does not keep is said on the page.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var SAVES = '/nova/d';
  // The layout the saves have always had: one record per file, keyed by its path.
  var DB_NAME = '/nova/d', DB_VERSION = 21, STORE = 'FILE_DATA';
  // A storage that answers neither yes nor no within this is taken as failed.
  var STORAGE_WAIT_MS = 5000;
  try { FS.mkdir('/nova'); } catch (e) { /* made already by the packed files */ }
  try { FS.mkdir(SAVES); } catch (e) { /* there already */ }

  var db = null;
  // Why nothing can be written back, once that is known; null while saves are kept.
  var cannotKeep = null;
  var pending = {};  // names of files renamed into the folder and not yet written back
  var writing = false;

  function storageFactory() {
    try { return typeof indexedDB !== 'undefined' && indexedDB ? indexedDB : null; } catch (e) { return null; }
  }

  // One answer from `start`, or a failure named 'timeout' when none comes in time. `start` gets
  // the function to answer with (err, value) and returns what `cancel` needs to give up.
  function bounded(start, cancel, done) {
    var answered = false, handle = null;
    var timer = setTimeout(function () {
      if (answered) return;
      answered = true;
      try { if (cancel) cancel(handle); } catch (e) { /* finished meanwhile */ }
      done({ name: 'timeout', message: 'no answer in ' + STORAGE_WAIT_MS + ' ms' });
    }, STORAGE_WAIT_MS);
    function answer(err, value) {
      if (answered) return false;
      answered = true;
      clearTimeout(timer);
      done(err, value);
      return true;
    }
    try { handle = start(answer); } catch (e) { answer(e); }
  }

  function openDatabase(factory, answer) {
    var request = factory.open(DB_NAME, DB_VERSION);
    request.onupgradeneeded = function () {
      var store = request.result.objectStoreNames.contains(STORE)
        ? request.transaction.objectStore(STORE) : request.result.createObjectStore(STORE);
      if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', { unique: false });
    };
    request.onsuccess = function () {
      // An answer after the wait was given up: that connection is not used.
      if (!answer(null, request.result)) request.result.close();
    };
    request.onerror = function (e) { e.preventDefault(); answer(request.error); };
    request.onblocked = function () { /* waits for the other tab; bounded all the same */ };
    return request;
  }

  // The files of the folder, as the last visit left them.
  function readBack(database, answer) {
    var tx = database.transaction(STORE, 'readonly');
    var files = [];
    tx.objectStore(STORE).openCursor().onsuccess = function (e) {
      var cursor = e.target.result;
      if (!cursor) return;
      var path = String(cursor.key), entry = cursor.value;
      var name = path.slice(SAVES.length + 1);
      if (path.indexOf(SAVES + '/') === 0 && name && name.indexOf('/') < 0 && entry && entry.contents &&
          FS.isFile(entry.mode)) files.push([name, entry.contents]);
      cursor.continue();
    };
    tx.oncomplete = function () { answer(null, files); };
    tx.onerror = function (e) { e.preventDefault(); };
    tx.onabort = function () { answer(tx.error || { name: 'AbortError', message: 'the read was abandoned' }); };
    return tx;
  }

  function cantKeep(reason, err) {
    cannotKeep = reason;
    console.warn('novaray: the saves cannot be kept in this browser (' + reason + '): ' +
      (err ? describe(err) : 'it has no IndexedDB'));
    NovaPage.storageNotice(reason, err);
  }
  function describe(err) { return err ? (err.name || 'Error') + (err.message ? ': ' + err.message : '') : 'unknown'; }

  var factory = storageFactory();
  if (!factory) {
    // The game plays all the same; what it saves lasts until the page is closed.
    cantKeep('none', null);
  } else {
    addRunDependency('nova-saves');
    bounded(function (answer) { return openDatabase(factory, answer); }, null, function (err, database) {
      if (err) { cantKeep('refused', err); removeRunDependency('nova-saves'); return; }
      bounded(function (answer) { return readBack(database, answer); },
        function (tx) { if (tx) tx.abort(); },
        function (err, files) {
          if (err) {
            // What is stored was not read: writing over it would lose it.
            database.close();
            cantKeep('unread', err);
          } else {
            db = database;
            db.onclose = function () { db = null; };  // the browser dropped the storage (cleared by the player)
            for (var i = 0; i < files.length; ++i) FS.writeFile(SAVES + '/' + files[i][0], files[i][1]);
          }
          removeRunDependency('nova-saves');
        });
    });
  }

  // Writes every pending file in one transaction; more saves meanwhile go in the next one.
  function writeBack() {
    if (writing) return;
    var names = Object.keys(pending);
    if (names.length === 0) return;
    pending = {};
    if (cannotKeep) {
      console.warn('novaray: ' + names.join(', ') + ' not kept: the browser keeps no saves (' + cannotKeep + ')');
      NovaPage.saveNotKept(names, cannotKeep, null);
      return;
    }
    writing = true;
    bounded(function (answer) {
      if (!db) throw { name: 'InvalidStateError', message: 'the storage was closed' };
      var tx = db.transaction(STORE, 'readwrite');
      var store = tx.objectStore(STORE);
      try {
        names.forEach(function (name) {
          var path = SAVES + '/' + name;
          var stat;
          try { stat = FS.stat(path); } catch (e) { return; }  // gone again since: nothing to keep
          store.put({ timestamp: new Date(stat.mtime), mode: stat.mode, contents: FS.readFile(path) }, path);
        });
      } catch (e) {
        tx.abort();  // all of them or none
        throw e;
      }
      tx.oncomplete = function () { answer(null); };
      tx.onerror = function (e) { e.preventDefault(); };  // the abort that follows answers
      tx.onabort = function () { answer(tx.error || { name: 'AbortError', message: 'the write was abandoned' }); };
      return tx;
    }, function (tx) { if (tx) tx.abort(); }, function (err) {
      writing = false;
      if (err) {
        console.warn('novaray: ' + names.join(', ') + ' not kept in the browser: ' + describe(err));
        NovaPage.saveNotKept(names, 'failed', err);
      } else {
        NovaPage.savesKept(names);
      }
      writeBack();
    });
  }

  var rename = FS.rename;
  FS.rename = function (from, to) {
    rename(from, to);
    var path = String(to);
    var name = path.slice(SAVES.length + 1);
    if (path.indexOf(SAVES + '/') === 0 && name && name.indexOf('/') < 0) {
      pending[name] = true;
      writeBack();
    }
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
