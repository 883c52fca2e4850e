// What the browser tests share: a static server for build-web/, headless Chromium with a fresh
// profile, the game's picture read off the canvas, keys held like a player holds them, and the
// desktop game's own pictures and files (tools/web-reference) to hold the browser to.
'use strict';

const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const puppeteer = require('puppeteer-core');

const ROOT = path.resolve(__dirname, '..', '..');
const WEB_BUILD = process.env.NOVA_WEB_BUILD || path.join(ROOT, 'build-web');
const REFERENCE = process.env.NOVA_REFERENCE || path.join(ROOT, 'build', 'novaray_web_reference');
// A port no other program on the machine holds (a served build, another run of these tests),
// unless NOVA_WEB_TEST_PORT names one. Found before any test starts, since a page's storage
// belongs to its origin and the tests of a file must all see the same one.
function freePort() {
  const script = "const s = require('net').createServer().listen(0, '127.0.0.1', () => " +
    "{ process.stdout.write(String(s.address().port)); s.close(); });";
  return Number(execFileSync(process.execPath, ['-e', script], { encoding: 'utf8' }));
}
const PORT = Number(process.env.NOVA_WEB_TEST_PORT || freePort());
const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.ttf': 'font/ttf', '.png': 'image/png',
};

// `server.root` may be changed to serve another build (a new release); `server.extra` maps a
// path to a file of its own (the reference page).
function startServer() {
  const server = http.createServer((req, res) => {
    const url = decodeURIComponent(req.url.split('?')[0]);
    const root = server.root;
    const file = server.extra[url] || path.join(root, url === '/' ? 'index.html' : path.normalize(url));
    if (!server.extra[url] && !file.startsWith(root)) { res.writeHead(403); res.end(); return; }
    fs.readFile(file, (err, data) => {
      if (err) { res.writeHead(404, { 'Content-Type': 'text/html' }); res.end('<!doctype html><title>none</title>'); return; }
      res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
      res.end(data);
    });
  });
  server.root = WEB_BUILD;
  server.extra = {};
  return new Promise((resolve) => server.listen(PORT, '127.0.0.1', () => resolve(server)));
}

const BASE = `http://127.0.0.1:${PORT}/`;

// A browser of its own with an empty profile; `profile` keeps one across a restart.
async function launch(profile) {
  const userDataDir = profile || fs.mkdtempSync(path.join(os.tmpdir(), 'novaray-chromium-'));
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${userDataDir}`, '--window-size=800,700'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: CHROMIUM, headless: true, args });
  const page = await browser.newPage();
  await page.setViewport({ width: 800, height: 700 });
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  return { browser, page, userDataDir };
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function waitFor(page, fn, arg, timeout = 20000) {
  await page.waitForFunction(fn, { timeout, polling: 50 }, arg);
}

async function openGame(page) {
  await page.goto(BASE);
  await waitFor(page, () => typeof NovaPage !== 'undefined' && NovaPage.stats.firstFrameAt !== null);
}

// A key held for a moment, then let go, the way a player taps it.
async function tap(page, code, holdMs = 60, gapMs = 60) {
  await page.keyboard.down(code);
  await sleep(holdMs);
  await page.keyboard.up(code);
  await sleep(gapMs);
}

// The game's picture, 480x480 RGBA from the canvas (windowed: MSCREEN sits at 0, 0).
async function screen(page) {
  const data = await page.evaluate(() => {
    const c = document.querySelector('#screen');
    return Array.from(c.getContext('2d').getImageData(0, 0, 480, 480).data);
  });
  return { width: 480, height: 480, data: Uint8Array.from(data) };
}

// A PNG of the desktop game decoded by the browser itself.
async function decodePng(page, file) {
  const url = 'data:image/png;base64,' + fs.readFileSync(file).toString('base64');
  const data = await page.evaluate(async (src) => {
    const img = new Image();
    img.src = src;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const x = c.getContext('2d');
    x.drawImage(img, 0, 0);
    return Array.from(x.getImageData(0, 0, img.width, img.height).data);
  }, url);
  return { width: 480, height: 480, data: Uint8Array.from(data) };
}

function pixel(img, x, y) {
  const i = (y * img.width + x) * 4;
  return [img.data[i], img.data[i + 1], img.data[i + 2]];
}
const brightness = (p) => Math.max(p[0], p[1], p[2]);

// Share of the region's pixels that differ clearly between two pictures.
function differingShare(a, b, r) {
  let differ = 0;
  for (let y = r.y; y < r.y + r.h; ++y) {
    for (let x = r.x; x < r.x + r.w; ++x) {
      const p = pixel(a, x, y), q = pixel(b, x, y);
      if (Math.max(Math.abs(p[0] - q[0]), Math.abs(p[1] - q[1]), Math.abs(p[2] - q[2])) > 64) differ++;
    }
  }
  return differ / (r.w * r.h);
}

// The text in a region: how many pixels it inks and their mean colour (single stars ignored).
function ink(img, r) {
  let n = 0;
  const sum = [0, 0, 0];
  for (let y = r.y; y < r.y + r.h; ++y) {
    for (let x = r.x; x < r.x + r.w; ++x) {
      const p = pixel(img, x, y);
      if (brightness(p) < 110) continue;
      const neighbours = [[1, 0], [-1, 0], [0, 1], [0, -1]].filter(([dx, dy]) =>
        x + dx >= 0 && x + dx < img.width && y + dy >= 0 && y + dy < img.height &&
        brightness(pixel(img, x + dx, y + dy)) >= 110).length;
      if (neighbours === 0) continue;
      n++;
      for (let k = 0; k < 3; ++k) sum[k] += p[k];
    }
  }
  return { pixels: n, colour: n ? sum.map((s) => s / n) : [0, 0, 0] };
}

// Mean x of the bright pixels in a band: where the ship is.
function centreX(img, r) {
  let n = 0, sx = 0;
  for (let y = r.y; y < r.y + r.h; ++y) {
    for (let x = r.x; x < r.x + r.w; ++x) {
      if (brightness(pixel(img, x, y)) > 60) { n++; sx += x; }
    }
  }
  return n > 40 ? sx / n : NaN;
}

function reference(...args) {
  execFileSync(REFERENCE, args.map(String), { stdio: ['ignore', 'ignore', 'inherit'] });
}
function referenceTitle(page, { folder = '', difficulty } = {}) {
  const out = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'novaray-ref-')), 'title.png');
  reference('title', out, ...(folder || difficulty !== undefined ? [folder] : []),
    ...(difficulty !== undefined ? [difficulty] : []));
  return decodePng(page, out);
}

// IndexedDB as the game's storage keeps it: one record per file of /nova/d.
async function readSave(page, name) {
  const bytes = await page.evaluate((file) => new Promise((resolve, reject) => {
    const req = indexedDB.open('/nova/d');
    req.onerror = () => reject(req.error);
    req.onsuccess = () => {
      const db = req.result;
      if (!db.objectStoreNames.contains('FILE_DATA')) { resolve(null); return; }
      const get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get('/nova/d/' + file);
      get.onsuccess = () => resolve(get.result && get.result.contents ? Array.from(get.result.contents) : null);
      get.onerror = () => reject(get.error);
    };
  }), name);
  return bytes && Buffer.from(bytes);
}

// Puts files into the game's storage before it first starts (the page must be on the game's
// origin, and the game not yet loaded).
async function seedSaves(page, files) {
  await page.goto(BASE + 'no-game-here');
  const entries = Object.entries(files).map(([name, bytes]) => [name, Array.from(bytes)]);
  await page.evaluate((list) => new Promise((resolve, reject) => {
    const req = indexedDB.open('/nova/d', 21);
    req.onupgradeneeded = () => {
      const store = req.result.createObjectStore('FILE_DATA');
      store.createIndex('timestamp', 'timestamp', { unique: false });
    };
    req.onerror = () => reject(req.error);
    req.onsuccess = () => {
      const tx = req.result.transaction('FILE_DATA', 'readwrite');
      for (const [name, bytes] of list) {
        tx.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 0o100666, contents: new Uint8Array(bytes) },
          '/nova/d/' + name);
      }
      tx.oncomplete = () => { req.result.close(); resolve(); };
      tx.onerror = () => reject(tx.error);
    };
  }), entries);
}

// score.dat: 16 records of { int16 score, uint16 length, name bytes, int16 stage }.
function scoreFile(records) {
  const parts = [];
  for (const r of records) {
    const name = Buffer.from(r.name, 'latin1');
    const b = Buffer.alloc(6 + name.length);
    b.writeInt16LE(r.score, 0);
    b.writeUInt16LE(name.length, 2);
    name.copy(b, 4);
    b.writeInt16LE(r.stage, 4 + name.length);
    parts.push(b);
  }
  return Buffer.concat(parts);
}
function firstRecord(bytes) {
  const length = bytes.readUInt16LE(2);
  return { score: bytes.readInt16LE(0), name: bytes.subarray(4, 4 + length), stage: bytes.readInt16LE(4 + length) };
}
function optionFile(values) {
  const b = Buffer.alloc(32);
  values.forEach((v, i) => b.writeInt16LE(v, i * 2));
  return b;
}
// Settings for a game soon lost: NORMAL and a frame wait of 1 ms (some thirty passes to the game's
// one). Not unpaced: unpaced on a fast machine, the opening is over before the test's first Z,
// which then lands in the 150 ms wait that ends the opening, counts on the title as START, and
// the game is lost before the test's own START, which then picks the name entry's first letter.
const QUICK_SETTINGS = optionFile([0, 1, 0, 1, 1, 0, 0, 0, 0, 0, 1, 2, 0, 0, 0, 0]);

module.exports = {
  ROOT, WEB_BUILD, BASE, startServer, launch, sleep, waitFor, openGame, tap, screen, referenceTitle, reference,
  differingShare, ink, centreX, readSave, seedSaves, scoreFile, firstRecord, optionFile,
  QUICK_SETTINGS,
};
