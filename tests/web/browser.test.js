// The browser build played in headless Chromium: the title, a game started and steered, the
// menu bar, a lost game's name entry saved to IndexedDB as the desktop saves it, a reload, sound.
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const os = require('os');
const path = require('path');
const h = require('./harness');

// Parts of the title screen, in MSCREEN pixels. The browser's text comes from another rasteriser
// than the desktop's, so each part is compared by how much it inks and in which colour.
const TITLE_REGIONS = [
  { name: 'logo', x: 60, y: 112, w: 360, h: 66 },
  { name: 'RANKING', x: 148, y: 200, w: 96, h: 22 },
  { name: 'difficulty', x: 248, y: 200, w: 100, h: 22 },
  { name: 'first place', x: 78, y: 230, w: 330, h: 22 },
  { name: 'fifth place', x: 78, y: 310, w: 330, h: 22 },
  { name: 'START', x: 168, y: 348, w: 136, h: 42 },
  { name: 'maker line', x: 128, y: 398, w: 224, h: 26 },
];
const DIFFICULTY_HEADING = TITLE_REGIONS.find((r) => r.name === 'difficulty');
const FIRST_PLACE = TITLE_REGIONS.find((r) => r.name === 'first place');
const SHIP_BAND = { x: 0, y: 395, w: 480, h: 80 };

function assertSameText(actual, expected, region) {
  const a = h.ink(actual, region), e = h.ink(expected, region);
  assert.ok(e.pixels > 30, `the desktop draws text in ${region.name}`);
  const ratio = a.pixels / e.pixels;
  assert.ok(ratio > 0.6 && ratio < 1.6, `${region.name}: inks ${a.pixels} pixels, the desktop ${e.pixels}`);
  const distance = Math.hypot(...a.colour.map((c, i) => c - e.colour[i]));
  assert.ok(distance < 60, `${region.name}: colour ${a.colour.map(Math.round)} against ${e.colour.map(Math.round)}`);
}

// Waits until the picture's logo sits where the desktop's does: the title is showing.
async function waitForTitle(page, expected) {
  const logo = TITLE_REGIONS[0];
  const deadline = Date.now() + 20000;
  while (Date.now() < deadline) {
    const shot = await h.screen(page);
    if (h.differingShare(shot, expected, logo) < 0.2) return shot;
    await h.tap(page, 'KeyZ');  // skips the opening
    await h.sleep(250);
  }
  assert.fail('the title never showed');
}

const menuState = (page) => page.evaluate(() =>
  Array.from(document.querySelectorAll('#menubar button')).map((b) => ({
    caption: b.textContent, item: Number(b.dataset.item), index: b.dataset.index === undefined ? null : Number(b.dataset.index),
    enabled: !b.disabled, shown: !(b.closest('.menu') || b).hidden, checked: b.classList.contains('checked'),
  })));

let server;
before(async () => { server = await h.startServer(); });
after(() => server.close());

// One browser with a fresh profile per test. With `restart`, the browser is closed after the
// test and started again on the same profile: the saves the test left must still be there.
async function withGame(fn, { seed, restart, beforeLoad } = {}) {
  const { browser, page, userDataDir } = await h.launch();
  let kept;
  try {
    if (seed) await h.seedSaves(page, seed);
    if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
    await h.openGame(page);
    kept = await fn(page, browser);
    assert.deepEqual(page.errors, [], 'the page raised no errors');
  } finally {
    await browser.close();
  }
  if (!restart) return;
  const again = await h.launch(userDataDir);
  try {
    await again.page.goto(h.BASE + 'no-game-here');
    assert.equal((await h.readSave(again.page, 'score.dat')).toString('hex'), kept.toString('hex'),
      'score.dat outlives the browser');
  } finally {
    await again.browser.close();
  }
}

test('the title shows as the desktop draws it, under the menu bar in its start-up state', () => withGame(async (page) => {
  const expected = await h.referenceTitle(page);
  const shot = await waitForTitle(page, expected);
  for (const region of TITLE_REGIONS) assertSameText(shot, expected, region);
  const menu = await menuState(page);
  assert.deepEqual(menu.map((m) => m.caption),
    ['難易度', 'NORMAL', 'HARD', 'EXPERT', 'チャ－ジショット', '広範囲', '拡散', 'ウェイト', '溜め数値', '全画面', 'リセット', '終了']);
  assert.deepEqual(menu.filter((m) => m.checked).map((m) => m.caption), ['NORMAL', '広範囲']);
  assert.deepEqual(menu.filter((m) => !m.enabled).map((m) => m.caption), ['リセット']);
  assert.equal(await page.title(), 'NOVA RAY Ver1.1');
}));

test('the tab shows the ship icon the desktop install ships', () => withGame(async (page) => {
  const icons = await page.evaluate(async () => Promise.all(
    Array.from(document.querySelectorAll('link[rel=icon]')).map(async (link) => {
      const reply = await fetch(link.href);
      return { sizes: link.sizes.value, status: reply.status, type: reply.headers.get('content-type'),
        bytes: Array.from(new Uint8Array(await reply.arrayBuffer())) };
    })));
  assert.deepEqual(icons.map((i) => i.sizes), ['32x32', '256x256']);
  for (const icon of icons) {
    assert.equal(icon.status, 200, `the ${icon.sizes} icon is there`);
    assert.equal(icon.type, 'image/png');
    const shipped = fs.readFileSync(path.join(h.ROOT, 'data', 'icons', icon.sizes, 'io.github.novaray.NovaRay.png'));
    assert.ok(Buffer.from(icon.bytes).equals(shipped), `the ${icon.sizes} icon is the installed one`);
  }
}));

test('Z starts a game, the arrows move the ship, and the menu turns to its in-game state', () => withGame(async (page) => {
  await waitForTitle(page, await h.referenceTitle(page));
  await h.tap(page, 'KeyZ');
  await h.waitFor(page, () => !document.querySelector('[data-item="7"]').disabled, undefined, 5000);
  await h.sleep(2500);  // the ship flies in from below
  const start = h.centreX(await h.screen(page), SHIP_BAND);
  assert.ok(Number.isFinite(start), 'the ship is in the picture');
  const moves = [
    { key: 'ArrowLeft', ms: 700, sign: -1 },
    { key: 'ArrowRight', ms: 1400, sign: 1 },
  ];
  let x = start;
  for (const m of moves) {
    await page.keyboard.down(m.key);
    await h.sleep(m.ms);
    await page.keyboard.up(m.key);
    await h.sleep(100);
    const now = h.centreX(await h.screen(page), SHIP_BAND);
    assert.ok((now - x) * m.sign > 30, `${m.key}: the ship went from x ${x.toFixed(0)} to ${now.toFixed(0)}`);
    x = now;
  }
  const menu = await menuState(page);
  const enabled = (item) => menu.find((m) => m.item === item && m.index === null).enabled;
  assert.deepEqual([0, 2, 4, 5, 7, 8].map(enabled), [false, false, false, true, true, true],
    'difficulty, charge type and wait are locked in a game; charge amount, reset and quit are not');
}));

test('a key let go before the next pass still counts: the title cursor moves to END', () => withGame(async (page) => {
  await waitForTitle(page, await h.referenceTitle(page));
  const choice = TITLE_REGIONS.find((r) => r.name === 'START');
  // The choice blinks: its colour is read from the frame of a few where it inks most.
  const choiceInk = async () => {
    let best = { pixels: -1 };
    for (let i = 0; i < 8; ++i, await h.sleep(70)) {
      const seen = h.ink(await h.screen(page), choice);
      if (seen.pixels > best.pixels) best = seen;
    }
    return best;
  };
  const yellow = (await choiceInk()).colour;
  assert.ok(yellow[0] > 150 && yellow[1] > 150 && yellow[2] < 100, `[START] is yellow: ${yellow.map(Math.round)}`);
  await page.keyboard.press('ArrowLeft');  // down and up at once, well inside one pass
  await h.sleep(300);  // the title draws the choice of the pass before
  const red = (await choiceInk()).colour;
  assert.ok(red[0] > 150 && red[1] < 100, `[END] is red: ${red.map(Math.round)}`);
}));

test('the game stands still while a drop-down of the menu bar is open', () => withGame(async (page) => {
  await waitForTitle(page, await h.referenceTitle(page));
  const frames = () => page.evaluate(() => NovaPage.stats.framesShown);
  await page.click('#menubar [data-item="2"]');  // チャ－ジショット
  const opened = await frames();
  await h.sleep(600);
  assert.equal(await frames(), opened, 'no pass ran while the menu was open');
  await page.click('#stage');  // a click elsewhere closes it
  await h.sleep(300);
  assert.ok(await frames() > opened + 3, 'the passes go on once it is closed');
}));

test('難易度 → HARD changes the title heading and moves the check mark',
  () => withGame(async (page) => {
    const before = await waitForTitle(page, await h.referenceTitle(page));
    await page.click('#menubar [data-item="0"]');
    await page.click('#menubar [data-item="1"][data-index="1"]');
    await h.sleep(500);
    const hard = await h.referenceTitle(page, { difficulty: 1 });
    const shot = await h.screen(page);
    assertSameText(shot, hard, DIFFICULTY_HEADING);
    assert.ok(h.differingShare(shot, before, DIFFICULTY_HEADING) > 0.02, 'the heading changed');
    const menu = await menuState(page);
    assert.deepEqual(menu.filter((m) => m.item === 1 && m.checked).map((m) => m.caption), ['HARD']);
  }));

test('ウェイト asks for the frame wait in an HTML dialog and shows it in the caption',
  () => withGame(async (page) => {
    await waitForTitle(page, await h.referenceTitle(page));
    await page.click('#menubar [data-item="4"]');
    await h.waitFor(page, () => document.querySelector('#inputbox').open, undefined, 3000);
    const dialog = await page.evaluate(() => ({
      title: document.querySelector('#inputbox .title').textContent,
      prompt: document.querySelector('#inputbox .prompt').textContent,
      value: document.querySelector('#inputbox input').value,
    }));
    assert.deepEqual(dialog, { title: 'ウェイト設定', prompt: 'ウェイトの値を入力してください (0 ～ 100) ', value: '30' });
    await page.evaluate(() => { document.querySelector('#inputbox input').value = '45'; });
    await page.click('#inputbox button[value="ok"]');
    await h.waitFor(page, () => document.title === 'NOVA RAY: 45 fps', undefined, 3000);
    // Out of range: the message box, and the wait stays.
    await page.click('#menubar [data-item="4"]');
    await h.waitFor(page, () => document.querySelector('#inputbox').open, undefined, 3000);
    await page.evaluate(() => { document.querySelector('#inputbox input').value = '150'; });
    await page.click('#inputbox button[value="ok"]');
    await h.waitFor(page, () => document.querySelector('#messagebox').open, undefined, 3000);
    assert.equal(await page.evaluate(() => document.querySelector('#messagebox .text').textContent),
      '1 ～\u3000100 の値を入力してください');
    await page.click('#messagebox button[value="ok"]');
    await h.waitFor(page, () => document.title === 'NOVA RAY: 45 fps' && !document.querySelector('#messagebox').open,
      undefined, 3000);
  }));

// The name entry: Ａ, then ＼ and － (the two that differ between Shift-JIS variants), then ♪,
// then 終. One letter per key: Z chooses, U/D/L/R move the grid cursor.
const NAME_KEYS = 'ZDDDRRRRRRRRRRZDLLLLZLLLLZRRRRRRRRRRZ';
const KEY_CODES = { Z: 'KeyZ', U: 'ArrowUp', D: 'ArrowDown', L: 'ArrowLeft', R: 'ArrowRight' };
const EXPECTED_NAME = Buffer.from([0x82, 0x60, 0x81, 0x5f, 0x81, 0x7c, 0x81, 0xf4, 0x81, 0x40, 0x81, 0x40, 0x81, 0x40]);
// A ranking any game enters at the top of NORMAL, and settings that run the game quickly,
// so a ship left alone is lost within seconds.
const FACTORY = [4000, 3500, 3000, 2500, 2000, 5000, 4500, 4000, 3500, 3000, 6000, 5500, 5000, 4500, 4000, 0];
const SEED_RANKING = h.scoreFile(FACTORY.map((score, i) => ({
  score: i < 5 ? -1 - i : score, stage: i === 15 ? 0 : 5 - (i % 5), name: i === 15 ? '' : `NUMBER ${(i % 5) + 1}`,
})));

test('a lost game and a name entered leave the desktop\'s score.dat in IndexedDB; a reload and a restart keep it', () => withGame(async (page) => {
  // START only once the title shows: the first key may come after the opening is over.
  await waitForTitle(page, await h.referenceTitle(page));
  await h.tap(page, 'KeyZ');  // START
  await h.waitFor(page, () => NovaPage.stats.wavesAsked.includes('s08.wav'), undefined, 90000);  // the fanfare
  for (const k of NAME_KEYS) await h.tap(page, KEY_CODES[k], 50, 50);
  await h.waitFor(page, () => NovaPage.stats.savesWritten >= 1, undefined, 10000);
  const saved = await h.readSave(page, 'score.dat');
  assert.ok(saved, 'score.dat is in IndexedDB');
  const first = h.firstRecord(saved);
  assert.deepEqual(first.name, EXPECTED_NAME, 'the name, in code page 932');

  // The desktop game, given the same ranking, the same result and the same keys.
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'novaray-desktop-'));
  fs.mkdirSync(path.join(folder, 'd'));
  fs.writeFileSync(path.join(folder, 'd', 'score.dat'), SEED_RANKING);
  h.reference('score', folder, first.score, first.stage, NAME_KEYS);
  const desktop = fs.readFileSync(path.join(folder, 'd', 'score.dat'));
  assert.equal(saved.toString('hex'), desktop.toString('hex'), 'byte for byte what the desktop writes');

  // After a reload the title ranks the new entry first, as the desktop does with that file.
  await page.reload();
  await h.waitFor(page, () => NovaPage.stats.firstFrameAt !== null);
  const expected = await h.referenceTitle(page, { folder });
  const shot = await waitForTitle(page, expected);
  assertSameText(shot, expected, FIRST_PLACE);
  const factory = await h.referenceTitle(page);
  assert.ok(h.differingShare(shot, factory, FIRST_PLACE) > 0.02, 'not the factory ranking');
  assert.equal((await h.readSave(page, 'score.dat')).toString('hex'), desktop.toString('hex'));
  return desktop;
}, { seed: { 'score.dat': SEED_RANKING, 'option.dat': h.QUICK_SETTINGS }, restart: true }));

// Full screen and back, by each road there is: `act` is what the player does, `fullScreen` what it leads to.
const DISPLAY_STEPS = [
  { by: 'F2', act: (page) => h.tap(page, 'F2', 80, 300), fullScreen: true },
  { by: 'the browser leaving full screen (Esc)', act: (page) => page.evaluate(() => document.exitFullscreen()), fullScreen: false },
  { by: 'the menu\'s 全画面', act: (page) => page.click('#menubar [data-item="6"]'), fullScreen: true },
  { by: 'F2 from full screen', act: (page) => h.tap(page, 'F2', 80, 300), fullScreen: false },
];
test('F2 and the browser\'s own exit switch between full screen and the window', () => withGame(async (page) => {
  await waitForTitle(page, await h.referenceTitle(page));
  for (const step of DISPLAY_STEPS) {
    await step.act(page);
    await h.waitFor(page, (on) => !!document.fullscreenElement === on, step.fullScreen, 3000)
      .catch(() => assert.fail(`${step.by}: full screen should be ${step.fullScreen ? 'on' : 'off'}`));
    await h.sleep(300);
    const seen = await page.evaluate(() => {
      const c = document.querySelector('#screen');
      return {
        size: `${c.width}x${c.height}`,
        scaled: c.style.width === `${c.width * Math.max(1, Math.floor(Math.min(innerWidth / c.width,
          (innerHeight - document.querySelector('#menubar').offsetHeight) / c.height)))}px`,
        menuBar: !!document.fullscreenElement && document.fullscreenElement.contains(document.querySelector('#menubar')),
        hidden: ['6', '7', '8'].filter((i) => document.querySelector(`#menubar [data-item="${i}"]`).hidden),
        caption: document.querySelector('#caption').textContent,
      };
    });
    if (step.fullScreen) {
      assert.deepEqual(seen, { size: '640x480', scaled: true, menuBar: true, hidden: ['6', '7', '8'], caption: '' }, step.by);
    } else {
      assert.deepEqual({ size: seen.size, hidden: seen.hidden, caption: seen.caption },
        { size: '480x499', hidden: [], caption: 'NOVA RAY Ver1.1' }, step.by);
    }
  }
}));

// A browser refuses full screen until the player's first key or click (headless Chromium does
// not, so the refusal is made here): a full-screen setting saved by an earlier visit then starts
// the game in its window, and the saved setting follows.
test('a full-screen setting the browser refuses at start-up leaves the game in its window', () => withGame(async (page) => {
  await waitForTitle(page, await h.referenceTitle(page));
  const seen = await page.evaluate(() => ({
    fullScreen: !!document.fullscreenElement,
    size: `${document.querySelector('#screen').width}x${document.querySelector('#screen').height}`,
    hidden: ['6', '7', '8'].filter((i) => document.querySelector(`#menubar [data-item="${i}"]`).hidden),
    caption: document.title,
  }));
  assert.deepEqual(seen, { fullScreen: false, size: '480x499', hidden: [], caption: 'NOVA RAY Ver1.1' });
  await page.click('#menubar [data-item="8"]');  // 終了 saves the settings
  await h.waitFor(page, () => NovaPage.stats.savesWritten >= 1, undefined, 5000);
  assert.equal((await h.readSave(page, 'option.dat')).readInt16LE(8), 1, 'saved as windowed');
}, {
  seed: { 'option.dat': h.optionFile([0, 30, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 0, 0, 0, 0]) },
  beforeLoad: () => {
    Element.prototype.requestFullscreen = () => Promise.reject(new TypeError('Permissions check failed'));
  },
}));

// Ending the game, by each road there is: the page says so, and the settings are in storage.
const QUIT_ROADS = [
  { by: 'the title\'s END', act: async (page) => { await h.tap(page, 'ArrowLeft'); await h.tap(page, 'KeyZ'); } },
  { by: 'the menu\'s 終了', act: (page) => page.click('#menubar [data-item="8"]') },
];
for (const road of QUIT_ROADS) {
  test(`${road.by} ends the game and leaves option.dat in storage`, () => withGame(async (page) => {
    await waitForTitle(page, await h.referenceTitle(page));
    await road.act(page);
    await h.waitFor(page, () => NovaPage.stats.ended && NovaPage.stats.savesWritten >= 1, undefined, 5000);
    assert.equal(await page.evaluate(() => document.querySelector('#ended').hidden), false, 'the page says the game has ended');
    const options = await h.readSave(page, 'option.dat');
    assert.equal(options.length, 32, 'option.dat: 16 settings of two bytes');
    assert.equal(options.readInt16LE(2), 30, 'the frame wait it was playing with');
  }));
}

// The loudest sample the analyser hears from now on, read on every animation frame (window.loudest).
const listenForSound = (page) => page.evaluate(() => {
  window.loudest = 0;
  const samples = new Float32Array(NovaPage.analyser().fftSize);
  const listen = () => {
    NovaPage.analyser().getFloatTimeDomainData(samples);
    for (const s of samples) window.loudest = Math.max(window.loudest, Math.abs(s));
    requestAnimationFrame(listen);
  };
  listen();
});

test('sound reaches the output once a key has been pressed', () => withGame(async (page) => {
  await waitForTitle(page, await h.referenceTitle(page));
  await listenForSound(page);
  await h.sleep(300);
  assert.equal(await page.evaluate(() => window.loudest), 0, 'silence at the title');
  await h.tap(page, 'KeyZ');  // START: the game's start sound
  await h.waitFor(page, () => window.loudest >= 0.01, undefined, 3000);
  assert.equal(await page.evaluate(() => NovaPage.audioState()), 'running');
}));

test('a page silent for a while lets its sound rest, and the next sound wakes it', () => withGame(async (page) => {
  await waitForTitle(page, await h.referenceTitle(page));
  await h.waitFor(page, () => NovaPage.audioState() === 'suspended', undefined, 10000);
  await listenForSound(page);
  await h.tap(page, 'KeyZ');  // START: the game's start sound
  await h.waitFor(page, () => window.loudest >= 0.01, undefined, 3000);
  assert.equal(await page.evaluate(() => NovaPage.audioState()), 'running');
}));

// The worst hand-overs of a real game (the hit tick every 62 ms with the escorts' blasts between,
// a chain of enemy blasts, every longer effect cut by the cursor blip at its loudest sample),
// rendered through the page's own voice in an OfflineAudioContext.
async function renderHandOvers(page, { standIns, plainCuts }) {
  return page.evaluate(async ({ standIns, plainCuts }) => {
    const names = Array.from({ length: 10 }, (_, i) => `s${String(i + 1).padStart(2, '0')}.wav`);
    const real = names.map((n) => NovaPage.wave(n));
    const rate = real[0].sampleRate, ms = rate / 1000;
    const loudestAt = (b) => {
      const d = b.getChannelData(0);
      let at = 0;
      for (let i = 0; i < d.length; i++) if (Math.abs(d[i]) > Math.abs(d[at])) at = i;
      return at;
    };
    const peaks = real.map(loudestAt);
    const cues = [];
    for (let k = 0, t = 0; t < 1000 * ms; k++, t += 62 * ms) {
      cues.push([Math.round(t), 1]);
      if (k % 2 === 1) cues.push([Math.round(t + 31 * ms), 2]);
    }
    for (let t = 1000 * ms; t < 2000 * ms; t += 93 * ms) cues.push([Math.round(t), 2]);
    let t = Math.round(2000 * ms);
    for (const e of [2, 3, 4, 5, 6, 7, 8, 10]) {
      cues.push([t, e]);
      cues.push([t + peaks[e - 1], 9]);
      t += peaks[e - 1] + Math.round(100 * ms);
    }
    const length = t + Math.round(300 * ms);
    const ctx = new OfflineAudioContext(1, length, rate);
    // Smooth stand-ins: a 150 Hz tone at 0.9, each as long as its effect, at its peak where the effect is loudest.
    const buffers = real.map((b, i) => {
      if (!standIns) return b;
      const s = ctx.createBuffer(1, b.length, rate), d = s.getChannelData(0);
      for (let n = 0; n < d.length; n++) d[n] = 0.9 * Math.cos(2 * Math.PI * 150 * (n - peaks[i]) / rate);
      return s;
    });
    if (plainCuts) {
      // What the page did before: stop the old source, start the new one.
      let current = null;
      for (const [at, e] of cues) {
        if (current) current.stop(at / rate);
        current = ctx.createBufferSource();
        current.buffer = buffers[e - 1];
        current.connect(ctx.destination);
        current.start(at / rate);
      }
    } else {
      const play = NovaPage.voicePlayer(ctx, ctx.destination);
      for (const [at, e] of cues) play(buffers[e - 1], at / rate);
    }
    const out = (await ctx.startRendering()).getChannelData(0);
    let step = 0, stepAt = 0;
    for (let i = 1; i < out.length; i++) if (Math.abs(out[i] - out[i - 1]) > step) { step = Math.abs(out[i] - out[i - 1]); stepAt = i; }
    // From 5 ms after each start until the next, the output is the new effect alone at full level.
    let worstAlone = 0;
    const edge = Math.ceil(1.5 * ms) + 1;
    cues.forEach(([at, e], k) => {
      const d = buffers[e - 1].getChannelData(0);
      const end = Math.min(k + 1 < cues.length ? cues[k + 1][0] : length, at + d.length - edge);
      for (let i = at + Math.round(5 * ms); i < end; i++) worstAlone = Math.max(worstAlone, Math.abs(out[i] - d[i - at]));
    });
    return { step, worstAlone, rate, stepAt };
  }, { standIns, plainCuts });
}

test('the page hands one effect over to the next without a click, each new one alone within 5 ms', () => withGame(async (page) => {
  await waitForTitle(page, await h.referenceTitle(page));
  await h.waitFor(page, () => Array.from({ length: 10 }, (_, i) => `s${String(i + 1).padStart(2, '0')}.wav`)
    .every((n) => NovaPage.wave(n) !== null), undefined, 10000);
  const smooth = await renderHandOvers(page, { standIns: true });
  assert.ok(smooth.step <= 0.05, `largest step between samples ${smooth.step.toFixed(4)} at ${smooth.rate} Hz at sample ${smooth.stepAt}`);
  assert.ok(smooth.worstAlone <= 1e-3, `5 ms after each start: ${smooth.worstAlone}`);
  const cut = await renderHandOvers(page, { standIns: true, plainCuts: true });
  assert.ok(cut.step > 0.5, `the check sees plain cuts (${cut.step.toFixed(3)})`);
  const heard = await renderHandOvers(page, { standIns: false });
  assert.ok(heard.worstAlone <= 1e-3, `the real effects, 5 ms after each start: ${heard.worstAlone}`);
}));

test('M and the mute button silence the sound, and the choice is kept in option.dat entry 6', () => withGame(async (page) => {
  await waitForTitle(page, await h.referenceTitle(page));
  const label = () => page.evaluate(() => document.querySelector('#mute').getAttribute('aria-pressed'));
  await h.tap(page, 'KeyM', 200);
  await h.waitFor(page, () => document.querySelector('#mute').getAttribute('aria-pressed') === 'true', undefined, 3000);
  await page.click('#mute');
  await h.waitFor(page, () => document.querySelector('#mute').getAttribute('aria-pressed') === 'false', undefined, 3000);
  await page.click('#mute');
  await h.waitFor(page, () => document.querySelector('#mute').getAttribute('aria-pressed') === 'true', undefined, 3000);
  assert.equal(await label(), 'true');
  // Muted, the game's start sound plays to no one.
  await listenForSound(page);
  await h.tap(page, 'KeyZ');
  await h.waitFor(page, () => NovaPage.stats.wavesStarted >= 1, undefined, 3000);
  await h.sleep(500);
  assert.equal(await page.evaluate(() => window.loudest), 0, 'silence while muted');
  await page.click('#menubar [data-item="8"]');
  await h.waitFor(page, () => NovaPage.stats.ended && NovaPage.stats.savesWritten >= 1, undefined, 5000);
  const options = await h.readSave(page, 'option.dat');
  assert.equal(options.length, 32, 'option.dat keeps its 16 settings of two bytes');
  assert.equal(options.readInt16LE(12), -1, 'entry 6: muted at full volume');
}));
