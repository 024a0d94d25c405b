// The SoundFont and "Save as WAV" of the Play section in Chromium, over the stand-in module: a tiny
// SoundFont that the test writes is picked, still there with its name and size after a reload, and
// forgotten; the converted example saved as a WAV has the bytes renderWav makes of its MIDI file with
// that SoundFont; a cancelled render stops in the worker and saves nothing.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFile, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { openLocalSession } from './browser.mjs';
import { stageWithFakeModule, convertExample } from './stage.mjs';
import { tinySoundFont } from './tiny_soundfont.mjs';

let staged;
let session;
let page;
let soundFontPath;
const soundFont = tinySoundFont();
const sizeShown = `${(soundFont.length / 1024).toFixed(1)} KB`;

before(async () => {
  staged = await stageWithFakeModule();
  soundFontPath = path.join(staged.dir, 'tiny.sf2');
  await writeFile(soundFontPath, soundFont);
  session = await openLocalSession(staged.dir);
  page = await session.context.newPage();
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  await page.addInitScript(() => {
    Object.defineProperty(Navigator.prototype, 'languages', { get: () => ['en'], configurable: true });
  });
  await page.goto(session.url);
  await page.waitForSelector('body[data-ready="true"]');
});

after(async () => {
  const { stopped, elsewhere } = await session.close();
  await staged?.remove();
  assert.deepEqual(stopped, []);
  assert.deepEqual(elsewhere, []);
});

const reload = async () => {
  await page.reload();
  await page.waitForSelector('body[data-ready="true"]');
};
const info = () => page.textContent('#soundfont-info');
const kept = `SoundFont: tiny.sf2 (${sizeShown}), kept in this browser.`;

// The messages the worker sends, as the worker sends them: {kind, id, error name}.
const watchWorker = () =>
  page.workers()[0].evaluate(() => {
    globalThis.sentByWorker = [];
    const post = self.postMessage.bind(self);
    self.postMessage = (message, transfer) => {
      globalThis.sentByWorker.push({ kind: message.kind, id: message.id, error: message.error?.name });
      post(message, transfer);
    };
  });
const sentByWorker = () => page.workers()[0].evaluate(() => globalThis.sentByWorker.filter((m) => m.kind === 'wav'));


test('the SoundFont picked is kept over a reload with its name and size, in both languages, until it is forgotten', async () => {
  assert.equal(await info(), 'No SoundFont is picked.');
  assert.ok(await page.isHidden('#soundfont-forget'));
  assert.match(await page.textContent('#soundfont-box'), /fluid-soundfont-gm.*musescore-general-soundfont-small.*GS SoundFont plays a CM-300 song best/s);
  await page.setInputFiles('#soundfont-file', soundFontPath);
  await page.waitForFunction((text) => document.getElementById('soundfont-info').textContent === text, kept);
  await reload();
  assert.equal(await info(), kept);
  await page.selectOption('#language', 'ja');
  assert.equal(await info(), `SoundFont: tiny.sf2（${sizeShown}）、このブラウザーに保存済み。`);
  assert.equal(await page.textContent('#wav-button'), 'WAV で保存');
  await page.selectOption('#language', 'en');
  await page.click('#soundfont-forget');
  await page.waitForFunction(() => document.getElementById('soundfont-info').textContent === 'No SoundFont is picked.');
  await reload();
  assert.equal(await info(), 'No SoundFont is picked.');
  assert.ok(await page.isDisabled('#wav-button'));
  assert.deepEqual(page.errors, []);
});

test('Save as WAV saves NAME.WAV with the bytes renderWav makes, and a cancelled render stops and saves nothing', async () => {
  await page.setInputFiles('#soundfont-file', soundFontPath);
  await page.waitForFunction((text) => document.getElementById('soundfont-info').textContent === text, kept);
  assert.ok(await page.isDisabled('#wav-button'), 'nothing to save before a conversion');
  await convertExample(page);
  await watchWorker();
  assert.ok(await page.isEnabled('#wav-button'));
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#wav-button')]);
  assert.equal(download.suggestedFilename(), 'DEMOOUT.WAV');
  const saved = new Uint8Array(await readFile(await download.path()));
  assert.equal(await page.textContent('#wav-status'), 'Saved DEMOOUT.WAV.');
  assert.ok(await page.isHidden('#wav-progress'));
  const midi = await readFile(path.join(staged.dir, 'fake', 'DEMOOUT.MID'));
  const direct = await page.evaluate(async ({ midi, soundFont }) => {
    const { renderWav } = await import('./tonex.js');
    return Array.from(await renderWav(Uint8Array.from(midi), Uint8Array.from(soundFont)));
  }, { midi: Array.from(midi), soundFont: Array.from(soundFont) });
  assert.equal(saved.length, direct.length);
  assert.ok(saved.every((byte, i) => byte === direct[i]), 'the saved WAV is renderWav\'s');

  // Cancelled once the progress bar has moved: the worker's render ends with an AbortError. The
  // worker's turns between two half seconds of audio are drawn out to 100 ms, so that the render is
  // still under way when the cancel comes, however fast the machine.
  await page.workers()[0].evaluate(() => {
    const setTimeoutOf = self.setTimeout.bind(self);
    self.setTimeout = (callback, ms, ...rest) => setTimeoutOf(callback, Math.max(ms ?? 0, 100), ...rest);
  });
  let downloads = 0;
  page.on('download', () => (downloads += 1));
  await page.click('#wav-button');
  assert.ok(await page.isVisible('#wav-progress'));
  assert.ok(await page.isDisabled('#wav-button'));
  await page.waitForFunction(() => document.getElementById('wav-progress').value > 0);
  await page.click('#wav-cancel');
  assert.equal(await page.textContent('#wav-status'), 'The WAV file was cancelled.');
  assert.ok(await page.isHidden('#wav-progress'));
  assert.ok(await page.isHidden('#wav-cancel'));
  assert.ok(await page.isEnabled('#wav-button'));
  const until = Date.now() + 10000;
  while ((await sentByWorker()).length < 2 && Date.now() < until) await new Promise((next) => setTimeout(next, 50));
  const [first, second] = await sentByWorker();
  assert.equal(first.error, undefined);
  assert.equal(second.error, 'AbortError', 'the worker stopped rendering');
  assert.equal(downloads, 0);
  assert.deepEqual(page.errors, []);
});
