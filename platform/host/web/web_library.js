// The calls the browser edition's C++ makes into the page's script.
mergeInto(LibraryManager.library, {
  // Waits up to ms milliseconds, giving the page back to the browser meanwhile (the caller's
  // stack is put aside by asyncify). idle: the program waits for input (else it sleeps in
  // the middle of some work). The page may end the wait early (input to handle now, the page
  // about to be left) through Module.pavonixWakeNow.
  // (The program linked without asyncify, only to be read by scripts/web-asyncify, never runs.)
#if ASYNCIFY
  $pavonixWait__deps: ['$Asyncify'],
#endif
  $pavonixWait: function(ms, idle) {
#if ASYNCIFY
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
#endif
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

  // The program waits only through PlatWebWait, and SDL is told not to sleep: a sleep anywhere
  // else would unwind functions that asyncify left as they were, so it stops the program.
  emscripten_sleep: function(ms) {
    abort('emscripten_sleep: the program waits only through PlatWebWait');
  },
});
