// The exit dialog in a tab: a page cannot close its own tab, so leaving the game ends it there:
// the saves are written back and the page says the game is closed, with a button to play again.
const test = require('node:test');
const assert = require('node:assert/strict');
const b = require('./support/browser.cjs');
const g = require('./support/game.cjs');
const { startSiteServer } = require('../../web/site_server.cjs');

// The files IDBFS keeps for the saves folder.
const storedFiles = (page) => page.evaluate(() => new Promise((resolve, reject) => {
  const open = indexedDB.open('/saves');
  open.onerror = () => reject(open.error);
  open.onsuccess = () => {
    const keys = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').getAllKeys();
    keys.onsuccess = () => resolve(keys.result);
    keys.onerror = () => reject(keys.error);
  };
}));

test('leaving through the exit dialog ends the game in the tab and keeps the saves', async () => {
  const server = await startSiteServer(g.site);
  const context = await b.launch(b.newProfile(), { locale: 'fa-IR' });
  try {
    const page = await b.open(context, server.url);
    await g.startGame(page);
    await page.keyboard.press('Escape');
    await b.settle(page, 'ExitYes');
    await g.shot(page, 'exit-dialog-persian');
    await b.tap(page, 'ExitYes');
    await b.waitForState(page, 'closed');
    await b.waitForSavesWritten(page);
    await g.shot(page, 'exit-closed-persian');
    assert.equal(await page.isVisible('#again'), true, 'the page offers to play again');
    assert.equal(await page.isVisible('#canvas'), false);
    assert.ok((await storedFiles(page)).includes('/saves/prefs.db'), 'the saves are in IndexedDB');

    await page.click('#again');
    await g.startGame(page);
    assert.ok(await page.evaluate(() => window.Module.FS.readdir('/saves').includes('prefs.db')), 'and read back');
  } finally {
    await context.close();
    await server.close();
  }
});
