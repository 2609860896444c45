// The page around the game: a portrait canvas that fills a phone's screen at its pixel ratio (and
// is letterboxed to 9:16 on a wider screen), the loading bar over the program's and the data's
// bytes, the player's progress kept in the browser's storage, and a word where WebGL 2 is missing.
// Options for the game come from the address: ?arg=--level&arg=3 passes `--level 3`.
(function () {
  'use strict';
  const canvas = document.getElementById('canvas');
  const cover = document.getElementById('cover');
  const fill = document.getElementById('fill');
  const status = document.getElementById('status');
  const start = performance.now();
  // Where the game keeps its progress ($XDG_DATA_HOME/pelk-launch with emscripten's HOME).
  const DATA = '/home/web_user/.local/share';

  function say(text) { status.textContent = text; }
  function mark(what) { console.log('page: ' + what + ' at ' + Math.round(performance.now() - start) + ' ms'); }

  if (!document.createElement('canvas').getContext('webgl2')) {
    document.getElementById('bar').classList.add('hidden');
    say('This browser cannot draw the game: it needs WebGL 2. Try a recent Chrome, Firefox or Safari, ' +
        'or turn hardware acceleration on.');
    console.log('page: no WebGL 2');
    return;
  }

  const query = new URLSearchParams(location.search);
  const given = query.getAll('arg');
  const sizeOf = (name) => { const i = given.indexOf(name); return i >= 0 ? Number(given[i + 1]) : 0; };

  // The canvas: 9:16 at most as wide, filling the screen otherwise, in CSS pixels; the game's window
  // draws it at the device's pixel ratio. A size given in the address (a replay's screen) stands.
  const sizeArgs = [];
  if (!(sizeOf('--width') > 0 && sizeOf('--height') > 0)) {
    const cssH = window.innerHeight;
    const cssW = Math.min(window.innerWidth, Math.round(cssH * 9 / 16));
    sizeArgs.push('--width', String(cssW), '--height', String(cssH));
  }

  // No scrolling, zooming, selection or callouts: every touch is the game's.
  for (const type of ['touchstart', 'touchmove', 'touchend', 'gesturestart', 'dblclick']) {
    document.addEventListener(type, (e) => { if (e.cancelable) e.preventDefault(); }, { passive: false });
  }

  const args = ['--assets', '/assets'].concat(sizeArgs, given);

  // Bytes fetched of the two big files, for the bar.
  const files = { 'pelk-launch.wasm': [0, 0], 'pelk-launch.data': [0, 0] };
  function progress() {
    let got = 0, total = 0;
    for (const k in files) { got += files[k][0]; total += files[k][1]; }
    if (total > 0) fill.style.width = Math.min(100, 100 * got / total) + '%';
    say('Loading… ' + (got / 1048576).toFixed(1) + ' of ' + (total / 1048576).toFixed(1) + ' MB');
  }
  function fetchWithProgress(name) {
    return fetch(name).then((response) => {
      if (!response.ok) throw new Error(name + ': HTTP ' + response.status);
      const total = Number(response.headers.get('Content-Length')) || 0;
      files[name][1] = total;
      if (!response.body || !total) return response.arrayBuffer();
      const reader = response.body.getReader();
      const parts = [];
      function pump() {
        return reader.read().then(({ done, value }) => {
          if (done) {
            const all = new Uint8Array(files[name][0]);
            let at = 0;
            for (const p of parts) { all.set(p, at); at += p.length; }
            return all.buffer;
          }
          parts.push(value);
          files[name][0] += value.length;
          progress();
          return pump();
        });
      }
      return pump();
    });
  }
  const wasm = fetchWithProgress('pelk-launch.wasm');
  const data = fetchWithProgress('pelk-launch.data');

  // Writes under DATA go to the browser's storage right after the frame that made them.
  let syncing = false, again = false;
  function commit() {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, (error) => {
      syncing = false;
      if (error) console.log('page: the progress could not be stored: ' + error);
      if (again) { again = false; commit(); }
    });
  }
  let pending = false;
  function written(stream) {
    if (!stream || !stream.path || !stream.path.startsWith(DATA) || pending) return;
    pending = true;
    setTimeout(() => { pending = false; commit(); }, 0);
  }

  window.Module = {
    canvas: canvas,
    arguments: args,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    instantiateWasm: (imports, done) => {
      wasm.then((bytes) => WebAssembly.instantiate(bytes, imports))
        .then((result) => { mark('program ready'); done(result.instance); })
        .catch((e) => failed(e));
      return {};
    },
    getPreloadedPackage: () => Module.dataBytes,
    preRun: [() => {
      ENV.ICU_DATA = '/icu';
      // The game looks for a display in the environment, as on a desktop: here it is the canvas.
      ENV.DISPLAY = 'canvas';
      FS.mkdirTree(DATA);
      FS.mount(IDBFS, {}, DATA);
      addRunDependency('progress');
      FS.syncfs(true, (error) => {
        if (error) console.log('page: no stored progress (' + error + ')');
        removeRunDependency('progress');
      });
      const write = FS.write;
      FS.write = function (stream) {
        const n = write.apply(this, arguments);
        written(stream);
        return n;
      };
    }],
    onRuntimeInitialized: () => mark('runtime ready'),
    postRun: [() => {
      mark('game started');
      cover.classList.add('hidden');
      // The game's first frame runs in the next animation frame, before this callback.
      requestAnimationFrame(() => mark('first frame drawn'));
    }],
    onExit: (code) => {
      console.log('page: the game ended with code ' + code);
      // ?shot=NAME with --screenshot /NAME: the picture goes to the server that served the page.
      const shot = query.get('shot');
      if (!shot) return;
      let bytes = null;
      try { bytes = FS.readFile('/' + shot); } catch (e) { console.log('page: no picture /' + shot); }
      if (bytes) {
        fetch('shot?' + encodeURIComponent(shot), { method: 'POST', body: bytes })
          .then(() => console.log('page: picture sent'), (e) => console.log('page: picture not sent: ' + e));
      }
    },
    onAbort: (what) => failed(what),
  };

  function failed(what) {
    cover.classList.remove('hidden');
    say('The game stopped: ' + what);
    console.log('page: failed: ' + what);
  }

  // The program's script runs once the data is here: it then reads it from getPreloadedPackage.
  data.then((bytes) => {
    mark('data fetched');
    Module.dataBytes = bytes;
    const script = document.createElement('script');
    script.src = 'pelk-launch.js';
    document.body.appendChild(script);
  }).catch((e) => failed(e));

  // A first tap also starts the sound: browsers keep audio silent until the player touches the page.
  function wakeAudio() {
    const sdl = window.Module && Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state === 'suspended') sdl.audioContext.resume();
  }
  for (const type of ['pointerdown', 'touchend', 'keydown']) document.addEventListener(type, wakeAudio);

  if ('serviceWorker' in navigator && location.protocol !== 'file:' && !query.has('no-sw')) {
    navigator.serviceWorker.register('sw.js').catch((e) => console.log('page: no offline copy (' + e + ')'));
  }
})();
