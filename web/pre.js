// Runs inside the game's script before main: the saves folder is IndexedDB's (IDBFS), read back
// before the game reads a preference, and written back when the game asks (after commits,
// debounced) and whenever the page is hidden or left.
// (In a build with threads this runs in each worker too, where there is no page: not there.)
if (typeof document !== 'undefined') {
  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function () {
    FS.mkdir('/saves');
    FS.mount(IDBFS, {}, '/saves');
    addRunDependency('lumvero-saves');
    FS.syncfs(true, function (error) {
      if (error) console.error('saves: could not be read back: ' + error);
      removeRunDependency('lumvero-saves');
    });
    if (navigator.storage && navigator.storage.persist) {
      navigator.storage.persist().then(function (kept) { Module['savesPersistent'] = kept; });
    }
  });

  Module['lumveroSaves'] = (function () {
    var saves = { timer: 0, busy: false, again: false, written: 0 };
    saves.schedule = function (delayMs) {
      if (saves.timer) return;
      saves.timer = setTimeout(function () { saves.timer = 0; saves.flush(); }, delayMs);
    };
    saves.flush = function () {
      if (saves.timer) { clearTimeout(saves.timer); saves.timer = 0; }
      if (saves.busy) { saves.again = true; return; }
      saves.busy = true;
      FS.syncfs(false, function (error) {
        saves.busy = false;
        if (error) console.error('saves: could not be written back: ' + error);
        else saves.written++;
        if (saves.again) { saves.again = false; saves.flush(); }
      });
    };
    // Whether every commit so far has been written back.
    saves.settled = function () { return !saves.timer && !saves.busy; };
    addEventListener('pagehide', function () { saves.flush(); });
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden') saves.flush();
    });
    return saves;
  })();
}
