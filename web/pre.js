// Runs inside the game's script before main: the saves folder is IndexedDB's (IDBFS), read back
// before the game reads a preference, and written back when the game asks (after commits,
// debounced) and whenever the page is hidden or left; sound files fetched as they are needed.
// (In a build with threads this runs in each worker too, where there is no page: not there.)
if (typeof document !== 'undefined') {
  // Read back before main, once the program is instantiated. (Read any earlier, as the program
  // loaded, a start after a site update now and then found no saves.)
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

  // Sound files not in the core package (the narration, the later seasons' music) are on the
  // site beside the page at their assets path, fetched when the game first asks for one and
  // kept by the service worker. The game tells of every clip file it loads: a level's clip
  // brings the next levels' clips along, so they are there when those levels play. A clip that cannot be fetched (offline, never fetched
  // before) stays silent and is asked for again at its next play.
  Module['lumveroFetchAsset'] = (function () {
    var asked = {};
    var kAhead = 2;
    var narration = null;  // the narration's files in level order, from its manifest
    function clipsAfter(file) {
      if (!narration) {
        try {
          narration = JSON.parse(FS.readFile('/assets/narration/manifest.json', { encoding: 'utf8' }))
            .map(function (entry) { return '/assets/' + entry.path; });
        } catch (e) { narration = []; }
      }
      var at = narration.indexOf(file);
      return at < 0 ? [] : narration.slice(at + 1, at + 1 + kAhead);
    }
    function fetchOne(file) {
      if (asked[file] || file.indexOf('/assets/') !== 0 || file.indexOf('..') >= 0) return;
      if (FS.analyzePath(file).exists) return;  // (in the core package, or fetched already)
      asked[file] = true;
      fetch(file.slice(1)).then(function (reply) {
        if (!reply.ok) throw new Error('HTTP ' + reply.status);
        return reply.arrayBuffer();
      }).then(function (bytes) {
        FS.mkdirTree(file.slice(0, file.lastIndexOf('/')));
        FS.writeFile(file, new Uint8Array(bytes));
      }).catch(function (e) {
        delete asked[file];
        console.warn('sound ' + file + ' not fetched (offline?): ' + e);
      });
    }
    var fetchAsset = function (file) {
      fetchOne(file);
      clipsAfter(file).forEach(fetchOne);
    };
    // The clips of a level and of the ones after it (the page asks for the level the player is at).
    fetchAsset.level = function (level) {
      clipsAfter('');
      try {
        var entries = JSON.parse(FS.readFile('/assets/narration/manifest.json', { encoding: 'utf8' }));
        var first = entries.find(function (entry) { return entry.level >= level; });
        if (first) fetchAsset('/assets/' + first.path);
      } catch (e) { console.warn('no narration list: ' + e); }
    };
    return fetchAsset;
  })();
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
