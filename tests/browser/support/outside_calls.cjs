// The browser's share, clipboard and new-tab calls recorded instead of made, for tests of what
// the game asks of the browser: context.addInitScript(recordOutsideCalls) before the page opens.
const b = require('./browser.cjs');

// Stands in for the browser's share, clipboard and new-tab calls, recording each call in
// window.recorded; window.noWebShare = true takes navigator.share away (as in a browser without it).
function recordOutsideCalls() {
  window.recorded = [];
  const keep = (kind, ...args) => { window.recorded.push([kind, ...args]); };
  const share = (data) => { keep('share', data); return Promise.resolve(); };
  Object.defineProperty(Navigator.prototype, 'share', { configurable: true, get: () => (window.noWebShare ? undefined : share) });
  const clipboard = { writeText: (text) => { keep('clipboard', text); return Promise.resolve(); } };
  Object.defineProperty(Navigator.prototype, 'clipboard', { configurable: true, get: () => clipboard });
  window.open = (...args) => { keep('open', ...args); return null; };
}

const recorded = (page) => page.evaluate(() => window.recorded);

// Waits until the page has recorded count calls; all it has recorded.
async function waitForRecorded(page, count) {
  await page.waitForFunction((n) => window.recorded.length >= n, count, { timeout: b.kWait }).catch(async (e) => {
    throw new Error(`${e.message}\nrecorded: ${JSON.stringify(await recorded(page))}\n` + page.logs.slice(-30).join('\n'));
  });
  return recorded(page);
}

module.exports = { recordOutsideCalls, recorded, waitForRecorded };
