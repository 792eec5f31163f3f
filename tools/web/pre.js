// Runs inside the engine's module, before main: the player's data folder in IndexedDB, and sound
// that follows the browser's rules.

// SDL_GetPrefPath lives under /libsdl: that folder is kept in IndexedDB, read back before main runs
// (so the first scene sees the saved game) and written back after each save of the store.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var root = '/libsdl';
  var store = { kept: true, syncing: false, again: false, landed: 0, failed: 0 };
  Module.twofoldStore = store;
  function refuse(why) {
    if (!store.kept) return;
    store.kept = false;
    console.warn('Progress will not be kept: this browser refuses storage (' + why + ')');
    if (Module.onStorageRefused) Module.onStorageRefused(String(why));
  }
  FS.mkdir(root);
  try {
    if (typeof indexedDB === 'undefined' || !indexedDB) throw new Error('no IndexedDB');
    FS.mount(IDBFS, {}, root);
  } catch (e) {
    refuse(e && e.message || e);
    return;
  }
  addRunDependency('twofold-store');
  FS.syncfs(true, function (err) {
    if (err) refuse(err && err.message || err);
    removeRunDependency('twofold-store');
  });

  // A file just written (the store, replaced whole by a rename) goes to IndexedDB in a transaction
  // issued before the engine's save returns: one put of the whole file, so a page closed at any
  // moment keeps the old contents or the new, never a mix. A full sync follows for what else
  // changed in the folder (the temporary file gone, a damaged copy moved aside); one sync at a time,
  // requests made meanwhile folding into one more.
  function fullSync() {
    if (!store.kept) return;
    if (store.syncing) {
      store.again = true;
      return;
    }
    store.syncing = true;
    FS.syncfs(false, function (err) {
      store.syncing = false;
      if (err) {
        store.failed++;
        console.error('[error] The saved game was not written to the browser\'s storage: ' + (err.message || err));
      }
      if (store.again) {
        store.again = false;
        fullSync();
      }
    });
  }
  Module.twofoldPersist = function (path) {
    if (!store.kept) return;
    var db = IDBFS.dbs[root];
    if (path && db && path.indexOf(root + '/') === 0) {
      try {
        var tx = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
        IDBFS.loadLocalEntry(path, function (err, entry) {
          if (err) throw err;
          IDBFS.storeRemoteEntry(tx.objectStore(IDBFS.DB_STORE_NAME), path, entry, function () {});
        });
        tx.oncomplete = function () { store.landed++; };
        tx.onabort = tx.onerror = function () {
          store.failed++;
          console.error('[error] The saved game was not written to the browser\'s storage: ' + (tx.error && tx.error.message));
        };
      } catch (e) {
        store.failed++;
        console.error('[error] The saved game was not written to the browser\'s storage: ' + (e.message || e));
      }
    }
    fullSync();
  };
});

// Sound: the browser starts audio suspended and lets a page resume it only inside a gesture. Chrome
// counts touchend (not touchstart) and pointerup, and SDL stops the mouse events a touch would make,
// so the page listens itself. A hidden tab is silent, and sound comes back with it.
(function () {
  var gestured = false;
  function contexts() {
    var out = [];
    if (typeof AL !== 'undefined' && AL.contexts)
      for (var id in AL.contexts) if (AL.contexts[id] && AL.contexts[id].audioCtx) out.push(AL.contexts[id].audioCtx);
    return out;
  }
  function resume() {
    if (document.hidden) return;
    contexts().forEach(function (c) { if (c.state !== 'running') c.resume(); });
  }
  // Held upright the page pauses the game, silent; sideways again, both come back.
  Module.twofoldSetHeld = function (held) {
    if (held) contexts().forEach(function (c) { c.suspend(); });
    else if (gestured) resume();
  };
  Module.twofoldAudioState = function () {
    var c = contexts();
    return c.length ? c[0].state : 'none';
  };
  ['touchend', 'pointerup', 'mouseup', 'keydown', 'click'].forEach(function (type) {
    window.addEventListener(type, function () { gestured = true; resume(); }, true);
  });
  document.addEventListener('visibilitychange', function () {
    if (document.hidden) {
      contexts().forEach(function (c) { c.suspend(); });
      // The page may be closed from here on without another frame: the engine saves as a phone's app
      // going to the background does.
      if (Module._twofold_page_hidden) Module._twofold_page_hidden();
    } else if (gestured) {
      resume();
    }
  });
  window.addEventListener('pagehide', function () {
    if (Module._twofold_page_hidden) Module._twofold_page_hidden();
  });
})();
