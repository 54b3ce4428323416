// The web app manifest as a browser installing the game reads it: every icon it names is served,
// and a PNG one decodes to the size it claims (the 192 and 512 px icons an install asks for).
const test = require('node:test');
const assert = require('node:assert/strict');
const b = require('./support/browser.cjs');
const g = require('./support/game.cjs');
const { startSiteServer } = require('../../web/site_server.cjs');

// Width and height from a PNG's header chunk (IHDR), or null when the bytes are no PNG.
function pngSize(bytes) {
  const signature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  if (bytes.length < 24 || !bytes.subarray(0, 8).equals(signature) || bytes.toString('latin1', 12, 16) !== 'IHDR') return null;
  return `${bytes.readUInt32BE(16)}x${bytes.readUInt32BE(20)}`;
}

test('the manifest names PNG icons of 192 and 512 px that are served at those sizes', async () => {
  const server = await startSiteServer(g.site);
  const context = await b.launch(b.newProfile());
  try {
    const page = await context.newPage();
    const manifestUrl = server.url + 'manifest.webmanifest';
    const reply = await page.goto(manifestUrl);
    assert.equal(reply.headers()['content-type'], 'application/manifest+json');
    const manifest = JSON.parse(await reply.text());
    const png = manifest.icons.filter((icon) => icon.type === 'image/png').map((icon) => icon.sizes).sort();
    assert.deepEqual(png, ['192x192', '512x512']);
    for (const icon of manifest.icons) {
      const url = new URL(icon.src, manifestUrl).href;
      const served = await page.request.get(url);
      assert.equal(served.status(), 200, url);
      assert.equal(served.headers()['content-type'], icon.type, url);
      const bytes = await served.body();
      // What the browser draws: the image decoded in the page.
      const drawn = await page.evaluate(async (src) => {
        const image = new Image();
        image.src = src;
        await image.decode();
        return `${image.naturalWidth}x${image.naturalHeight}`;
      }, url);
      if (icon.type === 'image/png') {
        assert.equal(pngSize(bytes), icon.sizes, url);
        assert.equal(drawn, icon.sizes, url);
      } else {
        assert.equal(icon.sizes, 'any', url);
        assert.match(bytes.toString('utf8'), /^<svg\b/, url);
      }
    }
  } finally {
    await context.close();
    await server.close();
  }
});
