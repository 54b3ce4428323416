// A later start reads the program and the core package straight from the service worker's cache,
// and takes them through the worker while a second site cache (a new version installing) is there.
const test = require('node:test');
const assert = require('node:assert/strict');
const b = require('./support/browser.cjs');
const g = require('./support/game.cjs');
const { startSiteServer } = require('../../web/site_server.cjs');

const kCoreFiles = ['lumvero.wasm', 'core.data'];

// Opens the site with the page's requests of the program and the core package counted (a
// request answered by the service worker counts too), and waits for the menu.
async function startCounting(context, url) {
  const page = await context.newPage();
  const asked = [];
  page.on('request', (r) => {
    const file = new URL(r.url()).pathname.split('/').pop();
    if (kCoreFiles.includes(file)) asked.push(file);
  });
  await page.goto(url);
  await b.waitForState(page, 'ready');
  return { page, asked };
}

async function waitForCoreKept(page) {
  await page.waitForFunction(async (files) => {
    for (const name of await caches.keys()) {
      const cache = await caches.open(name);
      if ((await Promise.all(files.map((f) => cache.match(f)))).every(Boolean)) return true;
    }
    return false;
  }, kCoreFiles, { timeout: b.kWait, polling: 250 });
}

test('a later start asks no one for the program and the core package; beside a second site cache it asks the worker', async () => {
  const server = await startSiteServer(g.site);
  const context = await b.launch(b.newProfile());
  try {
    const first = await startCounting(context, server.url);
    assert.deepEqual([...first.asked].sort(), [...kCoreFiles].sort(), 'a first visit downloads them');
    await waitForCoreKept(first.page);
    await first.page.close();

    const later = await startCounting(context, server.url);
    assert.deepEqual(later.asked, [], 'read from the cache');
    // A cache of another version, holding a program that is not one: it must not be read.
    await later.page.evaluate(async () => {
      const other = await caches.open('lumvero-site-next');
      await other.put('lumvero.wasm', new Response('not a program', { headers: { 'Content-Type': 'application/wasm' } }));
    });
    await later.page.close();

    const during = await startCounting(context, server.url);
    assert.deepEqual([...during.asked].sort(), [...kCoreFiles].sort(), 'through the worker');
    assert.equal(await during.page.evaluate(() => window.lumveroPage.state), 'ready');
  } finally {
    await context.close();
    await server.close();
  }
});
