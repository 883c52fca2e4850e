// The browser's storage missing, refused or full: the game plays all the same, the page says
// what is not kept (once, not at every save), nothing already stored is lost, and END and 終了
// end the game instead of waiting on storage that never answers.
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const os = require('os');
const path = require('path');
const h = require('./harness');

const LOGO = { x: 60, y: 112, w: 360, h: 66 };
const ORIGIN = h.BASE.replace(/\/$/, '');

let server;
before(async () => { server = await h.startServer(); });
after(() => server.close());

// Waits until the title's logo shows; Z skips the opening on the way, unless the game is known
// to come to the title without one (there a Z would start a game the moment the title shows).
async function waitForTitle(page, { skipOpening = true } = {}) {
  const expected = await h.referenceTitle(page);
  const deadline = Date.now() + 20000;
  while (Date.now() < deadline) {
    if (h.differingShare(await h.screen(page), expected, LOGO) < 0.2) return;
    if (skipOpening) await h.tap(page, 'KeyZ');
    await h.sleep(250);
  }
  assert.fail('the title never showed');
}

const notices = (page) => page.evaluate(() => {
  const list = document.querySelector('#notices');
  const shown = list && !list.hidden && list.getBoundingClientRect().height > 0;
  return shown ? Array.from(list.querySelectorAll('li')).map((li) => li.textContent) : [];
});

// Waits until the page's notices are exactly `expected` (patterns, in order).
async function waitForNotices(page, expected, what) {
  const deadline = Date.now() + 10000;
  let seen = [];
  while (Date.now() < deadline) {
    seen = await notices(page);
    if (seen.length === expected.length && expected.every((re, i) => re.test(seen[i]))) return;
    await h.sleep(100);
  }
  assert.fail(`${what}: the page says ${JSON.stringify(seen)}, expected ${expected.map(String).join(', ')}`);
}

// A profile whose settings block every site's data, as a player can set Chromium: IndexedDB
// then refuses to open.
function blockSiteData(userDataDir) {
  fs.mkdirSync(path.join(userDataDir, 'Default'), { recursive: true });
  fs.writeFileSync(path.join(userDataDir, 'Default', 'Preferences'),
    JSON.stringify({ profile: { default_content_setting_values: { cookies: 2 } } }));
}

// The saves as an earlier visit left them, then the browser started again with the storage
// full: a quota smaller than what the saves already take. Chromium takes an origin's quota
// when it first opens its storage, so the quota is set before the game's page opens it.
async function launchFull(seed) {
  const first = await h.launch();
  try { await h.seedSaves(first.page, seed); } finally { await first.browser.close(); }
  const again = await h.launch(first.userDataDir);
  const cdp = await again.page.target().createCDPSession();
  await cdp.send('Storage.overrideQuotaForOrigin', { origin: ORIGIN, quotaSize: 1 });
  return again;
}

async function withBrowser({ profile, beforeLoad, full }, fn) {
  let launched;
  if (full) {
    launched = await launchFull(full);
  } else {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'novaray-chromium-'));
    if (profile) profile(dir);
    launched = await h.launch(dir);
  }
  const { browser, page } = launched;
  try {
    if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
    await h.openGame(page);
    await fn(page);
    assert.deepEqual(page.errors, [], 'the page raised no errors');
  } finally {
    await browser.close();
  }
}

const quitByEnd = async (page) => {
  await h.tap(page, 'F1', 80, 300);  // back to the title
  await waitForTitle(page);
  await h.tap(page, 'ArrowLeft');    // the cursor to END
  await h.tap(page, 'KeyZ');
};
const quitByMenu = (page) => page.click('#menubar [data-item="8"]');  // 終了

const SETTINGS = h.optionFile([1, 30, 0, 0, 1, 0, 0, 0, 0, 0, 1, 2, 0, 0, 0, 0]);  // HARD, windowed
const OPTION_NOT_KEPT = (why) => new RegExp(`^設定（option\\.dat）を保存できませんでした: ${why}。$`);
const REFUSED = /^保存領域（IndexedDB）を開けませんでした: ブラウザの設定で保存が許可されていません。ランキングと設定は保存されません。$/;

// Each storage state, with one of the two roads out of the game. `atStart` is what the page
// says before any save, `atEnd` what it says once the game has ended.
const STORAGE_CASES = [
  {
    name: 'a browser without IndexedDB',
    setUp: { beforeLoad: () => Object.defineProperty(window, 'indexedDB', { value: undefined }) },
    atStart: [/^このブラウザには保存領域（IndexedDB）がないため、ランキングと設定は保存されません。/],
    quit: quitByEnd,
    atEnd: [/IndexedDB）がない/],  // said once: the quit's save adds nothing
  },
  {
    name: 'IndexedDB refused by the browser\'s settings',
    setUp: { profile: blockSiteData },
    atStart: [REFUSED],
    quit: quitByMenu,
    atEnd: [REFUSED, OPTION_NOT_KEPT('保存領域が使えません')],
  },
  {
    name: 'IndexedDB refusing at the open itself',
    setUp: {
      beforeLoad: () => {
        IDBFactory.prototype.open = () => { throw new DOMException('The user denied permission to access the database.', 'SecurityError'); };
      },
    },
    atStart: [REFUSED],
    quit: quitByEnd,
    atEnd: [REFUSED, OPTION_NOT_KEPT('保存領域が使えません')],
  },
  {
    name: 'a full storage',
    setUp: { full: { 'option.dat': SETTINGS } },
    atStart: [],
    quit: quitByMenu,
    atEnd: [OPTION_NOT_KEPT('ブラウザの保存領域がいっぱいです')],
    kept: { 'option.dat': SETTINGS },  // the stored file is whole, as it was
  },
];

for (const c of STORAGE_CASES) {
  test(`${c.name}: the game plays, the page says what is not kept, and quitting ends the game`,
    () => withBrowser(c.setUp, async (page) => {
      await waitForTitle(page);
      await waitForNotices(page, c.atStart, 'at the start');
      await h.tap(page, 'KeyZ');  // START
      await h.waitFor(page, () => !document.querySelector('[data-item="7"]').disabled, undefined, 5000);
      const frames = await page.evaluate(() => NovaPage.stats.framesShown);
      await h.sleep(500);
      assert.ok(await page.evaluate(() => NovaPage.stats.framesShown) > frames + 5, 'the game runs');
      await c.quit(page);
      await h.waitFor(page, () => NovaPage.stats.ended, undefined, 5000)
        .catch(() => assert.fail('the game did not end'));
      await waitForNotices(page, c.atEnd, 'after the end');
      for (const [name, bytes] of Object.entries(c.kept || {})) {
        assert.equal((await h.readSave(page, name)).toString('hex'), bytes.toString('hex'), `${name} as it was`);
      }
    }));
}

// A ranking any game enters at the top of NORMAL, and settings that run the game quickly,
// so a ship left alone is lost within seconds.
const EASY_RANKING = h.scoreFile(Array.from({ length: 16 }, (_, i) => ({
  score: i < 5 ? -1 - i : 1000, stage: i === 15 ? 0 : 1, name: i === 15 ? '' : `NUMBER ${(i % 5) + 1}`,
})));
const FINISH_AT_ONCE = 'DDDDRRRRRRRRRRRRZ';  // from Ａ to 終, chosen: a name of seven blanks
const KEY_CODES = { Z: 'KeyZ', D: 'ArrowDown', R: 'ArrowRight' };

test('a full storage: the ranking just earned is said not kept, the game goes on to its title, END ends',
  () => withBrowser({ full: { 'score.dat': EASY_RANKING, 'option.dat': h.QUICK_SETTINGS } }, async (page) => {
    await waitForTitle(page);  // START only once the title shows
    await h.tap(page, 'KeyZ');  // START
    await h.waitFor(page, () => NovaPage.stats.wavesAsked.includes('s08.wav'), undefined, 90000);  // the fanfare
    for (const k of FINISH_AT_ONCE) await h.tap(page, KEY_CODES[k], 50, 50);
    await waitForNotices(page, [/^ランキング（score\.dat）を保存できませんでした: ブラウザの保存領域がいっぱいです。$/],
      'after the name entry');
    await waitForTitle(page, { skipOpening: false });  // the game went on
    await h.tap(page, 'ArrowLeft');
    await h.tap(page, 'KeyZ');  // END
    await h.waitFor(page, () => NovaPage.stats.ended, undefined, 5000).catch(() => assert.fail('END did not end the game'));
    await waitForNotices(page, [/ランキング（score\.dat）/, OPTION_NOT_KEPT('ブラウザの保存領域がいっぱいです')], 'after END');
    assert.equal((await h.readSave(page, 'score.dat')).toString('hex'), EASY_RANKING.toString('hex'),
      'the stored ranking is whole, as it was');
  }));
