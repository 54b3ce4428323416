// After a first visit the game starts and plays with the network gone: the service worker has
// kept the site, and the game's online parts say they are offline.
const test = require('node:test');
const assert = require('node:assert/strict');
const b = require('./support/browser.cjs');
const g = require('./support/game.cjs');
const { startSiteServer } = require('../../web/site_server.cjs');

// Waits until the service worker's cache holds the program, the core package and the later one.
async function waitForSiteKept(page) {
  await page.waitForFunction(async () => {
    for (const name of await caches.keys()) {
      const cache = await caches.open(name);
      const kept = await Promise.all(['lumvero.wasm', 'core.data', 'later.data'].map((f) => cache.match(f)));
      if (kept.every(Boolean)) return true;
    }
    return false;
  }, null, { timeout: b.kWait, polling: 250 });
}

test('after a first visit the game starts and plays a level offline', async () => {
  const server = await startSiteServer(g.site);
  const context = await b.launch(b.newProfile());
  try {
    const first = await b.open(context, server.url);
    await g.startGame(first);
    await waitForSiteKept(first);
    await first.close();

    server.state.down = true;
    await context.setOffline(true);
    const sentBefore = server.state.sentBytes;
    const page = await b.open(context, server.url);
    await g.startGame(page);
    await g.winFirstLevel(page, 'offline');
    assert.equal(await g.prefInt(page, 'LevelReached'), 2);
    assert.ok(page.logs.some((l) => l.includes('no network')), 'the online parts say they are offline');
    assert.ok(!page.logs.some((l) => l.startsWith('pageerror')), page.logs.join('\n'));
    assert.equal(server.state.sentBytes, sentBefore, 'nothing came from the server once it was down');
  } finally {
    await context.close();
    await server.close();
  }
});
