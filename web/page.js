// The game's web page: starts `vesk play` in the canvas, in phone mode on a touch screen, keeps
// the preferences in the browser's IndexedDB, and offers full screen in landscape.
//
// The page's address may name a scene, force the mode, and (for tests) play a fixed number of
// frames at 1/60 s each and keep a picture of the last one, as `vesk play --frames N --screenshot`:
//   index.html?scene=Playground&mobile=1
//   index.html?scene=Playground&frames=120&screenshot=1
'use strict';

(function () {
  const params = new URLSearchParams(window.location.search);
  const status = document.getElementById('status');
  const canvas = document.getElementById('canvas');
  const fullscreenButton = document.getElementById('fullscreen');
  const note = document.getElementById('note');

  // Phone mode where the main pointer is a finger (a touch screen), unless the address says.
  const forced = params.get('mobile');
  const mobile = forced === '1' || (forced !== '0' && window.matchMedia('(pointer: coarse)').matches);

  // At most 2 device pixels per CSS pixel: a 3x phone screen costs more than twice the pixels
  // for a picture no one can tell apart. SDL sizes the canvas from this ratio.
  const deviceRatio = window.devicePixelRatio || 1;
  Object.defineProperty(window, 'devicePixelRatio', {
    configurable: true,
    get: () => Math.min(deviceRatio, 2),
  });

  // A finger steers the camera through the touch controls: the pointer is never locked.
  if (mobile) Element.prototype.requestPointerLock = function () {};

  const args = ['play'];
  const scene = params.get('scene');
  // Only a scene's name (letters, digits, underscores): never a path into the page's files.
  if (scene !== null) {
    if (/^[A-Za-z0-9_]{1,64}$/.test(scene)) args.push(scene);
    else console.error('vesk: the scene "' + scene + '" in the address is not a scene name; starting the Hub');
  }
  const cssSize = (v) => Math.max(64, Math.min(16384, Math.round(v)));
  args.push('--assets', '/assets', '--prefs', '/prefs/prefs.json',
            '--width', String(cssSize(window.innerWidth)), '--height', String(cssSize(window.innerHeight)));
  if (mobile) args.push('--mobile');
  const frameCount = params.get('frames');
  if (frameCount !== null && /^[1-9][0-9]{0,5}$/.test(frameCount)) {
    args.push('--frames', frameCount);
    if (params.get('screenshot') === '1') args.push('--screenshot', '/screenshot.png');
  }

  // What the page's test and a curious player can read: the figures of the frames so far and
  // the game's watched values (the same paths as `vesk play --watch`).
  const figures = {
    mobile: mobile,
    arguments: args.slice(),
    loadStart: performance.now(),
    firstFrameMs: -1,
    frames: 0,
    frameMs: [],        // the game's work inside each frame (the drawing finishes later, in the GPU process)
    frameIntervalMs: [], // from one frame to the next: what the player sees
    errors: [],
    log: [],
    prefsSyncs: 0,
    prefsSyncErrors: 0,
  };
  let frameStart = 0, lastFrameEnd = 0;

  // The preferences folder lives in IndexedDB: read before the game starts, written back after
  // every save and when the page goes away.
  let syncing = false, syncAgain = false;
  function savePrefs() {
    if (!Module.FS || !Module.prefsMounted) return;
    if (syncing) { syncAgain = true; return; }
    syncing = true;
    Module.FS.syncfs(false, (err) => {
      syncing = false;
      if (err) {
        figures.prefsSyncErrors++;
        console.error('vesk: the preferences could not be kept in the browser (' + err + ')');
      } else {
        figures.prefsSyncs++;
      }
      if (syncAgain) { syncAgain = false; savePrefs(); }
    });
  }

  function showStatus(text) {
    status.textContent = text;
    status.hidden = false;
  }
  // A message the player should read, over the game for a while.
  let noteTimer = 0;
  function showNote(text) {
    note.textContent = text;
    note.hidden = false;
    clearTimeout(noteTimer);
    noteTimer = setTimeout(() => { note.hidden = true; }, 12000);
  }

  var Module = {
    canvas: canvas,
    arguments: args,
    preRun: [function () {
      const FS = Module.FS;
      FS.mkdir('/prefs');
      try {
        FS.mount(Module.IDBFS || FS.filesystems.IDBFS, {}, '/prefs');
      } catch (e) {
        console.error('vesk: no lasting store for the preferences (' + e + '); they last until the page closes');
        return;
      }
      Module.prefsMounted = true;
      Module.addRunDependency('prefs');
      FS.syncfs(true, (err) => {
        if (err) console.error('vesk: the saved preferences could not be read from the browser (' + err + ')');
        Module.removeRunDependency('prefs');
      });
    }],
    vesk_prefsSaved: savePrefs,
    print: (text) => { figures.log.push(text); console.log(text); },
    printErr: (text) => {
      figures.log.push(text);
      console.error(text);
      // A damaged preferences file is kept aside by the game; the player hears of it.
      if (/preferences/.test(text)) showNote(text);
    },
    setStatus: (text) => { if (text && figures.frames === 0) showStatus(text); },
    preMainLoop: () => { frameStart = performance.now(); },
    postMainLoop: () => {
      const now = performance.now();
      if (figures.frames === 0) {
        figures.firstFrameMs = now - figures.loadStart;
        status.hidden = true;
      }
      figures.frames++;
      figures.frameMs.push(now - frameStart);
      if (figures.frames > 1) figures.frameIntervalMs.push(now - lastFrameEnd);
      lastFrameEnd = now;
      for (const list of [figures.frameMs, figures.frameIntervalMs]) if (list.length > 600) list.shift();
    },
    onAbort: (what) => {
      figures.errors.push(String(what));
      showStatus('The game stopped: ' + what);
    },
  };
  window.Module = Module;

  window.addEventListener('error', (e) => figures.errors.push(String(e.message || e)));
  window.addEventListener('pagehide', savePrefs);
  document.addEventListener('visibilitychange', () => { if (document.visibilityState === 'hidden') savePrefs(); });

  // Full screen and landscape need a user's gesture: a press on the button.
  function fullscreen() {
    const el = document.documentElement;
    const ask = el.requestFullscreen || el.webkitRequestFullscreen;
    if (!ask) return;
    Promise.resolve(ask.call(el, { navigationUI: 'hide' }))
      .then(() => (screen.orientation && screen.orientation.lock ? screen.orientation.lock('landscape') : null))
      .catch((e) => console.log('vesk: full screen or landscape refused (' + e + ')'));
  }
  fullscreenButton.addEventListener('click', fullscreen);
  document.addEventListener('fullscreenchange', () => { fullscreenButton.hidden = !!document.fullscreenElement; });
  if (!(document.documentElement.requestFullscreen || document.documentElement.webkitRequestFullscreen))
    fullscreenButton.hidden = true;

  function ask(name, ...texts) {
    if (!Module[name]) return { error: 'the game has not started' };
    const pointers = texts.map((t) => {
      const n = Module.lengthBytesUTF8(t) + 1;
      const p = Module._malloc(n);
      Module.stringToUTF8(t, p, n);
      return p;
    });
    const text = Module.UTF8ToString(Module[name](...pointers));
    pointers.forEach((p) => Module._free(p));
    return JSON.parse(text);
  }

  window.vesk = {
    figures: figures,
    // The game's value at a watch path ("Player:Transform.position"), as JSON data.
    watch(path) { return ask('_vesk_web_watch', path); },
    // Writes a value at a watch path, as a script's "set" step (a test's set-up).
    set(path, value) { return ask('_vesk_web_set', path, JSON.stringify(value)); },
    // Where the UI element at an object path ("Menu/LanguagePanel/EnglishButton") is on the
    // page, in CSS pixels from the top left.
    uiCentre(path) {
      const c = ask('_vesk_web_ui_centre', path);
      if (c.error) return c;
      const r = canvas.getBoundingClientRect();
      return { x: r.left + (c.x / c.width) * r.width, y: r.top + (1 - c.y / c.height) * r.height };
    },
    // The picture the game kept after its last frame (?frames=N&screenshot=1), PNG bytes; null
    // until it is there.
    screenshot() {
      try {
        return Array.from(Module.FS.readFile('/screenshot.png'));
      } catch (e) {
        return null;
      }
    },
    // The files in the preferences folder, and the message shown over the game (if any).
    prefsFiles() { return Module.FS ? Module.FS.readdir('/prefs').filter((n) => n !== '.' && n !== '..') : []; },
    note() { return note.hidden ? '' : note.textContent; },
    // The canvas's drawing size and its size on the page.
    canvasSize() {
      const r = canvas.getBoundingClientRect();
      return { width: canvas.width, height: canvas.height, cssWidth: r.width, cssHeight: r.height,
               deviceRatio: deviceRatio };
    },
  };
})();
