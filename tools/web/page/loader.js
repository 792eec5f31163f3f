// The page's side of the game: what main is started with, where its log goes, the loading status,
// and the marks the tests and benchmarks read (window.twofold).
(function () {
  'use strict';
  var statusEl = document.getElementById('status');
  var noticeEl = document.getElementById('notice');
  var canvas = document.getElementById('canvas');

  // Only these options may come from the address: which scene, language and seed to start with, and
  // a fixed step for each frame (a recorded input script then replays as recorded).
  var allowed = { scene: '--scene', language: '--language', seed: '--seed', 'frame-time': '--frame-time' };
  var args = [];
  new URLSearchParams(location.search).forEach(function (value, key) {
    if (Object.prototype.hasOwnProperty.call(allowed, key)) args.push(allowed[key], value);
  });

  var marks = window.twofold = { firstFrame: -1, frames: [], log: [], ready: false };

  function notice(text, seconds) {
    noticeEl.textContent = text;
    noticeEl.style.display = 'block';
    if (seconds) setTimeout(function () { noticeEl.style.display = 'none'; }, seconds * 1000);
  }

  // The engine's log lines start with their level: "[error] ...", "[warning] ...".
  function log(line) {
    marks.log.push(line);
    if (/^\[(error|critical)\]/.test(line)) console.error(line);
    else if (/^\[warning\]/.test(line)) console.warn(line);
    else console.log(line);
  }

  // A phone held upright shows a card and pauses the game; sideways again, it goes on where it was.
  var turnEl = document.getElementById('turn');
  var upright = false;
  function checkOrientation() {
    var now = window.innerHeight > window.innerWidth && window.matchMedia('(pointer: coarse)').matches;
    if (now === upright || !marks.ready) return;
    upright = now;
    turnEl.style.display = upright ? 'flex' : 'none';
    if (upright) Module.pauseMainLoop(); else Module.resumeMainLoop();
    if (Module.twofoldSetHeld) Module.twofoldSetHeld(upright);
  }
  window.addEventListener('resize', checkOrientation);
  window.addEventListener('orientationchange', checkOrientation);

  window.Module = {
    canvas: canvas,
    arguments: args,
    print: log,
    printErr: log,
    preRun: [function () {
      // A timed input script handed over by the page (the tests' bots), in the headless format.
      if (typeof window.twofoldInputScript === 'string') {
        FS.mkdir('/input');
        FS.writeFile('/input/script.json', window.twofoldInputScript);
        Module.arguments.push('--input', '/input/script.json');
      }
    }],
    setStatus: function (text) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      statusEl.textContent = m ? 'Loading… ' + Math.round(100 * m[1] / m[2]) + ' %' : (text || '');
    },
    onStorageRefused: function () {
      notice('This browser does not allow saving: you can play, but progress will not be kept.', 8);
    },
    postMainLoop: function () {
      var now = performance.now();
      if (marks.firstFrame < 0) {
        marks.firstFrame = now;
        statusEl.style.display = 'none';
      }
      if (marks.frames.length < 100000) marks.frames.push(now);
    },
    onRuntimeInitialized: function () { marks.ready = true; },
    postRun: [function () { checkOrientation(); }],
    onAbort: function (what) {
      statusEl.style.display = 'flex';
      statusEl.textContent = 'The game stopped: ' + what;
    }
  };
})();
