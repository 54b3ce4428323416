// A player's first visit in the browser: the page loads, a tap starts the game, the menu, the map
// and level 1 are played through to the win page; the progress is then still there after a
// reload and after the browser itself is started again on the same profile.
const test = require('node:test');
const assert = require('node:assert/strict');
const b = require('./support/browser.cjs');
const g = require('./support/game.cjs');
const { startSiteServer } = require('../../web/site_server.cjs');

test('the first level is played from the page to the win page and the progress is kept', async () => {
  // A slow line, so the loading bar is seen counting the bytes.
  const server = await startSiteServer(g.site, { slowBytesPerSecond: 3e6 });
  const profile = b.newProfile();
  let context = await b.launch(profile);
  try {
    let page = await b.open(context, server.url);
    await page.waitForFunction(() => window.lumveroPage && window.lumveroPage.bytes > 1e6, null, { timeout: b.kWait });
    assert.match(await page.textContent('#bytes'), /^\d+\.\d MB \/ \d+\.\d MB$/);
    await g.shot(page, 'first-visit-loading');
    await b.waitForState(page, 'ready');
    await g.shot(page, 'first-visit-tap-to-start');
    await g.startGame(page);
    await g.shot(page, 'first-visit-menu');
    assert.equal(await g.prefInt(page, 'LevelReached'), -1, 'a new player has reached no level yet');
    assert.ok(!page.logs.some((l) => l.includes('no narration')), 'the narration is known from the start');
    await g.winFirstLevel(page, 'first-visit');
    assert.equal(await g.prefInt(page, 'LevelReached'), 2);
    await b.waitForSavesWritten(page);

    await page.reload();
    await g.startGame(page);
    assert.equal(await g.prefInt(page, 'LevelReached'), 2, 'a reload keeps the progress');
    await page.close();

    await context.close();
    context = await b.launch(profile);
    page = await b.open(context, server.url);
    await g.startGame(page);
    assert.equal(await g.prefInt(page, 'LevelReached'), 2, 'the browser started again keeps the progress');
    assert.ok(!page.logs.some((l) => l.startsWith('pageerror')), page.logs.join('\n'));
  } finally {
    await context.close();
    await server.close();
  }
});
