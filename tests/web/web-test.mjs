// Plays the web build in Debian's headless Chromium: the page loads and draws the main menu, a
// tap (touch) and a click (mouse) open games, a setting survives a reload, the canvas follows the
// page at the screen's density. Screenshots of the menu, two games and the settings sheet go to
// SHOTS at a phone's 390x700 and at 1080x1920 (360x640 at density 3).
//   node web-test.mjs PAGE_DIR [SHOTS_DIR]
import {createServer} from 'node:http';
import {readFile, mkdir, writeFile} from 'node:fs/promises';
import {extname, join, resolve} from 'node:path';
import {chromium} from 'playwright-core';

const pageDir = resolve(process.argv[2] || 'build-web');
const shotsDir = resolve(process.argv[3] || join(pageDir, 'shots'));
const browserPath = process.env.CHROMIUM || '/usr/bin/chromium';
const types = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
               '.data': 'application/octet-stream', '.png': 'image/png'};

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
}

// The page's folder on 127.0.0.1, on a port of the system's choosing.
const server = createServer(async (req, res) => {
  const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
  const file = join(pageDir, name === '/' ? 'index.html' : name);
  if (!file.startsWith(pageDir)) { res.writeHead(403).end(); return; }
  try {
    const body = await readFile(file);
    res.writeHead(200, {'content-type': types[extname(file)] || 'application/octet-stream',
                        'cache-control': 'no-store'});
    res.end(body);
  } catch {
    res.writeHead(404).end();
  }
});
await new Promise(ok => server.listen(0, '127.0.0.1', ok));
const url = `http://127.0.0.1:${server.address().port}/`;

const browser = await chromium.launch({
  executablePath: browserPath,
  headless: true,
  args: ['--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--no-sandbox',
         '--disable-dev-shm-usage', '--mute-audio'],
});

// The WebGL canvas is read back only when its drawing buffer is kept.
const keepDrawingBuffer = () => {
  const original = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (type, attributes) {
    if (/webgl/.test(type)) attributes = Object.assign({}, attributes, {preserveDrawingBuffer: true});
    return original.call(this, type, attributes);
  };
};

async function openPage(context) {
  const page = await context.newPage();
  page.lines = [];
  page.on('console', m => page.lines.push(m.text()));
  page.on('pageerror', e => page.lines.push('pageerror: ' + e.message));
  // The data file held back a moment, as on a slow phone network, to see the loading message.
  const holdData = async route => { await new Promise(ok => setTimeout(ok, 1500)); await route.continue(); };
  await page.route('**/index.data', holdData);
  await loadPage(page, async () => {
    await page.goto(url, {waitUntil: 'domcontentloaded'});
    await page.waitForTimeout(500);
    page.loadingText = await page.evaluate(() => document.getElementById('status').innerText);
    await page.screenshot({path: join(shotsDir, `loading-${context.sizeName}.png`)});
  });
  await page.unroute('**/index.data', holdData);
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
await browser.close();
server.close();
console.log(`load to first frame: ${Object.entries(timings).map(([k, v]) => `${k} ${v} ms`).join(', ')}`);
console.log(`screenshots in ${shotsDir}`);
if (failures) {
  console.log(`web test: ${failures} failed`);
  process.exit(1);
}
console.log('web test: all passed');
