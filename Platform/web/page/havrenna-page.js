// The page around the browser version of the show: it fetches the program and its data with
// a progress bar, fetches the files the address names, decodes the music, shows the
// settings form and starts the show from it ("Start Demo" is the gesture that lets the
// browser play sound), or draws one still of the show (havrenna.html?at=T&size=WxH).
'use strict';

(function () {
  const scriptStartMs = performance.now();
  const $ = (id) => document.getElementById(id);
  const params = new URLSearchParams(location.search);
  const still = params.has('at');
  const canvas = $('canvas');
  const stage = $('stage');

  // Show states for the tests and for people: form, loading, playing, ended, failed, exited.
  let state = 'loading';
  let lastMessage = '';
  let wantsFullscreen = false;
  let starting = false;  // between "Start Demo" and the program's start
  let stillTitleSet = false;

  // The virtual-key codes of the keys the show and its developer camera read.
  const keyCodes = {
    Escape: 0x1b, Space: 0x20, Enter: 0x0d, PageUp: 0x21, PageDown: 0x22, End: 0x23, Home: 0x24,
    ArrowLeft: 0x25, ArrowUp: 0x26, ArrowRight: 0x27, ArrowDown: 0x28, Insert: 0x2d, Delete: 0x2e,
    ControlLeft: 0x11, ControlRight: 0x11, ShiftLeft: 0x10, ShiftRight: 0x10,
  };
  function virtualKey(code) {
    if (code in keyCodes) return keyCodes[code];
    let m = /^Key([A-Z])$/.exec(code);
    if (m) return m[1].charCodeAt(0);
    m = /^Digit([0-9])$/.exec(code);
    if (m) return m[1].charCodeAt(0);
    m = /^F([0-9]{1,2})$/.exec(code);
    if (m && +m[1] >= 1 && +m[1] <= 12) return 0x6f + +m[1];
    return 0;
  }

  // Where the start-up's time goes, on the page's clock (performance.now(), from the moment
  // the page was asked for): what the page fetched, compiled and decoded before its form, when
  // the form was up and when "Start Demo" was pressed, then each of the program's loading
  // steps, the hold of the finished loading picture and the first frame of the show.
  const startUp = { phases: [], formMs: null, clickedMs: null };
  function startUpPhase(name, startMs, endMs = performance.now()) {
    startUp.phases.push({ name, startMs, endMs });
  }
  startUpPhase('page and its script', 0, scriptStartMs);
  window.havrennaStartUp = () => startUp;

  // The first frame is complete when the GPU has drawn it: a one-pixel read waits for that.
  function waitForDrawing() {
    const gl = canvas.getContext('webgl2');
    if (!gl) return;
    const bound = gl.getParameter(gl.READ_FRAMEBUFFER_BINDING);
    gl.bindFramebuffer(gl.READ_FRAMEBUFFER, null);
    gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array(4));
    gl.bindFramebuffer(gl.READ_FRAMEBUFFER, bound);
  }

  function showMessage(text) {
    lastMessage = text;
    const box = $('message');
    box.textContent = box.hidden ? text : box.textContent + '\n\n' + text;
    box.hidden = false;
  }

  function fail(reason) {
    state = 'failed';
    if (reason !== lastMessage) {
      showMessage(reason);
      console.error(reason);
    }
    $('loading').hidden = true;
    if (still && !stillTitleSet) {
      stillTitleSet = true;
      // Everything the page showed: the file's own reason line comes before the box that ends it.
      document.title = 'failed: ' + $('message').textContent.replace(/\s+/g, ' ').trim();
    }
  }

  // The bar shows the share done, or only that something goes on while the total is unknown.
  function setProgress(done, total, what) {
    $('loading').hidden = false;
    if (total > 0) $('progress').value = Math.min(done / total, 1);
    else $('progress').removeAttribute('value');
    $('progress-text').textContent = what;
  }

  // One file beside the page, as bytes, with its progress; the failure names the file.
  async function fetchBytes(name, onProgress) {
    let response;
    try {
      response = await fetch(name);
    } catch (error) {
      throw new Error('Could not fetch ' + name + ': ' + error.message);
    }
    if (!response.ok) {
      throw new Error('Could not fetch ' + name + ': HTTP ' + response.status + ' ' + response.statusText);
    }
    // Sent compressed, the length the server gives is not the length of the bytes read.
    const encoding = response.headers.get('Content-Encoding');
    const total = encoding && encoding !== 'identity' ? 0 : +response.headers.get('Content-Length') || 0;
    if (!response.body || !onProgress) return new Uint8Array(await response.arrayBuffer());
    const reader = response.body.getReader();
    // With its length known, the bytes go into their place as they come; else they are joined.
    let whole = total > 0 ? new Uint8Array(total) : null;
    const parts = [];
    let received = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      if (whole && received + value.length <= whole.length) whole.set(value, received);
      else parts.push(value);
      received += value.length;
      onProgress(received, total);
    }
    if (whole && parts.length === 0) return received === whole.length ? whole : whole.subarray(0, received);
    if (whole) parts.unshift(whole.subarray(0, received - parts.reduce((n, part) => n + part.length, 0)));
    const bytes = new Uint8Array(received);
    let at = 0;
    for (const part of parts) {
      bytes.set(part, at);
      at += part.length;
    }
    return bytes;
  }

  // The files the address names, as the command line's switches name them natively.
  const fileSwitches = ['b', 'm', 't', 'c', 'y'];
  function namedFiles() {
    const files = [];
    for (const letter of fileSwitches) {
      const name = params.get(letter);
      if (name !== null) files.push({ letter, name });
    }
    return files;
  }

  // A file must lie beside the page (or below it): its name becomes a path of the program's
  // own file system, where the program opens it as natively.
  function besidePage(name) {
    if (name === '' || name.startsWith('/') || name.includes('\\') || /^[a-z][a-z0-9+.-]*:/i.test(name)) {
      return false;
    }
    return !name.split('/').some((part) => part === '..' || part === '.' || part === '');
  }

  function writeFile(name, bytes) {
    const parts = name.split('/');
    let dir = '';
    for (const part of parts.slice(0, -1)) {
      dir += (dir ? '/' : '') + part;
      try { Module.FS.mkdir(dir); } catch (e) { /* already there */ }
    }
    Module.FS.writeFile(name, bytes);
  }

  // The program's switches: -d, and one per file named in the address.
  function programArguments() {
    const args = [];
    if (params.has('d')) args.push('-d');
    for (const { letter, name } of namedFiles()) args.push('-' + letter + name);
    return args.join('\n');
  }

  // ---- Music: the browser decodes the MP3s before the show starts -------------------------
  // The embedded track is long: its opening is decoded first, so that the show can start on
  // it, and the whole track takes its place, sample for sample, once the browser has it.
  const OPENING_BYTES = 1 << 19;  // about 20 s of the track
  const audio = {
    context: null,
    // { buffer, block, file, source, startedAt, offset, complete, framesEstimate }: `buffer`
    // is the whole track once `complete`, else its opening; `startedAt` is the context's time
    // when playing started `offset` seconds into the track.
    tracks: [],
    failures: new Map(),   // file name -> reason it has no track
    running() { return this.context !== null; },
    find(test) { return this.tracks.findIndex(test); },
    trackForBlock(block, reason, size) {
      const index = this.find((t) => t.block === block);
      if (index < 0) Module.stringToUTF8('the browser could not decode the embedded track', reason, size);
      return index;
    },
    trackForFile(name, reason, size) {
      const index = this.find((t) => t.file === name);
      if (index < 0) {
        Module.stringToUTF8(this.failures.get(name) || 'No such file or directory', reason, size);
      }
      return index;
    },
    // Before the whole track is decoded its length is estimated from its opening's, generously.
    lengthFrames(track) {
      const t = this.tracks[track];
      return t.complete ? t.buffer.length : t.framesEstimate;
    },
    play(track, frame) {
      this.stop(track);
      const t = this.tracks[track];
      if (!this.context) return;
      t.offset = frame / t.buffer.sampleRate;
      t.startedAt = this.context.currentTime;
      t.source = this.startSource(t.buffer, 0, t.offset);
    },
    startSource(buffer, when, offset) {
      const source = this.context.createBufferSource();
      source.buffer = buffer;
      source.connect(this.context.destination);
      source.start(when, Math.min(offset, buffer.duration));
      return source;
    },
    // The whole track replaces its opening; a playing opening hands over to it a moment ahead,
    // at the same place on the context's clock (past the opening's end, the music goes on from
    // where it would be).
    complete(t, buffer) {
      if (t.source && this.context) {
        const when = this.context.currentTime + 0.1;
        const old = t.source;
        t.source = this.startSource(buffer, when, t.offset + (when - t.startedAt));
        t.handingOver = old;
        old.onended = () => {
          old.disconnect();
          if (t.handingOver === old) t.handingOver = null;
        };
        try { old.stop(when); } catch (e) { /* never started */ }
      }
      t.buffer = buffer;
      t.complete = true;
    },
    stop(track) {
      const t = this.tracks[track];
      if (t && t.handingOver) {
        try { t.handingOver.stop(); } catch (e) { /* never started */ }
        t.handingOver = null;
      }
      if (t && t.source) {
        try { t.source.stop(); } catch (e) { /* never started */ }
        t.source.disconnect();
        t.source = null;
      }
    },
    elapsedSeconds(track) {
      const t = this.tracks[track];
      if (!this.context || !t.source) return 0;
      // What the listener hears lags what the context has rendered by its output latency.
      const latency = this.context.outputLatency || this.context.baseLatency || 0;
      return Math.max(this.context.currentTime - t.startedAt - latency, 0);
    },
    // The decoder takes the bytes' buffer over: `bytes` must be a copy of its own.
    async decode(bytes) {
      const decoder = new OfflineAudioContext(2, 1, 44100);
      const whole = bytes.byteOffset === 0 && bytes.byteLength === bytes.buffer.byteLength;
      return decoder.decodeAudioData(whole ? bytes.buffer : bytes.slice().buffer);
    },
  };

  // The embedded track's decoding: `playable` once the show can start on it (or it failed),
  // `whole` once the whole track is decoded (or that failed).
  function decodeEmbedded(block, length) {
    const t = { buffer: null, block, file: null, source: null, startedAt: 0, offset: 0, complete: false, framesEstimate: 0 };
    const listed = () => audio.tracks.includes(t);
    const list = () => { if (!listed()) audio.tracks.push(t); };
    const bytes = Module.HEAPU8.slice(block, block + length);
    const opening = length > 2 * OPENING_BYTES
      ? audio.decode(bytes.slice(0, OPENING_BYTES)).then((buffer) => {
        if (t.complete) return;
        t.buffer = buffer;
        t.framesEstimate = Math.ceil((buffer.length * length * 1.1) / OPENING_BYTES);
        list();
      }, () => { /* the whole track decides */ })
      : Promise.resolve();
    // The whole track after its opening, which then has the decoder to itself.
    const whole = opening.then(() => audio.decode(bytes)).then((buffer) => {
      audio.complete(t, buffer);
      list();
    }, (e) => console.warn('The embedded track could not be decoded:', e));
    return { playable: opening.then(() => (listed() ? undefined : whole)), whole };
  }

  function decodeTracks() {
    if (typeof OfflineAudioContext === 'undefined') return { playable: Promise.resolve(), whole: Promise.resolve() };
    const size = Module._malloc(4);
    const block = Module.ccall('havrenna_store_item', 'number', ['number', 'string', 'number', 'string', 'number'],
                               [0, 'MP3', 0, 'ZELTIN.MP3', size]);
    const length = Module.HEAP32[size >> 2];
    Module._free(size);
    const jobs = [];
    const wholes = [];
    if (block) {
      const embedded = decodeEmbedded(block, length);
      jobs.push(embedded.playable);
      wholes.push(embedded.whole);
    }
    const music = params.get('m');
    if (music !== null) {
      let bytes = null;
      try { bytes = Module.FS.readFile(music); } catch (e) { /* its fetch failed: it is missing */ }
      if (bytes) {
        jobs.push(audio.decode(bytes).then(
          (buffer) => { audio.tracks.push({ buffer, block: 0, file: music, source: null, startedAt: 0, offset: 0, complete: true }); },
          (e) => { audio.failures.set(music, 'the browser cannot decode it as MP3 (' + (e && e.message || e) + ')'); }));
      }
    }
    return { playable: Promise.all(jobs), whole: Promise.all([...jobs, ...wholes]) };
  }

  // ---- What the program asks of the page (Platform/web/WebPage.cpp) ----------------------
  const loadingChannel = new MessageChannel();
  loadingChannel.port1.onmessage = () => Module._havrenna_continue_loading();
  const page = {
    pointerX: 0,
    pointerY: 0,
    audio,
    setCanvasSize(width, height, fullscreen) {
      canvas.width = width;
      canvas.height = height;
      canvas.style.width = width + 'px';
      canvas.style.height = height + 'px';
      if (fullscreen && !document.fullscreenElement && !wantsFullscreen) stage.requestFullscreen?.().catch(() => {});
      return true;
    },
    leaveFullscreen() {
      if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    },
    setCursorVisible(visible) { canvas.style.cursor = visible ? '' : 'none'; },
    showMessage(caption, text, isError) {
      const line = (caption ? caption + ': ' : '') + text;
      showMessage(line);
      if (isError) console.error(line); else console.warn(line);
    },
    showEnded(status) {
      page.leaveFullscreen();
      if (still) {
        if (!stillTitleSet) fail(lastMessage || 'the program ended with status ' + status);
        return;
      }
      state = status === 0 ? 'ended' : 'failed';
      $('ended-text').textContent = status === 0 ? 'The show has ended.' : 'The show stopped.';
      $('ended').hidden = false;
    },
    // The program's loading goes on in a task of its own (a message to this page), which lets
    // the browser draw between its slices without waiting for a frame after each.
    continueSoon() { loadingChannel.port2.postMessage(null); },
    startUpPhase(name, startMs, endMs) {
      if (name === 'first frame') {
        waitForDrawing();
        endMs = performance.now();
      }
      startUpPhase(name, startMs, endMs);
    },
    stillDrawn(ok, reason) {
      if (ok) {
        state = 'ended';
        stillTitleSet = true;
        document.title = 'done';
      } else {
        fail(reason);
      }
    },
  };

  // The program may not have started yet (or ever, in a browser without WebGL 2): its clocks read 0.
  let programStarted = false;
  const programCall = (name) => (programStarted && Module[name] ? Module[name]() : 0);
  window.havrennaStatus = () => ({
    state,
    showTimeMs: programCall('_havrenna_show_ms'),
    audioTimeMs: programCall('_havrenna_audio_ms'),
    message: lastMessage,
  });

  // ---- The form -----------------------------------------------------------------------
  function tellChoices(button) {
    for (const control of document.querySelectorAll('#settings [data-control]')) {
      const id = +control.dataset.control;
      if (control.tagName === 'SELECT') Module._havrenna_form_choice(id, 1, control.selectedIndex);
      else Module._havrenna_form_choice(id, 0, control.checked ? 1 : 0);
    }
    Module._havrenna_form_button(button);
  }

  // Making the audio context takes a while: the page makes it as it loads (the browser makes
  // it suspended until the visitor's click), and the click lets it run.
  function makeAudioContext() {
    if (audio.context) return;
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    try {
      audio.context = new Context({ sampleRate: 44100 });
    } catch (e) {
      try { audio.context = new Context(); } catch (e2) { audio.context = null; }
    }
  }

  function startAudio() {
    makeAudioContext();
    audio.context?.resume().catch(() => {});
  }

  function run(button) {
    $('settings').hidden = true;
    $('ended').hidden = true;
    $('message').hidden = true;
    $('message').textContent = '';
    lastMessage = '';
    tellChoices(button);
    Module._havrenna_canvas_options(document.querySelector('[data-control="1008"]').checked ? 1 : 0, 0);
    state = 'loading';
    let status;
    const openedMs = performance.now();
    try {
      status = Module.ccall('havrenna_run', 'number', ['string'], [programArguments()]);
      startUpPhase('opening the display', openedMs);
    } catch (e) {
      // "Exit" ends the program as natively: its exit unwinds to here.
      if (e && e.name === 'ExitStatus') {
        state = 'exited';
        $('ended-text').textContent = 'You left the show.';
        $('ended').hidden = false;
        $('again').hidden = true;
        return;
      }
      throw e;
    }
    if (status === -1) {
      state = 'playing';
      canvas.focus();
    } else {
      page.showEnded(status);
    }
  }

  async function onStart(button) {
    if (starting) return;
    starting = true;
    startUp.clickedMs = performance.now();
    startUp.phases = startUp.phases.filter((p) => p.startMs < startUp.formMs);  // a show played again
    // What needs the click itself comes first: sound, and full screen.
    startAudio();
    startUpPhase('starting the sound', startUp.clickedMs);
    wantsFullscreen = button === 1000 && !$('windowed').checked;
    if (wantsFullscreen) stage.requestFullscreen?.().catch(() => { wantsFullscreen = false; });
    $('settings').hidden = true;
    $('ended').hidden = true;
    state = 'loading';
    // "Exit" needs no music.
    if (!musicReady && button !== 1001) {
      const waitMs = performance.now();
      setProgress(0, 0, 'Decoding the music');
      await musicDecoded;
      startUpPhase('waiting for the music', waitMs);
      $('loading').hidden = true;
    }
    starting = false;
    run(button);
  }

  function keyHandler(down) {
    return (event) => {
      if ((state !== 'playing' && state !== 'loading') || starting) return;
      const key = virtualKey(event.code);
      if (!key || !Module._havrenna_key) return;
      event.preventDefault();
      Module._havrenna_key(key, down ? 1 : 0);
    };
  }

  // The browser takes Escape to leave its full screen; leaving it ends the show as Escape does.
  document.addEventListener('fullscreenchange', () => {
    if (!document.fullscreenElement && wantsFullscreen && state === 'playing') {
      Module._havrenna_key(0x1b, 1);
      Module._havrenna_key(0x1b, 0);
    }
    if (!document.fullscreenElement) wantsFullscreen = false;
  });
  canvas.addEventListener('pointermove', (event) => {
    const box = canvas.getBoundingClientRect();
    page.pointerX = Math.round((event.clientX - box.left) * canvas.width / (box.width || 1));
    page.pointerY = Math.round((event.clientY - box.top) * canvas.height / (box.height || 1));
  });

  // ---- Start-up -------------------------------------------------------------------------
  function stillSize() {
    const m = /^([0-9]{1,5})x([0-9]{1,5})$/.exec(params.get('size') || '640x480');
    if (!m || +m[1] < 1 || +m[2] < 1 || +m[1] > 8192 || +m[2] > 8192) return null;
    return [+m[1], +m[2]];
  }

  function showPicture() {
    const size = Module._malloc(4);
    const block = Module.ccall('havrenna_store_item', 'number', ['number', 'string', 'number', 'string', 'number'],
                               [0, 'BINARY', 137, '', size]);
    const length = Module.HEAP32[size >> 2];
    Module._free(size);
    if (!block) return;
    const blob = new Blob([Module.HEAPU8.slice(block, block + length)]);
    $('picture').src = URL.createObjectURL(blob);
  }

  // The program compiled as it downloads (the browser does so for a file sent as
  // application/wasm); a host that sends another type gets it compiled once it is in.
  async function compileProgram() {
    const name = 'havrenna.wasm';
    const startMs = performance.now();
    const downloaded = () => {
      const timing = performance.getEntriesByName(new URL(name, location.href).href)[0];
      startUpPhase('program download', startMs, timing ? timing.responseEnd : performance.now());
    };
    let program;
    try {
      const response = await fetch(name);
      if (!response.ok) {
        throw new Error('Could not fetch ' + name + ': HTTP ' + response.status + ' ' + response.statusText);
      }
      if (WebAssembly.compileStreaming && response.headers.get('Content-Type') === 'application/wasm') {
        program = await WebAssembly.compileStreaming(response);
        downloaded();
      } else {
        const bytes = await response.arrayBuffer();
        downloaded();
        program = await WebAssembly.compile(bytes);
      }
    } catch (error) {
      throw new Error(error.message.startsWith('Could not fetch') ? error.message : 'Could not compile ' + name + ': ' + error.message);
    }
    startUpPhase('program compile', startMs);
    return program;
  }

  async function loadEverything() {
    const at = still ? Number(params.get('at')) : 0;
    if (still && !(at >= 0 && at <= 100000)) throw new Error('at= wants a time in seconds');
    const size = still ? stillSize() : null;
    if (still && !size) throw new Error('size= wants WIDTHxHEIGHT, each from 1 to 8192');

    // Everything is asked for at once: the program compiles while the store comes in.
    const program = compileProgram();
    const progress = (done, total) => setProgress(done, total, 'Loading ' + Math.round(done / 1048576) + ' MB');
    const ready = new Promise((resolve, reject) => {
      window.Module = {
        canvas,
        havrennaPage: page,
        noExitRuntime: true,
        print: (text) => console.log(text),
        // Standard error carries the log of -d and the reason a named file was refused
        // ("broken.bsp: not an IBSP level"): the latter is shown on the page as well.
        printErr: (text) => {
          console.log(text);
          if (namedFiles().some(({ name }) => text.startsWith(name + ': '))) showMessage(text);
        },
        onRuntimeInitialized: resolve,
        onAbort: (what) => reject(new Error('The program stopped: ' + what)),
        instantiateWasm(imports, receive) {
          program
            .then((compiled) => WebAssembly.instantiate(compiled, imports))
            .then((instance) => {
              runtimeMs = performance.now();
              receive(instance);
            }, reject);
          return {};
        },
      };
    });
    let runtimeMs = 0;
    const dataMs = performance.now();
    const data = fetchBytes('havrenna.data', progress).then((bytes) => {
      startUpPhase('store download', dataMs);
      return bytes;
    });
    const files = namedFiles().map(({ name }) => {
      if (!besidePage(name)) {
        return Promise.resolve({ name, error: 'Could not fetch ' + name + ': only files beside the page can be named' });
      }
      return fetchBytes(name).then((bytes) => ({ name, bytes }), (e) => ({ name, error: e.message }));
    });
    const script = document.createElement('script');
    script.src = 'havrenna.js';
    script.onerror = () => { fail('Could not fetch havrenna.js'); };
    const scriptMs = performance.now();
    script.onload = () => startUpPhase('program script', scriptMs);
    document.body.appendChild(script);

    // Should the page stop before it waits for them, their failures are not the page's problem.
    for (const promise of [program, ready, data]) promise.catch(() => {});

    // Making a first WebGL 2 context takes a while; the downloads go on meanwhile. The trial
    // context is let go at once: the program makes its own on the page's canvas.
    const checkMs = performance.now();
    const trial = document.createElement('canvas').getContext('webgl2');
    if (!trial) {
      throw new Error('This show needs WebGL 2, which this browser does not offer (or has turned off).');
    }
    trial.getExtension('WEBGL_lose_context')?.loseContext();
    startUpPhase('WebGL 2 check', checkMs);
    if (!still) {
      const audioMs = performance.now();
      makeAudioContext();
      startUpPhase('audio context', audioMs);
    }

    let [store] = await Promise.all([data, ready.then(() => {
      programStarted = true;
      startUpPhase('program start', runtimeMs);
    })]);
    const storeMs = performance.now();
    const blob = Module._malloc(store.length);
    if (!blob) throw new Error('havrenna.data does not fit into the memory the browser gives the program');
    Module.HEAPU8.set(store, blob);
    const storeLength = store.length;
    store = null;  // the program's copy is the one kept
    if (!Module._havrenna_use_store(blob, storeLength)) throw new Error('havrenna.data is damaged');
    startUpPhase('store into memory', storeMs);

    // A file that could not be fetched is left out: the program then finds it missing and
    // says so on its own failure path, as it does natively.
    for (const file of await Promise.all(files)) {
      if (file.error) {
        showMessage(file.error);
        console.error(file.error);
      } else if (besidePage(file.name)) {
        writeFile(file.name, file.bytes);
      }
    }
    // The browser decodes the music on a thread of its own while the form is open; the show
    // (and a still) waits for it.
    // A still waits for the whole track: it may be of any moment of the show.
    const decodeMs = performance.now();
    const decoding = decodeTracks();
    decoding.whole.then(() => startUpPhase('music decode, the whole track', decodeMs));
    musicDecoded = (still ? decoding.whole : decoding.playable).then(() => {
      musicReady = true;
      startUpPhase('music decode', decodeMs);
    });
    if (still) await musicDecoded;
    $('loading').hidden = true;
    return { at, size };
  }

  let musicDecoded = Promise.resolve();
  let musicReady = false;

  async function main() {
    if (still) document.body.classList.add('still');
    let plan;
    try {
      plan = await loadEverything();
    } catch (e) {
      fail(e.message || String(e));
      return;
    }
    document.addEventListener('keydown', keyHandler(true));
    document.addEventListener('keyup', keyHandler(false));
    if (still) {
      state = 'playing';
      const [width, height] = plan.size;
      Module._havrenna_canvas_options(0, 1);
      const status = Module.ccall('havrenna_still', 'number', ['string', 'number', 'number', 'number'],
                                  [programArguments(), plan.at, width, height]);
      if (status !== -1) page.showEnded(status);
      return;
    }
    const formMs = performance.now();
    showPicture();
    state = 'form';
    $('settings').hidden = false;
    startUp.formMs = performance.now();
    startUpPhase('form', formMs, startUp.formMs);
    $('start').addEventListener('click', () => onStart(1000));
    $('exit').addEventListener('click', () => onStart(1001));
    $('again').addEventListener('click', () => onStart(1000));
  }

  main();
})();
