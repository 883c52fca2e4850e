// Gamepads for the game's door (src/platform/web/): the connected pads in the order the
// browser lists them, each read as the desktop reads a pad. A pad with the standard mapping
// numbers its buttons as the desktop numbers a known pad's (the bottom face button is 1 and
// fires, the right one is 2 and pauses); its D-pad pushes the stick to the end of its travel.
// Any other pad gives its axes 0 and 1 and its buttons in its own order.
'use strict';

const NovaPads = (() => {
  // Standard-mapping button indexes in the game's numbering: A, B, X, Y, the shoulders, Back,
  // Start, the two stick presses, the guide button. The triggers are not buttons on the desktop.
  const STANDARD_ORDER = [0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 16];
  const DPAD_UP = 12, DPAD_DOWN = 13, DPAD_LEFT = 14, DPAD_RIGHT = 15;
  const AXIS_MAX = 65535;
  const MAX_BUTTONS = 32;

  function connected() {
    if (!navigator.getGamepads) return [];
    let pads;
    try { pads = navigator.getGamepads(); } catch (e) { return []; }
    return Array.from(pads || []).filter((p) => p && p.connected !== false);
  }
  const toAxis = (v) => Math.round((Math.max(-1, Math.min(1, Number(v) || 0)) + 1) * AXIS_MAX / 2);
  const pressed = (b) => !!b && (typeof b === 'object' ? b.pressed || b.value > 0.5 : b > 0.5);

  // [x, y, button bits] of the id-th connected pad, or null.
  function read(id) {
    const pad = connected()[id];
    if (!pad) return null;
    const axes = pad.axes || [], buttons = pad.buttons || [];
    let x = toAxis(axes[0]), y = toAxis(axes[1]), bits = 0;
    if (pad.mapping === 'standard') {
      STANDARD_ORDER.forEach((index, bit) => { if (pressed(buttons[index])) bits |= 1 << bit; });
      const left = pressed(buttons[DPAD_LEFT]), right = pressed(buttons[DPAD_RIGHT]);
      const up = pressed(buttons[DPAD_UP]), down = pressed(buttons[DPAD_DOWN]);
      if (left !== right) x = left ? 0 : AXIS_MAX;
      if (up !== down) y = up ? 0 : AXIS_MAX;
    } else {
      for (let b = 0; b < Math.min(buttons.length, MAX_BUTTONS); ++b) if (pressed(buttons[b])) bits |= 1 << b;
    }
    return [x, y, bits | 0];
  }

  return { count: () => connected().length, read };
})();
