// The calls the browser edition's C++ makes into the page's script.
mergeInto(LibraryManager.library, {
  // Waits up to ms milliseconds, giving the page back to the browser meanwhile (the caller's
  // stack is put aside by asyncify). idle: the program waits for input (else it sleeps in
  // the middle of some work). The page may end the wait early (input to handle now, the page
  // about to be left) through Module.pavonixWakeNow.
  $pavonixWait__deps: ['$Asyncify'],
  $pavonixWait: function(ms, idle) {
    Asyncify.handleSleep(function(wakeUp) {
      var timer = 0;
      var done = false;
      var wake = function() {
        if (done) return;
        done = true;
        if (timer) clearTimeout(timer);
        if (Module.pavonixWakeNow === wake) Module.pavonixWakeNow = null;
        wakeUp();
      };
      wake.idle = !!idle;
      Module.pavonixWakeNow = wake;
      timer = setTimeout(wake, ms);
    });
  },

  PlatWebWait__deps: ['$pavonixWait'],
  PlatWebWait: function(ms, idle) {
    pavonixWait(ms, idle);
  },

  // Flushing a file would wait for a whole database synchronisation, which would stop the
  // program in the middle of a replacement while the page is being left. The file is stored
  // when the replacement ends with its rename (platform/host/web/web_host.js), in the same
  // turn, so the flush has nothing to wait for.
  fd_sync: function(fd) {
    return 0;
  },

  // SDL's own short sleeps, made ones the page can cut short as well.
  emscripten_sleep__deps: ['$pavonixWait'],
  emscripten_sleep: function(ms) {
    pavonixWait(ms, 0);
  },
});
