// Measures the web build (run through scripts/web.sh --bench): download size raw and gzipped,
// time to first frame in headless Chromium, and frames per second and game work per frame in
// Level_1 at a phone's viewport, as it is and with the page's CPU slowed down 4 times.
'use strict';

const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const web = require('../tests/web/web_page');

const SITE = process.env.QUOLT_SITE;
const LOADS = Number(process.env.QUOLT_BENCH_LOADS || 5);
const SECONDS = Number(process.env.QUOLT_BENCH_SECONDS || 5);

function sizes() {
  const rows = [];
  for (const f of fs.readdirSync(SITE).sort()) {
    const body = fs.readFileSync(path.join(SITE, f));
    rows.push({ file: f, raw: body.length, gzip: zlib.gzipSync(body, { level: 9 }).length });
  }
  return rows;
}

const kb = (n) => (n / 1024).toFixed(1).padStart(8) + ' KB';
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };

(async () => {
  const rows = sizes();
  console.log('download (the files the page and its offline copy fetch)');
  for (const r of rows) console.log(`  ${r.file.padEnd(22)} ${kb(r.raw)} raw ${kb(r.gzip)} gzipped`);
  const total = rows.reduce((a, r) => ({ raw: a.raw + r.raw, gzip: a.gzip + r.gzip }), { raw: 0, gzip: 0 });
  console.log(`  ${'total'.padEnd(22)} ${kb(total.raw)} raw ${kb(total.gzip)} gzipped`);

  const server = await web.serve();
  const profile = web.newProfile();
  try {
    // Time to first frame: a fresh profile each load (nothing cached), then warm loads.
    const cold = [], warm = [], steps = [], coldSteps = [];
    for (let i = 0; i < LOADS; ++i) {
      const p = web.newProfile();
      const s = await web.open(p);
      await s.page.goto(server.url);
      cold.push(await web.firstFrame(s.page));
      coldSteps.push(await s.page.evaluate(() => window.quoltTimes));
      await s.page.reload();
      warm.push(await web.firstFrame(s.page));
      steps.push(await s.page.evaluate(() => window.quoltTimes));
      await s.context.close();
      fs.rmSync(p, { recursive: true, force: true });
    }
    console.log(`first frame, fresh browser: median ${median(cold).toFixed(0)} ms (${cold.map((x) => x.toFixed(0)).join(', ')})`);
    console.log(`first frame, reload:        median ${median(warm).toFixed(0)} ms (${warm.map((x) => x.toFixed(0)).join(', ')})`);

    // Every step the page and the game mark, in the order reached.
    const LABELS = { page: 'page script', runtime: 'game code and data ready', main: 'main()',
                     store: 'store open', window: 'window', device: 'drawing device made', setup: 'game set up',
                     scene: 'first scene built', firstFrame: 'first frame drawn' };
    for (const [name, list] of [['fresh', coldSteps], ['reload', steps]]) {
      const keys = Object.keys(list[0] || {}).filter((k) => list.every((t) => typeof t[k] === 'number'));
      const at = (k) => median(list.map((t) => t[k]));
      keys.sort((a, b) => at(a) - at(b));
      console.log(`  ${name}, median ms from the navigation: ` +
                  keys.map((k) => `${LABELS[k] || k} ${at(k).toFixed(0)}`).join(', '));
    }

    // Level_1 at the phone viewport, the figure standing.
    const s = await web.open(profile);
    await s.page.goto(server.url);
    await web.firstFrame(s.page);
    await web.playLevel1(s.page);
    await s.page.waitForTimeout(2000);
    const cdp = await s.context.newCDPSession(s.page);
    for (const rate of [1, 4]) {
      await cdp.send('Emulation.setCPUThrottlingRate', { rate });
      await s.page.waitForTimeout(500);
      const st = await web.frameStats(s.page, SECONDS * 1000);
      console.log(`Level_1 at ${web.PHONE.width}x${web.PHONE.height}@${web.PHONE.scale}x, CPU ${rate}x slower: ` +
                  `${st.fps.toFixed(1)} frames/s, game work ${st.workMs.toFixed(2)} ms/frame`);
    }
    await s.context.close();
  } finally {
    await server.stop();
    fs.rmSync(profile, { recursive: true, force: true });
  }
})().catch((e) => { console.error(e); process.exit(1); });
