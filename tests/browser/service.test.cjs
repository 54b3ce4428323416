// Against the real game service on the page's own origin: lumvero-service serves the site under
// /play/ over https (a certificate the test makes for 127.0.0.1), the game in the browser
// registers its device there, and a prize the admin grants appears at the next start.
const test = require('node:test');
const assert = require('node:assert/strict');
const { spawn, execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const b = require('./support/browser.cjs');
const g = require('./support/game.cjs');
const { recordOutsideCalls, recorded, waitForRecorded } = require('./support/outside_calls.cjs');

const service = process.env.LUMVERO_SERVICE;

// The service on a free loopback port; stopped by stop().
async function startService(folder) {
  execFileSync('openssl', ['req', '-x509', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes',
    '-days', '2', '-subj', '/CN=127.0.0.1', '-addext', 'subjectAltName=IP:127.0.0.1',
    '-keyout', path.join(folder, 'key.pem'), '-out', path.join(folder, 'cert.pem')], { stdio: 'ignore' });
  const portFile = path.join(folder, 'port');
  const log = [];
  const child = spawn(service, ['serve', '--db', path.join(folder, 'service.db'), '--web', g.site,
    '--host', '127.0.0.1', '--port', '0', '--port-file', portFile,
    '--cert', path.join(folder, 'cert.pem'), '--key', path.join(folder, 'key.pem')]);
  child.stdout.on('data', (d) => log.push(String(d)));
  child.stderr.on('data', (d) => log.push(String(d)));
  const end = Date.now() + b.kWait;
  while (!(fs.existsSync(portFile) && fs.readFileSync(portFile, 'utf8').trim())) {
    if (child.exitCode !== null || Date.now() > end) throw new Error('the service did not start:\n' + log.join(''));
    await new Promise((r) => setTimeout(r, 50));
  }
  const port = fs.readFileSync(portFile, 'utf8').trim();
  return {
    url: `https://127.0.0.1:${port}/play/`, log,
    admin: (...args) => execFileSync(service, ['admin', '--db', path.join(folder, 'service.db'), ...args]).toString(),
    stop: () => new Promise((r) => { child.once('exit', r); child.kill('SIGTERM'); }),
  };
}

// The registered devices' identifiers, as the admin lists them (a header line, then one a line).
const devices = (s) => s.admin('devices').trim().split('\n').slice(1).filter(Boolean).map((l) => l.split('\t')[0]);

test('a registered player shares the invitation by the Web Share API, else copies it to the clipboard',
  { skip: !service }, async () => {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'lumvero-service-'));
    const s = await startService(folder);
    const context = await b.launch(b.newProfile(), { acceptCertificate: true });
    await context.addInitScript(recordOutsideCalls);
    try {
      const page = await b.open(context, s.url);
      await g.startGame(page);
      await page.waitForFunction(() => window.Module.ccall('lumvero_pref_int', 'number', ['string', 'number'], ['is_registered', 0]) === 1,
        null, { timeout: b.kWait });
      await b.tap(page, 'FriendCodePage/Frame/CloseButton');
      await b.tap(page, 'InviteButton');
      await b.waitForTappable(page, 'ShareSheet/Frame/CopyButton');
      await b.settle(page, 'ShareSheet/Frame/CopyButton');
      await g.shot(page, 'service-share-sheet');
      const code = await page.evaluate(() => window.Module.ccall('lumvero_pref_string', 'string', ['string'], ['invitation_code_1']));
      assert.ok(code, 'the service gave the player an invitation code');

      await b.tap(page, 'ShareSheet/Frame/CopyButton');
      let calls = await waitForRecorded(page, 1);
      assert.equal(calls.length, 1, JSON.stringify(calls));
      assert.equal(calls[0][0], 'share');
      assert.deepEqual(Object.keys(calls[0][1]), ['text']);
      assert.ok(calls[0][1].text.includes(code), calls[0][1].text);

      await page.evaluate(() => { window.noWebShare = true; });
      await b.tap(page, 'ShareSheet/Frame/CopyButton');
      calls = await waitForRecorded(page, 2);
      assert.deepEqual(calls[1], ['clipboard', calls[0][1].text], 'the same message, copied');
      assert.equal((await recorded(page)).length, 2, 'one call a copy');
      assert.ok(!page.logs.some((l) => l.startsWith('pageerror')), page.logs.join('\n'));
    } finally {
      await context.close();
      await s.stop();
      fs.rmSync(folder, { recursive: true, force: true });
    }
  });

test('the game registers with the service on its own origin and a granted prize appears', { skip: !service }, async () => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'lumvero-service-'));
  const s = await startService(folder);
  const context = await b.launch(b.newProfile(), { acceptCertificate: true });
  try {
    let page = await b.open(context, s.url);
    await g.startGame(page);
    const id = await page.evaluate(() => window.Module.FS.readFile('/saves/device-id', { encoding: 'utf8' }).trim());
    const end = Date.now() + b.kWait;
    while (!devices(s).includes(id)) {
      assert.ok(Date.now() < end, 'the device did not register:\n' + page.logs.slice(-20).join('\n') + s.log.join(''));
      await b.nextFrames(page);
    }
    assert.deepEqual(devices(s), [id]);

    // A new device is asked for a friend's code first: later.
    await b.tap(page, 'FriendCodePage/Frame/CloseButton');
    await b.waitForSavesWritten(page);
    // (100: what the game reads for a player whose coins were never saved)
    const before = await g.prefInt(page, 'CurrentMoney', 100);
    s.admin('prize', '--device', id, '--coins', '50', '--message', 'یک هدیه از ما: ۵۰ سکه');
    await page.reload();
    await g.startGame(page);
    // The day's reward is offered over it: closed.
    await b.tap(page, 'DailyRewardPage/Frame/CloseButton');
    await b.waitForTappable(page, 'PrizePage/Frame/PrizePageAction');
    await b.settle(page, 'PrizePage/Frame/PrizePageAction');
    await g.shot(page, 'service-prize');
    await b.tap(page, 'PrizePage/Frame/PrizePageAction');
    const end2 = Date.now() + b.kWait;
    while ((await g.prefInt(page, 'CurrentMoney', 100)) !== before + 50) {
      assert.ok(Date.now() < end2, 'the prize was not paid: ' + (await g.prefInt(page, 'CurrentMoney')) + ' coins, ' + before + ' before');
      await b.nextFrames(page);
    }
    assert.ok(!page.logs.some((l) => l.includes('no network')), 'the game was online');
  } finally {
    await context.close();
    await s.stop();
    fs.rmSync(folder, { recursive: true, force: true });
  }
});
