// The page's side of the game's door (src/platform/web/): the canvas, the keys, the sound, the
// menu bar and the two dialogs. The game calls in through NovaPage; what the player does reaches
// the game as events it takes off NovaPage.events while it processes its messages.
'use strict';

const NovaPage = (() => {
  // Event kinds, as the door reads them.
  const KEY_DOWN = 1, KEY_UP = 2, MENU = 3, FOCUS_LOST = 4;
  // The keys the game polls, by virtual-key code, and where they sit on the keyboard.
  const HELD_KEYS = {
    90: ['KeyZ'], 16: ['ShiftLeft', 'ShiftRight'], 37: ['ArrowLeft'], 38: ['ArrowUp'],
    39: ['ArrowRight'], 40: ['ArrowDown'], 112: ['F1'], 113: ['F2'], 27: ['Escape'], 9: ['Tab'],
  };
  // The function keys whose presses reach the game's key handlers. Esc is the browser's own: it
  // leaves full screen (the game then goes back to its window, as after F2) and never quits.
  // M mutes the sound and brings it back, as on the desktop.
  const FUNCTION_KEYS = { F1: 112, F2: 113, Tab: 9, KeyM: 77 };
  const GAME_CODES = new Set([...Object.values(HELD_KEYS).flat(), 'KeyM']);
  // A function key's release is held back until its press has been seen by at least one pass.
  const SHORTEST_PRESS_MS = 150;
  const F2 = 113;

  const events = [];
  const held = new Set();     // codes down now
  const touchHeld = new Set();  // codes held by the touch controls (web/touch.js)
  const latched = new Set();  // codes pressed since the game last looked (a press shorter than a pass)
  const pressedAt = {};
  let wake = null;            // ends the game's idle wait early

  const $ = (sel) => document.querySelector(sel);
  const canvas = $('#screen');
  const ctx = canvas.getContext('2d', { alpha: false });
  const stage = $('#stage');
  // Full screen takes the window with its menu bar, as the desktop's full screen keeps it.
  const frame = $('#window');
  let clientWidth = 480, clientHeight = 499;
  let wantFullScreen = false;
  let openMenu = null;        // the open drop-down's .menu element
  let dialogOpen = false;

  const stats = {
    framesShown: 0, rowsPut: 0, bandLog: [], firstFrameAt: null, presentTimes: [], savesWritten: 0, savesFailed: 0,
    wavesAsked: [], wavesStarted: 0, moduleReadyAt: null, ended: false,
    replay: null,  // { state, text } when the address names a replay to watch
  };

  function post(e) {
    events.push(e);
    if (wake) wake();
  }

  // --- waiting: timers for the bulk, message-channel turns for the last millisecond, so a pass
  // ends on time without the browser's minimum delay of nested timers ---
  const channel = new MessageChannel();
  let channelTask = null;
  channel.port1.onmessage = () => { const f = channelTask; channelTask = null; if (f) f(); };
  function soon(f) { channelTask = f; channel.port2.postMessage(0); }

  const postTask = (typeof scheduler !== 'undefined' && scheduler.postTask) ? scheduler.postTask.bind(scheduler) : null;
  function idle(ms) {
    return new Promise((resolve) => {
      const until = performance.now() + ms;
      let timer = null;
      const done = () => {
        if (wake !== done) return;
        wake = null;
        if (timer !== null) clearTimeout(timer);
        resolve();
      };
      wake = done;
      // Where the browser has its task scheduler, one delayed task (not held to the 4 ms of
      // nested timers) sleeps to the deadline; elsewhere the last millisecond or two are
      // message-channel turns.
      const step = () => {
        timer = null;
        if (wake !== done) return;
        const left = until - performance.now();
        if (left <= 0) done();
        else if (postTask) postTask(step, { delay: left });
        else if (left > 2) timer = setTimeout(step, left - 1.5);
        else soon(step);
      };
      // Always through a task of its own: even a wait of 0 lets the page paint and take input.
      if (events.length > 0 || ms <= 0) soon(done); else step();
    });
  }

  // --- keys ---
  function keyHeld(vk) {
    const codes = HELD_KEYS[vk];
    if (!codes) return false;
    let down = false;
    for (const c of codes) {
      if (held.has(c) || touchHeld.has(c) || latched.has(c)) down = true;
      latched.delete(c);
    }
    return down;
  }

  window.addEventListener('keydown', (e) => {
    unlockSound();
    if (dialogOpen) return;
    if (e.code === 'Escape' && openMenu) { closeMenu(); return; }
    if (!GAME_CODES.has(e.code)) return;
    if (e.code !== 'Escape') e.preventDefault();  // no scrolling, no focus moves, no help page
    if (!held.has(e.code)) latched.add(e.code);
    held.add(e.code);
    const vk = FUNCTION_KEYS[e.code];
    if (vk) {
      if (!e.repeat) pressedAt[e.code] = performance.now();
      post([KEY_DOWN, vk]);
    }
  });
  window.addEventListener('keyup', (e) => {
    held.delete(e.code);
    const vk = FUNCTION_KEYS[e.code];
    if (!vk || dialogOpen) return;
    e.preventDefault();
    const wait = SHORTEST_PRESS_MS - (performance.now() - (pressedAt[e.code] || 0));
    if (wait > 0) setTimeout(() => post([KEY_UP, vk]), wait); else post([KEY_UP, vk]);
  });
  // Keys let go while the page had no focus would otherwise stay held.
  window.addEventListener('blur', () => held.clear());

  // A key the touch controls hold: the same logical button as the keyboard's, with the same
  // rule that a press shorter than a pass still counts. A function key's press is a tap.
  function holdCode(code, on) {
    if (dialogOpen || !GAME_CODES.has(code)) return;
    if (!on) { touchHeld.delete(code); return; }
    unlockSound();
    if (!touchHeld.has(code) && !held.has(code)) latched.add(code);
    touchHeld.add(code);
  }
  function tapFunctionKey(code) {
    const vk = FUNCTION_KEYS[code];
    if (!vk || dialogOpen) return;
    post([KEY_DOWN, vk]);
    setTimeout(() => post([KEY_UP, vk]), SHORTEST_PRESS_MS);
  }

  // --- the player looks away: another tab, a minimised window, another window in front ---
  function lookedAway() {
    held.clear();
    touchHeld.clear();
    post([FOCUS_LOST]);
  }
  document.addEventListener('visibilitychange', () => { if (document.hidden) lookedAway(); });
  window.addEventListener('blur', lookedAway);
  window.addEventListener('pointerdown', unlockSound);

  // --- sound: one voice; it can start only after the player's first key or click. One effect
  // hands over to the next as the desktop's mixer does (src/platform/sound.h, whose timings the
  // game sends): the new one starts at once, the old one fades out instead of being cut, and
  // every wave starts from zero and ends at zero. The volume is a gain after the voice. ---
  let audio = null, analyser = null, master = null, player = null, unlocked = false;
  let volumeGain = 1;
  const shape = { fadeMs: 4, edgeMs: 1.5, volumeMs: 5 };
  const waves = {};
  const WAVE_NAMES = Array.from({ length: 10 }, (_, i) => `s${String(i + 1).padStart(2, '0')}.wav`);

  // Plays buffers on `ctx` into `output`, one at a time (also used with an OfflineAudioContext).
  function voicePlayer(ctx, output) {
    let current = null;
    return (buffer, at = ctx.currentTime) => {
      const fade = shape.fadeMs / 1000;
      if (current) {
        const { source, gain, startedAt, edge, end } = current;
        if (startedAt >= at) {
          try { source.stop(); } catch (e) { /* ended already */ }  // not heard yet: simply replaced
        } else if (at < end) {
          // Its level at the hand-over, from its own envelope, then down to nothing.
          const level = Math.max(0, Math.min(1, (at - startedAt) / edge, (end - at) / edge));
          gain.gain.cancelScheduledValues(at);
          gain.gain.setValueAtTime(level, at);
          gain.gain.linearRampToValueAtTime(0, at + fade);
          try { source.stop(at + fade); } catch (e) { /* ended already */ }
        }
      }
      const source = ctx.createBufferSource();
      source.buffer = buffer;
      const gain = ctx.createGain();
      gain.gain.value = 0;  // also before its first event: the source may start a frame early
      const edge = Math.min(shape.edgeMs / 1000, buffer.duration / 2), end = at + buffer.duration;
      gain.gain.setValueAtTime(0, at);
      gain.gain.linearRampToValueAtTime(1, at + edge);
      gain.gain.setValueAtTime(1, end - edge);
      gain.gain.linearRampToValueAtTime(0, end);
      source.connect(gain).connect(output);
      source.start(at);
      const voice = { source, gain, startedAt: at, edge, end };
      current = voice;
      source.onended = () => { gain.disconnect(); if (current === voice) current = null; };
    };
  }

  function makeAudio() {
    if (audio || typeof AudioContext === 'undefined') return;
    audio = new AudioContext();
    analyser = audio.createAnalyser();
    analyser.fftSize = 2048;
    analyser.connect(audio.destination);
    master = audio.createGain();
    master.gain.value = volumeGain;
    master.connect(analyser);
    player = voicePlayer(audio, master);
  }
  function decodeWaves() {
    if (!audio || !NovaPage.readPacked) return;
    for (const name of WAVE_NAMES) {
      if (waves[name] !== undefined) continue;
      waves[name] = null;
      let bytes;
      try { bytes = NovaPage.readPacked('/nova/pack/waves/' + name); } catch (e) { continue; }
      const copy = bytes.slice().buffer;
      audio.decodeAudioData(copy).then((b) => { waves[name] = b; }, () => {});
    }
  }
  // A running audio context costs the page a sound thread that wakes every few milliseconds (the
  // browser's own stand-in for the device, after a while of silence, costs more), even with
  // nothing to play. After this long without a sound it rests, and the next sound wakes it.
  const REST_AFTER_MS = 5000;
  let resting = false, restTimer = null;
  function restLater(ms) {
    clearTimeout(restTimer);
    restTimer = setTimeout(() => {
      restTimer = null;
      if (!audio || audio.state !== 'running') return;
      resting = true;
      audio.suspend().catch(() => { resting = false; });
    }, ms);
  }
  function unlockSound() {
    if (unlocked) return;
    unlocked = true;
    makeAudio();
    if (audio && audio.state === 'suspended') audio.resume();
    if (audio) restLater(REST_AFTER_MS);
    decodeWaves();
  }
  function playWave(name) {
    stats.wavesAsked.push(name);
    if (stats.wavesAsked.length > 200) stats.wavesAsked.splice(0, 100);
    if (!audio) return;
    if (resting) {
      // The page has had its key or click, so the browser lets the context go on again; the
      // voice starts where the context's clock stands, which it resumes from.
      resting = false;
      audio.resume().catch(() => {});  // refused: this sound is not heard, as before the first key
    } else if (audio.state !== 'running') {
      return;
    }
    const buffer = waves[name];
    if (!buffer) return;
    player(buffer);
    stats.wavesStarted++;
    restLater(buffer.duration * 1000 + REST_AFTER_MS);
  }
  function soundShape(fadeMs, edgeMs, volumeMs) { Object.assign(shape, { fadeMs, edgeMs, volumeMs }); }
  // The game's volume (the square of its 0..100, 0 when muted), eased in as on the desktop.
  function setVolume(gain, percent, muted) {
    volumeGain = gain;
    const button = $('#mute');
    if (button) {
      button.setAttribute('aria-pressed', String(muted));
      button.textContent = muted ? 'サウンド: オフ (M)' : `サウンド: オン ${percent}% (M)`;
    }
    if (!master) return;
    const g = master.gain, now = audio.currentTime;
    g.cancelScheduledValues(now);
    g.setValueAtTime(g.value, now);
    g.linearRampToValueAtTime(gain, now + shape.volumeMs / 1000);
  }
  // The page's mute button is the M key.
  const muteButton = $('#mute');
  if (muteButton) {
    muteButton.addEventListener('click', () => {
      unlockSound();
      post([KEY_DOWN, 77]);
      post([KEY_UP, 77]);
      muteButton.blur();
    });
  }

  // --- picture ---
  // `bands`: rows [from, to) of the frame that differ from what the canvas shows; only those
  // are put on it, and a frame the same as the last one does not touch the canvas at all.
  let image = null;  // the frame's pixels in the game's memory, as an ImageData, while they stay there
  function present(pixels, width, height, x, y, bands) {
    if (bands.length > 0) {
      const d = image && image.data;
      if (!d || d.buffer !== pixels.buffer || d.byteOffset !== pixels.byteOffset || image.width !== width ||
          image.height !== height) image = new ImageData(pixels, width, height);
      for (let i = 0; i < bands.length; i += 2) ctx.putImageData(image, x, y, 0, bands[i], width, bands[i + 1] - bands[i]);
      stats.rowsPut += bands.reduce((sum, v, i) => sum + (i % 2 ? v : -v), 0);
      stats.bandLog.push(bands);
      if (stats.bandLog.length > 400) stats.bandLog.splice(0, 200);
    }
    if (windowAsked && frame.hidden && !stats.ended) reveal();
    const now = performance.now();
    if (stats.firstFrameAt === null) stats.firstFrameAt = now;
    stats.framesShown++;
    stats.presentTimes.push(now);
    if (stats.presentTimes.length > 4000) stats.presentTimes.splice(0, 2000);
  }
  function clearBackground() {
    ctx.fillStyle = '#000';
    ctx.fillRect(0, 0, canvas.width, canvas.height);
  }
  function sizeCanvas(width, height) {
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      clearBackground();
    }
    fitCanvas();
  }
  // Whole multiples only, nearest neighbour: in full screen the 640x480 picture as large as
  // fits; in a window the 480x499 client area as large as the browser's viewport allows beside
  // the caption, the menu bar and the touch controls, and smaller than itself on a small screen
  // (sharp still at whole multiples of the screen's own pixels).
  function fitCanvas() {
    let scale = 1;
    if (document.fullscreenElement === frame) {
      const room = innerHeight - $('#menubar').offsetHeight;
      scale = Math.max(1, Math.floor(Math.min(innerWidth / canvas.width, room / canvas.height)));
    } else {
      // (windowed, or full screen with the touch controls: the whole page is full screen then)
      const room = roomForPicture();
      const dpr = window.devicePixelRatio || 1;
      const fits = Math.min(room.width / canvas.width, room.height / canvas.height) * dpr;
      scale = (fits >= 1 ? Math.floor(fits) : Math.max(fits, 0.1)) / dpr;
    }
    canvas.style.width = canvas.width * scale + 'px';
    canvas.style.height = canvas.height * scale + 'px';
  }
  // The viewport less what sits around the picture: the window's frame, caption and menu bar,
  // its margins, and the touch controls beside it (landscape) or below it (portrait).
  function roomForPicture() {
    const style = getComputedStyle(frame);
    const px = (v) => parseFloat(v) || 0;
    const around = { width: px(style.marginLeft) + px(style.marginRight) + px(style.borderLeftWidth) + px(style.borderRightWidth),
      height: px(style.marginTop) + px(style.marginBottom) + px(style.borderTopWidth) + px(style.borderBottomWidth) +
        $('#caption').offsetHeight + $('#menubar').offsetHeight };
    const controls = NovaPage.controlsRoom ? NovaPage.controlsRoom() : { width: 0, height: 0 };
    return { width: innerWidth - around.width - controls.width, height: innerHeight - around.height - controls.height };
  }
  window.addEventListener('resize', fitCanvas);

  function setClientSize(width, height) {
    clientWidth = width;
    clientHeight = height;
    if (!wantFullScreen) sizeCanvas(width, height);
  }
  function setFullScreen(on) {
    wantFullScreen = on;
    if (on) {
      sizeCanvas(640, 480);
      // With the touch controls the whole page goes full screen, so they stay beside the picture.
      const target = document.body.classList.contains('touch') ? document.documentElement : frame;
      if (document.fullscreenElement !== target) {
        const refused = () => {
          // No key or click let the page go full screen (a setting saved by an earlier visit):
          // the game goes back to its window the way F2 takes it there.
          if (!wantFullScreen) return;
          wantFullScreen = false;
          post([KEY_DOWN, F2]);
        };
        try {
          const p = target.requestFullscreen && target.requestFullscreen();
          if (p && p.catch) p.catch(refused); else if (!p) refused();
        } catch (e) { refused(); }
      }
    } else {
      sizeCanvas(clientWidth, clientHeight);
      if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    }
  }
  document.addEventListener('fullscreenchange', () => {
    fitCanvas();
    if (!document.fullscreenElement && wantFullScreen) {
      // Esc (or the browser's own control) left full screen.
      wantFullScreen = false;
      post([KEY_DOWN, F2]);
    }
  });

  function setCaption(text) {
    $('#caption').textContent = text;
    document.title = text || 'NOVA RAY';
  }
  function showCursor(show) { canvas.style.cursor = show ? '' : 'none'; }
  // The window shows with the game's first frame, not before: until then the loading bar.
  let windowAsked = false;
  function showWindow() {
    windowAsked = true;
    if (stats.framesShown > 0) reveal();
  }
  function reveal() {
    $('#window').hidden = false;
    $('#status').hidden = true;
    fitCanvas();
  }

  // --- menu bar ---
  // The title asks after its items every pass: each is looked up once.
  const menuElements = new Map();
  function menuElement(item, index) {
    const key = `${item}:${index}`;
    if (!menuElements.has(key)) {
      const sel = index === undefined ? `[data-item="${item}"]:not([data-index])` : `[data-item="${item}"][data-index="${index}"]`;
      menuElements.set(key, document.querySelector('#menubar ' + sel));
    }
    return menuElements.get(key);
  }
  function menuChecked(item, index, on) {
    const el = menuElement(item, index);
    if (el) el.classList.toggle('checked', on);
  }
  function menuEnabled(item, on) {
    const el = menuElement(item);
    if (!el) return;
    // The title asks every pass: an unchanged state is left alone, so nothing is restyled.
    if (el.disabled !== !on) el.disabled = !on;
    if (!on && openMenu && openMenu.contains(el)) closeMenu();
  }
  function menuVisible(item, on) {
    const el = menuElement(item);
    const shown = el && (el.closest('.menu') || el);
    if (shown && shown.hidden !== !on) shown.hidden = !on;
  }
  function closeMenu() {
    if (!openMenu) return;
    openMenu.classList.remove('open');
    openMenu.querySelector('.drop').hidden = true;
    openMenu = null;
    if (wake) wake();
  }
  $('#menubar').addEventListener('click', (e) => {
    unlockSound();
    const button = e.target.closest('button');
    if (!button || button.disabled) return;
    const item = Number(button.dataset.item);
    const menu = button.closest('.menu');
    if (button.classList.contains('top') && menu) {
      // A drop-down: open it (the game stands still while it is open) or close it again.
      const wasOpen = openMenu === menu;
      closeMenu();
      if (!wasOpen) {
        openMenu = menu;
        menu.classList.add('open');
        menu.querySelector('.drop').hidden = false;
      }
      return;
    }
    const index = button.dataset.index === undefined ? 0 : Number(button.dataset.index);
    post([MENU, item, index]);
    closeMenu();
    button.blur();
  });
  document.addEventListener('click', (e) => { if (openMenu && !openMenu.contains(e.target)) closeMenu(); });

  // --- dialogs ---
  function showDialog(dialog, focus) {
    dialogOpen = true;
    held.clear();
    latched.clear();
    closeMenu();
    return new Promise((resolve) => {
      dialog.addEventListener('close', () => { dialogOpen = false; resolve(dialog.returnValue); }, { once: true });
      dialog.returnValue = '';
      dialog.showModal();
      if (focus) { focus.focus(); if (focus.select) focus.select(); }
    });
  }
  async function inputBox(prompt, title, text) {
    const d = $('#inputbox');
    d.querySelector('.title').textContent = title;
    d.querySelector('.prompt').textContent = prompt;
    const input = d.querySelector('input');
    input.value = text;
    const answer = await showDialog(d, input);
    return answer === 'ok' ? input.value : null;  // null: cancelled
  }
  async function messageBox(text) {
    const d = $('#messagebox');
    d.querySelector('.text').textContent = text;
    await showDialog(d, d.querySelector('button'));
  }

  // --- notices: what the browser's storage could not keep, said on the page (web/pre.js tells) ---
  const SAVE_NAMES = { 'score.dat': 'ランキング（score.dat）', 'option.dat': '設定（option.dat）' };
  function storageReason(err) {
    if (!err) return '理由は不明です';
    if (err.name === 'QuotaExceededError') return 'ブラウザの保存領域がいっぱいです';
    if (err.name === 'timeout') return 'ブラウザの保存領域が応答しません';
    if (/denied|permission/i.test(err.message || '') || err.name === 'SecurityError') return 'ブラウザの設定で保存が許可されていません';
    return 'ブラウザが保存を受け付けませんでした（' + (err.name || 'Error') + '）';
  }
  // One line per key: a later word on the same thing replaces it, and a save that was kept
  // after all takes back what was said of it.
  function notice(key, text) {
    const list = $('#notices');
    let line = list.querySelector(`li[data-key="${CSS.escape(key)}"]`);
    if (text === null) {
      if (line) line.remove();
      list.hidden = list.children.length === 0;
      return;
    }
    if (!line) {
      line = document.createElement('li');
      line.dataset.key = key;
      list.appendChild(line);
    }
    line.textContent = text;
    list.hidden = false;
  }
  function storageNotice(reason, err) {
    const texts = {
      none: 'このブラウザには保存領域（IndexedDB）がないため、ランキングと設定は保存されません。ページを閉じると消えます。',
      refused: `保存領域（IndexedDB）を開けませんでした: ${storageReason(err)}。ランキングと設定は保存されません。`,
      unread: `保存されたランキングと設定を読み込めませんでした: ${storageReason(err)}。消さないよう、今回は保存しません。`,
    };
    notice('storage', texts[reason] || texts.refused);
  }
  function saveNotKept(names, reason, err) {
    stats.savesFailed++;
    if (reason === 'none') return;  // said once already, at the start
    const why = reason === 'failed' ? storageReason(err) : '保存領域が使えません';
    for (const name of names) notice('save:' + name, `${SAVE_NAMES[name] || name}を保存できませんでした: ${why}。`);
  }
  function savesKept(names) {
    stats.savesWritten++;
    for (const name of names) notice('save:' + name, null);
  }

  function gameEnded() {
    stats.ended = true;
    $('#window').hidden = true;
    $('#ended').hidden = false;
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
  }
  $('#again').addEventListener('click', () => location.reload());

  // The replay of ?replay=URL: what it came to, under the window.
  const REPLAY_WORDS = { loaded: 'リプレイ: loaded', playing: 'リプレイ再生中 (replay playing)', ended: 'リプレイ終了 (replay ended): ', refused: 'リプレイ不可 (replay refused): ' };
  function replayStatus(state, text) {
    stats.replay = { state, text };
    const line = $('#replay');
    line.textContent = (REPLAY_WORDS[state] || '') + (state === 'ended' || state === 'refused' ? text : '');
    line.hidden = false;
  }

  return {
    events, stats, idle, keyHeld, holdCode, tapFunctionKey, fitCanvas, playWave, soundShape, setVolume, voicePlayer, present, clearBackground, setClientSize, setFullScreen,
    setCaption, showCursor, showWindow, menuChecked, menuEnabled, menuVisible,
    menuOpen: () => openMenu !== null || dialogOpen,
    inputBox, messageBox, gameEnded, replayStatus,
    analyser: () => analyser,
    wave: (name) => waves[name] || null,
    audioState: () => (audio ? audio.state : 'none'),
    readPacked: null,
    controlsRoom: null,  // the room the touch controls take (web/touch.js)
    moduleReady() {
      stats.moduleReadyAt = performance.now();
      makeAudio();
      decodeWaves();
    },
    storageNotice, saveNotKept, savesKept,
  };
})();

var Module = {
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
  setStatus: (text) => { if (typeof NovaLoading !== 'undefined') NovaLoading.setStatus(text); },
};
