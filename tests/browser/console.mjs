// The operators' console in headless Chromium (scripts off, as an operator's locked-down browser
// may be): signing in, a wrong password, the lockout, a viewer's limits, a form stripped of its
// token, a prize granted to a player and its audit row, a day's riddle scheduled and read, and a
// screenshot of every page.
// Run by tests/integration/console_browser_test.cpp, which starts the service and says where:
//   CONSOLE_URL, CONSOLE_SHOTS (a folder), PLAYER_ID, CONSOLE_PASSWORDS (JSON name -> password).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { chromium } from 'playwright-core';

const url = process.env.CONSOLE_URL;
const shots = process.env.CONSOLE_SHOTS;
const player = process.env.PLAYER_ID;
const passwords = JSON.parse(process.env.CONSOLE_PASSWORDS || '{}');
mkdirSync(shots, { recursive: true });

const browserPath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
const browser = await chromium.launch({ executablePath: browserPath, args: ['--no-sandbox'] });
const results = { passed: 0, failed: 0 };

async function session() {
  const context = await browser.newContext({
    ignoreHTTPSErrors: true, javaScriptEnabled: false, viewport: { width: 1100, height: 900 }, locale: 'fa-IR',
  });
  context.setDefaultTimeout(20000);
  return { context, page: await context.newPage() };
}

async function signIn(page, name, password) {
  await page.goto(url + '/signin');
  await page.fill('input[name=name]', name);
  await page.fill('input[name=password]', password);
  await page.click('#sign-in');
}

async function shot(page, name) {
  await page.screenshot({ path: join(shots, name + '.png'), fullPage: true });
}

async function check(name, body) {
  try {
    await body();
    results.passed++;
    console.log('ok   ' + name);
  } catch (e) {
    results.failed++;
    console.log('FAIL ' + name + ': ' + (e.stack || e));
  }
}

await check('a wrong password is refused', async () => {
  const { context, page } = await session();
  await signIn(page, 'boss', 'not-the-password');
  assert.equal(await page.textContent('#notice'), 'Wrong name or password.');
  assert.ok(page.url().endsWith('/signin'));
  await shot(page, 'signin-wrong-password');
  await context.close();
});

await check('repeated failures lock the account', async () => {
  const { context, page } = await session();
  for (let i = 0; i < 5; i++) {
    await signIn(page, 'victim', 'wrong-' + i);
    assert.equal(await page.textContent('#notice'), 'Wrong name or password.');
  }
  await signIn(page, 'victim', passwords.victim);
  assert.match(await page.textContent('#notice'), /Too many failed sign-ins/);
  await shot(page, 'signin-locked');
  await context.close();
});

await check('a viewer sees no grant button and no phone, and a forged POST is refused', async () => {
  const { context, page } = await session();
  await signIn(page, 'watcher', passwords.watcher);
  assert.equal(new URL(page.url()).pathname, '/');
  await page.goto(url + '/player?id=' + encodeURIComponent(player));
  assert.equal(await page.locator('#grant-prize').count(), 0);
  assert.equal(await page.locator('#phone').count(), 0);
  assert.ok(!(await page.content()).includes('09120001122'));
  await shot(page, 'player-as-viewer');
  const csrf = await page.getAttribute('input[name=csrf]', 'value');
  const forged = await context.request.post(url + '/player/action', {
    form: { csrf, kind: 'prize', id: player, coins: '999' }, maxRedirects: 0,
  });
  assert.equal(forged.status(), 403);
  await context.close();
});

await check('a form stripped of its token is refused', async () => {
  const { context, page } = await session();
  await signIn(page, 'helper', passwords.helper);
  await page.goto(url + '/player?id=' + encodeURIComponent(player));
  await page.route('**/player/action', (route) => {
    const fields = new URLSearchParams(route.request().postData());
    fields.delete('csrf');
    route.continue({ postData: fields.toString() });
  });
  await page.fill('form:has(#grant-prize) input[name=coins]', '555');
  const [answer] = await Promise.all([page.waitForResponse('**/player/action'), page.click('#grant-prize')]);
  assert.equal(answer.status(), 403);
  assert.match(await page.textContent('#notice'), /token is missing or wrong/);
  await shot(page, 'refused-without-token');
  await context.close();
});

await check('support finds the player, grants a prize and reads it in the audit trail', async () => {
  const { context, page } = await session();
  await signIn(page, 'helper', passwords.helper);
  await page.click('text=Players');
  await page.fill('#q', player);
  await page.click('#find');
  await page.click(`a[href="/player?id=${encodeURIComponent(player)}"]`);
  assert.equal(await page.textContent('#device'), player);
  assert.ok(await page.locator('#phone').count() === 1, 'support sees the phone number');
  await page.fill('form:has(#grant-prize) input[name=coins]', '77');
  await page.fill('form:has(#grant-prize) input[name=message]', 'هدیه‌ی پشتیبانی');
  await page.click('#grant-prize');
  assert.match(await page.textContent('#notice'), /^Queued: prize \d+$/);
  await shot(page, 'player-prize-granted');
  await page.click('text=Audit');
  const row = page.locator('#audit tbody tr').first();
  const cells = await row.locator('td').allTextContents();
  assert.equal(cells[1], 'helper');
  assert.equal(cells[2], 'prize');
  assert.equal(cells[3], player);
  assert.match(cells[5], /^action \d+: 77 coins, "هدیه‌ی پشتیبانی"$/);
  await shot(page, 'audit');
  await context.close();
});

await check('an admin schedules a day\'s riddle; a viewer reads the schedule without the form', async () => {
  const { context, page } = await session();
  await signIn(page, 'boss', passwords.boss);
  await page.click('text=Daily riddle');
  assert.equal(new URL(page.url()).pathname, '/daily');
  const today = await page.textContent('#today');
  const dates = await page.locator('main table tbody tr td:first-child').allTextContents();
  assert.equal(dates.length, 28);
  assert.match(dates[0], new RegExp('^' + today + ' today$'));
  const day = dates[3];
  await shot(page, 'daily');
  await page.fill('input[name=date]', day);
  await page.fill('input[name=riddle]', '5');
  await page.click('#schedule');
  assert.equal(new URL(page.url()).pathname, '/daily');
  const row = page.locator('main table tbody tr').nth(3);
  const cells = await row.locator('td').allTextContents();
  assert.deepEqual(cells.slice(0, 4).map((c) => c.trim()).filter((c, i) => i !== 1), [day, '5', 'scheduled']);
  await shot(page, 'daily-scheduled');
  await page.click('text=Audit');
  const audit = await page.locator('#audit tbody tr').first().locator('td').allTextContents();
  assert.deepEqual(audit.slice(1, 4), ['boss', 'daily schedule', day]);
  assert.match(audit[5], /^5 scheduled$/);
  await context.close();

  const viewer = await session();
  await signIn(viewer.page, 'watcher', passwords.watcher);
  await viewer.page.goto(url + '/daily');
  assert.equal(await viewer.page.locator('#schedule').count(), 0);
  assert.equal(await viewer.page.locator('input[name=riddle]').count(), 0);
  assert.equal(await viewer.page.locator('#today').count(), 1);
  await shot(viewer.page, 'daily-as-viewer');
  const csrf = await viewer.page.getAttribute('input[name=csrf]', 'value');
  const forged = await viewer.context.request.post(url + '/daily/schedule', {
    form: { csrf, date: day, riddle: '6' }, maxRedirects: 0,
  });
  assert.equal(forged.status(), 403);
  await viewer.page.reload();
  assert.equal((await viewer.page.locator('main table tbody tr').nth(3).locator('td').allTextContents())[2], '5');
  await viewer.context.close();
});

await check('every page, as an admin', async () => {
  const { context, page } = await session();
  await page.goto(url + '/signin');
  await shot(page, 'signin');
  await signIn(page, 'boss', passwords.boss);
  const pages = {
    dashboard: '/', players: '/players?q=' + encodeURIComponent('پریسا'),
    player: '/player?id=' + encodeURIComponent(player), leaderboards: '/leaderboards?board=day',
    'leaderboards-month': '/leaderboards?board=month', settings: '/settings', bundles: '/bundles',
    operators: '/operators', 'audit-admin': '/audit',
  };
  for (const [name, path] of Object.entries(pages)) {
    const answer = await page.goto(url + path);
    assert.equal(answer.status(), 200, path);
    assert.equal(await page.locator('h1').count(), 1, path);
    await shot(page, name);
  }
  await page.goto(url + '/players?q=' + encodeURIComponent('پریسا'));
  assert.equal(await page.locator(`a[href="/player?id=${encodeURIComponent(player)}"]`).count(), 1);
  await page.goto(url + '/bundles');
  assert.match(await page.textContent('main table'), /spring/);
  await page.goto(url + '/');
  assert.match(await page.textContent('#players'), /\d+/);
  assert.equal(await page.locator('svg.chart').count(), 3);
  await page.goto(url + '/settings');
  await page.fill('input[name=newest]', '1.4');
  await page.click('#save-version');
  assert.equal(await page.textContent('#newest'), '1.4');
  await context.close();
});

await browser.close();
console.log(`${results.passed} passed, ${results.failed} failed`);
process.exit(results.failed === 0 && results.passed > 0 ? 0 : 1);
