// The page's input for the program, run before it starts: the pointer over the canvas (the
// mouse, a finger or a pen), the keys while the canvas has the keyboard, the window's focus and
// the gamepads, queued in the order they came for the program to take when it next looks
// (platform/backends/web/web_backend.cpp), which ends its wait at once.
var Module = typeof Module !== 'undefined' ? Module : {};

(function() {
  var POINTER = 1, KEY_DOWN = 2, KEY_UP = 3, FOCUS = 4, LEAVE = 5, PAD = 6, CLOSE = 7;
  var DOWN = 0, MOVE = 1, UP = 2;
  var MOUSE = 1, TOUCH = 2;
  var SHIFT = 1, CTRL = 2, ALT = 4;
  var queue = [];

  Module.pavonixNextEvent = function() { return queue.shift(); };
  Module.pavonixQueue = function(event) {
    queue.push(event);
    setTimeout(function() {
      if (Module.pavonixWakeNow) Module.pavonixWakeNow();
    }, 0);
  };
  Module.pavonixQueueFocus = function(focused) { Module.pavonixQueue([FOCUS, focused ? 1 : 0]); };
  Module.pavonixQueueClose = function() { Module.pavonixQueue([CLOSE]); };

  // --- the pointer ------------------------------------------------------------------------
  // A point of the page as a point of the device screen, which may lie off it.
  function devicePoint(canvas, e) {
    var r = canvas.getBoundingClientRect();
    return [Math.floor((e.clientX - r.left) * 240 / r.width),
            Math.floor((e.clientY - r.top) * 320 / r.height)];
  }

  function pointer(canvas, action, e) {
    var p = devicePoint(canvas, e);
    Module.pavonixQueue([POINTER, action, e.pointerType === 'mouse' ? MOUSE : TOUCH, e.pointerId,
                         p[0], p[1]]);
  }

  function watchPointer(canvas) {
    canvas.addEventListener('pointerdown', function(e) {
      if (e.pointerType === 'mouse' && e.button !== 0) return;
      // The press goes on being the program's when the pointer leaves the canvas.
      try {
        canvas.setPointerCapture(e.pointerId);
      } catch (err) {
      }
      pointer(canvas, DOWN, e);
    });
    canvas.addEventListener('pointermove', function(e) { pointer(canvas, MOVE, e); });
    canvas.addEventListener('pointerup', function(e) {
      if (e.pointerType === 'mouse' && e.button !== 0) return;
      pointer(canvas, UP, e);
    });
    canvas.addEventListener('pointercancel', function(e) { pointer(canvas, UP, e); });
    canvas.addEventListener('pointerleave', function(e) {
      if (e.pointerType === 'mouse' && !e.buttons) Module.pavonixQueue([LEAVE]);
    });
  }

  // --- the keys ---------------------------------------------------------------------------
  // The browser's own keys keep their meaning (reloading, a new tab, its developer tools);
  // every other key the program hears is the program's alone.
  function browsersKey(e) {
    return e.metaKey || e.key === 'F5' || (e.ctrlKey && e.shiftKey) ||
           (e.ctrlKey && /^[lnrtw]$/i.test(e.key));
  }

  function modifiers(e) {
    return (e.shiftKey ? SHIFT : 0) | (e.ctrlKey ? CTRL : 0) | (e.altKey ? ALT : 0);
  }

  function watchKeys(canvas) {
    canvas.addEventListener('keydown', function(e) {
      if (e.isComposing || e.key === 'Dead' || e.key === 'Process') return;
      // Tab goes on to the page's buttons unless a dialog of the program takes it.
      if (e.key === 'Tab' && !(Module._WebProgramTakesTab && Module._WebProgramTakesTab())) return;
      Module.pavonixQueue([KEY_DOWN, modifiers(e), e.repeat ? 1 : 0, 0, 0, 0, e.key]);
      if (!browsersKey(e)) e.preventDefault();
    });
    canvas.addEventListener('keyup', function(e) {
      Module.pavonixQueue([KEY_UP, 0, 0, 0, 0, 0, e.key]);
      if (e.key === 'Alt') e.preventDefault();
    });
  }

  // --- focus and gamepads -----------------------------------------------------------------
  function watchFocus() {
    window.addEventListener('focus', function() { Module.pavonixQueueFocus(true); });
    window.addEventListener('blur', function() { Module.pavonixQueueFocus(false); });
  }

  // The standard layout's buttons held down at the last look, by gamepad.
  var pads = null;
  Module.pavonixPollPads = function() {
    if (!pads || !navigator.getGamepads) return;
    var all = navigator.getGamepads();
    for (var i = 0; i < all.length; ++i) {
      var pad = all[i];
      if (!pad || pad.mapping !== 'standard') continue;
      var was = pads[pad.index] || [];
      var now = pad.buttons.map(function(b) { return b.pressed; });
      now.forEach(function(pressed, button) {
        if (pressed && !was[button]) queue.push([PAD, button]);
      });
      pads[pad.index] = now;
    }
  };

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function() {
    var canvas = Module.canvas;
    watchPointer(canvas);
    watchKeys(canvas);
    watchFocus();
    window.addEventListener('gamepadconnected', function() { pads = pads || []; });
  });
})();
