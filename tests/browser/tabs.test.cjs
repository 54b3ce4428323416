// The saves are one tab's: a second tab of the game says the game is open elsewhere and does not
// start it (so it writes nothing) while the first is open; once that one is gone, it starts.
const test = require('node:test');
const assert = require('node:assert/strict');
const b = require('./support/browser.cjs');
const g = require('./support/game.cjs');
const { startSiteServer } = require('../../web/site_server.cjs');

test('a second tab is refused and starts no game', async () => {
  const server = await startSiteServer(g.site);
  // In Persian, as most players see the page.
  const context = await b.launch(b.newProfile(), { locale: 'fa-IR' });
  try {
    const first = await b.open(context, server.url);
    await g.startGame(first);
    const second = await b.open(context, server.url);
    await b.waitForState(second, 'busy');
    await g.shot(second, 'second-tab-refused-persian');
    assert.match(await second.textContent('#note'), /\S/, 'the tab says why');
    assert.equal(await second.evaluate(() => typeof window.Module), 'undefined', 'no game runs in the second tab');
    assert.equal(await b.pageState(first), 'playing', 'the first tab plays on');

    await first.close();
    await g.startGame(second);
    assert.equal(await b.pageState(second), 'playing');
  } finally {
    await context.close();
    await server.close();
  }
});
