// Plays the web site in Debian's headless Chromium, served by tools/web/serve.py as `make serve-web`
// serves it. At 390x700 and 1080x1920 (360x640 at density 3): the page loads and draws the main
// menu, a tap (touch) and a click (mouse) open games, a setting survives a reload, the canvas
// follows the page at the screen's density. As a phone (390x844, density 3, touch, its own browser
// profile): installable, the first visit's bytes, a second visit and an offline start from the
// service worker, a new deployment taken up, vibration, the background, the landscape card, the
// safe-area insets, a cancelled touch, storage failures; then failed and cut downloads and a wide
// desktop window. Screenshots go to SHOTS.
//   node web-test.mjs SITE_DIR [SHOTS_DIR]
import {spawn} from 'node:child_process';
import {mkdir, mkdtemp, readFile, writeFile, cp, rm, unlink} from 'node:fs/promises';
import {tmpdir} from 'node:os';
import {dirname, join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';
import {chromium} from 'playwright-core';

const siteDir = resolve(process.argv[2] || 'build-web/site');
const shotsDir = resolve(process.argv[3] || join(siteDir, '..', 'shots'));
const browserPath = process.env.CHROMIUM || '/usr/bin/chromium';
const serveScript = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'tools', 'web', 'serve.py');

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
}
function skip(what) { console.log(`skip ${what}`); }

// The site as `make serve-web` serves it (compressed, with its cache headers), on a free port of
// 127.0.0.1; every request is logged with the bytes of its body.
async function serve(dir, log) {
  const child = spawn('python3', [serveScript, dir, '--port', '0', '--log', log],
                      {stdio: ['ignore', 'pipe', 'inherit']});
  const address = await new Promise((ok, fail) => {
    child.stdout.on('data', d => { const m = /http:\/\/\S+\//.exec(String(d)); if (m) ok(m[0]); });
    child.on('exit', code => fail(new Error(`serve.py ended (${code})`)));
  });
  return {url: address, log, stop: () => child.kill()};
}
const work = await mkdtemp(join(tmpdir(), 'prankbox-web-'));
const server = await serve(siteDir, join(work, 'requests.log'));
const url = server.url;

// Root needs Chromium's sandbox off; anyone else keeps it.
const browserArgs = ['--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--disable-dev-shm-usage',
                     '--mute-audio', ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [])];
const browser = await chromium.launch({
  executablePath: browserPath,
  headless: true,
  args: browserArgs,
});

// The WebGL canvas is read back only when its drawing buffer is kept.
const keepDrawingBuffer = () => {
  const original = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (type, attributes) {
    if (/webgl/.test(type)) attributes = Object.assign({}, attributes, {preserveDrawingBuffer: true});
    return original.call(this, type, attributes);
  };
};

async function openPage(context, at = url, loadingShot = `loading-${context.sizeName}`) {
  const page = await context.newPage();
  page.lines = [];
  page.on('console', m => page.lines.push(m.text()));
  page.on('pageerror', e => page.lines.push('pageerror: ' + e.message));
  // The data file held back until the loading message is seen, as on a slow phone network.
  let release;
  const held = new Promise(ok => { release = ok; });
  const holdData = async route => { await held; await route.continue(); };
  await page.route('**/*.data', holdData);
  await loadPage(page, async () => {
    await page.goto(at, {waitUntil: 'domcontentloaded'});
    await page.waitForTimeout(1000);
    page.loadingText = await page.evaluate(() => document.getElementById('status').innerText);
    await page.screenshot({path: join(shotsDir, `${loadingShot}.png`)});
    release();
  });
  await page.unroute('**/*.data', holdData);
  return page;
}

// Loads (or reloads) and waits for the first frame on the canvas.
async function loadPage(page, how) {
  const before = page.lines.length;
  const started = Date.now();
  await how();
  try {
    await page.waitForFunction(() => window.Module && window.Module.calledRun, null, {timeout: 60000});
    const deadline = Date.now() + 30000;
    while (!page.lines.slice(before).some(l => l.includes('first frame on screen'))) {
      if (Date.now() > deadline) throw new Error('no first frame');
      await page.waitForTimeout(100);
    }
  } catch (e) {
    console.log(page.lines.slice(before).join('\n'));
    throw e;
  }
  page.loadMs = Date.now() - started;
  await page.waitForTimeout(1500);  // the menu's entrance animations settle
}

// Distinct colours (4 bits a channel) on the canvas, read at a coarse grid, and its sizes.
async function canvasLook(page) {
  return page.evaluate(() => {
    const c = document.getElementById('canvas');
    const probe = document.createElement('canvas');
    probe.width = 96; probe.height = 160;
    const g = probe.getContext('2d');
    g.drawImage(c, 0, 0, probe.width, probe.height);
    const px = g.getImageData(0, 0, probe.width, probe.height).data;
    const colours = new Set();
    for (let i = 0; i < px.length; i += 4) colours.add((px[i] >> 4) << 8 | (px[i + 1] >> 4) << 4 | (px[i + 2] >> 4));
    const box = c.getBoundingClientRect();
    return {colours: colours.size, pixels: Array.from(px), width: c.width, height: c.height,
            cssWidth: box.width, cssHeight: box.height, ratio: window.devicePixelRatio};
  });
}

// The sound effects switch on the settings sheet (the one the program reads back at start), as a share of the page.
const SOUND_SWITCH = {x: 0.7, y: 0.296};

// Whether the canvas around a point is mostly green (a switch that is on).
async function greenAt(page, at) {
  return page.evaluate(({x, y}) => {
    const c = document.getElementById('canvas');
    const probe = document.createElement('canvas');
    probe.width = 8; probe.height = 4;
    const g = probe.getContext('2d');
    const sw = c.width * 0.08, sh = c.height * 0.02;
    g.drawImage(c, c.width * x - sw / 2, c.height * y - sh / 2, sw, sh, 0, 0, 8, 4);
    const px = g.getImageData(0, 0, 8, 4).data;
    let r = 0, gr = 0, b = 0;
    for (let i = 0; i < px.length; i += 4) { r += px[i]; gr += px[i + 1]; b += px[i + 2]; }
    const n = px.length / 4;
    return gr / n - Math.max(r / n, b / n) > 40;
  }, at);
}

// The share of the grid that changed between two looks.
function changed(a, b) {
  let n = 0;
  for (let i = 0; i < a.pixels.length; i += 4)
    if (Math.abs(a.pixels[i] - b.pixels[i]) + Math.abs(a.pixels[i + 1] - b.pixels[i + 1]) +
        Math.abs(a.pixels[i + 2] - b.pixels[i + 2]) > 48) n++;
  return n / (a.pixels.length / 4);
}

async function shot(page, name) {
  await page.screenshot({path: join(shotsDir, name + '.png')});
}

const prefsFile = '/prefs/prankbox/prefs.json';
const readPrefs = page => page.evaluate(f => {
  try { return new TextDecoder().decode(window.FS.readFile(f)); } catch { return ''; }
}, prefsFile);

await mkdir(shotsDir, {recursive: true});
const sizes = [
  {name: '390x700', viewport: {width: 390, height: 700}, deviceScaleFactor: 1},
  {name: '1080x1920', viewport: {width: 360, height: 640}, deviceScaleFactor: 3},
];
const timings = {};
for (const size of sizes) {
  const context = await browser.newContext({viewport: size.viewport, deviceScaleFactor: size.deviceScaleFactor,
                                            hasTouch: true, isMobile: true});
  await context.addInitScript(keepDrawingBuffer);
  context.sizeName = size.name;
  const page = await openPage(context);
  check(/Loading/.test(page.loadingText), `${size.name}: the page says what is loading (${page.loadingText.replace(/\s+/g, ' ')})`);
  timings[size.name] = page.loadMs;
  const {width: w, height: h} = size.viewport;

  const menu = await canvasLook(page);
  check(menu.colours >= 40, `${size.name}: the main menu is drawn (${menu.colours} colours)`);
  check(menu.width === Math.round(w * size.deviceScaleFactor) && menu.height === Math.round(h * size.deviceScaleFactor),
        `${size.name}: the canvas has the page's pixels (${menu.width}x${menu.height}, density ${menu.ratio})`);
  await shot(page, `menu-${size.name}`);

  // A tap on the first game's card opens it; sound runs after it. (Headless Chromium lets audio
  // start before any touch, so the page's resume on the first touch is not seen here.)
  const audioStates = () => page.evaluate(() => (window.Module.audioContexts || []).map(c => c.state));
  const soundBefore = await audioStates();
  await page.touchscreen.tap(w * 0.5, h * 0.28);
  await page.waitForTimeout(2500);
  const soundAfter = await audioStates();
  check(soundAfter.length > 0 && soundAfter.every(s => s === 'running'),
        `${size.name}: sound runs after the first touch (${soundBefore.join(',') || 'none'} -> ${soundAfter.join(',')})`);
  const game = await canvasLook(page);
  check(changed(menu, game) > 0.3 && game.colours >= 10, `${size.name}: a tap opens the first game (${(100 * changed(menu, game)).toFixed(0)}% changed)`);
  await shot(page, `game1-${size.name}`);

  // A mouse click on the second card, from a fresh menu.
  await loadPage(page, () => page.reload());
  await page.mouse.click(w * 0.5, h * 0.51);
  await page.waitForTimeout(2500);
  const game2 = await canvasLook(page);
  check(changed(menu, game2) > 0.3, `${size.name}: a click opens the second game (${(100 * changed(menu, game2)).toFixed(0)}% changed)`);
  await shot(page, `game2-${size.name}`);

  // The settings sheet from the gear; a switch there is kept across a reload.
  await loadPage(page, () => page.reload());
  await page.touchscreen.tap(w * 0.905, h * 0.082);
  await page.waitForTimeout(1500);
  const sheet = await canvasLook(page);
  check(changed(menu, sheet) > 0.1, `${size.name}: the gear opens the settings sheet`);
  await shot(page, `settings-${size.name}`);
  if (size === sizes[0]) {
    check(await greenAt(page, SOUND_SWITCH), `${size.name}: the sound effects switch starts on`);
    const savedBefore = await page.evaluate(() => window.Module.prefsSaved || 0);
    await page.touchscreen.tap(w * SOUND_SWITCH.x, h * SOUND_SWITCH.y);
    await page.waitForFunction(n => (window.Module.prefsSaved || 0) > n, savedBefore, {timeout: 10000})
      .catch(() => {});
    const written = await readPrefs(page);
    await page.waitForTimeout(800);
    check(!(await greenAt(page, SOUND_SWITCH)), `${size.name}: a tap turns it off`);
    await shot(page, `settings-switched-${size.name}`);
    await loadPage(page, () => page.reload());
    const kept = await readPrefs(page);
    check(/"voiceSwtich"\s*:\s*0/.test(written) && kept === written,
          `${size.name}: the preference file survives a reload (${kept.trim()})`);
    await page.touchscreen.tap(w * 0.905, h * 0.082);
    await page.waitForTimeout(1500);
    await shot(page, `settings-reloaded-${size.name}`);
    check(!(await greenAt(page, SOUND_SWITCH)), `${size.name}: after the reload the switch is still off`);
  }
  const errors = page.lines.filter(l => /pageerror|Aborted|exception/i.test(l));
  check(errors.length === 0, `${size.name}: no errors in the page${errors.length ? ': ' + errors.join(' | ') : ''}`);
  await writeFile(join(shotsDir, `console-${size.name}.txt`), page.lines.join('\n') + '\n');
  await context.close();
}
// ---- As a phone: 390x844 at density 3, touch, in a browser profile of its own (an installable,
// non-private window), against a copy of the site that a new deployment can change. ----
const PHONE = {width: 390, height: 844};
const MB = 1048576;
// Where the controls are on a 390x844 screen, in page pixels.
const AT = {gear: [353, 54], soundSwitch: [285, 277], firstCard: [195, 270], thirdCard: [195, 588],
            hairStart: [195, 680], clipperSwitch: [195, 530], firstBomb: [100, 330],
            bombStart: [195, 572], bombDigits: [195, 355]};
const phoneSite = join(work, 'site');
await cp(siteDir, phoneSite, {recursive: true});
const phoneServer = await serve(phoneSite, join(work, 'phone-requests.log'));
const requests = async () => (await readFile(phoneServer.log, 'utf8')).split('\n').filter(Boolean).map(line => {
  const [method, path, status, encoding, bytes] = line.split(' ');
  return {method, path, status: +status, encoding, bytes: +bytes};
});
const siteFiles = JSON.parse(/var SITE = (\{.*?\});/.exec(await readFile(join(siteDir, 'index.html'), 'utf8'))[1]).files;
const programBytes = Object.values(siteFiles).reduce((n, f) => n + f.size, 0);

// navigator.vibrate as the page sees it, with every call kept.
const recordVibration = () => {
  window.pbVibrations = [];
  const original = navigator.vibrate ? navigator.vibrate.bind(navigator) : null;
  navigator.vibrate = pattern => { window.pbVibrations.push(pattern); return original ? original(pattern) : true; };
};
const tap = (page, [x, y]) => page.touchscreen.tap(x, y);
const audioStates = page => page.evaluate(() => (window.Module.audioContexts || []).map(c => c.state));
// The canvas pixels of a box around a point (page pixels), for before/after comparisons.
const regionLook = (page, [x, y], [w, h]) => page.evaluate(({x, y, w, h}) => {
  const c = document.getElementById('canvas');
  const box = c.getBoundingClientRect();
  const sx = c.width / box.width, sy = c.height / box.height;
  const probe = document.createElement('canvas');
  probe.width = 48; probe.height = 24;
  const g = probe.getContext('2d');
  g.drawImage(c, (x - w / 2 - box.left) * sx, (y - h / 2 - box.top) * sy, w * sx, h * sy, 0, 0, 48, 24);
  return {pixels: Array.from(g.getImageData(0, 0, 48, 24).data)};
}, {x, y, w, h});
async function swipeLeft(page, cdp) {
  const touch = (type, x, y) => cdp.send('Input.dispatchTouchEvent',
                                         {type, touchPoints: type === 'touchEnd' ? [] : [{x, y}]});
  await touch('touchStart', 330, 420);
  for (let i = 1; i <= 10; i++) { await touch('touchMove', 330 - 27 * i, 420); await page.waitForTimeout(30); }
  await touch('touchEnd');
  await page.waitForTimeout(1200);
}
const bytesOf = list => list.reduce((n, r) => n + r.bytes, 0);

const profile = join(work, 'profile');
const phone = await chromium.launchPersistentContext(profile, {
  executablePath: browserPath, headless: true, args: browserArgs, viewport: PHONE, deviceScaleFactor: 3,
  hasTouch: true, isMobile: true});
await phone.addInitScript(keepDrawingBuffer);
await phone.addInitScript(recordVibration);
phone.sizeName = '390x844';
for (const p of phone.pages()) await p.close();

// First visit: everything comes compressed; the service worker takes this visit's files.
let mark = (await requests()).length;
let page = await openPage(phone, phoneServer.url);
const shownTotal = /\/ (\d+\.\d) MB/.exec(page.loadingText);
check(shownTotal && shownTotal[1] === (programBytes / MB).toFixed(1),
      `390x844: the loading bar counts every file of the program (${page.loadingText.replace(/\s+/g, ' ')}; ${(programBytes / MB).toFixed(1)} MB in all)`);
await page.waitForFunction(() => navigator.serviceWorker.controller, null, {timeout: 30000}).catch(() => {});
let cdp = await phone.newCDPSession(page);
const {installabilityErrors} = await cdp.send('Page.getInstallabilityErrors');
check(installabilityErrors.length === 0,
      `390x844: Chromium's installability check reports no error (${JSON.stringify(installabilityErrors)})`);
check(await page.evaluate(() => !!navigator.serviceWorker.controller), '390x844: the service worker controls the page');
await page.waitForTimeout(1000);  // the icons that the check fetched
const first = (await requests()).slice(mark);
const firstBytes = bytesOf(first);
check(firstBytes < 3 * MB && first.some(r => /\.wasm$/.test(r.path) && r.encoding !== '-'),
      `390x844: the first visit is ${(firstBytes / MB).toFixed(2)} MB over the wire (${first.length} requests, ` +
      `wasm as ${first.find(r => /\.wasm$/.test(r.path))?.encoding})`);
check(first.filter(r => /^\/prankbox\./.test(r.path)).length === 3,
      '390x844: each of the program\'s files is downloaded once (the service worker reuses them)');
await shot(page, 'menu-390x844');

// The safe-area insets (a notch and a home indicator) keep the canvas out of them.
try {
  await cdp.send('Emulation.setSafeAreaInsetsOverride', {insets: {top: 47, topMax: 47, bottom: 34, bottomMax: 34}});
  await page.waitForTimeout(600);
  const box = await page.evaluate(() => { const r = document.getElementById('canvas').getBoundingClientRect(); return {top: r.top, bottom: r.bottom}; });
  check(box.top === 47 && box.bottom === PHONE.height - 34,
        `390x844: with a notch and a home indicator the canvas keeps inside them (${box.top} to ${box.bottom})`);
  await shot(page, 'insets-390x844');
  await cdp.send('Emulation.setSafeAreaInsetsOverride', {insets: {}});
  await page.waitForTimeout(600);
} catch (e) {
  skip(`390x844: safe-area insets (this Chromium cannot emulate them: ${e.message.split('\n')[0]})`);
}

// The clipper with the shake switch on vibrates through navigator.vibrate; the screen stays on.
await swipeLeft(page, cdp);
await tap(page, AT.firstCard);
await page.waitForTimeout(1200);
await tap(page, AT.hairStart);
await page.waitForTimeout(1200);
const pulsesBefore = await page.evaluate(() => window.pbVibrations.length);
await tap(page, AT.clipperSwitch);
await page.waitForTimeout(2000);
const pulses = await page.evaluate(() => window.pbVibrations.slice());
check(pulses.length - pulsesBefore >= 2,
      `390x844: the running clipper vibrates through navigator.vibrate (${pulses.slice(pulsesBefore).join(', ')} ms)`);
check(await page.evaluate(() => window.Module.screenOn === true),
      `390x844: the page is asked to keep the screen on while the clipper runs (wake lock ${await page.evaluate(() => window.Module.wakeLockHeld ? 'held' : 'not granted headless')})`);
await shot(page, 'clipper-390x844');
const fullscreen = await page.evaluate(() => ({asked: !!window.Module.fullscreenAsked, on: !!document.fullscreenElement}));
check(fullscreen.asked, `390x844: the first tap asks for the full screen (${fullscreen.on ? 'granted' : 'refused here'})`);

// Motion readings reach the program.
if (await page.evaluate(() => !!window.Module._prankbox_web_motion)) {
  const got = await page.evaluate(() => {
    const calls = [];
    const original = window.Module._prankbox_web_motion;
    window.Module._prankbox_web_motion = (...a) => { calls.push(a); return original(...a); };
    window.dispatchEvent(new DeviceMotionEvent('devicemotion', {
      accelerationIncludingGravity: {x: 1, y: 9.81, z: 0.5}, rotationRate: {alpha: 90, beta: 0, gamma: 0}, interval: 16}));
    window.Module._prankbox_web_motion = original;
    return calls;
  });
  check(got.length === 1 && got[0][1] === 9.81 && Math.abs(got[0][5] - Math.PI / 2) < 1e-6,
        `390x844: devicemotion reaches the program (${JSON.stringify(got)})`);
} else {
  skip('390x844: devicemotion: the program has no prankbox_web_motion yet');
}

// Hidden, the app is in the background: sounds stop, the preferences are written at once.
const setHidden = hidden => page.evaluate(h => {
  Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => (h ? 'hidden' : 'visible')});
  Object.defineProperty(document, 'hidden', {configurable: true, get: () => h});
  document.dispatchEvent(new Event('visibilitychange'));
}, hidden);
const savedBeforeHiding = await page.evaluate(() => window.Module.prefsSaved || 0);
await setHidden(true);
await page.waitForTimeout(800);
const hiddenStates = await audioStates(page);
check(hiddenStates.length > 0 && hiddenStates.every(s => s === 'suspended'),
      `390x844: hidden, the audio contexts are suspended (${hiddenStates.join(',')})`);
check(await page.evaluate(n => (window.Module.prefsSaved || 0) > n, savedBeforeHiding),
      '390x844: hidden, the preferences are written at once');
await setHidden(false);
await page.waitForTimeout(800);
const shownStates = await audioStates(page);
check(shownStates.length > 0 && shownStates.every(s => s === 'running'),
      `390x844: shown again, they run (${shownStates.join(',')})`);

// Sideways: the "turn your phone" card over a still game; nothing of the menu can be tapped.
await loadPage(page, () => page.reload());
const portraitMenu = await canvasLook(page);
await page.setViewportSize({width: PHONE.height, height: PHONE.width});
await page.waitForTimeout(1000);
const sideways = await page.evaluate(() => {
  const c = document.getElementById('canvas').getBoundingClientRect();
  const hits = [[60, 195], [422, 195], [784, 195], [422, 40], [422, 350]].map(([x, y]) => document.elementFromPoint(x, y)?.id || '');
  return {card: !document.getElementById('turn').classList.contains('hidden'), width: c.width, height: c.height, hits};
});
check(sideways.card && sideways.width <= sideways.height && sideways.hits.every(id => id !== 'canvas'),
      `844x390: the turn-your-phone card covers a portrait canvas (${sideways.width}x${sideways.height}; under the taps: ${sideways.hits.join(',')})`);
await shot(page, 'landscape-844x390');
const stillBefore = await canvasLook(page);
for (const [x, y] of [[60, 195], [784, 195], [422, 195]]) await page.touchscreen.tap(x, y);
await page.waitForTimeout(1500);
check(changed(stillBefore, await canvasLook(page)) < 0.02, '844x390: taps anywhere change nothing underneath');
await page.setViewportSize(PHONE);
await page.waitForTimeout(1500);
const backUpright = await canvasLook(page);
check(await page.evaluate(() => document.getElementById('turn').classList.contains('hidden')) &&
      changed(portraitMenu, backUpright) < 0.1, '390x844: upright again, the menu is back as it was');
await tap(page, AT.firstCard);
await page.waitForTimeout(2000);
check(changed(backUpright, await canvasLook(page)) > 0.3, '390x844: and a tap opens a game');

// A touch that the system cancels over the bomb's start button does not start the countdown.
await loadPage(page, () => page.reload());
await tap(page, AT.thirdCard);
await page.waitForTimeout(1200);
await tap(page, AT.firstBomb);
await page.waitForTimeout(1500);
const digits = () => regionLook(page, AT.bombDigits, [150, 60]);
if (await page.evaluate(() => !!window.Module._prankbox_web_touch_cancel)) {
  const set = await digits();
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x: AT.bombStart[0], y: AT.bombStart[1]}]});
  await page.waitForTimeout(150);
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchCancel', touchPoints: []});
  await page.waitForTimeout(2200);
  check(changed(set, await digits()) < 0.02, '390x844: a touch cancelled over the bomb\'s start button does not start it');
} else {
  skip('390x844: cancelled touch: the program has no prankbox_web_touch_cancel yet');
}
const beforeStart = await digits();
await tap(page, AT.bombStart);
await page.waitForTimeout(2200);
check(changed(beforeStart, await digits()) > 0.02, '390x844: a tap on the start button starts the countdown');
await shot(page, 'bomb-390x844');

// A second visit (and an installed start) fetches none of the game's files.
await page.close();
mark = (await requests()).length;
page = await openPage(phone, phoneServer.url, 'second-visit-390x844');
const second = (await requests()).slice(mark);
check(second.every(r => r.path === '/sw.js'),
      `390x844: a second visit downloads no game file (${second.map(r => `${r.path} ${r.bytes} B`).join(', ') || 'no request at all'})`);

// Offline after that: a reload starts the game and a tap opens one.
await phone.setOffline(true);
await loadPage(page, () => page.reload());
const offlineMenu = await canvasLook(page);
await tap(page, AT.firstCard);
await page.waitForTimeout(2500);
check(offlineMenu.colours >= 40 && changed(offlineMenu, await canvasLook(page)) > 0.3,
      '390x844: offline, a reload starts the game and a tap opens a game');
await phone.setOffline(false);

// A new deployment is taken up: the next start after it runs the new version.
{
  const html = join(phoneSite, 'index.html');
  await writeFile(html, (await readFile(html, 'utf8')).replace('</html>', '<!-- deployed again -->\n</html>'));
  const worker = join(phoneSite, 'sw.js');
  await writeFile(worker, (await readFile(worker, 'utf8')).replace(/const VERSION = "[^"]*"/, 'const VERSION = "deployed-again"'));
  for (const f of [html, worker]) for (const ext of ['.br', '.gz']) await unlink(f + ext).catch(() => {});
  await loadPage(page, () => page.reload());
  const taken = await page.waitForFunction(async () => {
    const keys = await caches.keys();
    return keys.includes('prankbox-deployed-again') && keys.length === 1;
  }, null, {timeout: 30000}).then(() => true, () => false);
  const kept = await page.evaluate(() => caches.keys());
  await loadPage(page, () => page.reload());
  check(taken && (await page.content()).includes('deployed again'),
        `390x844: a new deployment replaces the kept version and runs from the next start (kept: ${kept.join(', ')})`);
}

// A storage failure is said once, and the settings are saved once the storage works again.
{
  await tap(page, AT.gear);
  await page.waitForTimeout(1500);
  await page.evaluate(() => {
    window.pbIndexedDB = IDBFS.indexedDB;
    IDBFS.indexedDB = () => { throw new Error('storage unavailable'); };
    for (const k of Object.keys(IDBFS.dbs)) { IDBFS.dbs[k].close(); delete IDBFS.dbs[k]; }
  });
  for (let i = 0; i < 3; i++) {
    const failed = await page.evaluate(() => window.Module.prefsFailed || 0);
    await tap(page, AT.soundSwitch);
    await page.waitForFunction(n => (window.Module.prefsFailed || 0) > n, failed, {timeout: 15000}).catch(() => {});
    await page.waitForTimeout(400);
  }
  const warned = await page.evaluate(() => ({toast: document.getElementById('toast').textContent,
                                             times: window.Module.storageWarnings || 0,
                                             failed: window.Module.prefsFailed || 0}));
  check(warned.failed >= 3 && warned.times === 1,
        `390x844: a storage failure is said once (${warned.times}x "${warned.toast}" for ${warned.failed} failed copies)`);
  await shot(page, 'storage-failure-390x844');
  const saved = await page.evaluate(() => window.Module.prefsSaved || 0);
  await page.evaluate(() => { IDBFS.indexedDB = window.pbIndexedDB; });
  const recovered = await page.waitForFunction(n => (window.Module.prefsSaved || 0) > n, saved, {timeout: 40000})
    .then(() => true, () => false);
  const written = await readPrefs(page);
  await loadPage(page, () => page.reload());
  check(recovered && /"voiceSwtich"\s*:\s*0/.test(written) && (await readPrefs(page)) === written,
        '390x844: once the storage works again the settings are saved, and a reload finds them');
}

// The site's storage cleared under the running game: the next change is saved all the same.
{
  await tap(page, AT.gear);
  await page.waitForTimeout(1500);
  await cdp.send('Storage.clearDataForOrigin', {origin: new URL(phoneServer.url).origin, storageTypes: 'all'})
    .catch(async () => { cdp = await phone.newCDPSession(page); });
  await page.waitForTimeout(500);
  const saved = await page.evaluate(() => window.Module.prefsSaved || 0);
  await tap(page, AT.soundSwitch);
  const wentThrough = await page.waitForFunction(n => (window.Module.prefsSaved || 0) > n, saved, {timeout: 40000})
    .then(() => true, () => false);
  const written = await readPrefs(page);
  await loadPage(page, () => page.reload());
  check(wentThrough && /"voiceSwtich"\s*:\s*1/.test(written) && (await readPrefs(page)) === written,
        `390x844: after the site's storage is cleared, saving goes on (${written.replace(/\s+/g, ' ')})`);
}
const phoneErrors = page.lines.filter(l => /pageerror|Aborted|exception/i.test(l));
check(phoneErrors.length === 0, `390x844: no errors in the page${phoneErrors.length ? ': ' + phoneErrors.join(' | ') : ''}`);
await writeFile(join(shotsDir, 'console-390x844.txt'), page.lines.join('\n') + '\n');
await phone.close();
phoneServer.stop();

// A failed and a cut download of the program: the card says so, and its button loads the game.
for (const failure of [
  {name: 'failed', locale: 'zh-CN', answer: route => route.abort('failed')},
  {name: 'cut', locale: 'en-US', answer: async route => {
    const whole = await (await route.fetch()).body();
    await route.fulfill({status: 200, contentType: 'application/wasm', body: whole.subarray(0, whole.length >> 1)});
  }},
]) {
  const context = await browser.newContext({viewport: PHONE, deviceScaleFactor: 3, hasTouch: true, isMobile: true,
                                            serviceWorkers: 'block', locale: failure.locale});
  await context.addInitScript(keepDrawingBuffer);
  const p = await context.newPage();
  p.lines = [];
  p.on('console', m => p.lines.push(m.text()));
  let spoilt = false;
  await p.route('**/*.wasm', route => { if (spoilt) return route.continue(); spoilt = true; return failure.answer(route); });
  await p.goto(url);
  const card = await p.waitForSelector('#retry:not(.hidden)', {timeout: 30000}).then(() => true, () => false);
  const text = await p.evaluate(() => document.getElementById('status').innerText.replace(/\s+/g, ' '));
  check(card, `390x844: a ${failure.name} download of the wasm shows the retry card (${failure.locale}: ${text})`);
  await shot(p, `failure-${failure.locale}-390x844`);
  await loadPage(p, () => p.tap('#retry')).then(
    async () => check((await canvasLook(p)).colours >= 40, `390x844: after a ${failure.name} download the retry loads the game`),
    () => check(false, `390x844: after a ${failure.name} download the retry loads the game`));
  await context.close();
}

// A landscape desktop window: the game is a portrait box in the middle, nothing beside it.
{
  const context = await browser.newContext({viewport: {width: 1280, height: 720}});
  await context.addInitScript(keepDrawingBuffer);
  context.sizeName = '1280x720';
  const p = await openPage(context);
  const box = await p.evaluate(() => { const r = document.getElementById('canvas').getBoundingClientRect(); return {left: r.left, width: r.width, height: r.height}; });
  const card = await p.evaluate(() => !document.getElementById('turn').classList.contains('hidden'));
  check(!card && box.width <= box.height && Math.abs(box.left + box.width / 2 - 640) < 1,
        `1280x720: a wide window shows the portrait game in the middle, no card (${box.width}x${box.height})`);
  await shot(p, 'desktop-1280x720');
  await context.close();
}

await browser.close();
server.stop();
await rm(work, {recursive: true, force: true});
console.log(`load to first frame: ${Object.entries(timings).map(([k, v]) => `${k} ${v} ms`).join(', ')}`);
console.log(`screenshots in ${shotsDir}`);
if (failures) {
  console.log(`web test: ${failures} failed`);
  process.exit(1);
}
console.log('web test: all passed');
