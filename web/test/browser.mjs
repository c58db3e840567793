// The web build in a real browser: Debian's Chromium, driven by playwright-core, loads the page
// as a phone (landscape 844x390, 3 device pixels per CSS pixel, touch) and as a desktop, and
// plays it with real touch events (Playwright's touchscreen and the DevTools protocol's touch
// input; never a mouse event the game would take for a finger).
//
//   node test/browser.mjs BUILD_WEB_DIR      (tools/web --test runs it)
//
// VESK_CHROMIUM names another Chromium. Pictures and figures go to BUILD_WEB_DIR/test/.
import { createRequire } from 'node:module';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';

const require = createRequire(import.meta.url);
const root = path.resolve(process.argv[2] || path.join(path.dirname(new URL(import.meta.url).pathname), '../../build-web'));
const outDir = path.join(root, 'test');
fs.mkdirSync(outDir, { recursive: true });

let passed = 0, failed = 0;
const figures = {};
function check(name, ok, detail) {
  if (ok) {
    passed++;
    console.log(`  ok      ${name}${detail ? ' (' + detail + ')' : ''}`);
  } else {
    failed++;
    console.log(`  FAILED  ${name}${detail ? ': ' + detail : ''}`);
  }
  return ok;
}
function fatal(message) {
  console.error(`vesk web test: ${message}`);
  console.log(`${passed} passed, ${failed + 1} failed`);
  process.exit(1);
}

// --- the page, served from the build folder on 127.0.0.1 ---------------------------------------
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.png': 'image/png' };
for (const f of ['index.html', 'page.js', 'vesk.js', 'vesk.wasm', 'vesk.data'])
  if (!fs.existsSync(path.join(root, f))) fatal(`${path.join(root, f)} is missing: build it with tools/web`);
const server = http.createServer((req, res) => {
  const url = new URL(req.url, 'http://127.0.0.1');
  const name = url.pathname === '/' ? 'index.html' : path.basename(url.pathname);
  const file = path.join(root, name);
  if (!fs.existsSync(file) || !fs.statSync(file).isFile()) {
    res.writeHead(404);
    res.end();
    return;
  }
  res.writeHead(200, { 'Content-Type': types[path.extname(name)] || 'application/octet-stream',
                       'Cache-Control': 'no-store' });
  fs.createReadStream(file).pipe(res);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const base = `http://127.0.0.1:${server.address().port}/`;

// --- the browser ---------------------------------------------------------------------------------
let playwright, pwVersion = '?';
try {
  playwright = require('playwright-core');
  pwVersion = require('playwright-core/package.json').version;
} catch (e) {
  fatal(`playwright-core is not installed (npm ci in web/): ${e.message}`);
}
const candidates = [process.env.VESK_CHROMIUM, '/usr/lib/chromium/chromium', '/usr/bin/chromium'].filter(Boolean);
const executablePath = candidates.find((p) => fs.existsSync(p));
if (!executablePath) fatal(`no Chromium at ${candidates.join(' or ')}: apt-get install chromium`);
let browser;
try {
  browser = await playwright.chromium.launch({
    executablePath,
    headless: true,
    timeout: 60000,
    // WebGL 2 without a GPU: ANGLE over SwiftShader.
    args: ['--no-sandbox', '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
           '--ignore-gpu-blocklist', '--autoplay-policy=user-gesture-required'],
  });
} catch (e) {
  fatal(`playwright-core ${pwVersion} cannot drive the Chromium at ${executablePath}: ${e.message.split('\n')[0]}`);
}
console.log(`vesk web test: Chromium ${browser.version()} (${executablePath}), playwright-core ${pwVersion}`);
figures.chromium = browser.version();
figures.playwrightCore = pwVersion;

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
async function waitFor(page, what, fn, arg, timeout = 20000) {
  try {
    return await page.waitForFunction(fn, arg, { timeout, polling: 50 });
  } catch (e) {
    throw new Error(`${what}: not within ${timeout / 1000} s`);
  }
}
const watch = (page, p) => page.evaluate((q) => window.vesk.watch(q), p);
const setValue = (page, p, v) => page.evaluate(([q, w]) => window.vesk.set(q, w), [p, v]);
const uiCentre = (page, p) => page.evaluate((q) => window.vesk.uiCentre(q), p);
const frames = (page) => page.evaluate(() => window.vesk.figures.frames);
async function waitFrames(page, n) {
  const start = await frames(page);
  await waitFor(page, `${n} frames`, ([s, k]) => window.vesk.figures.frames >= s + k, [start, n]);
}

// Opens a page, collects its errors, waits for the first frame.
async function open(context, query, label) {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(`${e.message}`));
  page.on('console', (m) => { if (m.type() === 'error') console.log(`    [${label} console] ${m.text()}`); });
  const t0 = Date.now();
  await page.goto(base + 'index.html' + query, { waitUntil: 'load' });
  await waitFor(page, `${label}: the first frame`, () => window.vesk && window.vesk.figures.frames > 0, null, 30000);
  return { page, errors, loadMs: Date.now() - t0 };
}

// A finger drag through the DevTools protocol: down, moves over `ms`, up.
async function drag(cdp, from, to, ms, id = 1) {
  const steps = Math.max(2, Math.round(ms / 33));
  const point = (t) => ({ x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t, id });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point(0)] });
  for (let i = 1; i <= steps; i++) {
    await sleep(ms / steps);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [point(Math.min(1, i / steps))] });
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}
// A finger held still at `at` for `ms`.
async function hold(cdp, at, ms, id = 1) {
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ ...at, id }] });
  await sleep(ms);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

// The median frame figures of the last seconds: from frame to frame, and the game's own work.
async function frameFigures(page, label) {
  const f = await page.evaluate(() => ({ work: window.vesk.figures.frameMs.slice(), interval: window.vesk.figures.frameIntervalMs.slice() }));
  const median = (v) => (v.length ? +v.sort((a, b) => a - b)[v.length >> 1].toFixed(2) : -1);
  return { [`${label}MedianFrameIntervalMs`]: median(f.interval), [`${label}MedianGameMs`]: median(f.work),
           [`${label}Frames`]: f.work.length };
}

// --- PNG pixels (8-bit RGB or RGBA, as Chromium writes them) ----------------------------------
function decodePng(buf) {
  let pos = 8, width = 0, height = 0, colorType = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos), type = buf.toString('ascii', pos + 4, pos + 8);
    const data = buf.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') { width = data.readUInt32BE(0); height = data.readUInt32BE(4); colorType = data[9]; }
    if (type === 'IDAT') idat.push(data);
    pos += 12 + len;
  }
  const channels = colorType === 6 ? 4 : 3;
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels, out = Buffer.alloc(width * height * 3);
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const f = raw[y * (stride + 1)], line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? line[i - channels] : 0, b = prev[i], c = i >= channels ? prev[i - channels] : 0;
      let p = 0;
      if (f === 1) p = a; else if (f === 2) p = b; else if (f === 3) p = (a + b) >> 1;
      else if (f === 4) { const q = a + b - c, pa = Math.abs(q - a), pb = Math.abs(q - b), pc = Math.abs(q - c);
                          p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c; }
      line[i] = (line[i] + p) & 255;
    }
    for (let x = 0; x < width; x++)
      for (let k = 0; k < 3; k++) out[(y * width + x) * 3 + k] = line[x * channels + k];
    prev = line;
  }
  return { width, height, rgb: out };
}
// What a picture of the game must show: many colours (the world, not a blank or one-colour
// canvas), a sky brighter and bluer at the top than the ground at the bottom.
function pictureFacts(png) {
  const { width, height, rgb } = png;
  const colours = new Set();
  const band = (y0, y1) => {
    let r = 0, g = 0, b = 0, n = 0;
    for (let y = Math.floor(y0 * height); y < Math.floor(y1 * height); y += 2)
      for (let x = 0; x < width; x += 2) {
        const i = (y * width + x) * 3;
        r += rgb[i]; g += rgb[i + 1]; b += rgb[i + 2]; n++;
        colours.add((rgb[i] >> 3) << 10 | (rgb[i + 1] >> 3) << 5 | (rgb[i + 2] >> 3));
      }
    return { r: r / n, g: g / n, b: b / n };
  };
  return { top: band(0.02, 0.12), bottom: band(0.8, 0.95), colours: colours.size, width, height };
}

async function phone() {
  console.log('phone: landscape 844x390, 3 device pixels per CSS pixel, touch');
  const context = await browser.newContext({ viewport: { width: 844, height: 390 }, deviceScaleFactor: 3,
                                             isMobile: true, hasTouch: true });
  try {
    // The first start: the Hub asks for the language; a tap on English chooses it.
    let { page, errors, loadMs } = await open(context, '', 'phone');
    const first = await page.evaluate(() => window.vesk.figures.firstFrameMs);
    figures.phoneFirstFrameMs = Math.round(first);
    check('the first frame within 3 s of the page load', first > 0 && first <= 3000, `${Math.round(first)} ms; page load to frame ${loadMs} ms`);
    const args = await page.evaluate(() => window.vesk.figures.arguments);
    check('the page found the touch screen and starts the game in phone mode', args.includes('--mobile'), args.join(' '));
    const size = await page.evaluate(() => window.vesk.canvasSize());
    figures.phoneCanvas = size;
    check('the canvas fills the screen at 2 device pixels per CSS pixel (of 3)',
          size.cssWidth === 844 && size.cssHeight === 390 && size.width === 1688 && size.height === 780,
          `${size.width}x${size.height} drawn on ${size.cssWidth}x${size.cssHeight} CSS pixels`);
    await waitFor(page, 'the language chooser', () => window.vesk.watch('Menu/LanguagePanel:GameObject.activeSelf') === true);
    check('the Hub shows the language chooser on the first start', true);
    const audioState = () => page.evaluate(() => {
      const ctx = window.Module.SDL2 && window.Module.SDL2.audioContext;
      return ctx ? ctx.state : 'none';
    });
    const silentBefore = await audioState();
    const english = await uiCentre(page, 'Menu/LanguagePanel/EnglishButton');
    if (english.error) throw new Error(english.error);
    // The button's label is drawn: white letters on its blue (the page has the game's own font).
    const chooserShot = decodePng(await page.screenshot({ path: path.join(outDir, 'phone-hub-chooser.png') }));
    let white = 0, seen = 0;
    for (let y = Math.round((english.y - 12) * 3); y < Math.round((english.y + 12) * 3); y++)
      for (let x = Math.round((english.x - 50) * 3); x < Math.round((english.x + 50) * 3); x++) {
        const i = (y * chooserShot.width + x) * 3;
        seen++;
        if (chooserShot.rgb[i] > 200 && chooserShot.rgb[i + 1] > 200 && chooserShot.rgb[i + 2] > 200) white++;
      }
    check('the chooser\'s English button shows its label', white > 0.02 * seen,
          `${((100 * white) / seen).toFixed(1)} % white in the label's box`);
    await page.touchscreen.tap(english.x, english.y);
    await waitFor(page, 'the chooser to close after the tap on English',
                  () => window.vesk.watch('Menu/LanguagePanel:GameObject.activeSelf') === false);
    const title = await watch(page, 'Menu/MainMenu/GameTitle:Text.text');
    check('a tap on English chooses English', title === 'Drivora 2022', `title "${title}"`);
    await waitFor(page, 'the preferences kept in IndexedDB', () => window.vesk.figures.prefsSyncs > 0);
    await waitFor(page, 'sound after the first touch', () => {
      const ctx = window.Module.SDL2 && window.Module.SDL2.audioContext;
      return ctx && ctx.state === 'running';
    }, null, 5000).catch(() => {});
    const audio = await audioState();
    // (Headless Chromium lets a page's sound start before any gesture, so only the "after" is
    // the browsers' rule here; SDL resumes a suspended context on the first touch or key.)
    check('sound plays after the first touch', audio === 'running', `audio context ${silentBefore} before, ${audio} after`);

    // The reload: English from the start, no chooser.
    await page.reload({ waitUntil: 'load' });
    await waitFor(page, 'the first frame after the reload', () => window.vesk && window.vesk.figures.frames > 2, null, 30000);
    const chooser = await watch(page, 'Menu/LanguagePanel:GameObject.activeSelf');
    const title2 = await watch(page, 'Menu/MainMenu/GameTitle:Text.text');
    check('a reload starts in English without the chooser', chooser === false && title2 === 'Drivora 2022',
          `chooser ${chooser}, title "${title2}"`);
    check('the Hub loads without a page error', errors.length === 0, errors.join('; '));

    // A damaged store: reported, kept aside, and the game starts afresh (asking for the language).
    await page.evaluate(() => new Promise((resolve, reject) => {
      window.Module.FS.writeFile('/prefs/prefs.json', '{"SLanguage": 1, "Lang"');
      window.Module.FS.syncfs(false, (e) => (e ? reject(e) : resolve()));
    }));
    await page.reload({ waitUntil: 'load' });
    await waitFor(page, 'the first frame after the damage', () => window.vesk && window.vesk.figures.frames > 2, null, 30000);
    const files = await page.evaluate(() => window.vesk.prefsFiles());
    const damageNote = await page.evaluate(() => window.vesk.note());
    const asks = await watch(page, 'Menu/LanguagePanel:GameObject.activeSelf');
    check('a damaged preferences store is reported, kept aside, and the game starts afresh',
          files.includes('prefs.json.corrupt') && /damaged/.test(damageNote) && asks === true,
          `files ${files.join(', ')}; note "${damageNote}"; chooser ${asks}`);
    await page.close();

    // The Playground: the stick walks, the look area turns the view, fire fires.
    ({ page, errors } = await open(context, '?scene=Playground', 'phone Playground'));
    const cdp = await context.newCDPSession(page);
    await waitFrames(page, 30);
    check('the Playground is in phone mode (the HUD\'s IsMobile)', (await watch(page, '*:GameManagerAndUI.IsMobile')) === true);
    const p0 = await watch(page, 'Player:Transform.position');
    const stick = await uiCentre(page, 'HUD/All_UI/TouchControls/MobileUIPanel/MobileButtonsPanel/Joystick');
    if (stick.error) throw new Error(stick.error);
    await drag(cdp, stick, { x: stick.x, y: stick.y - 45 }, 1500);
    await waitFrames(page, 10);
    const p1 = await watch(page, 'Player:Transform.position');
    const walked = Math.hypot(p1[0] - p0[0], p1[2] - p0[2]);
    // Up on the stick is forward: along the camera's heading (rotY, degrees from +z towards +x).
    const heading = ((await watch(page, 'CameraRig:CamPivotController.rotY')) * Math.PI) / 180;
    const along = (p1[0] - p0[0]) * Math.sin(heading) + (p1[2] - p0[2]) * Math.cos(heading);
    check('a drag up on the stick walks the character forward', walked > 1 && along > 0.7 * walked,
          `${walked.toFixed(2)} m, ${along.toFixed(2)} m of it forward; from ${p0.map((v) => v.toFixed(2))} to ${p1.map((v) => v.toFixed(2))}`);

    const r0 = await watch(page, 'CameraRig:CamPivotController.rotY');
    // The look area is the screen outside the controls: the upper middle is free.
    await drag(cdp, { x: 422, y: 150 }, { x: 622, y: 150 }, 600, 2);
    await waitFrames(page, 10);
    const r1 = await watch(page, 'CameraRig:CamPivotController.rotY');
    check('a drag to the right on the look area turns the view to the right', r1 - r0 > 5, `rotY ${r0.toFixed(1)} -> ${r1.toFixed(1)} degrees`);

    // A weapon from the range table (set-up as the range script does), picked up with its button.
    for (const [p, v] of [['CameraRig:CamPivotController.rotY', -90], ['Player:Transform.position', [-22.0, 0.05, -30.1]],
                          ['CameraRig:CamPivotController.rotxtarget', 60]]) {
      const r = await setValue(page, p, v);
      if (r.error) throw new Error(`set ${p}: ${r.error}`);
    }
    const pickPath = 'HUD/All_UI/TouchControls/MobileUIPanel/MobileButtonsPanel/WeaponButton';
    await waitFor(page, 'the pick-up button', (q) => !window.vesk.uiCentre(q).error, pickPath);
    const pick = await uiCentre(page, pickPath);
    await hold(cdp, pick, 150, 4);
    await waitFor(page, 'the weapon picked up', () => window.vesk.watch('Player:ThirdPersonController.ToPickupWeapon') === false);
    // Picked up, the weapon goes on the back; the next-weapon button takes it in hand.
    const next = await uiCentre(page, 'HUD/All_UI/TouchControls/MobileUIPanel/MobileButtonsPanel/NextWeaponButton');
    if (next.error) throw new Error(next.error);
    await hold(cdp, next, 150, 5);
    await waitFor(page, 'the weapon in hand', () => window.vesk.watch('Player:ThirdPersonController.IsArmed') === true);
    await setValue(page, 'CameraRig:CamPivotController.rotxtarget', -2);
    await waitFrames(page, 30);
    const bulletsPath = 'HUD/All_UI/WeaponInfo/BulletsCount:Text.text';
    const before = await watch(page, bulletsPath);
    const shot = await uiCentre(page, 'HUD/All_UI/TouchControls/MobileUIPanel/MobileButtonsPanel/ShotButton');
    if (shot.error) throw new Error(shot.error);
    await hold(cdp, shot, 150, 3);
    await waitFrames(page, 10);
    const after = await watch(page, bulletsPath);
    const count = (t) => parseInt(String(t).match(/\d+/) || ['NaN'], 10);
    check('a tap on fire with a weapon fires', count(after) < count(before), `bullets "${before}" -> "${after}"`);

    // The picture as the phone shows it.
    await page.evaluate(() => { window.vesk.figures.frameMs.length = 0; window.vesk.figures.frameIntervalMs.length = 0; });
    await sleep(4000);
    Object.assign(figures, await frameFigures(page, 'phonePlayground'));
    const shotFile = path.join(outDir, 'phone-playground.png');
    const png = await page.screenshot({ path: shotFile });
    const facts = pictureFacts(decodePng(png));
    figures.phonePicture = facts;
    check('the screenshot shows the Playground (many colours, sky above the ground)',
          facts.width === 2532 && facts.height === 1170 && facts.colours > 60 && facts.top.b > facts.bottom.b &&
          facts.top.b > 120, `${shotFile}: ${facts.width}x${facts.height}, ${facts.colours} colours, sky blue ${facts.top.b.toFixed(0)}, ground blue ${facts.bottom.b.toFixed(0)}`);

    // Turned upright, the canvas follows; the full-screen button asks for full screen from a tap.
    await page.setViewportSize({ width: 390, height: 844 });
    await waitFor(page, 'the canvas to follow the turn', () => window.vesk.canvasSize().width === 780, null, 10000)
      .catch(() => {});
    await waitFrames(page, 5);
    const upright = await page.evaluate(() => window.vesk.canvasSize());
    check('turned upright, the canvas fills the screen again', upright.width === 780 && upright.height === 1688 &&
          upright.cssWidth === 390 && upright.cssHeight === 844, `${upright.width}x${upright.height} on ${upright.cssWidth}x${upright.cssHeight}`);
    const button = await page.evaluate(() => {
      const r = document.getElementById('fullscreen').getBoundingClientRect();
      return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
    });
    await page.touchscreen.tap(button.x, button.y);
    await waitFor(page, 'full screen after the tap on its button', () => !!document.fullscreenElement, null, 5000).catch(() => {});
    check('a tap on the full-screen button makes the page full screen',
          await page.evaluate(() => !!document.fullscreenElement));
    check('the Playground plays without a page error', errors.length === 0, errors.join('; '));
  } finally {
    await context.close();
  }
}

async function desktop() {
  console.log('desktop: 1280x720, a mouse, no touch');
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1 });
  try {
    let { page, errors } = await open(context, '', 'desktop');
    check('desktop mode: no phone mode without a touch screen',
          !(await page.evaluate(() => window.vesk.figures.mobile)) && (await watch(page, '*:GameManagerAndUI.IsMobile')) === false);
    const size = await page.evaluate(() => window.vesk.canvasSize());
    check('the canvas fills the window', size.width === 1280 && size.height === 720, `${size.width}x${size.height}`);
    await waitFor(page, 'the language chooser', () => window.vesk.watch('Menu/LanguagePanel:GameObject.activeSelf') === true);
    const english = await uiCentre(page, 'Menu/LanguagePanel/EnglishButton');
    await page.mouse.click(english.x, english.y);
    await waitFor(page, 'the chooser to close after the click on English',
                  () => window.vesk.watch('Menu/LanguagePanel:GameObject.activeSelf') === false);
    check('a click on English chooses English', (await watch(page, 'Menu/MainMenu/GameTitle:Text.text')) === 'Drivora 2022');
    check('the Hub loads without a page error', errors.length === 0, errors.join('; '));
    await page.close();

    // A game pad, as the browser's Gamepad API offers it (a standard-mapping pad stands in for a
    // real one: headless Chromium has none), with its left stick pushed forward.
    await context.addInitScript(() => {
      if (window.location.hash !== '#testpad') return;
      const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
      const pad = { id: 'Vesk test pad (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard',
                    axes: [0, 0, 0, 0], buttons, get timestamp() { return performance.now(); } };
      window.vesk_testPad = pad;
      navigator.getGamepads = () => [pad, null, null, null];
      window.addEventListener('load', () => setTimeout(() => {
        const e = new Event('gamepadconnected');
        e.gamepad = pad;
        window.dispatchEvent(e);
      }, 500));
    });
    // Every shipped scene loads and plays its first second without a page error or a game error.
    for (const scene of fs.readdirSync(path.join(path.dirname(new URL(import.meta.url).pathname), '../../assets/scenes'))
      .filter((f) => f.endsWith('.json')).map((f) => f.replace(/\.json$/, '')).sort()) {
      const opened = await open(context, `?scene=${scene}`, `desktop ${scene}`);
      await waitFrames(opened.page, 60);
      const gameErrors = await opened.page.evaluate(() => window.vesk.figures.log.filter((l) => /^\[error\]/.test(l)));
      const now = await watch(opened.page, 'scene');
      check(`the ${scene} plays in the browser`, opened.errors.length === 0 && gameErrors.length === 0 && now === scene,
            [...opened.errors, ...gameErrors, `scene ${now}`].join('; '));
      await opened.page.close();
    }

    ({ page, errors } = await open(context, '?scene=Playground#testpad', 'desktop Playground'));
    await waitFrames(page, 60);
    const g0 = await watch(page, 'Player:Transform.position');
    await page.evaluate(() => { window.vesk_testPad.axes[1] = -1; });
    await sleep(1500);
    await page.evaluate(() => { window.vesk_testPad.axes[1] = 0; });
    await waitFrames(page, 10);
    const g1 = await watch(page, 'Player:Transform.position');
    const padHeading = ((await watch(page, 'CameraRig:CamPivotController.rotY')) * Math.PI) / 180;
    const padWalk = Math.hypot(g1[0] - g0[0], g1[2] - g0[2]);
    const padAlong = (g1[0] - g0[0]) * Math.sin(padHeading) + (g1[2] - g0[2]) * Math.cos(padHeading);
    check('a game pad\'s left stick pushed forward walks the character forward', padWalk > 1 && padAlong > 0.7 * padWalk,
          `${padWalk.toFixed(2)} m, ${padAlong.toFixed(2)} m of it forward`);
    await page.evaluate(() => { window.vesk.figures.frameMs.length = 0; window.vesk.figures.frameIntervalMs.length = 0; });
    await sleep(4000);
    Object.assign(figures, await frameFigures(page, 'desktopPlayground'));
    console.log(`    desktop Playground: median ${figures.desktopPlaygroundMedianFrameIntervalMs} ms from frame to frame, ` +
                `${figures.desktopPlaygroundMedianGameMs} ms of the game's work in a frame`);
    const shotFile = path.join(outDir, 'desktop-playground.png');
    const facts = pictureFacts(decodePng(await page.screenshot({ path: shotFile })));
    figures.desktopPicture = facts;
    check('the desktop screenshot shows the Playground', facts.width === 1280 && facts.colours > 60 && facts.top.b > facts.bottom.b,
          `${facts.colours} colours`);
    check('the desktop Playground plays without a page error', errors.length === 0, errors.join('; '));
    await page.close();

    // The same scene and frame as the desktop program draws it: 120 frames of 1/60 s, the last kept.
    const nativeFile = process.env.VESK_NATIVE_SCREENSHOT;
    if (!nativeFile || !fs.existsSync(nativeFile)) {
      check('the browser draws frame 120 of the Playground as the desktop does', false,
            `no desktop picture to compare with (VESK_NATIVE_SCREENSHOT="${nativeFile || ''}"; tools/web --test makes it from build/vesk)`);
      return;
    }
    ({ page, errors } = await open(context, '?scene=Playground&frames=120&screenshot=1', 'desktop frame 120'));
    await waitFor(page, 'the picture of frame 120', () => window.vesk.screenshot() !== null, null, 30000);
    const bytes = Buffer.from(await page.evaluate(() => window.vesk.screenshot()));
    fs.writeFileSync(path.join(outDir, 'browser-frame120.png'), bytes);
    const web = decodePng(bytes), native = decodePng(fs.readFileSync(nativeFile));
    if (web.width !== native.width || web.height !== native.height) {
      check('the browser draws frame 120 of the Playground as the desktop does', false,
            `sizes differ: ${web.width}x${web.height} in the browser, ${native.width}x${native.height} on the desktop`);
      return;
    }
    const sums = [0, 0, 0];
    let off = 0;
    for (let i = 0; i < web.rgb.length; i += 3) {
      let worst = 0;
      for (let k = 0; k < 3; k++) {
        const d = Math.abs(web.rgb[i + k] - native.rgb[i + k]);
        sums[k] += d;
        worst = Math.max(worst, d);
      }
      if (worst > 16) off++;
    }
    const pixels = web.rgb.length / 3;
    const mean = sums.map((s) => s / pixels);
    const offShare = (100 * off) / pixels;
    figures.nativeVsBrowser = { meanDifference: mean.map((m) => +m.toFixed(3)), percentOver16: +offShare.toFixed(3) };
    check('the browser draws frame 120 of the Playground as the desktop does (mean difference at most 2 levels a channel, at most 1 % of pixels off by more than 16)',
          mean.every((m) => m <= 2) && offShare <= 1,
          `mean ${mean.map((m) => m.toFixed(2)).join('/')} levels, ${offShare.toFixed(2)} % of pixels over 16`);
  } finally {
    await context.close();
  }
}

// The download budgets: what a phone fetches before the first frame, gzipped as a server sends it.
for (const [file, budget] of [['vesk.wasm', 2.5e6], ['vesk.data', 2e6]]) {
  const raw = fs.readFileSync(path.join(root, file));
  const gz = zlib.gzipSync(raw, { level: 9 }).length;
  figures[`${file}Gzipped`] = gz;
  check(`${file} within its budget gzipped`, gz <= budget,
        `${(gz / 1e6).toFixed(2)} MB of ${(budget / 1e6).toFixed(1)} MB (${(raw.length / 1e6).toFixed(2)} MB unpacked)`);
}

for (const part of [phone, desktop]) {
  try {
    await part();
  } catch (e) {
    check(`${part.name}: ${e.message}`, false);
  }
}
await browser.close();
server.close();
fs.writeFileSync(path.join(outDir, 'figures.json'), JSON.stringify(figures, null, 2) + '\n');
console.log(`vesk web test: figures in ${path.join(outDir, 'figures.json')}`);
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
