// What the browser build costs the machine at the title: the CPU time of Chromium's renderer
// process for the game's page, beside a reference page (bench/web/reference.html) that only
// puts the same changed rows on a canvas of the same size 33 times a second. Both run at once,
// each in a browser of its own, for the same seconds; the figure is the ratio.
// Usage: node cost.js [seconds] [rounds]   (make web-cost)
'use strict';

const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');
const h = require('./harness');

const SECONDS = Number(process.argv[2] || 10);
const ROUNDS = Number(process.argv[3] || 3);
const TICKS = 100;  // clock ticks a second in /proc

// CPU seconds used so far by the renderer processes under a browser.
function rendererSeconds(browser) {
  const root = browser.process().pid;
  const table = execFileSync('ps', ['-e', '-o', 'pid=,ppid=,args='], { encoding: 'utf8' }).trim().split('\n')
    .map((l) => l.trim().match(/^(\d+)\s+(\d+)\s+(.*)$/)).filter(Boolean)
    .map(([, pid, ppid, args]) => ({ pid: Number(pid), ppid: Number(ppid), args }));
  const inTree = new Set([root]);
  for (let grew = true; grew;) {
    grew = false;
    for (const p of table) if (!inTree.has(p.pid) && inTree.has(p.ppid)) { inTree.add(p.pid); grew = true; }
  }
  let ticks = 0;
  for (const p of table) {
    if (!inTree.has(p.pid) || !p.args.includes('--type=renderer')) continue;
    try {
      const fields = fs.readFileSync(`/proc/${p.pid}/stat`, 'utf8').split(') ')[1].split(' ');
      ticks += Number(fields[11]) + Number(fields[12]);  // utime, stime
    } catch (e) { /* ended */ }
  }
  return ticks / TICKS;
}

async function main() {
  const server = await h.startServer();
  server.extra['/reference.html'] = path.join(h.ROOT, 'bench', 'web', 'reference.html');
  const game = await h.launch();
  const reference = await h.launch();
  try {
    await h.openGame(game.page);
    await h.tap(game.page, 'KeyZ');  // past the opening to the title
    await h.sleep(3000);
    const recorded = await game.page.evaluate(() => ({
      bands: NovaPage.stats.bandLog.slice(-200), width: document.querySelector('#screen').style.width,
    }));
    const rows = recorded.bands.map((b) => b.reduce((s, v, i) => s + (i % 2 ? v : -v), 0));
    console.log(`title: ${(rows.reduce((a, b) => a + b, 0) / rows.length).toFixed(1)} of 480 rows changed a pass on average`);
    await reference.page.goto(h.BASE + 'reference.html');
    await reference.page.evaluate((r) => window.startReference(r.bands, r.width), recorded);
    await h.sleep(1000);
    const ratios = [];
    for (let round = 0; round < ROUNDS; ++round) {
      const g0 = rendererSeconds(game.browser), r0 = rendererSeconds(reference.browser);
      await h.sleep(SECONDS * 1000);
      const g = (rendererSeconds(game.browser) - g0) / SECONDS, r = (rendererSeconds(reference.browser) - r0) / SECONDS;
      ratios.push(g / r);
      console.log(`round ${round + 1}: renderer CPU/wall game page ${g.toFixed(3)}, reference page ${r.toFixed(3)}, ratio ${(g / r).toFixed(2)}`);
    }
    ratios.sort((a, b) => a - b);
    console.log(`median ratio over ${ROUNDS} rounds of ${SECONDS} s: ${ratios[ratios.length >> 1].toFixed(2)}`);
  } finally {
    await game.browser.close();
    await reference.browser.close();
    server.close();
  }
}

main().catch((e) => { console.error(e); process.exit(1); });
