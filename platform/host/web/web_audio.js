// The browser's sound, run before the program starts: an audio worklet plays, off the page's
// thread, what the program's wave output gives it. The program mixes on the page's thread, so
// the worklet keeps a little ahead and asks for more as it plays; when the page is busy for a
// moment it plays what it holds rather than stopping.
//
// Browsers let a page make sound only once the player has done something on it, and say so in
// the console when it tries before: the context is made at the player's first tap or key
// (Module.pavonixAudioUnlock, called by the page on every such event), never earlier.
var Module = typeof Module !== 'undefined' ? Module : {};

(function() {
  // Samples the worklet keeps queued (at 22050 Hz about 70 ms), asked for in chunks.
  var AHEAD = 1536;
  var CHUNK = 512;

  var processor = [
    'class PavonixOutput extends AudioWorkletProcessor {',
    '  constructor(options) {',
    '    super();',
    '    this.step = options.processorOptions.rate / sampleRate;',
    '    this.chunks = [];',
    '    this.at = 0;',
    '    this.asked = 0;',
    '    this.played = 0;',
    '    this.peak = 0;',
    '    this.reported = 0;',
    '    this.port.onmessage = (e) => {',
    '      this.asked -= e.data.need;',
    '      if (e.data.samples.length) this.chunks.push(e.data.samples);',
    '    };',
    '  }',
    '  next() {',
    '    while (this.chunks.length && this.at >= this.chunks[0].length) {',
    '      this.at -= this.chunks[0].length;',
    '      this.chunks.shift();',
    '    }',
    '    return this.chunks.length ? this.chunks[0][Math.floor(this.at)] : 0;',
    '  }',
    '  process(inputs, outputs) {',
    '    const out = outputs[0][0];',
    '    for (let i = 0; i < out.length && this.chunks.length; ++i) {',
    '      const v = this.next();',
    '      out[i] = v;',
    '      this.peak = Math.max(this.peak, Math.abs(v));',
    '      this.at += this.step;',
    '      this.played += 1;',
    '    }',
    '    this.next();',
    '    let left = -this.at;',
    '    for (const c of this.chunks) left += c.length;',
    '    if (left + this.asked < ' + AHEAD + ') {',
    '      this.asked += ' + CHUNK + ';',
    '      this.port.postMessage({need: ' + CHUNK + '});',
    '    }',
    '    if (currentTime - this.reported > 0.25) {',
    '      this.reported = currentTime;',
    '      this.port.postMessage({played: this.played, peak: this.peak});',
    '    }',
    '    return true;',
    '  }',
    '}',
    'registerProcessor("pavonix-output", PavonixOutput);',
  ].join('\n');

  var audio = {rate: 0, wanted: false, ctx: null, node: null, starting: false};
  Module.pavonixAudioStats = {played: 0, peak: 0};

  function activated() {
    return !navigator.userActivation || navigator.userActivation.hasBeenActive;
  }

  // Every request is answered, with nothing while the program's output is closed.
  function feed(need) {
    var at = audio.wanted && Module._WebAudioPull ? Module._WebAudioPull(need) : 0;
    var chunk = new Float32Array(at ? need : 0);
    if (at) {
      var samples = HEAP16.subarray(at >> 1, (at >> 1) + need);
      for (var i = 0; i < need; ++i) chunk[i] = samples[i] / 32768;
    }
    audio.node.port.postMessage({need: need, samples: chunk}, [chunk.buffer]);
  }

  function makeContext() {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return null;
    try {
      return new Context({sampleRate: audio.rate, latencyHint: 'interactive'});
    } catch (e) {
      // A rate the browser does not take: the worklet resamples.
      return new Context({latencyHint: 'interactive'});
    }
  }

  function start() {
    if (audio.ctx || audio.starting || !audio.wanted || !activated()) return;
    audio.ctx = makeContext();
    if (!audio.ctx || !audio.ctx.audioWorklet) {
      console.log('pavonix: no sound: this browser has no audio worklets here');
      return;
    }
    audio.starting = true;
    var url = URL.createObjectURL(new Blob([processor], {type: 'text/javascript'}));
    audio.ctx.audioWorklet.addModule(url).then(function() {
      URL.revokeObjectURL(url);
      audio.starting = false;
      audio.node = new AudioWorkletNode(audio.ctx, 'pavonix-output', {
        numberOfInputs: 0, outputChannelCount: [1], processorOptions: {rate: audio.rate},
      });
      audio.node.port.onmessage = function(e) {
        if (e.data.need) feed(e.data.need);
        if (e.data.played !== undefined) Module.pavonixAudioStats = e.data;
      };
      audio.node.connect(audio.ctx.destination);
    }).catch(function(e) {
      audio.starting = false;
      console.log('pavonix: no sound: ' + e);
    });
  }

  // The program opens the output; the context follows at the first tap or key.
  Module.pavonixAudioOpen = function(rate) {
    audio.rate = rate;
    audio.wanted = true;
    start();
  };

  // Nothing asks the program for samples any more once this returns.
  Module.pavonixAudioClose = function() {
    audio.wanted = false;
  };

  Module.pavonixAudioUnlock = function() {
    start();
    if (audio.ctx && audio.ctx.state === 'suspended') audio.ctx.resume();
  };

  Module.pavonixAudioState = function() {
    return audio.ctx ? audio.ctx.state : 'none';
  };
})();
