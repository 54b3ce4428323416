// After a first visit the game starts and plays with the network gone: the service worker has
// kept the site, and the game's online parts say they are offline.
const test = require('node:test');
const assert = require('node:assert/strict');
const b = require('./support/browser.cjs');
const g = require('./support/game.cjs');
const { startSiteServer } = require('../../web/site_server.cjs');

// The narration of the first level, fetched from the site once the menu is up.
const kFirstClip = 'assets/narration/level_0001.ogg';
const kSecondClip = 'assets/narration/level_0002.ogg';
// A clip no visit has asked for (the last level's).
const kUnfetchedClip = 'assets/narration/level_0400.ogg';

// Waits until the service worker's cache holds the program, the core package and the first
// levels' clips (fetched once the menu is up).
async function waitForSiteKept(page) {
  await page.waitForFunction(async (clips) => {
    for (const name of await caches.keys()) {
      const cache = await caches.open(name);
      const kept = await Promise.all(['lumvero.wasm', 'core.data', ...clips].map((f) => cache.match(f)));
      if (kept.every(Boolean)) return true;
    }
    return false;
  }, [kFirstClip, kSecondClip], { timeout: b.kWait, polling: 250 });
}

// Whether any of the site's caches holds the file.
async function siteKeeps(page, file) {
  return page.evaluate(async (f) => {
    for (const name of await caches.keys()) if (await (await caches.open(name)).match(f)) return true;
    return false;
  }, file);
}

test('after a first visit the game starts and plays a level offline, its narration kept and an unkept clip silent', async () => {
  const server = await startSiteServer(g.site);
  const context = await b.launch(b.newProfile());
  try {
    const first = await b.open(context, server.url);
    await g.startGame(first);
    await waitForSiteKept(first);
    assert.ok(!(await siteKeeps(first, kUnfetchedClip)), 'a clip is fetched only when asked for');
    await first.close();

    server.state.down = true;
    await context.setOffline(true);
    const sentBefore = server.state.sentBytes;
    const page = await b.open(context, server.url);
    await g.startGame(page);
    // The clip files the game loads, as the page hears of them.
    await page.evaluate(() => {
      const fetchAsset = window.Module.lumveroFetchAsset;
      window.toldClips = [];
      const told = (file) => { window.toldClips.push(file); fetchAsset(file); };
      told.level = fetchAsset.level;
      window.Module.lumveroFetchAsset = told;
    });
    await g.winFirstLevel(page, 'offline');
    assert.equal(await g.prefInt(page, 'LevelReached'), 2);
    // The next level's question, narrated: its clip came along with the first level's.
    await b.tap(page, 'NextLevelButton');
    await b.settle(page, 'HideQuestionButton', 20);
    await b.tap(page, 'NarrateButton');
    await page.waitForFunction((clip) => window.toldClips.includes(clip), '/' + kSecondClip, { timeout: b.kWait })
      .catch(async () => assert.fail('no narration of level 2: ' + (await page.evaluate(() => window.toldClips)).join(' ')));
    const exists = (file) => page.evaluate((f) => window.Module.FS.analyzePath(f).exists, file);
    assert.ok(await exists('/' + kSecondClip), 'the next level\'s narration came from the service worker offline');
    assert.ok(page.logs.some((l) => l.includes('no network')), 'the online parts say they are offline');
    // A clip never fetched before: the page says it is not there, the game plays on.
    await page.evaluate((f) => window.Module.lumveroFetchAsset(f), '/' + kUnfetchedClip);
    await b.waitForLog(page, 'sound /' + kUnfetchedClip + ' not fetched (offline?)');
    assert.ok(!(await exists('/' + kUnfetchedClip)));
    assert.ok(!page.logs.some((l) => l.startsWith('pageerror')), page.logs.join('\n'));
    assert.equal(server.state.sentBytes, sentBefore, 'nothing came from the server once it was down');
  } finally {
    await context.close();
    await server.close();
  }
});
