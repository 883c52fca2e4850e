// The browser build on every device: played by touch on a phone, upright and on its side; a
// gamepad; offline after a first visit and a new release replacing the old; the picture fitted
// to the viewport; the pause when the player looks away; the window hidden while loading and
// after the game has ended.
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const h = require('./harness');

const SHIP_BAND = { x: 0, y: 395, w: 480, h: 80 };
// The game's picture on the page is scaled: read it back at MSCREEN's own size.
async function shipX(page) { return h.centreX(await h.screen(page), SHIP_BAND); }
const inPlay = (page) => h.waitFor(page, () => !document.querySelector('[data-item="7"]').disabled, undefined, 8000);
const atTitle = (page) => h.waitFor(page, () => document.querySelector('[data-item="7"]').disabled, undefined, 8000);
const frames = (page) => page.evaluate(() => NovaPage.stats.framesShown);
async function standsStill(page) {
  const a = await frames(page);
  await h.sleep(600);
  return (await frames(page)) === a;
}

let server;
before(async () => { server = await h.startServer(); });
after(() => server.close());

async function withBrowser(fn, { viewport, beforeLoad } = {}) {
  const { browser, page } = await h.launch();
  try {
    if (viewport) await page.setViewport(viewport);
    if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
    await fn(page, browser);
    assert.deepEqual(page.errors, [], 'the page raised no errors');
  } finally {
    await browser.close();
  }
}

// --- touch ---

// Fingers on the page through the browser's own touch input: `points` maps a finger's id to
// the element it is on and where on it (shares of its size).
async function touch(page, cdp, type, points) {
  const touchPoints = [];
  for (const [id, p] of Object.entries(points)) {
    const box = await page.$eval(p.sel, (el) => { const r = el.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; });
    touchPoints.push({ id: Number(id), x: box[0] + box[2] * p.x, y: box[1] + box[3] * p.y, radiusX: 5, radiusY: 5 });
  }
  await cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
}
const LEFT = { sel: '#pad', x: 0.1, y: 0.5 };
const SHOT = { sel: '#touch-shot', x: 0.5, y: 0.5 };
async function tapOn(page, cdp, point, ms = 80) {
  await touch(page, cdp, 'touchStart', { 1: point });
  await h.sleep(ms);
  await touch(page, cdp, 'touchEnd', {});
  await h.sleep(150);
}

const PHONES = [
  { name: 'upright', viewport: { width: 360, height: 640, isMobile: true, hasTouch: true }, controls: 'below' },
  { name: 'on its side', viewport: { width: 740, height: 360, isMobile: true, hasTouch: true }, controls: 'beside' },
];
for (const phone of PHONES) {
  test(`a phone ${phone.name}: a game played by touch alone, moving and charging at once`, () => withBrowser(async (page) => {
    const cdp = await page.createCDPSession();
    await h.openGame(page);
    const layout = await page.evaluate(() => {
      const r = (s) => document.querySelector(s).getBoundingClientRect();
      const c = r('#screen'), pad = r('#pad'), shot = r('#touch-shot');
      const overlaps = (a) => a.left < c.right && a.right > c.left && a.top < c.bottom && a.bottom > c.top;
      return { shown: NovaTouch.shown(), overlap: overlaps(pad) || overlaps(shot), below: pad.top >= c.bottom,
        beside: pad.right <= c.left && shot.left >= c.right, pad: pad.width, shot: shot.width,
        inside: c.left >= 0 && c.top >= 0 && c.right <= innerWidth + 0.5 && c.bottom <= innerHeight + 0.5 };
    });
    assert.equal(layout.shown, true, 'the controls show on a touch device');
    assert.equal(layout.overlap, false, 'no control lies on the picture');
    assert.equal(layout[phone.controls], true, `the controls sit ${phone.controls} the picture`);
    assert.ok(layout.pad >= 120 && layout.shot >= 80, `sized for thumbs: pad ${layout.pad} px, SHOT ${layout.shot} px`);
    assert.equal(layout.inside, true, 'the whole picture is on the screen');

    await tapOn(page, cdp, SHOT);  // past the opening
    await h.sleep(400);
    await tapOn(page, cdp, SHOT);  // START
    await inPlay(page);
    await h.sleep(2500);  // the ship flies in
    const x0 = await shipX(page);
    assert.ok(Number.isFinite(x0), 'the ship is in the picture');
    // Left on the pad and SHOT held together, SHOT let go first: a charge shot on the move.
    const asked = await page.evaluate(() => NovaPage.stats.wavesAsked.length);
    await touch(page, cdp, 'touchStart', { 1: LEFT });
    await touch(page, cdp, 'touchStart', { 1: LEFT, 2: SHOT });
    await h.sleep(1300);
    await touch(page, cdp, 'touchEnd', { 1: LEFT });
    await h.sleep(300);
    await touch(page, cdp, 'touchEnd', {});
    await h.sleep(200);
    const x1 = await shipX(page);
    assert.ok(x0 - x1 > 40, `the ship moved left while SHOT was held: x ${x0.toFixed(0)} to ${x1.toFixed(0)}`);
    const waves = await page.evaluate((n) => NovaPage.stats.wavesAsked.slice(n), asked);
    assert.ok(waves.includes('s07.wav'), `the charge was ready: ${waves}`);
    assert.ok(waves.indexOf('s05.wav') > waves.indexOf('s07.wav'), `then the charge shot, on release: ${waves}`);

    const pause = { sel: '#touch-pause', x: 0.5, y: 0.5 };
    await tapOn(page, cdp, pause);
    assert.equal(await standsStill(page), true, 'PAUSE: the game stands still');
    await tapOn(page, cdp, pause);
    assert.equal(await standsStill(page), false, 'PAUSE again: it goes on');
    await tapOn(page, cdp, { sel: '#touch-title', x: 0.5, y: 0.5 });
    await atTitle(page);
    await page.keyboard.press('ArrowDown');
    assert.equal(await page.evaluate(() => NovaTouch.shown()), false, 'a key press hides the controls');
  }, { viewport: phone.viewport }));
}

// The pad's regions give the four arrows (the title, option and name-entry screens use them
// all); its middle gives none.
const PAD_POINTS = [
  { at: { x: 0.1, y: 0.5 }, vk: 37 }, { at: { x: 0.9, y: 0.5 }, vk: 39 },
  { at: { x: 0.5, y: 0.1 }, vk: 38 }, { at: { x: 0.5, y: 0.9 }, vk: 40 }, { at: { x: 0.5, y: 0.5 }, vk: null },
];
test('the move pad holds the arrow its thumb is on', () => withBrowser(async (page) => {
  const cdp = await page.createCDPSession();
  await h.openGame(page);
  for (const p of PAD_POINTS) {
    await touch(page, cdp, 'touchStart', { 1: { sel: '#pad', ...p.at } });
    await h.sleep(50);
    const held = await page.evaluate(() => [37, 38, 39, 40].filter((vk) => NovaPage.keyHeld(vk)));
    await touch(page, cdp, 'touchEnd', {});
    await h.sleep(50);
    assert.deepEqual(held, p.vk ? [p.vk] : [], `pad at ${JSON.stringify(p.at)}`);
  }
}, { viewport: PHONES[0].viewport }));

// --- gamepad ---

// The page's gamepad list answered by the test: one standard pad, changed through window.pad.
function fakePad() {
  window.pad = { id: 'test pad', index: 0, connected: true, mapping: 'standard', axes: [0, 0, 0, 0],
    buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })) };
  window.press = (i, on) => { window.pad.buttons[i] = { pressed: on, value: on ? 1 : 0 }; };
  navigator.getGamepads = () => [window.pad, null, null, null];
}
test('a gamepad: the first face button starts and fires, the stick and the D-pad move, the second button pauses', () => withBrowser(async (page) => {
  await h.openGame(page);
  const button = async (i, ms = 100) => {
    await page.evaluate((b) => window.press(b, true), i);
    await h.sleep(ms);
    await page.evaluate((b) => window.press(b, false), i);
    await h.sleep(150);
  };
  await button(0);  // past the opening
  await h.sleep(400);
  await button(0);  // START
  await inPlay(page);
  await h.sleep(2500);
  const moves = [
    { how: 'stick left', set: () => { window.pad.axes[0] = -1; }, unset: () => { window.pad.axes[0] = 0; }, sign: -1 },
    { how: 'D-pad right', set: () => window.press(15, true), unset: () => window.press(15, false), sign: 1 },
  ];
  let x = await shipX(page);
  for (const m of moves) {
    await page.evaluate(m.set);
    await h.sleep(700);
    await page.evaluate(m.unset);
    await h.sleep(150);
    const now = await shipX(page);
    assert.ok((now - x) * m.sign > 30, `${m.how}: x ${x.toFixed(0)} to ${now.toFixed(0)}`);
    x = now;
  }
  const asked = await page.evaluate(() => NovaPage.stats.wavesAsked.length);
  await button(0, 1300);  // held: the charge; let go: the charge shot
  const waves = await page.evaluate((n) => NovaPage.stats.wavesAsked.slice(n), asked);
  assert.ok(waves.includes('s07.wav') && waves.includes('s05.wav'), `a charge shot: ${waves}`);
  await button(1);
  assert.equal(await standsStill(page), true, 'the second button pauses');
}, { beforeLoad: fakePad }));

// --- the picture ---

const FITS = [
  { viewport: { width: 1280, height: 1100 }, scale: 2 },
  { viewport: { width: 800, height: 700 }, scale: 1 },
  { viewport: { width: 360, height: 640 }, scale: null },  // smaller than itself, whole on the screen
];
for (const fit of FITS) {
  test(`the picture in a ${fit.viewport.width}x${fit.viewport.height} viewport`, () => withBrowser(async (page) => {
    await h.openGame(page);
    await h.sleep(300);
    const seen = await page.evaluate(() => {
      const r = document.querySelector('#screen').getBoundingClientRect();
      const bar = document.querySelector('#menubar').getBoundingClientRect();
      return { w: r.width, h: r.height, left: r.left, top: r.top, right: r.right, bottom: r.bottom, barTop: bar.top };
    });
    if (fit.scale) assert.deepEqual([seen.w, seen.h], [480 * fit.scale, 499 * fit.scale]);
    else assert.ok(seen.w < 480 && seen.w > 300 && Math.abs(seen.h / seen.w - 499 / 480) < 0.01, `scaled down whole: ${seen.w}x${seen.h}`);
    assert.ok(seen.left >= 0 && seen.top >= 0 && seen.right <= fit.viewport.width && seen.bottom <= fit.viewport.height,
      `inside the viewport: ${JSON.stringify(seen)}`);
    assert.ok(seen.barTop >= 0, 'the menu bar is on the screen');
  }, { viewport: fit.viewport }));
}

// --- looking away ---

test('a page hidden during play shows the pause screen when the player comes back; on the title nothing happens', () => withBrowser(async (page, browser) => {
  await h.openGame(page);
  await h.tap(page, 'KeyZ');
  await h.sleep(400);
  const other = await browser.newPage();
  await other.goto('about:blank');
  await other.bringToFront();
  await page.bringToFront();
  await h.sleep(300);
  assert.equal(await standsStill(page), false, 'the title plays on after the player looked away');
  await h.tap(page, 'KeyZ');  // START
  await inPlay(page);
  await h.sleep(2500);
  await other.bringToFront();
  await h.sleep(1500);
  await page.bringToFront();
  await h.sleep(300);
  assert.equal(await standsStill(page), true, 'paused while the player was away');
  assert.equal(await page.evaluate(() => document.querySelector('[data-item="7"]').disabled), false, 'still in the game');
  await h.tap(page, 'ShiftLeft', 100, 200);
  assert.equal(await standsStill(page), false, 'Shift goes on as always');
}));

// --- loading and the end ---

test('the window stays hidden while the game loads and is hidden again after END', () => withBrowser(async (page) => {
  await page.goto(h.BASE);
  await h.waitFor(page, () => NovaPage.stats.firstFrameAt !== null);
  const early = await page.evaluate(() => window.seenBeforeFirstFrame);
  assert.ok(early.length > 0, 'the page was looked at while loading');
  assert.deepEqual([...new Set(early.map((s) => s.window))], ['none'], 'no window before the first frame');
  assert.ok(early.some((s) => s.bar > 0), `the loading bar counted bytes: ${JSON.stringify(early.slice(-3))}`);
  assert.equal(await page.evaluate(() => document.querySelector('#loading').offsetParent), null,
    'the loading bar goes with the first frame');
  await h.sleep(300);
  await h.tap(page, 'KeyZ');
  await h.sleep(400);
  await h.tap(page, 'ArrowLeft');
  await h.tap(page, 'KeyZ');  // END
  await h.waitFor(page, () => NovaPage.stats.ended, undefined, 5000);
  const after = await page.evaluate(() => ({
    window: getComputedStyle(document.querySelector('#window')).display,
    ended: getComputedStyle(document.querySelector('#ended')).display,
  }));
  assert.equal(after.window, 'none', 'the last frame is gone');
  assert.notEqual(after.ended, 'none', 'the notice shows');
}, {
  beforeLoad: () => {
    window.seenBeforeFirstFrame = [];
    const look = () => {
      const w = document.querySelector('#window'), bar = document.querySelector('#loading');
      if (w && !(typeof NovaPage !== 'undefined' && NovaPage.stats.firstFrameAt !== null)) {
        window.seenBeforeFirstFrame.push({ window: getComputedStyle(w).display, bar: bar ? bar.value : 0 });
      }
      setTimeout(look, 5);
    };
    look();
  },
}));

// --- offline and a new release ---

// A copy of the build with one file changed, made into a release of its own.
function newRelease() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'novaray-release-'));
  fs.cpSync(h.WEB_BUILD, folder, { recursive: true });
  fs.appendFileSync(path.join(folder, 'style.css'), '\n/* the next release */\n');
  execFileSync('python3', [path.join(h.ROOT, 'tools', 'make-web-release'), folder, path.join(h.ROOT, 'web', 'sw.js')]);
  return folder;
}
const cacheState = (page) => page.evaluate(async () => {
  const names = await caches.keys();
  const cached = {};
  for (const name of names) {
    const cache = await caches.open(name);
    for (const req of await cache.keys()) {
      const bytes = await (await cache.match(req)).arrayBuffer();
      const digest = Array.from(new Uint8Array(await crypto.subtle.digest('SHA-256', bytes)), (b) => b.toString(16).padStart(2, '0')).join('');
      cached[new URL(req.url).pathname.slice(1)] = digest;
    }
  }
  return { names, cached, version: NovaRelease.version };
});
const releaseList = (folder) => JSON.parse(/var NovaRelease = (.*);/.exec(fs.readFileSync(path.join(folder, 'release.js'), 'utf8'))[1]);
const swList = (folder) => JSON.parse(/const RELEASE = (.*);/.exec(fs.readFileSync(path.join(folder, 'sw.js'), 'utf8'))[1]);

test('offline after a first visit, and a new release replaces the cache whole', () => withBrowser(async (page) => {
  try { await offlineAndNewRelease(page); } finally { server.root = h.WEB_BUILD; }
}));
async function offlineAndNewRelease(page) {
  const first = releaseList(h.WEB_BUILD).version;
  await h.openGame(page);
  await h.waitFor(page, () => navigator.serviceWorker.ready.then(() => true), undefined, 10000);
  await h.waitFor(page, (v) => caches.has('novaray-' + v), first, 15000);

  // No network: the game starts from the cache.
  server.root = path.join(os.tmpdir(), 'novaray-nothing-here');
  await page.reload();
  await h.waitFor(page, () => NovaPage.stats.firstFrameAt !== null);
  assert.equal(await page.evaluate(() => NovaRelease.version), first);

  // The next release on the server: the running page loads it into a cache of its own, which
  // takes over once that page has all it needs; the page after that is the new release whole.
  const next = newRelease();
  server.root = next;
  const second = releaseList(next).version;
  assert.notEqual(second, first);
  await page.reload();
  await h.waitFor(page, () => NovaPage.stats.firstFrameAt !== null);
  await h.waitFor(page, (v) => caches.keys().then((k) => k.length === 1 && k[0] === 'novaray-' + v), second, 20000);
  server.root = path.join(os.tmpdir(), 'novaray-nothing-here');
  await page.reload();
  await h.waitFor(page, () => NovaPage.stats.firstFrameAt !== null);
  const state = await cacheState(page);
  assert.equal(state.version, second, 'the page runs the new release');
  assert.deepEqual(state.names, ['novaray-' + second], 'the old cache is gone');
  const expected = Object.fromEntries(swList(next).files.map((f) => [f.url, f.sha256]));
  assert.deepEqual(state.cached, expected, 'every cached file is the new release\'s');
}

// --- the title's texts where the desktop puts them ---

// Where a text stands: the shift (in pixels, -8..8) that best lays the desktop's ink over the
// browser's, column by column, in a region. Ink is a bright pixel with bright neighbours, so a
// star counts for little.
function bestShift(actual, expected, r) {
  const profile = (img) => {
    const bright = (x, y) => { const i = (y * img.width + x) * 4; return Math.max(img.data[i], img.data[i + 1], img.data[i + 2]) >= 110; };
    const cols = new Array(img.width).fill(0);
    for (let y = r.y; y < r.y + r.h; ++y) {
      for (let x = Math.max(1, r.x - 8); x < Math.min(img.width - 1, r.x + r.w + 8); ++x) {
        if (!bright(x, y)) continue;
        let n = 0;
        for (let dy = -1; dy <= 1; ++dy) for (let dx = -1; dx <= 1; ++dx) if ((dx || dy) && bright(x + dx, y + dy)) n++;
        if (n >= 5) cols[x]++;
      }
    }
    return cols;
  };
  const a = profile(actual), e = profile(expected);
  let best = 0, bestScore = -1;
  for (let shift = -8; shift <= 8; ++shift) {
    let score = 0;
    for (let x = r.x; x < r.x + r.w; ++x) score += Math.min(a[x + shift] || 0, e[x]);
    if (score > bestScore) { bestScore = score; best = shift; }
  }
  return best;
}
// The left and right halves of each text: both in place means in place and as wide.
const TITLE_TEXTS = [
  { name: 'logo, left', x: 60, y: 112, w: 170, h: 70 }, { name: 'logo, right', x: 230, y: 112, w: 180, h: 70 },
  { name: 'maker line, left', x: 128, y: 398, w: 90, h: 24 }, { name: 'maker line, right', x: 218, y: 398, w: 92, h: 24 },
  { name: 'ranking heading, left', x: 148, y: 198, w: 100, h: 22 }, { name: 'ranking heading, right', x: 248, y: 198, w: 112, h: 22 },
];
test('the title\'s texts stand where the desktop\'s do, as wide as the desktop\'s', () => withBrowser(async (page) => {
  await h.openGame(page);
  const expected = await h.referenceTitle(page);
  let shot;
  for (let i = 0; i < 20; ++i) {
    await h.tap(page, 'KeyZ');  // past the opening
    await h.sleep(250);
    shot = await h.screen(page);
    if (h.differingShare(shot, expected, TITLE_TEXTS[0]) < 0.2) break;
  }
  const shifts = TITLE_TEXTS.map((r) => [r.name, bestShift(shot, expected, r)]);
  // Both keep letters one clear pixel apart by their own ink, which the two rasterisers draw a
  // little differently, so a text's right half may stand a pixel or two further over.
  for (const [name, shift] of shifts) assert.ok(Math.abs(shift) <= 3, `${name}: ${shift} px from the desktop's (${JSON.stringify(shifts)})`);
}));

// Full screen on a phone takes the whole page, so the controls stay beside the picture.
test('full screen on a phone keeps the touch controls off the picture', () => withBrowser(async (page) => {
  await h.openGame(page);
  await page.tap('#menubar [data-item="6"]');  // 全画面
  await h.waitFor(page, () => !!document.fullscreenElement, undefined, 3000);
  await h.sleep(300);
  const seen = await page.evaluate(() => {
    const r = (s) => document.querySelector(s).getBoundingClientRect();
    const c = r('#screen'), pad = r('#pad'), shot = r('#touch-shot');
    const overlaps = (a) => a.left < c.right && a.right > c.left && a.top < c.bottom && a.bottom > c.top;
    return { size: `${document.querySelector('#screen').width}x${document.querySelector('#screen').height}`,
      shown: NovaTouch.shown() && document.fullscreenElement.contains(document.querySelector('#touch')),
      overlap: overlaps(pad) || overlaps(shot),
      inside: c.left >= 0 && c.top >= 0 && c.right <= innerWidth + 0.5 && c.bottom <= innerHeight + 0.5 };
  });
  assert.deepEqual(seen, { size: '640x480', shown: true, overlap: false, inside: true });
}, { viewport: PHONES[1].viewport }));
