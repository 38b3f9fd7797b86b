// The browser floor of the program's host, run before the program starts: the user folder
// kept in IndexedDB, one tab keeping the saves (and the next taking them over when it closes),
// the page hidden, shown again or left, the help page, pictures and replays offered as
// downloads, replays handed to the program, and the saves exported and imported as one file.
var Module = typeof Module !== 'undefined' ? Module : {};

(function() {
  var USER_FOLDER = '/pavonix';
  var SHARE_FOLDER = '/share';
  var LOCK_NAME = 'pavonix-saves';
  var page = Module.pavonixPage || {};
  var words = page.words || {};

  Module.canvas = Module.canvas || document.getElementById('canvas');
  Module.pavonixReadOnly = false;
  Module.print = function(text) { console.log(text); };
  // The program's own reports (a file it could not read, no sound) are for a bug report, not
  // warnings of the page.
  Module.printErr = function(text) { console.log(text); };
  // A crash leaves the note the program asked for (PlatHostSetCrashNote) for the next start.
  Module.onAbort = function(what) {
    var crash = Module.pavonixCrashNote;
    if (crash && !Module.pavonixReadOnly) {
      try {
        FS.writeFile(crash.path, crash.note);
        FS.syncfs(false, function() {});
      } catch (e) {
      }
    }
    if (page.failed) page.failed(String(what));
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
      if (err) console.log('pavonix: saves not kept: ' + err);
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
  // another tab runs from the same saves but keeps none of its changes. When it is looked at
  // and the lock is free, the first tab has closed: it starts afresh from the saves that tab
  // left, keeping its own from then on. (A tab being reloaded lets go of the lock for a moment
  // only, and a tab in the background does not ask, so a reload keeps the saves where they are.)
  function takeSaves(done) {
    if (!navigator.locks || !navigator.locks.request) return done(true);
    navigator.locks.request(LOCK_NAME, {ifAvailable: true}, function(lock) {
      done(!!lock);
      if (lock) return new Promise(function() {});
      setTimeout(lookForSaves, 2000);
    }).catch(function() { done(true); });
  }

  function lookForSaves() {
    if (document.visibilityState !== 'visible') return setTimeout(lookForSaves, 2000);
    navigator.locks.request(LOCK_NAME, {ifAvailable: true}, function(lock) {
      if (!lock) return setTimeout(lookForSaves, 2000);
      if (page.takeOver) page.takeOver();
      return new Promise(function() {});
    });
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
          console.log('pavonix: saves not read: ' + err);
          if (page.failed) page.failed(words.savesUnread || String(err));
        }
        if (!err && !Module.pavonixReadOnly) takeLastStores();
        watchReplacements();
        removeRunDependency('pavonix-saves');
      });
    });
  }

  Module.preRun = Module.preRun || [];
  Module.preRun.push(mountUserFolder);

  // --- the page being hidden, shown again or left ----------------------------------------
  // The program's waiting loop is woken at once so that it pauses and stores the game (and,
  // when the page is left, ends in order) before the browser takes the page away.
  var left = false;
  function pageHidden(leaving) {
    if (!runtimeInitialized || left) return;
    left = leaving;
    // The page is going (or starting afresh): it says nothing of the program's end.
    Module.pavonixLeaving = leaving;
    // The program hears it as the window losing the focus, which pauses a game and stores it;
    // when the page is being left the close request follows, so that the program ends as it
    // does when its window closes (the next visit finds the game paused).
    Module.pavonixQueueFocus(false);
    if (leaving) Module.pavonixQueueClose();
    // The first wake hands the program the news; its sleeps on the way (the sound draining,
    // the music changing) are cut short until it waits for input again or, when the page is
    // left, has ended.
    for (var i = 0; i < 1000 && Module.pavonixWakeNow; ++i) {
      if (i > 0 && Module.pavonixWakeNow.idle && !leaving) break;
      Module.pavonixWakeNow();
    }
    persistNow();
  }
  Module.pavonixEndProgram = function() { pageHidden(true); };

  // Shown again, the window has the focus back, which a phone does not always say with a
  // focus event: a game paused on the way out can be resumed.
  function pageShown() {
    if (!runtimeInitialized || left) return;
    Module.pavonixQueueFocus(true);
  }

  document.addEventListener('visibilitychange', function() {
    if (document.visibilityState === 'hidden')
      pageHidden(false);
    else
      pageShown();
  });
  window.addEventListener('pagehide', function() {
    pageHidden(true);
    keepLastStores();
  });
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
  ['pointerdown', 'pointerup', 'pointermove', 'pointercancel', 'touchstart', 'touchend', 'keydown',
   'keyup', 'focus', 'blur'].forEach(function(type) {
    window.addEventListener(type, wakeSoon, {capture: true, passive: true});
  });

  // --- the picture ------------------------------------------------------------------------
  // The device screen as the program last drew it, kept at its own size; the page's canvas
  // holds it enlarged by the page's whole scale, one of its pixels to each of the display's
  // (page.showScreen), so the browser never scales it and cannot blur or drop a row.
  var picture = document.createElement('canvas');
  picture.width = 240;
  picture.height = 320;
  var pictureContext = picture.getContext('2d', {alpha: false});
  Module.pavonixPicture = picture;
  Module.pavonixShowPicture = function(image) {
    pictureContext.putImageData(image, 0, 0);
    if (page.showScreen) page.showScreen(picture);
  };

  // --- the help page ---------------------------------------------------------------------
  Module.pavonixOpenHelp = function(name) {
    var tab = window.open(name, '_blank');
    return !!tab;
  };

  // --- files for the player -------------------------------------------------------------
  function offerDownload(name, blob) {
    var a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function() { URL.revokeObjectURL(a.href); }, 1000);
  }

  // 5-6-5 pixels (rows pitch apart) as a PNG the player downloads.
  Module.pavonixOfferPicture = function(name, pixels, width, height, pitch) {
    var canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    var ctx = canvas.getContext('2d');
    var image = ctx.createImageData(width, height);
    var d = image.data;
    for (var y = 0; y < height; ++y) {
      for (var x = 0; x < width; ++x) {
        var p = pixels[y * pitch + x], o = 4 * (y * width + x);
        var r = p >> 11 & 31, g = p >> 5 & 63, b = p & 31;
        d[o] = r << 3 | r >> 2;
        d[o + 1] = g << 2 | g >> 4;
        d[o + 2] = b << 3 | b >> 2;
        d[o + 3] = 255;
      }
    }
    ctx.putImageData(image, 0, 0);
    canvas.toBlob(function(blob) {
      if (blob) offerDownload(name, blob);
    }, 'image/png');
    return 1;
  };

  // --- replays: opened from a link or a dropped file, exported as a download --------------
  // The program's reader takes no replay larger (APP_REPLAY_MOST_BYTES).
  var REPLAY_MOST_BYTES = 4 << 20;
  Module.pavonixReplayMostBytes = REPLAY_MOST_BYTES;
  // Where the page puts the replays it hands the program, which reads them there whole.
  var REPLAY_FOLDER = '/tmp/pavonix-replays';
  // Replays handed over and not yet taken: the program takes them only between watches, and
  // a few waiting are plenty (the oldest goes).
  var MOST_WAITING_REPLAYS = 4;
  var openQueue = [];
  var replayFiles = [];
  var replaysOpened = 0;
  Module.pavonixOpenQueue = openQueue;

  // A replay for the program to watch: written to a file, then named to it
  // (PlatHostTakeOpenRequest, platform/host/web/instance.cpp), which reads the file at its next
  // frame. A file it has taken is read already and goes. Returns null, or the words saying
  // why the replay was not handed over.
  Module.pavonixOpenReplay = function(bytes) {
    if (!bytes || bytes.length === 0 || bytes.length > REPLAY_MOST_BYTES) return words.notAReplay;
    while (openQueue.length >= MOST_WAITING_REPLAYS) openQueue.shift();
    replayFiles = replayFiles.filter(function(path) {
      if (openQueue.indexOf(path) >= 0) return true;
      FS.unlink(path);
      return false;
    });
    if (!replaysOpened) FS.mkdirTree(REPLAY_FOLDER);
    var path = REPLAY_FOLDER + '/' + (++replaysOpened) + '.pvr';
    FS.writeFile(path, bytes);
    replayFiles.push(path);
    openQueue.push(path);
    wakeSoon();
    return null;
  };

  function toBase64Url(bytes) {
    return toBase64(bytes).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }

  function fromBase64Url(text) {
    if (text.length % 4 === 1 || !/^[A-Za-z0-9_-]*$/.test(text)) return null;
    var raw = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
    var bytes = new Uint8Array(raw.length);
    for (var i = 0; i < raw.length; ++i) bytes[i] = raw.charCodeAt(i);
    return bytes;
  }

  // The replay a link carries, its fragment's text after "#replay=", for the program to watch:
  // null once handed over, or the words saying why not.
  Module.pavonixOpenReplayLink = function(text) {
    if (text.length > Math.ceil(REPLAY_MOST_BYTES / 3) * 4) return words.notAReplay;
    var bytes = fromBase64Url(text);
    return bytes && bytes.length ? Module.pavonixOpenReplay(bytes) : words.damagedReplayLink;
  };

  // The link that carries a replay: the page's address, its fragment "#replay=" and the replay
  // in base64url.
  Module.pavonixReplayLink = function(bytes) {
    return location.origin + location.pathname + '#replay=' + toBase64Url(bytes);
  };

  // The program's Export: the replay as a download, and the link that carries it on the
  // clipboard, where the browser allows it.
  Module.pavonixDownload = function(name, bytes) {
    offerDownload(name, new Blob([bytes], {type: 'application/x-pavonix-replay'}));
    if (navigator.clipboard && navigator.clipboard.writeText)
      navigator.clipboard.writeText(Module.pavonixReplayLink(bytes)).catch(function() {});
    return true;
  };

  // --- saves as one file -----------------------------------------------------------------
  // The user folder's saves as one JSON document: {"pavonix-saves": 1, "files": {name: base64}}.
  // Only files of the program's own names go in or come back: the settings and high scores
  // (the player's record among them), the games in progress and the copies kept of them, and
  // the replays the program keeps in its folder "replays", named by their numbers.
  var SAVE_NAMES = [/^current-user\.reg$/, /^local-machine\.reg$/,
                    /^[A-Za-z0-9]{2}-DATA\.ADF(\.bak)?$/];
  var REPLAY_NAME = /^replays\/([1-9][0-9]{0,9})\.pvr$/;
  var MOST_FILES = 64;
  var MOST_BYTES = 1 << 20;
  // The program keeps the replays of the game in progress, of the last 20 games, of the 15
  // high score entries and of the 30 days of the daily table (app/player_record.h); an export
  // carries the newest of them that fit in MOST_REPLAY_BYTES.
  var MOST_REPLAYS = 1 + 20 + 15 + 30;
  var MOST_REPLAY_BYTES = 32 << 20;
  Module.pavonixMostImportBytes = 4 * (MOST_BYTES + MOST_REPLAY_BYTES) / 3 + 16384;

  function isReplayName(name) {
    var m = typeof name === 'string' && REPLAY_NAME.exec(name);
    return !!m && Number(m[1]) <= 0xFFFFFFFF;
  }

  function isSaveName(name) {
    return typeof name === 'string' &&
        (isReplayName(name) || SAVE_NAMES.some(function(re) { return re.test(name); }));
  }

  function isFile(path) {
    var found = FS.analyzePath(path);
    return found.exists && FS.isFile(found.object.mode);
  }

  // Today's saves by name, the replays after the others.
  function saveFiles() {
    var out = FS.readdir(USER_FOLDER).filter(function(name) {
      return isSaveName(name) && isFile(USER_FOLDER + '/' + name);
    }).sort();
    var folder = USER_FOLDER + '/replays';
    if (!FS.analyzePath(folder).exists || !FS.isDir(FS.stat(folder).mode)) return out;
    var replays = FS.readdir(folder).map(function(name) { return 'replays/' + name; });
    return out.concat(replays.filter(function(name) {
      return isReplayName(name) && isFile(USER_FOLDER + '/' + name);
    }).sort());
  }

  function toBase64(bytes) {
    var s = '';
    for (var i = 0; i < bytes.length; i += 0x8000)
      s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(s);
  }

  function fromBase64(text) {
    if (text.length % 4 || !/^[A-Za-z0-9+/]*={0,2}$/.test(text)) return null;
    var raw = atob(text);
    var bytes = new Uint8Array(raw.length);
    for (var i = 0; i < raw.length; ++i) bytes[i] = raw.charCodeAt(i);
    return bytes;
  }

  // --- the last stores before the page goes ----------------------------------------------
  // What the program stores as the page is left reaches the database only if the browser lets
  // its transactions finish, which a reload or a closing tab does not promise: the next start
  // could find the stores before them (a game not ended in order). So the saves as they stand
  // when the program has ended (the replays aside) are also written at once to the site's
  // local storage, and the next start that keeps the saves puts them in place, whole, over
  // what the database gave back.
  var LAST_STORES_KEY = 'pavonix-last-stores';
  var LAST_STORES_MOST_BYTES = 1 << 20;

  function keepLastStores() {
    if (Module.pavonixReadOnly || !runtimeInitialized) return;
    try {
      var files = {};
      var bytes = 0;
      saveFiles().forEach(function(name) {
        if (isReplayName(name)) return;
        var data = FS.readFile(USER_FOLDER + '/' + name);
        bytes += data.length;
        files[name] = toBase64(data);
      });
      if (bytes > LAST_STORES_MOST_BYTES) return localStorage.removeItem(LAST_STORES_KEY);
      localStorage.setItem(LAST_STORES_KEY, JSON.stringify(files));
    } catch (e) {
      // No local storage, or full: the database's copy is all there is.
    }
  }

  // Read and checked as an imported file is; anything wrong with it and the database's copy
  // stands. Saves the program had removed by then go too.
  function takeLastStores() {
    var text = null;
    try {
      text = localStorage.getItem(LAST_STORES_KEY);
      localStorage.removeItem(LAST_STORES_KEY);
    } catch (e) {
      return;
    }
    if (!text) return;
    var files;
    try {
      files = JSON.parse(text);
    } catch (e) {
      return;
    }
    var read = Module.pavonixReadSaves(JSON.stringify({'pavonix-saves': 1, 'files': files}));
    if (!read.saves || read.saves.some(function(f) { return isReplayName(f[0]); })) return;
    saveFiles().forEach(function(name) {
      if (!isReplayName(name) && !(name in files)) FS.unlink(USER_FOLDER + '/' + name);
    });
    read.saves.forEach(function(f) { FS.writeFile(USER_FOLDER + '/' + f[0], f[1]); });
    persistSoon();
  }

  // The program is ended first, as when the page is left, so that a game in progress is
  // stored paused and resumes wherever the saves are imported; the page then starts afresh.
  // {text: the document, leftOut: how many replays did not fit}.
  Module.pavonixExportSaves = function() {
    pageHidden(true);
    var files = {};
    var replays = [];
    saveFiles().forEach(function(name) {
      var path = USER_FOLDER + '/' + name;
      if (isReplayName(name))
        replays.push({name: name, stat: FS.stat(path)});
      else
        files[name] = toBase64(FS.readFile(path));
    });
    var number = function(r) { return Number(REPLAY_NAME.exec(r.name)[1]); };
    replays.sort(function(a, b) { return b.stat.mtime - a.stat.mtime || number(b) - number(a); });
    var carried = 0, bytes = 0;
    replays.forEach(function(r) {
      if (carried === MOST_REPLAYS || bytes + r.stat.size > MOST_REPLAY_BYTES) return;
      files[r.name] = toBase64(FS.readFile(USER_FOLDER + '/' + r.name));
      carried += 1;
      bytes += r.stat.size;
    });
    return {text: JSON.stringify({'pavonix-saves': 1, 'files': files}), leftOut: replays.length - carried};
  };

  // Reads a saves file whole before anything is touched: {saves: [[name, bytes]...], replaced:
  // [names of today's saves]}, or {error: text}.
  Module.pavonixReadSaves = function(text) {
    var notSaves = {error: words.notSaves};
    var doc;
    try {
      doc = JSON.parse(text);
    } catch (e) {
      return notSaves;
    }
    if (!doc || typeof doc !== 'object' || Array.isArray(doc) || doc['pavonix-saves'] !== 1)
      return notSaves;
    var files = doc.files;
    if (!files || typeof files !== 'object' || Array.isArray(files)) return notSaves;
    var names = Object.keys(files);
    if (names.length === 0) return {error: words.noSaves};
    if (names.length > MOST_FILES + MOST_REPLAYS) return {error: words.tooManySaves};
    var saves = [];
    var count = {save: 0, replay: 0};
    var total = {save: 0, replay: 0};
    for (var i = 0; i < names.length; ++i) {
      var name = names[i];
      if (!isSaveName(name)) return {error: words.notASave + ' ' + JSON.stringify(name.slice(0, 60))};
      // The text's length bounds the bytes it decodes to, before it is decoded.
      var text = files[name];
      var kind = isReplayName(name) ? 'replay' : 'save';
      var most = kind === 'replay' ? REPLAY_MOST_BYTES : MOST_BYTES;
      if (typeof text === 'string' && text.length > Math.ceil(most / 3) * 4)
        return {error: words.tooManySaves};
      var bytes = typeof text === 'string' ? fromBase64(text) : null;
      if (!bytes) return {error: words.damagedSave + ' ' + JSON.stringify(name)};
      count[kind] += 1;
      total[kind] += bytes.length;
      if (count.save > MOST_FILES || count.replay > MOST_REPLAYS || total.save > MOST_BYTES ||
          total.replay > MOST_REPLAY_BYTES)
        return {error: words.tooManySaves};
      saves.push([name, bytes]);
    }
    if (Module.pavonixReadOnly) return {error: words.importElsewhere};
    return {saves: saves, replaced: saveFiles()};
  };

  // Puts the saves read above in place of today's, whole: the program ends in order first (so
  // that nothing it stores later lands over them), the old files go only once every new one is
  // written, and the database takes the change in one transaction. On any failure the old
  // files are put back and done(error) is told; done(null) after success.
  Module.pavonixImportSaves = function(read, done) {
    pageHidden(true);
    Module.pavonixReadOnly = true;
    var old = saveFiles().map(function(name) {
      return [name, FS.readFile(USER_FOLDER + '/' + name)];
    });
    function putBack() {
      saveFiles().forEach(function(name) { FS.unlink(USER_FOLDER + '/' + name); });
      old.forEach(function(f) { FS.writeFile(USER_FOLDER + '/' + f[0], f[1]); });
    }
    try {
      var staged = read.saves.map(function(f) {
        var path = USER_FOLDER + '/.import-' + f[0].replace('/', '-');
        FS.writeFile(path, f[1]);
        return [path, USER_FOLDER + '/' + f[0]];
      });
      // A replay goes to the replays folder, which a browser that never played has not made.
      if (read.saves.some(function(f) { return isReplayName(f[0]); }) &&
          !FS.analyzePath(USER_FOLDER + '/replays').exists)
        FS.mkdir(USER_FOLDER + '/replays');
      // The database takes a file only where its time differs from the copy it holds, and the
      // program's last stores, just made, may carry this very millisecond: every new file is
      // given a time later than any of the files it replaces.
      var later = Date.now();
      saveFiles().forEach(function(name) {
        var path = USER_FOLDER + '/' + name;
        later = Math.max(later, FS.stat(path).mtime.getTime() + 1);
        FS.unlink(path);
      });
      staged.forEach(function(s) {
        FS.rename(s[0], s[1]);
        FS.utime(s[1], later, later);
      });
    } catch (e) {
      FS.readdir(USER_FOLDER).forEach(function(name) {
        if (name.indexOf('.import-') === 0) FS.unlink(USER_FOLDER + '/' + name);
      });
      putBack();
      return done(words.importFailed + ' (' + e + ')');
    }
    FS.syncfs(false, function(err) {
      if (!err) return done(null);
      putBack();
      done(words.importFailed + ' (' + err + ')');
    });
  };
})();
