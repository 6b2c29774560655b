// The web build in headless Chromium at a phone's viewport (844x390 at 2x, touch): taps
// through the language choice and the menu into Level_1, plays with the on-screen stick and
// jump, and checks that the figure moved, that no error reached the console, that the chosen
// language is remembered after a reload and after the browser is closed and opened again, and
// that the game starts with the network cut. Screenshots go to QUOLT_ARTIFACTS.
'use strict';

const fs = require('fs');
const path = require('path');
const web = require('./web_page');

// The figures of Level_1, as its file names them.
const LEVEL1 = JSON.parse(fs.readFileSync(path.join(__dirname, '..', '..', 'content', 'levels', 'Level_1.tmj'), 'utf8'));
const FIGURES = LEVEL1.layers.flatMap((l) => l.objects || [])
  .filter((o) => o.type === 'QuoltPlayerController').map((o) => o.name);

const OUT = process.env.QUOLT_ARTIFACTS || path.join(process.cwd(), 'web-test-artifacts');
fs.mkdirSync(OUT, { recursive: true });

const results = [];
async function check(name, fn) {
  const t0 = Date.now();
  try {
    await fn();
    results.push({ name, ok: true });
    console.log(`[ OK ] ${name} (${Date.now() - t0} ms)`);
  } catch (e) {
    results.push({ name, ok: false });
    console.log(`[FAIL] ${name}: ${e.message}`);
    throw e;
  }
}
function expect(cond, what) { if (!cond) throw new Error(what); }

async function shot(page, name) {
  await page.screenshot({ path: path.join(OUT, name) });
}

// Touch through the DevTools protocol: a held stick and a second finger on the jump button.
async function holdStickAndJump(page, seconds) {
  const cdp = await page.context().newCDPSession(page);
  const knob = await web.waitForUi(page, 'Knob');
  const jump = await web.waitForUi(page, 'JumpButton');
  const stick = (dx) => ({ x: knob.x + dx, y: knob.y, id: 1 });
  const send = (type, touchPoints) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
  await send('touchStart', [stick(0)]);
  for (let i = 1; i <= 6; ++i) await send('touchMove', [stick(knob.w * 0.15 * i)]);
  const steps = Math.round(seconds * 10);
  for (let i = 0; i < steps; ++i) {
    if (i % 10 === 3) await send('touchStart', [stick(knob.w * 0.9), { x: jump.x, y: jump.y, id: 2 }]);
    if (i % 10 === 5) {
      await send('touchEnd', [stick(knob.w * 0.9)]);
      await page.screenshot({ path: path.join(OUT, 'level1-playing.png') }).catch(() => {});
    }
    await send('touchMove', [stick(knob.w * 0.9)]);
    await page.waitForTimeout(100);
  }
  await send('touchEnd', []);
  await cdp.detach();
}

(async () => {
  const profile = web.newProfile();
  const server = await web.serve();
  let session = await web.open(profile);
  let failed = false;
  try {
    const { page } = session;
    await check('the page loads and draws its first frame', async () => {
      await page.goto(server.url, { waitUntil: 'load' });
      const ms = await web.firstFrame(page);
      console.log(`       first frame after ${ms.toFixed(0)} ms`);
      const ratio = await page.evaluate(() => Module.canvas.width / Module.canvas.getBoundingClientRect().width);
      expect(Math.abs(ratio - 2) < 0.01, `the canvas draws ${ratio} pixels per page pixel, not 2`);
    });

    await check('the language choice is shown and a tap picks English', async () => {
      await web.waitForScene(page, 'LanguageScene');
      await page.waitForTimeout(600);
      await shot(page, 'language.png');
      await web.tap(page, 'Button_en');
      await web.waitForScene(page, 'MainScene');
    });

    await check('the menu opens the level selection and Level_1', async () => {
      await page.waitForTimeout(800);
      await shot(page, 'menu.png');
      await web.tap(page, 'PlayButton');
      await page.waitForTimeout(1000);
      await shot(page, 'level-selection.png');
      await web.tap(page, 'PlayButton');
      await web.waitForScene(page, 'Level_1');
    });

    await check('the on-screen stick and jump move the figure', async () => {
      await web.waitForUi(page, 'Knob');
      await page.waitForTimeout(1500);  // the level's opening
      await shot(page, 'level1.png');
      expect(FIGURES.length > 0, 'Level_1 names no figure');
      const where = () => Promise.all(FIGURES.map((f) => web.position(page, f, 0)));
      const before = await where();
      await holdStickAndJump(page, 3);
      const after = await where();
      const moved = Math.max(...FIGURES.map((f, i) => after[i] - before[i]));
      console.log('       ' + FIGURES.map((f, i) => `${f} x ${before[i].toFixed(2)} -> ${after[i].toFixed(2)}`).join(', '));
      expect(moved > 1, `the figure went ${moved} units to the right in 3 s of holding the stick`);
    });

    await check('held upright the phone is asked to turn, and turned back the game fills the screen', async () => {
      const turnShown = () => page.evaluate(() => !document.getElementById('turn').classList.contains('hidden'));
      await page.setViewportSize({ width: web.PHONE.height, height: web.PHONE.width });
      await page.waitForTimeout(500);
      expect(await turnShown(), 'no prompt to turn the phone at a portrait viewport');
      await shot(page, 'portrait.png');
      await page.setViewportSize({ width: web.PHONE.width, height: web.PHONE.height });
      await page.waitForTimeout(800);
      expect(!(await turnShown()), 'the prompt to turn the phone stays in landscape');
      const canvas = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
      expect(canvas[0] === web.PHONE.width * web.PHONE.scale && canvas[1] === web.PHONE.height * web.PHONE.scale,
             `the canvas is ${canvas.join('x')} after turning back`);
      const scrolls = await page.evaluate(() => document.documentElement.scrollWidth > innerWidth ||
                                                document.documentElement.scrollHeight > innerHeight);
      expect(!scrolls, 'the page scrolls');
    });

    await check('no error reached the console', async () => {
      expect(session.problems.length === 0, session.problems.join('\n'));
    });

    await check('the offline copy is ready', async () => {
      await page.evaluate(() => navigator.serviceWorker.ready);
      const cached = await page.evaluate(async () => {
        const keys = await caches.keys();
        const all = [];
        for (const k of keys) for (const r of await (await caches.open(k)).keys()) all.push(new URL(r.url).pathname);
        return all;
      });
      for (const f of ['/index.html', '/quolt.js', '/quolt.wasm', '/quolt.data'])
        expect(cached.includes(f), `${f} is not in the offline copy (${cached.join(', ')})`);
    });

    await check('the chosen language is remembered after a reload', async () => {
      await page.waitForTimeout(500);  // the store's write reaches the browser's storage
      await page.reload({ waitUntil: 'load' });
      await web.firstFrame(page);
      await web.waitForScene(page, 'MainScene');
      await page.waitForTimeout(500);
      const label = await web.uiCentre(page, 'Button_en');
      expect(label === null, 'the language choice was shown again');
    });

    await session.context.close();
    session = await web.open(profile);
    await check('and after the browser is closed and opened again', async () => {
      await session.page.goto(server.url, { waitUntil: 'load' });
      await web.firstFrame(session.page);
      await web.waitForScene(session.page, 'MainScene');
    });

    await server.stop();
    await check('with the network cut the game still starts and plays', async () => {
      const page2 = session.page;
      await page2.reload({ waitUntil: 'load' });
      await web.firstFrame(page2);
      await web.waitForScene(page2, 'MainScene');
      await page2.waitForTimeout(500);
      await web.tap(page2, 'PlayButton');
      await page2.waitForTimeout(1000);
      await web.tap(page2, 'PlayButton');
      await web.waitForScene(page2, 'Level_1');
      await shot(page2, 'level1-offline.png');
    });

    await check('no error reached the console after reopening', async () => {
      // Requests the offline copy does not hold fail while the network is cut; nothing else may.
      const errors = session.problems.filter((p) => !/Failed to load resource/.test(p));
      expect(errors.length === 0, errors.join('\n'));
    });
  } catch (e) {
    failed = true;
  } finally {
    await session.context.close().catch(() => {});
    await server.stop().catch(() => {});
    fs.rmSync(profile, { recursive: true, force: true });
  }
  const passed = results.filter((r) => r.ok).length;
  console.log(`${passed} passed, ${results.length - passed} failed`);
  console.log(`screenshots in ${OUT}`);
  process.exit(failed ? 1 : 0);
})();
