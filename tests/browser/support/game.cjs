// What the browser tests share: the site, the shots folder, the first card's answer, and the
// walk from the page's loading to a won first level.
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const b = require('./browser.cjs');

const site = process.env.LUMVERO_SITE;
const source = process.env.LUMVERO_SOURCE_DIR;
const shots = process.env.LUMVERO_SHOTS || path.join(site, '..', 'browser-shots');
fs.mkdirSync(shots, { recursive: true });

// The first level's answer, read from the cards as the game reads them.
function firstAnswer() {
  const card = JSON.parse(fs.readFileSync(path.join(source, 'assets', 'cards', 'level_0001.json'), 'utf8'));
  assert.equal(card.level, 1);
  return [...card.text.answer].filter((c) => c !== ' ');
}

async function shot(page, name) {
  const file = path.join(shots, name + '.png');
  await page.screenshot({ path: file });
  return file;
}

// From the page's cover to the main menu: the game loads, the tap starts it.
async function startGame(page) {
  await b.waitForState(page, 'ready');
  await page.click('#tap');
  await b.waitForState(page, 'playing');
  await b.waitForObject(page, 'PlayButton');
}

// From the menu through the map to level 1, its answer's first letters typed on the keyboard
// and the rest tapped on the keypad, to the win page.
async function winFirstLevel(page, name) {
  await b.tap(page, 'PlayButton');
  await b.waitForObject(page, 'Level_1');
  if (name) await shot(page, name + '-map');
  await b.tap(page, 'Level_1');
  // The question has slid in (and the scene's fade is over) when its close button stands still.
  await b.settle(page, 'HideQuestionButton', 20);
  const letters = firstAnswer();
  await b.settle(page, 'letter:' + letters[0]);
  if (name) await shot(page, name + '-level1');
  const typed = Math.ceil(letters.length / 2);
  for (const letter of letters.slice(0, typed)) await b.typeKey(page, letter);
  for (const letter of letters.slice(typed)) await b.tap(page, 'letter:' + letter);
  await b.waitForLog(page, 'win new level');
  await b.waitForObject(page, 'WinPages');
  if (name) await shot(page, name + '-won');
}

// A saved integer, or fallback when it is not saved.
const prefInt = (page, key, fallback = -1) => page.evaluate(([k, f]) => window.Module.ccall('lumvero_pref_int', 'number',
  ['string', 'number'], [k, f]), [key, fallback]);

module.exports = { site, shots, firstAnswer, shot, startGame, winFirstLevel, prefInt };
