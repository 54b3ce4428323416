// The menu's links to the makers' pages open in a new tab (window.open, without a way back to
// the game's page), one tab a tap.
const test = require('node:test');
const assert = require('node:assert/strict');
const b = require('./support/browser.cjs');
const g = require('./support/game.cjs');
const { recordOutsideCalls, waitForRecorded } = require('./support/outside_calls.cjs');
const { startSiteServer } = require('../../web/site_server.cjs');

const kLinks = [
  { button: 'InstagramButton', url: 'https://www.instagram.com/qelno.games' },
  { button: 'TelegramButton', url: 'https://t.me/qelno_games' },
];

const tappable = (page, name) => page.evaluate((n) => window.Module.ccall('lumvero_tappable', 'number', ['string'], [n]) === 1, name);

// Steps through the first visit's tour of the menu until the badges take taps.
async function finishTour(page) {
  for (let step = 0; !(await tappable(page, kLinks[0].button)); ++step) {
    assert.ok(step < 10, 'the tour ended');
    await page.waitForFunction((names) => names.some((n) => window.Module.ccall('lumvero_tappable', 'number', ['string'], [n]) === 1),
      ['TutorialNext', kLinks[0].button], { timeout: b.kWait });
    // (its last step fades out: tapped where it stands, not waited for)
    const next = await b.locate(page, 'TutorialNext');
    if (next && (await tappable(page, 'TutorialNext'))) await page.mouse.click(next.x, next.y);
    await b.nextFrames(page);
  }
}

test('the social badges open their pages in a new tab', async () => {
  const server = await startSiteServer(g.site);
  const context = await b.launch(b.newProfile());
  await context.addInitScript(recordOutsideCalls);
  try {
    const page = await b.open(context, server.url);
    await g.startGame(page);
    await finishTour(page);
    for (const [i, link] of kLinks.entries()) {
      await b.tap(page, link.button);
      const calls = await waitForRecorded(page, i + 1);
      assert.equal(calls.length, i + 1, JSON.stringify(calls));
      assert.deepEqual(calls[i], ['open', link.url, '_blank', 'noopener'], link.button);
    }
    assert.ok(!page.logs.some((l) => l.startsWith('pageerror')), page.logs.join('\n'));
  } finally {
    await context.close();
    await server.close();
  }
});
