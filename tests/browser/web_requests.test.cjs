// The browser's web request back end (emscripten_fetch) gives the same result kinds as the
// desktop's: a reply, an HTTP refusal with its body, a body over the limit, a time-out, a server
// that cannot be reached; POST bodies arrive form-encoded, and progress is told.
const test = require('node:test');
const assert = require('node:assert/strict');
const b = require('./support/browser.cjs');
const g = require('./support/game.cjs');
const { startSiteServer } = require('../../web/site_server.cjs');

const big = 'x'.repeat(4096);
const held = [];
const routes = {
  '/probe-api/text': (req, res) => { res.writeHead(200, { 'Content-Type': 'text/plain' }); res.end('hello'); },
  '/probe-api/echo': (req, res) => {
    let body = '';
    req.on('data', (d) => { body += d; });
    req.on('end', () => { res.writeHead(200); res.end(req.method + '|' + req.headers['content-type'] + '|' + body); });
  },
  '/probe-api/missing': (req, res) => { res.writeHead(404); res.end('missing'); },
  '/probe-api/big': (req, res) => { res.writeHead(200, { 'Content-Length': big.length }); res.end(big); },
  '/probe-api/slow': (req, res) => { held.push(res); },  // answered only when the test ends
};

test('web requests in the browser end with the desktop result kinds', async () => {
  const server = await startSiteServer(g.site, { mounts: { '/probe/': process.env.LUMVERO_PROBE }, routes });
  const context = await b.launch(b.newProfile());
  try {
    const page = await b.open(context, server.url.replace('/play/', '/probe/'));
    await page.waitForFunction(() => window.probeResults, null, { timeout: b.kWait });
    const r = await page.evaluate(() => window.probeResults);
    assert.deepEqual([r.get.result, r.get.status, r.get.body], ['Success', 200, 'hello']);
    assert.equal(r.post.result, 'Success');
    assert.equal(r.post.body, 'POST|application/x-www-form-urlencoded|a=1&name=' +
      encodeURIComponent('سلام & =').replace(/[!'()*]/g, (c) => '%' + c.charCodeAt(0).toString(16).toUpperCase()));
    assert.deepEqual([r.notFound.result, r.notFound.status, r.notFound.error, r.notFound.body],
      ['ProtocolError', 404, 'HTTP 404', 'missing']);
    assert.deepEqual([r.progress.result, r.progress.downloaded, r.progress.expected], ['Success', 4096, 4096]);
    assert.deepEqual([r.tooLarge.result, r.tooLarge.error, r.tooLarge.body],
      ['ConnectionError', 'reply body larger than 1024 bytes', '']);
    assert.equal(r.timeout.result, 'ConnectionError');
    assert.match(r.timeout.error, /timed out after 1 s/);
    assert.equal(r.refused.result, 'ConnectionError');
    assert.match(r.refused.error, /did not reach the server/);
  } finally {
    for (const res of held) res.end();
    await context.close();
    await server.close();
  }
});
