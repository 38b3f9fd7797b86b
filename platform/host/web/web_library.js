// The calls the browser edition's C++ makes into the page's script.
mergeInto(LibraryManager.library, {
  // SDL's inline scripts for audio call these runtime helpers, which only the library's own
  // users would otherwise pull in.
  pavonix_web_wait__deps: ['$autoResumeAudioContext', '$dynCall'],
  // Waits up to ms milliseconds, giving the page back to the browser meanwhile (the caller's
  // stack is put aside by asyncify). The page may end the wait early (input to handle now,
  // the page about to be left) through Module.pavonixWakeNow.
  pavonix_web_wait: function(ms) {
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
      Module.pavonixWakeNow = wake;
      timer = setTimeout(wake, ms);
    });
  },
});
