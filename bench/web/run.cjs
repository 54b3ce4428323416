// The browser's figures, in headless Chromium (as the browser tests run it):
//   bytes before the menu is interactive on a first visit (gzip as served), goal <= 5 MB
//   navigation to the menu's first frame with a warm cache, against a bare SDL2 page that
//     presents one frame (same browser, runs interleaved, medians), goal <= 1.5x
//   the play scene's frame work p99 against the 33.3 ms budget, goal <= 0.5x
//   the program's size compressed (gzip -9), reported
// Usage: NODE_PATH=tests/browser/node_modules node bench/web/run.cjs [BUILD_DIR] [ROUNDS] [EARLIER_SITE]
// EARLIER_SITE: another build's site folder (a copy of build/web/site from before a change), whose
// warm starts are taken in the same turns, for a before/after figure.
// A build with threads (-DLUMVERO_WEB_THREADS=ON) needs LUMVERO_ISOLATE=1: the site is then served
// cross-origin isolated (COOP/COEP).
const fs = require('fs');
const path = require('path');
const build = path.resolve(process.argv[2] || 'build/web');
const rounds = Number(process.argv[3] || 7);
const earlierSite = process.argv[4] ? path.resolve(process.argv[4]) : null;
process.env.LUMVERO_SITE = path.join(build, 'site');
process.env.LUMVERO_SOURCE_DIR = path.resolve(__dirname, '..', '..');
const support = path.join(process.env.LUMVERO_SOURCE_DIR, 'tests', 'browser', 'support');
const b = require(path.join(support, 'browser.cjs'));
const g = require(path.join(support, 'game.cjs'));
const { startSiteServer } = require(path.join(process.env.LUMVERO_SOURCE_DIR, 'web', 'site_server.cjs'));

const median = (xs) => { const s = [...xs].sort((a, c) => a - c); return s[Math.floor(s.length / 2)]; };
const percentile = (xs, p) => { const s = [...xs].sort((a, c) => a - c); return s[Math.min(s.length - 1, Math.ceil(p * s.length) - 1)]; };
const mb = (n) => (n / 1e6).toFixed(2) + ' MB';

async function firstVisitBytes(server) {
  const context = await b.launch(b.newProfile());
  try {
    const page = await b.open(context, server.url);
    await b.waitForState(page, 'ready');
    // What came before the menu could be played: all but the clips fetched after it.
    return Object.entries(server.state.sentByPath).filter(([p]) => !/\/assets\//.test(p)).reduce((s, [, n]) => s + n, 0);
  } finally { await context.close(); }
}

// Warm starts of each page in turns, after a first visit to each; the median of each.
// pages: [{url, game}] (game: the game's page, else the bare one).
async function warmStarts(pages) {
  const context = await b.launch(b.newProfile());
  const times = pages.map(() => []);
  const visit = async ({ url, game }) => {
    const page = await b.open(context, url);
    if (game) await page.waitForFunction(() => window.lumveroPage && window.lumveroPage.firstFrameMs > 0, null, { timeout: b.kWait });
    else await page.waitForFunction(() => window.bareFirstFrameMs > 0, null, { timeout: b.kWait });
    const ms = await page.evaluate(() => (window.lumveroPage ? window.lumveroPage.firstFrameMs : window.bareFirstFrameMs));
    if (game) await b.waitForState(page, 'ready');  // (its later work done before the next turn)
    await page.close();
    return ms;
  };
  try {
    for (const p of pages) await visit(p);  // the first visits fill the caches
    // Each round starts with the next page, so that no page always comes first (or after the same one).
    for (let i = 0; i < rounds; ++i)
      for (let j = 0; j < pages.length; ++j) {
        const k = (i + j) % pages.length;
        times[k].push(await visit(pages[k]));
      }
  } finally { await context.close(); }
  return times.map(median);
}

async function playFrames(server) {
  const context = await b.launch(b.newProfile());
  try {
    const page = await b.open(context, server.url);
    await g.startGame(page);
    await b.tap(page, 'PlayButton');
    await b.tap(page, 'Level_1');
    await b.settle(page, 'HideQuestionButton', 20);
    await page.evaluate(() => { window.lumveroPage.frameMs = []; });
    await page.waitForFunction(() => window.lumveroPage.frameMs.length >= 450, null, { timeout: 120000 });
    const times = await page.evaluate(() => window.lumveroPage.frameMs.slice());
    return { p99: percentile(times, 0.99), median: median(times), frames: times.length };
  } finally { await context.close(); }
}

(async () => {
  const server = await startSiteServer(process.env.LUMVERO_SITE, {
    mounts: { '/bare/': path.join(build, 'bench-bare') }, cacheControl: 'max-age=3600',
    isolate: process.env.LUMVERO_ISOLATE === '1' });
  try {
    const bytes = await firstVisitBytes(server);
    const earlier = earlierSite ? await startSiteServer(earlierSite, { cacheControl: 'max-age=3600' }) : null;
    const pages = [{ url: server.url, game: true }, { url: server.url.replace('/play/', '/bare/'), game: false }];
    if (earlier) pages.push({ url: earlier.url, game: true });
    const [game, bare, before] = await warmStarts(pages).finally(() => earlier && earlier.close());
    const starts = { game, bare };
    const frames = await playFrames(server);
    const wasm = fs.statSync(path.join(process.env.LUMVERO_SITE, 'lumvero.wasm.gz')).size;
    const rows = [
      ['bytes before the menu is interactive, first visit', mb(bytes), '-', `${bytes <= 5e6 ? 'met' : 'MISSED'} (<= 5 MB)`],
      ['navigation to the menu\'s first frame, warm cache', `${starts.game.toFixed(0)} ms`, `${starts.bare.toFixed(0)} ms bare SDL2 page`,
        `${(starts.game / starts.bare).toFixed(2)}x (goal <= 1.5x)`],
      ...(earlierSite ? [['the same, the earlier site (same turns)', `${before.toFixed(0)} ms`, `${starts.bare.toFixed(0)} ms bare SDL2 page`,
        `${(before / starts.bare).toFixed(2)}x`]] : []),
      ['play-scene frame p99 (work per frame)', `${frames.p99.toFixed(1)} ms (median ${frames.median.toFixed(1)}, ${frames.frames} frames)`,
        '33.3 ms budget', `${(frames.p99 / 33.3).toFixed(2)}x (goal <= 0.5x)`],
      ['wasm size, compressed (gzip -9)', mb(wasm), '-', 'reported'],
    ];
    console.log('| measure | figure | reference | ratio |\n|---|---|---|---|');
    for (const r of rows) console.log('| ' + r.join(' | ') + ' |');
  } finally { await server.close(); }
})().catch((e) => { console.error(e); process.exit(1); });
