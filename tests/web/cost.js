// What the browser build costs the machine at the title: the CPU time of Chromium's renderer
// process for the game's page, beside a reference page (bench/web/reference.html) that only
// puts the same changed rows on a canvas of the same size 33 times a second. Both run at once,
// each in a browser of its own, for the same seconds; the figure is the ratio. The time of each
// renderer thread (main, compositor, the pools' workers, sound) is given too, over all rounds.
// With NOVA_WEB_BEFORE set to another build folder (an earlier commit's build-web), that build
// runs beside them too, served on NOVA_WEB_BEFORE_PORT (default 8839).
// Usage: node cost.js [seconds] [rounds]   (make web-cost)
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');
const { execFileSync } = require('child_process');
const h = require('./harness');

const SECONDS = Number(process.argv[2] || 10);
const ROUNDS = Number(process.argv[3] || 3);
const TICKS = 100;  // clock ticks a second in /proc

// The renderer processes under a browser.
function rendererPids(browser) {
  const root = browser.process().pid;
  const table = execFileSync('ps', ['-e', '-o', 'pid=,ppid=,args='], { encoding: 'utf8' }).trim().split('\n')
    .map((l) => l.trim().match(/^(\d+)\s+(\d+)\s+(.*)$/)).filter(Boolean)
    .map(([, pid, ppid, args]) => ({ pid: Number(pid), ppid: Number(ppid), args }));
  const inTree = new Set([root]);
  for (let grew = true; grew;) {
    grew = false;
    for (const p of table) if (!inTree.has(p.pid) && inTree.has(p.ppid)) { inTree.add(p.pid); grew = true; }
  }
  return table.filter((p) => inTree.has(p.pid) && p.args.includes('--type=renderer')).map((p) => p.pid);
}

// utime + stime of a /proc stat file, in seconds (0 when the process or thread has ended).
function statSeconds(file) {
  try {
    const fields = fs.readFileSync(file, 'utf8').split(') ')[1].split(' ');
    return (Number(fields[11]) + Number(fields[12])) / TICKS;
  } catch (e) { return 0; }
}

// CPU seconds used so far by the renderer processes under a browser.
function rendererSeconds(browser) {
  return rendererPids(browser).reduce((sum, pid) => sum + statSeconds(`/proc/${pid}/stat`), 0);
}

// The same, by thread name (the renderer's main thread, its compositor, raster workers, ...).
function threadSeconds(browser) {
  const byName = {};
  for (const pid of rendererPids(browser)) {
    let tids = [];
    try { tids = fs.readdirSync(`/proc/${pid}/task`); } catch (e) { continue; }
    for (const tid of tids) {
      let name;
      try { name = fs.readFileSync(`/proc/${pid}/task/${tid}/comm`, 'utf8').trim(); } catch (e) { continue; }
      byName[name] = (byName[name] || 0) + statSeconds(`/proc/${pid}/task/${tid}/stat`);
    }
  }
  return byName;
}
// What each thread of `after` used beyond `before`, a second of wall time.
function threadRates(before, after, seconds) {
  const rates = {};
  for (const name of Object.keys(after)) rates[name] = (after[name] - (before[name] || 0)) / seconds;
  return rates;
}

// A plain static server for the earlier build, on loopback.
function serveBefore(folder, port) {
  const types = { '.wasm': 'application/wasm', '.js': 'text/javascript', '.css': 'text/css', '.html': 'text/html' };
  const server = http.createServer((req, res) => {
    const url = decodeURIComponent(req.url.split('?')[0]);
    const file = path.join(folder, url === '/' ? 'index.html' : path.normalize(url));
    fs.readFile(file, (err, data) => {
      if (err || !file.startsWith(folder)) { res.writeHead(404); res.end(); return; }
      res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
      res.end(data);
    });
  });
  return new Promise((resolve) => server.listen(port, '127.0.0.1', () => resolve(server)));
}

async function main() {
  const server = await h.startServer();
  server.extra['/reference.html'] = path.join(h.ROOT, 'bench', 'web', 'reference.html');
  const beforeFolder = process.env.NOVA_WEB_BEFORE;
  const beforePort = Number(process.env.NOVA_WEB_BEFORE_PORT || 8839);
  const beforeServer = beforeFolder ? await serveBefore(path.resolve(beforeFolder), beforePort) : null;
  const game = await h.launch();
  const reference = await h.launch();
  const before = beforeFolder ? await h.launch() : null;
  try {
    await h.openGame(game.page);
    await h.tap(game.page, 'KeyZ');  // past the opening to the title
    if (before) {
      await before.page.goto(`http://127.0.0.1:${beforePort}/`);
      await h.waitFor(before.page, () => NovaPage.stats.firstFrameAt !== null);
      await h.tap(before.page, 'KeyZ');
    }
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
    const gameThreads0 = threadSeconds(game.browser), referenceThreads0 = threadSeconds(reference.browser);
    const beforeThreads0 = before ? threadSeconds(before.browser) : null;
    for (let round = 0; round < ROUNDS; ++round) {
      const g0 = rendererSeconds(game.browser), r0 = rendererSeconds(reference.browser);
      const b0 = before ? rendererSeconds(before.browser) : 0;
      await h.sleep(SECONDS * 1000);
      const g = (rendererSeconds(game.browser) - g0) / SECONDS, r = (rendererSeconds(reference.browser) - r0) / SECONDS;
      ratios.push(g / r);
      const b = before ? (rendererSeconds(before.browser) - b0) / SECONDS : null;
      console.log(`round ${round + 1}: renderer CPU/wall game page ${g.toFixed(3)}, reference page ${r.toFixed(3)}, ` +
        `ratio ${(g / r).toFixed(2)}` + (before ? `; the earlier build ${b.toFixed(3)}, ratio ${(b / r).toFixed(2)}` : ''));
    }
    // Where the time went, thread by thread, over all the rounds.
    const gameThreads = threadRates(gameThreads0, threadSeconds(game.browser), SECONDS * ROUNDS);
    const referenceThreads = threadRates(referenceThreads0, threadSeconds(reference.browser), SECONDS * ROUNDS);
    const beforeThreads = before ? threadRates(beforeThreads0, threadSeconds(before.browser), SECONDS * ROUNDS) : {};
    const names = [...new Set([...Object.keys(gameThreads), ...Object.keys(referenceThreads), ...Object.keys(beforeThreads)])]
      .filter((n) => (gameThreads[n] || 0) + (referenceThreads[n] || 0) + (beforeThreads[n] || 0) >= 0.0005)
      .sort((a, b) => (gameThreads[b] || 0) - (gameThreads[a] || 0));
    console.log('renderer CPU/wall by thread (all rounds): thread, game page, reference page' + (before ? ', the earlier build' : ''));
    const rate = (v) => (v || 0).toFixed(4);
    for (const n of names) {
      console.log(`  ${n.padEnd(16)} ${rate(gameThreads[n])}  ${rate(referenceThreads[n])}` + (before ? `  ${rate(beforeThreads[n])}` : ''));
    }
    ratios.sort((a, b) => a - b);
    console.log(`median ratio over ${ROUNDS} rounds of ${SECONDS} s: ${ratios[ratios.length >> 1].toFixed(2)}`);
  } finally {
    await game.browser.close();
    await reference.browser.close();
    if (before) await before.browser.close();
    if (beforeServer) beforeServer.close();
    server.close();
  }
}

main().catch((e) => { console.error(e); process.exit(1); });
