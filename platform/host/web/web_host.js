// The browser floor of the program's host, run before the program starts: the user folder
// kept in IndexedDB, one tab keeping the saves, the help page, and the page's calls in.
var Module = typeof Module !== 'undefined' ? Module : {};

(function() {
  var USER_FOLDER = '/pavonix';
  var SHARE_FOLDER = '/share';
  var LOCK_NAME = 'pavonix-saves';
  var page = Module.pavonixPage || {};

  Module.canvas = Module.canvas || document.getElementById('canvas');
  Module.pavonixReadOnly = false;
  Module.print = function(text) { console.log(text); };
  Module.printErr = function(text) { console.warn(text); };

  // --- loading ---------------------------------------------------------------------------
  Module.setStatus = function(text) {
    // "Downloading data... (done/total)" while the data file arrives; "" when it is all here.
    var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
    if (page.progress) page.progress(m ? Number(m[1]) / Number(m[2]) : text ? null : 1);
  };
  Module.onAbort = function(what) {
    if (page.failed) page.failed('Pavonix stopped: ' + what);
  };

  // --- the user folder -------------------------------------------------------------------
  var idbStore = 'FILE_DATA';
  var syncTimer = 0;
  var syncing = false;
  var syncAgain = false;

  function persistNow() {
    if (Module.pavonixReadOnly) return;
    if (syncing) {
      syncAgain = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, function(err) {
      syncing = false;
      if (err) console.warn('pavonix: saves not kept: ' + err);
      if (syncAgain) {
        syncAgain = false;
        persistNow();
      }
    });
  }

  function persistSoon() {
    if (Module.pavonixReadOnly) return;
    if (syncTimer) clearTimeout(syncTimer);
    syncTimer = setTimeout(function() {
      syncTimer = 0;
      persistNow();
    }, 0);
  }

  // A whole-file replacement ends in a rename: the new file (and its folders) are written to
  // the database at once, in the same turn, so that they are kept even if the page is being
  // left; a full synchronisation follows for anything else that changed.
  function storeFileNow(path) {
    if (Module.pavonixReadOnly) return;
    var mount = USER_FOLDER;
    IDBFS.getDB(mount, function(err, db) {
      if (err) return;
      var tx;
      try {
        tx = db.transaction([idbStore], 'readwrite');
      } catch (e) {
        return;
      }
      var store = tx.objectStore(idbStore);
      var parts = path.substr(mount.length + 1).split('/');
      var at = mount;
      for (var i = 0; i < parts.length; ++i) {
        at += '/' + parts[i];
        IDBFS.loadLocalEntry(at, function(e, entry) {
          if (!e) IDBFS.storeRemoteEntry(store, at, entry, function() {});
        });
      }
      if (tx.commit) tx.commit();
    });
  }

  function watchReplacements() {
    var rename = FS.rename;
    FS.rename = function(from, to) {
      rename.call(FS, from, to);
      var full = FS.lookupPath(to).path;
      if (full.indexOf(USER_FOLDER + '/') === 0) {
        storeFileNow(full);
        persistSoon();
      }
    };
  }

  // The first tab of the site holds the lock for as long as it is open and keeps the saves;
  // another tab runs from the same saves but keeps none of its changes.
  function takeSaves(done) {
    if (!navigator.locks || !navigator.locks.request) return done(true);
    navigator.locks.request(LOCK_NAME, {ifAvailable: true}, function(lock) {
      done(!!lock);
      if (lock) return new Promise(function() {});
    }).catch(function() { done(true); });
  }

  function mountUserFolder() {
    addRunDependency('pavonix-saves');
    ENV.PAVONIX_HOME = USER_FOLDER;
    ENV.PAVONIX_SHARE_DIR = SHARE_FOLDER;
    FS.mkdir(USER_FOLDER);
    FS.mount(IDBFS, {}, USER_FOLDER);
    takeSaves(function(owner) {
      Module.pavonixReadOnly = !owner;
      if (!owner && page.readOnly) page.readOnly();
      FS.syncfs(true, function(err) {
        if (err) {
          console.warn('pavonix: saves not read: ' + err);
          if (page.failed) page.failed('The saved games could not be read (' + err + ').');
        }
        watchReplacements();
        removeRunDependency('pavonix-saves');
      });
    });
  }

  Module.preRun = Module.preRun || [];
  Module.preRun.push(mountUserFolder);

  // --- the page being hidden or left -----------------------------------------------------
  // The program's waiting loop is woken at once so that it pauses and stores the game (and,
  // when the page is left, ends in order) before the browser takes the page away.
  var left = false;
  function pageHidden(leaving) {
    if (!Module._SdlWebPageHidden || !runtimeInitialized || left) return;
    left = leaving;
    // The page is going (or starting afresh): it says nothing of the program's end.
    Module.pavonixLeaving = leaving;
    Module._SdlWebPageHidden(leaving ? 1 : 0);
    // The first wake hands the program the news; its sleeps on the way (the sound draining,
    // the music changing) are cut short until it waits for input again or, when the page is
    // left, has ended.
    for (var i = 0; i < 1000 && Module.pavonixWakeNow; ++i) {
      if (i > 0 && Module.pavonixWakeNow.idle && !leaving) break;
      Module.pavonixWakeNow();
    }
    persistNow();
  }
  document.addEventListener('visibilitychange', function() {
    if (document.visibilityState === 'hidden') pageHidden(false);
  });
  window.addEventListener('pagehide', function() { pageHidden(true); });
  // A page kept by the browser after it was left holds a program that has ended.
  window.addEventListener('pageshow', function(e) {
    if (e.persisted) location.reload();
  });

  // Input ends the program's wait at once rather than at its next deadline.
  function wakeSoon() {
    setTimeout(function() {
      if (Module.pavonixWakeNow) Module.pavonixWakeNow();
    }, 0);
  }
  ['pointerdown', 'pointerup', 'pointermove', 'keydown', 'keyup', 'focus', 'blur'].forEach(
      function(type) { window.addEventListener(type, wakeSoon, true); });

  // --- the help page ---------------------------------------------------------------------
  Module.pavonixOpenHelp = function(name) {
    var tab = window.open(name, '_blank');
    return !!tab;
  };

  // --- replays: a link that carries one, a file dropped on the page, a download ----------
  var REPLAY_MOST_BYTES = 4 << 20;
  var replaysOpened = 0;

  // A replay for the program: written where it reads files, then named to it; the program
  // opens it at its next frame.
  function openReplay(bytes) {
    if (!bytes || !bytes.length || bytes.length > REPLAY_MOST_BYTES) return;
    var path = '/tmp/pavonix-replay-' + (++replaysOpened) + '.pvr';
    FS.writeFile(path, bytes);
    (Module.pavonixOpenQueue = Module.pavonixOpenQueue || []).push(path);
    wakeSoon();
  }

  function toBase64Url(bytes) {
    return toBase64(bytes).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }

  function fromBase64Url(text) {
    try {
      var raw = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
      var bytes = new Uint8Array(raw.length);
      for (var i = 0; i < raw.length; ++i) bytes[i] = raw.charCodeAt(i);
      return bytes;
    } catch (e) {
      return null;
    }
  }

  // The link's fragment, "#replay=" and the replay in base64url, read as the program starts.
  function replayFromLink() {
    var m = /^#replay=([A-Za-z0-9_-]+)$/.exec(location.hash);
    if (m) openReplay(fromBase64Url(m[1]));
  }

  function takeDroppedReplays() {
    window.addEventListener('dragover', function(e) { e.preventDefault(); });
    window.addEventListener('drop', function(e) {
      e.preventDefault();
      var file = e.dataTransfer && e.dataTransfer.files && e.dataTransfer.files[0];
      if (!file || file.size > REPLAY_MOST_BYTES || !runtimeInitialized) return;
      file.arrayBuffer().then(function(b) { openReplay(new Uint8Array(b)); });
    });
  }

  Module.preRun.push(replayFromLink);
  takeDroppedReplays();

  // The link that carries a replay, to share it.
  Module.pavonixReplayLink = function(bytes) {
    return location.origin + location.pathname + '#replay=' + toBase64Url(bytes);
  };

  // The program's Export: the replay as a download, and its link on the clipboard.
  Module.pavonixDownload = function(name, bytes) {
    var a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob([bytes], {type: 'application/x-pavonix-replay'}));
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function() { URL.revokeObjectURL(a.href); }, 1000);
    if (navigator.clipboard && navigator.clipboard.writeText)
      navigator.clipboard.writeText(Module.pavonixReplayLink(bytes)).catch(function() {});
    return true;
  };

  // --- saves as one file -----------------------------------------------------------------
  // The user folder's files as one JSON document: {"pavonix-saves": 1, "files": {path: base64}}.
  function listFiles(folder, out) {
    FS.readdir(folder).forEach(function(name) {
      if (name === '.' || name === '..') return;
      var path = folder + '/' + name;
      var st = FS.stat(path);
      if (FS.isDir(st.mode)) listFiles(path, out);
      else if (FS.isFile(st.mode)) out.push(path);
    });
    return out;
  }

  function toBase64(bytes) {
    var s = '';
    for (var i = 0; i < bytes.length; i += 0x8000)
      s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(s);
  }

  // The program is ended first, as when the page is left, so that a game in progress is
  // stored paused and resumes wherever the saves are imported; the page then starts afresh.
  Module.pavonixExportSaves = function() {
    pageHidden(true);
    var files = {};
    listFiles(USER_FOLDER, []).forEach(function(path) {
      // Temporary files of a replacement in progress are not saves.
      if (/\.tmp(\.\d+)?$/.test(path)) return;
      files[path.substr(USER_FOLDER.length + 1)] = toBase64(FS.readFile(path));
    });
    return JSON.stringify({'pavonix-saves': 1, 'files': files});
  };

  // Checks the whole document before anything is replaced; returns an error text or null.
  Module.pavonixImportSaves = function(text, done) {
    var doc;
    try {
      doc = JSON.parse(text);
    } catch (e) {
      return done('This is not a Pavonix saves file.');
    }
    if (!doc || doc['pavonix-saves'] !== 1 || typeof doc.files !== 'object' || !doc.files)
      return done('This is not a Pavonix saves file.');
    var decoded = [];
    for (var name in doc.files) {
      var parts = name.split('/');
      var bad = !name || typeof doc.files[name] !== 'string' || parts.some(function(p) {
        return !p || p === '.' || p === '..';
      });
      if (bad) return done('The saves file is damaged (a bad entry: ' + JSON.stringify(name) + ').');
      var bytes;
      try {
        var raw = atob(doc.files[name]);
        bytes = new Uint8Array(raw.length);
        for (var i = 0; i < raw.length; ++i) bytes[i] = raw.charCodeAt(i);
      } catch (e) {
        return done('The saves file is damaged (' + name + ' cannot be read).');
      }
      decoded.push([parts, bytes]);
    }
    if (Module.pavonixReadOnly)
      return done('Pavonix is open in another tab: import the saves there.');
    listFiles(USER_FOLDER, []).forEach(function(path) { FS.unlink(path); });
    decoded.forEach(function(entry) {
      var at = USER_FOLDER;
      for (var i = 0; i + 1 < entry[0].length; ++i) {
        at += '/' + entry[0][i];
        try {
          FS.mkdir(at);
        } catch (e) {
        }
      }
      FS.writeFile(USER_FOLDER + '/' + entry[0].join('/'), entry[1]);
    });
    FS.syncfs(false, function(err) {
      // The running program must not store its own state over the imported one while the
      // page reloads.
      if (!err) Module.pavonixReadOnly = true;
      done(err ? 'The saves could not be stored (' + err + ').' : null);
    });
  };
})();
