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
});
Module.onRuntimeInitialized = function () { NovaPage.moduleReady(); };
