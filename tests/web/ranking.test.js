// The world ranking watched in the browser: the ranking server serves its page and the browser
// version; a row's link opens the browser version with ?replay=, which plays that run back.
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawn } = require('child_process');
const h = require('./harness');

const RANKING = process.env.NOVA_RANKING || path.join(h.ROOT, 'build', 'novaray-ranking');
const WEB_BUILD = process.env.NOVA_WEB_BUILD || path.join(h.ROOT, 'build-web');
const REPLAY = path.join(h.ROOT, 'tests', 'replays', 'autopilot-window.nrr');
const SCREENSHOT = process.env.NOVA_RANKING_SCREENSHOT;  // where to leave a picture of the page

let server, base, dir;

before(async () => {
  dir = fs.mkdtempSync(path.join(os.tmpdir(), 'novaray-ranking-web-'));
  server = spawn(RANKING, ['serve', '--listen', '127.0.0.1:0', '--database', path.join(dir, 'ranking.sqlite'),
    '--web-root', WEB_BUILD], { stdio: ['ignore', 'pipe', 'inherit'] });
  base = await new Promise((resolve, reject) => {
    let out = '';
    server.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/http:\/\/127\.0\.0\.1:(\d+)\//);
      if (m) resolve(`http://127.0.0.1:${m[1]}`);
    });
    server.on('exit', (code) => reject(new Error(`novaray-ranking ended with ${code}`)));
  });
  const answer = await fetch(`${base}/api/runs?name=${encodeURIComponent('ＷＡＴＣＨ')}`, {
    method: 'POST', body: fs.readFileSync(REPLAY), headers: { 'Content-Type': 'application/octet-stream' },
  });
  assert.equal(answer.status, 201, await answer.text());
});
after(() => {
  if (server) server.kill('SIGTERM');
  fs.rmSync(dir, { recursive: true, force: true });
});

test('a row of the ranking page opens its run in the browser version, which plays it back', async () => {
  const { browser, page } = await h.launch();
  try {
    await page.goto(`${base}/`);
    const row = await page.$eval('#NORMAL table tr:nth-child(2)', (tr) => tr.textContent);
    assert.match(row, /ＷＡＴＣＨ/);
    assert.match(row, /1580/);
    if (SCREENSHOT) await page.screenshot({ path: SCREENSHOT });
    const link = await page.$eval('#NORMAL a.watch', (a) => a.getAttribute('href'));
    assert.match(link, /^\/play\/\?replay=\/replays\/[0-9a-f]{64}\.nrr$/);

    await Promise.all([page.waitForNavigation(), page.click('#NORMAL a.watch')]);
    await h.waitFor(page, () => NovaPage.stats.replay && NovaPage.stats.replay.state === 'playing');
    // It plays: frames keep coming and the picture moves on.
    await h.waitFor(page, () => NovaPage.stats.framesShown > 40);
    const first = await h.screen(page);
    await h.sleep(1500);
    const later = await h.screen(page);
    assert.ok(h.differingShare(first, later, { x: 0, y: 0, w: 480, h: 480 }) > 0.001, 'the picture moves on');
    assert.equal(await page.$eval('#replay', (p) => p.hidden), false);
    if (SCREENSHOT) await page.screenshot({ path: SCREENSHOT.replace(/\.png$/, '-replay.png') });
    assert.deepEqual(page.errors, []);
  } finally {
    await browser.close();
  }
});

test('a replay address that gives no replay is refused in words, and no game starts', async () => {
  const { browser, page } = await h.launch();
  try {
    await page.goto(`${base}/play/?replay=/replays/${'0'.repeat(64)}.nrr`);
    await h.waitFor(page, () => NovaPage.stats.replay && NovaPage.stats.replay.state === 'refused');
    assert.match(await page.$eval('#replay', (p) => p.textContent), /could not be fetched \(status 404\)/);
  } finally {
    await browser.close();
  }
});
