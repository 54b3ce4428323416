// On a phone: fingers tap. One finger's tap works as a click; a second finger put down while the
// first is on the screen is ignored (it neither presses nor lifts anything).
const test = require('node:test');
const assert = require('node:assert/strict');
const b = require('./support/browser.cjs');
const g = require('./support/game.cjs');
const { startSiteServer } = require('../../web/site_server.cjs');

// The browser's touch input, as a touch screen sends it (the fingers on the screen after each change).
async function touches(page, cdp, type, points) {
  await cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  await b.nextFrames(page);
}

test('a finger taps and a second finger meanwhile is ignored', async () => {
  const server = await startSiteServer(g.site);
  const context = await b.launch(b.newProfile(), { touch: true });
  try {
    const page = await b.open(context, server.url);
    await b.waitForState(page, 'ready');
    await page.tap('#tap');
    await b.waitForState(page, 'playing');
    const play = await b.settle(page, 'PlayButton');
    const settings = await b.settle(page, 'SettingsButton');
    const first = { x: play.x, y: play.y, id: 1 };
    const second = { x: settings.x, y: settings.y, id: 2 };
    const cdp = await context.newCDPSession(page);
    await touches(page, cdp, 'touchStart', [first]);
    await touches(page, cdp, 'touchStart', [first, second]);
    await touches(page, cdp, 'touchEnd', [first]);  // the second finger is lifted first
    await touches(page, cdp, 'touchEnd', []);
    await cdp.detach();
    await b.waitForObject(page, 'Level_1');
    await g.shot(page, 'touch-map');
    assert.equal(await b.locate(page, 'SettingsWindow'), null, 'the second finger opened nothing');
  } finally {
    await context.close();
    await server.close();
  }
});
