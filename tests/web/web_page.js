// Shared by the browser test and the web bench: serves the built site on 127.0.0.1, opens it
// in headless Chromium (the system's own, through playwright-core) at a phone's viewport with
// touch, and reads what the game's page exposes.
'use strict';

const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const { chromium } = require('playwright-core');

const SITE = process.env.QUOLT_SITE;
if (!SITE || !fs.existsSync(path.join(SITE, 'index.html'))) {
  console.error('QUOLT_SITE must name the built site (scripts/web.sh builds it)');
  process.exit(2);
}

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.webmanifest': 'application/manifest+json',
  '.svg': 'image/svg+xml', '.png': 'image/png', '.json': 'application/json',
};

// A plain static server; stop() cuts the network for the page (what is not in the offline
// copy then fails to load).
function serve() {
  return new Promise((resolve) => {
    const server = http.createServer((req, res) => {
      let p = decodeURIComponent(new URL(req.url, 'http://x').pathname);
      if (p.endsWith('/')) p += 'index.html';
      const file = path.join(SITE, path.normalize(p).replace(/^(\.\.[/\\])+/, ''));
      fs.readFile(file, (err, body) => {
        if (err) { res.writeHead(404); res.end('not found'); return; }
        res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
                             'Cache-Control': 'no-cache' });
        res.end(body);
      });
    });
    const sockets = new Set();
    server.on('connection', (s) => { sockets.add(s); s.on('close', () => sockets.delete(s)); });
    server.listen(0, '127.0.0.1', () => {
      resolve({
        url: `http://127.0.0.1:${server.address().port}/`,
        stop: () => new Promise((done) => { for (const s of sockets) s.destroy(); server.close(() => done()); }),
      });
    });
  });
}

const PHONE = { width: 844, height: 390, scale: 2 };

function chromiumPath() {
  for (const p of [process.env.QUOLT_CHROMIUM, '/usr/bin/chromium', '/usr/bin/chromium-browser'])
    if (p && fs.existsSync(p)) return p;
  throw new Error('no Chromium found (scripts/web.sh installs Debian\'s chromium)');
}

// A browser profile that outlives one launch: closing and launching again with the same
// folder is the page being closed and opened again.
async function open(profileDir, viewport = PHONE) {
  const args = ['--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--ignore-gpu-blocklist'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const context = await chromium.launchPersistentContext(profileDir, {
    executablePath: chromiumPath(), headless: true, args,
    viewport: { width: viewport.width, height: viewport.height }, deviceScaleFactor: viewport.scale,
    hasTouch: true, isMobile: true,
  });
  const page = context.pages()[0] || await context.newPage();
  const problems = [];
  page.on('console', (m) => {
    if (process.env.QUOLT_WEB_VERBOSE) console.log(`  [page ${m.type()}] ${m.text()}`);
    if (m.type() === 'error') problems.push(m.text());
  });
  page.on('pageerror', (e) => problems.push(String(e)));
  return { context, page, problems };
}

function newProfile() {
  return fs.mkdtempSync(path.join(os.tmpdir(), 'quolt-web-'));
}

// Waits for the game's first frame; the milliseconds from navigation to it.
async function firstFrame(page, timeout = 60000) {
  await page.waitForFunction(() => typeof window.quoltFirstFrameMs === 'number', null, { timeout });
  return page.evaluate(() => window.quoltFirstFrameMs);
}

const scene = (page) => page.evaluate(() => Module.ccall('quolt_active_scene', 'string', [], []));

async function waitForScene(page, name, timeout = 30000) {
  try {
    await page.waitForFunction((n) => window.Module && Module.calledRun &&
        Module.ccall('quolt_active_scene', 'string', [], []) === n, name, { timeout, polling: 100 });
  } catch (e) {
    throw new Error(`scene "${name}" did not open (the active one is "${await scene(page).catch(() => '?')}")`);
  }
}

// The centre of a named UI rectangle in page (CSS) pixels, or null when there is none.
async function uiCentre(page, name) {
  return page.evaluate((n) => {
    const part = (i) => Module.ccall('quolt_ui_rect', 'number', ['string', 'number'], [n, i]);
    const r = [0, 1, 2, 3].map(part);
    if (r.some((v) => !Number.isFinite(v)) || r[2] <= 0) return null;
    const c = Module.canvas.getBoundingClientRect();
    return { x: c.left + (r[0] + r[2] / 2) * c.width, y: c.top + (r[1] + r[3] / 2) * c.height,
             w: r[2] * c.width, h: r[3] * c.height };
  }, name);
}

async function waitForUi(page, name, timeout = 15000) {
  const end = Date.now() + timeout;
  for (;;) {
    const c = await uiCentre(page, name);
    if (c) return c;
    if (Date.now() > end) throw new Error(`no "${name}" on the screen`);
    await page.waitForTimeout(100);
  }
}

async function tap(page, name) {
  const c = await waitForUi(page, name);
  await page.touchscreen.tap(c.x, c.y);
  return c;
}

const position = (page, name, axis = 0) => page.evaluate(([n, a]) =>
  Module.ccall('quolt_object_position', 'number', ['string', 'number'], [n, a]), [name, axis]);

// Frames the page ran and the game's own work in them, over the next `ms` milliseconds.
async function frameStats(page, ms) {
  const before = await page.evaluate(() => ({ ...Module.quoltStats, t: performance.now() }));
  await page.waitForTimeout(ms);
  const after = await page.evaluate(() => ({ ...Module.quoltStats, t: performance.now() }));
  const frames = after.frames - before.frames;
  return { fps: frames / ((after.t - before.t) / 1000), workMs: frames ? (after.workMs - before.workMs) / frames : 0 };
}

// From a fresh start to Level_1: English, the title's Play, the selection's Play.
async function playLevel1(page) {
  await waitForScene(page, 'LanguageScene');
  await page.waitForTimeout(300);
  await tap(page, 'Button_en');
  await waitForScene(page, 'MainScene');
  await page.waitForTimeout(500);
  await tap(page, 'PlayButton');
  await waitForUi(page, 'LevelSelector');
  await page.waitForTimeout(900);  // the camera's pan up to the selection
  await tap(page, 'PlayButton');
  await waitForScene(page, 'Level_1');
}

module.exports = { serve, open, newProfile, firstFrame, scene, waitForScene, uiCentre, waitForUi, tap, position,
                   frameStats, playLevel1, PHONE };
