// The README's pictures of the browser build: the title, a game in play and the name entry, each
// the page's window (caption, menu bar and picture) as headless Chromium shows it.
// Usage: node screenshots.js <folder>   (make web-screenshots)
'use strict';

const path = require('path');
const h = require('./harness');

const OUT = process.argv[2] || path.join(h.ROOT, 'docs', 'screenshots');
// A ranking any game enters at the top, and quick settings, so that a ship left alone is soon lost.
const LOW_RANKING = h.scoreFile(Array.from({ length: 16 }, (_, i) => ({ score: -1 - (i % 5), stage: 1, name: `NUMBER ${(i % 5) + 1}` })));

async function shoot(page, name) {
  const el = await page.$('#window');
  await el.screenshot({ path: path.join(OUT, name) });
  console.log('wrote', path.join(OUT, name));
}

async function main() {
  const server = await h.startServer();
  try {
    let { browser, page } = await h.launch();
    await h.openGame(page);
    await h.tap(page, 'KeyZ');
    await h.sleep(2000);
    await shoot(page, 'web-title.png');
    await h.tap(page, 'KeyZ');
    await h.sleep(5000);
    for (let i = 0; i < 6; ++i) {
      await h.tap(page, i % 2 ? 'KeyZ' : 'ArrowLeft', 120, 120);
    }
    await h.sleep(1500);
    await shoot(page, 'web-play.png');
    await browser.close();

    ({ browser, page } = await h.launch());
    await h.seedSaves(page, { 'score.dat': LOW_RANKING, 'option.dat': h.QUICK_SETTINGS });
    await h.openGame(page);
    await h.tap(page, 'KeyZ');
    await h.sleep(300);
    await h.tap(page, 'KeyZ');
    await h.waitFor(page, () => NovaPage.stats.wavesAsked.includes('s08.wav'), undefined, 90000);
    for (const k of 'ZRZRRZDRZ') await h.tap(page, { Z: 'KeyZ', R: 'ArrowRight', D: 'ArrowDown' }[k], 50, 50);
    await h.sleep(300);
    await shoot(page, 'web-name-entry.png');
    await browser.close();
  } finally {
    server.close();
  }
}

main().catch((e) => { console.error(e); process.exit(1); });
