// A new version of the site is picked up at a later start, and the saves are kept across it.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const os = require('os');
const path = require('path');
const b = require('./support/browser.cjs');
const g = require('./support/game.cjs');
const { startSiteServer } = require('../../web/site_server.cjs');

// A copy of the site that the test can change as a deployment would.
function copySite() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'lumvero-site-'));
  fs.cpSync(g.site, folder, { recursive: true });
  return folder;
}

// The next version: a page that says so, and a service worker of another version.
function deployNextVersion(folder) {
  for (const f of ['index.html.gz', 'sw.js.gz']) fs.rmSync(path.join(folder, f), { force: true });
  const page = path.join(folder, 'index.html');
  fs.writeFileSync(page, fs.readFileSync(page, 'utf8').replace('</body>', '<!-- site version two -->\n</body>'));
  const sw = path.join(folder, 'sw.js');
  fs.writeFileSync(sw, fs.readFileSync(sw, 'utf8').replace(/const VERSION = '([^']*)'/, "const VERSION = '$1-two'"));
}

// From a page of the origin outside the site: looks for an update of the worker as the browser
// does at a start (it may not have yet), and waits until no new worker waits or installs.
async function workerSettled(context, siteUrl) {
  const observer = await context.newPage();
  await observer.goto(new URL('/', siteUrl).href);
  const scope = new URL(siteUrl).pathname;
  await observer.evaluate(async (s) => { const r = await navigator.serviceWorker.getRegistration(s); if (r) await r.update(); }, scope);
  await observer.waitForFunction(async (s) => {
    const r = await navigator.serviceWorker.getRegistration(s);
    return !r || (!r.waiting && !r.installing);
  }, scope, { timeout: b.kWait, polling: 100 });
  await observer.close();
}

test('an update of the site is taken at a later start and the saves stay', async () => {
  const folder = copySite();
  const blank = (req, res) => { res.writeHead(200, { 'Content-Type': 'text/html' }); res.end('<!doctype html><title>-</title>'); };
  const server = await startSiteServer(folder, { routes: { '/': blank } });
  const context = await b.launch(b.newProfile());
  try {
    let page = await b.open(context, server.url);
    await g.startGame(page);
    await g.winFirstLevel(page);
    await b.waitForSavesWritten(page);
    await page.close();

    deployNextVersion(folder);
    // A start finds the update and installs the new worker; one of the next ones is served by it.
    let updated = false;
    for (let start = 0; start < 5 && !updated; ++start) {
      page = await b.open(context, server.url);
      await g.startGame(page);
      updated = (await page.content()).includes('site version two');
      if (updated) break;
      await page.close();
      await workerSettled(context, server.url);
    }
    assert.ok(updated, 'the new page is served');
    assert.equal(await g.prefInt(page, 'LevelReached'), 2, 'the progress survived the update');
  } finally {
    await context.close();
    await server.close();
    fs.rmSync(folder, { recursive: true, force: true });
  }
});
