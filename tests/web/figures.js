// Figures of the browser build, measured in one run beside the desktop game's own pacing:
// the download (gzipped), the time from page load to the first frame, and the pass lengths at
// FrameWait 30 (median and 99th percentile) at the title, where every pass shows a frame.
// Usage: node figures.js [passes]   (make web-figures)
'use strict';

const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { spawnSync } = require('child_process');
const h = require('./harness');

const WEB_BUILD = process.env.NOVA_WEB_BUILD || path.join(h.ROOT, 'build-web');
const PACING = process.env.NOVA_PACING || path.join(h.ROOT, 'build', 'novaray_pacing');
const PASSES = Number(process.argv[2] || 600);
const DOWNLOAD = ['index.html', 'style.css', 'page.js', 'novaray.js', 'novaray.wasm', 'novaray.data', 'font/novaray-gothic.ttf'];

function quantiles(lengths) {
  const s = [...lengths].sort((a, b) => a - b);
  const median = s.length % 2 ? s[s.length >> 1] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
  const p99 = s[Math.min(s.length - 1, Math.ceil(s.length * 0.99) - 1)];
  return { median, p99, max: s[s.length - 1] };
}

async function main() {
  let raw = 0, gzipped = 0;
  const rows = DOWNLOAD.map((name) => {
    const bytes = fs.readFileSync(path.join(WEB_BUILD, name));
    const gz = zlib.gzipSync(bytes, { level: 9 }).length;
    raw += bytes.length;
    gzipped += gz;
    return `  ${name.padEnd(26)} ${String(bytes.length).padStart(8)} B  ${String(gz).padStart(8)} B gzipped`;
  });
  console.log('download');
  console.log(rows.join('\n'));
  console.log(`  ${'total'.padEnd(26)} ${String(raw).padStart(8)} B  ${String(gzipped).padStart(8)} B gzipped`);

  const server = await h.startServer();
  const { browser, page } = await h.launch();
  try {
    const loads = [];
    for (let i = 0; i < 3; ++i) {
      await h.openGame(page);
      loads.push(await page.evaluate(() => NovaPage.stats.firstFrameAt));
    }
    console.log(`page load to first frame: ${loads.map((t) => t.toFixed(0) + ' ms').join(', ')}`);
    // The title, then the passes it runs.
    await h.tap(page, 'KeyZ');
    await h.sleep(1000);
    const from = await page.evaluate(() => NovaPage.stats.framesShown);
    await h.waitFor(page, (n) => NovaPage.stats.framesShown >= n, from + PASSES + 1, PASSES * 40 + 10000);
    const times = await page.evaluate((n) => NovaPage.stats.presentTimes.slice(-n), PASSES + 1);
    const lengths = times.slice(1).map((t, i) => t - times[i]);
    const q = quantiles(lengths);
    console.log(`browser pass length at FrameWait 30 over ${lengths.length} passes: median ${q.median.toFixed(3)} ms, ` +
      `p99 ${q.p99.toFixed(3)} ms, max ${q.max.toFixed(3)} ms`);
  } finally {
    await browser.close();
    server.close();
  }
  if (fs.existsSync(PACING)) {
    console.log('desktop, same run:');
    // Its own verdict (a non-zero status when it misses its target) is reported, not acted on.
    const run = spawnSync('bash', [path.join(h.ROOT, 'bench/pacing/run-pacing.sh'), PACING, String(PASSES)],
      { encoding: 'utf8' });
    console.log(run.stdout.trim());
  }
}

main().catch((e) => { console.error(e); process.exit(1); });
