// Debian's chromium, headless, driven by playwright-core: one persistent profile folder per
// "device", so a second launch on it is the same browser started again (IndexedDB, caches and
// the service worker kept). The game is driven as a player would: pointer taps at where objects
// are drawn, typed keys.
const { chromium } = require('playwright-core');
const { execSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const kWait = 60000;  // the longest any condition is waited for

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  return execSync('command -v chromium', { shell: '/bin/sh' }).toString().trim();
}

// A fresh profile folder, removed when the test's process ends (a profile holds tens of MB).
const profiles = [];
process.on('exit', () => {
  for (const dir of profiles) {
    try { fs.rmSync(dir, { recursive: true, force: true }); } catch (e) { /* a browser still writing */ }
  }
});
function newProfile() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'lumvero-browser-'));
  profiles.push(dir);
  return dir;
}

// acceptCertificate: the page's https server has a certificate of its own (a test's service).
async function launch(profile, { viewport = { width: 405, height: 720 }, scale = 2, locale = 'en-US', touch = false,
  acceptCertificate = false } = {}) {
  const args = ['--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync', '--disable-quic',
    '--autoplay-policy=user-gesture-required'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  if (acceptCertificate) args.push('--ignore-certificate-errors');
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(), headless: true, viewport, deviceScaleFactor: scale, hasTouch: touch, isMobile: touch, locale, args,
    ignoreHTTPSErrors: acceptCertificate,
  });
  return context;
}

// A page of the game with its console kept for checks and failure reports.
async function open(context, url) {
  const page = await context.newPage();
  const logs = [];
  page.on('console', (m) => logs.push(m.text()));
  page.on('pageerror', (e) => logs.push('pageerror: ' + e.message));
  page.logs = logs;
  await page.goto(url);
  return page;
}

const pageState = (page) => page.evaluate(() => window.lumveroPage && window.lumveroPage.state);

async function waitForState(page, state) {
  await page.waitForFunction((s) => window.lumveroPage && window.lumveroPage.state === s, state, { timeout: kWait });
}

// Where the game draws an active object, in CSS pixels; null when none is active.
async function locate(page, name) {
  const at = await page.evaluate((n) => window.Module.ccall('lumvero_locate', 'string', ['string'], [n]), name);
  if (!at) return null;
  const [x, y] = at.split(',').map(Number);
  return { x, y };
}

async function waitForObject(page, name) {
  await page.waitForFunction((n) => !!window.Module.ccall('lumvero_locate', 'string', ['string'], [n]), name,
    { timeout: kWait, polling: 100 });
}

const nextFrames = (page) => page.waitForFunction(
  () => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => r(true)))));

// Waits until the object is drawn and has stood still for some frames (its slide is over);
// where it stands.
async function settle(page, name, frames = 8) {
  await waitForObject(page, name);
  let last = null;
  for (let still = 0; still < frames;) {
    await nextFrames(page);
    const now = await locate(page, name);
    if (!now) { still = 0; last = null; await waitForObject(page, name); continue; }
    still = last && Math.abs(last.x - now.x) < 0.5 && Math.abs(last.y - now.y) < 0.5 ? still + 1 : 0;
    last = now;
  }
  return last;
}

// Waits until a tap on the object would reach it (drawn, on top, taking taps).
async function waitForTappable(page, name) {
  await page.waitForFunction((n) => window.Module.ccall('lumvero_tappable', 'number', ['string'], [n]) === 1, name,
    { timeout: kWait, polling: 50 });
}

// Taps an object where it is drawn, once it stands still and nothing covers it.
async function tap(page, name) {
  if (!name.startsWith('letter:')) await waitForTappable(page, name);
  const at = await settle(page, name);
  await page.mouse.click(at.x, at.y);
}

// Types one character as a hardware keyboard does: key down (with its keypress) and key up.
// (Playwright's own typing inserts letters of other scripts as text, without key events.)
async function typeKey(page, character) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', key: character, text: character, unmodifiedText: character });
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', key: character });
  await cdp.detach();
  await nextFrames(page);
}

async function waitForLog(page, text) {
  const end = Date.now() + kWait;
  while (!page.logs.some((l) => l.includes(text))) {
    if (Date.now() > end) throw new Error(`no "${text}" in the console:\n` + page.logs.slice(-40).join('\n'));
    await page.waitForFunction(() => new Promise((r) => requestAnimationFrame(() => r(true))));
  }
}

// Waits until every commit of the saves has been written back to IndexedDB.
async function waitForSavesWritten(page) {
  await page.waitForFunction(() => window.Module && window.Module.lumveroSaves && window.Module.lumveroSaves.settled(),
    null, { timeout: kWait });
}

module.exports = { launch, open, newProfile, pageState, waitForState, locate, waitForObject, settle, nextFrames, waitForTappable, tap, typeKey, waitForLog,
  waitForSavesWritten, kWait };
