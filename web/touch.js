// Touch controls for phones and tablets: a move pad on one side of the picture, the shot
// button and the pause and back-to-title buttons on the other (below it when the screen stands
// upright). They hold the same keys the keyboard holds, so the game sees its usual buttons:
// the pad the arrows (the ship moves with left and right; the title, option and name-entry
// screens use all four), SHOT is Z (held: the charge; let go: the charge shot), PAUSE is
// Shift and TITLE is F1. Each finger is followed on its own, so moving and firing go together.
// They show on a touch device, or at the first touch, and go again when a key is pressed.
'use strict';

const NovaTouch = (() => {
  const DEAD_ZONE = 0.18;  // of the pad's half width: a thumb resting in the middle moves nothing
  const root = document.createElement('div');
  root.id = 'touch';
  root.hidden = true;
  root.innerHTML =
    '<div id="pad" class="touch-group" aria-label="move">' +
    '<span class="arrow up"></span><span class="arrow down"></span>' +
    '<span class="arrow left"></span><span class="arrow right"></span></div>' +
    '<div id="buttons" class="touch-group">' +
    '<div class="small"><button id="touch-title" type="button">TITLE</button>' +
    '<button id="touch-pause" type="button">PAUSE</button></div>' +
    '<button id="touch-shot" type="button">SHOT</button></div>';
  document.body.appendChild(root);
  const pad = root.querySelector('#pad');
  const fingers = new Map();  // pointerId -> the code that finger holds (null: none)

  function setFinger(id, code) {
    const was = fingers.get(id);
    if (was === code) return;
    fingers.set(id, code);
    if (was && ![...fingers.values()].includes(was)) NovaPage.holdCode(was, false);
    if (code) NovaPage.holdCode(code, true);
    pad.dataset.dir = [...fingers.values()].filter((c) => c && c.startsWith('Arrow')).join(' ');
  }
  function release(id) {
    setFinger(id, null);
    fingers.delete(id);
  }
  function padCode(e) {
    const r = pad.getBoundingClientRect();
    const dx = (e.clientX - (r.left + r.width / 2)) / (r.width / 2);
    const dy = (e.clientY - (r.top + r.height / 2)) / (r.height / 2);
    if (Math.max(Math.abs(dx), Math.abs(dy)) < DEAD_ZONE) return null;
    if (Math.abs(dx) >= Math.abs(dy)) return dx < 0 ? 'ArrowLeft' : 'ArrowRight';
    return dy < 0 ? 'ArrowUp' : 'ArrowDown';
  }
  function follow(el, codeAt) {
    el.addEventListener('pointerdown', (e) => {
      e.preventDefault();
      try { el.setPointerCapture(e.pointerId); } catch (err) { /* a synthetic pointer */ }
      setFinger(e.pointerId, codeAt(e));
    });
    el.addEventListener('pointermove', (e) => { if (fingers.has(e.pointerId)) setFinger(e.pointerId, codeAt(e)); });
    for (const type of ['pointerup', 'pointercancel', 'lostpointercapture']) {
      el.addEventListener(type, (e) => { if (fingers.has(e.pointerId)) release(e.pointerId); });
    }
  }
  follow(pad, padCode);
  follow(root.querySelector('#touch-shot'), () => 'KeyZ');
  follow(root.querySelector('#touch-pause'), () => 'ShiftLeft');
  root.querySelector('#touch-title').addEventListener('pointerdown', (e) => {
    e.preventDefault();
    NovaPage.tapFunctionKey('F1');
  });
  root.addEventListener('contextmenu', (e) => e.preventDefault());

  function show(on) {
    if (root.hidden === !on) return;
    root.hidden = !on;
    document.body.classList.toggle('touch', on);
    if (!on) for (const id of [...fingers.keys()]) release(id);
    NovaPage.fitCanvas();
  }
  NovaPage.controlsRoom = room;
  const touchDevice = (navigator.maxTouchPoints || 0) > 0 ||
    (window.matchMedia && window.matchMedia('(pointer: coarse)').matches);
  if (touchDevice) show(true);
  window.addEventListener('pointerdown', (e) => { if (e.pointerType === 'touch') show(true); }, true);
  // Typing into a dialog (a phone's own keyboard) is not playing with keys.
  window.addEventListener('keydown', (e) => { if (!(e.target.closest && e.target.closest('dialog'))) show(false); }, true);
  window.addEventListener('blur', () => { for (const id of [...fingers.keys()]) release(id); });

  // The room the controls take from the picture: beside it in landscape, below it upright.
  function room() {
    if (root.hidden) return { width: 0, height: 0 };
    const a = pad.getBoundingClientRect(), b = root.querySelector('#buttons').getBoundingClientRect();
    if (innerWidth > innerHeight) return { width: a.width + b.width + 24, height: 0 };
    return { width: 0, height: Math.max(a.height, b.height) + 16 };
  }
  return { room, show, shown: () => !root.hidden };
})();
