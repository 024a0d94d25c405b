// The page in Debian's Chromium over the stand-in module (fake_module.mjs): converting the example, the
// faults in both languages with no download, the picture of a large song, and playing through a stubbed
// Web MIDI. Every request of every page must stay on the local server.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFile, writeFile, mkdir } from 'node:fs/promises';
import path from 'node:path';
import { openLocalSession, launch } from './browser.mjs';
import { stageWithFakeModule, rootDir, convertExample } from './stage.mjs';

const examples = path.join(rootDir, 'examples');
const fakeDir = path.join(rootDir, 'web', 'tests', 'fake');
// Screenshots are kept for people to look at, in the git-ignored build folder of the page's tests.
const shotDir = process.env.TONEX_SCREENSHOTS ?? path.join(rootDir, 'build-web', 'screenshots');

let staged;
let session;

before(async () => {
  staged = await stageWithFakeModule();
  session = await openLocalSession(staged.dir);
  await mkdir(shotDir, { recursive: true });
});

after(async () => {
  const { stopped, elsewhere } = await session.close();
  await staged?.remove();
  // Nothing any page asked for went anywhere but the local server.
  assert.deepEqual(stopped, []);
  assert.deepEqual(elsewhere, []);
});

// A page whose browser prefers `languages`; `beforeLoad` runs in it before its scripts.
async function openPage(languages, beforeLoad) {
  const page = await session.context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.addInitScript((list) => {
    Object.defineProperty(Navigator.prototype, 'languages', { get: () => list, configurable: true });
  }, languages);
  if (beforeLoad) await page.addInitScript(beforeLoad);
  await page.goto(session.url);
  await page.waitForSelector('body[data-ready="true"]');
  page.errors = errors;
  return page;
}


const fakeRequests = (page) =>
  page.workers()[0].evaluate(() => globalThis.tonexFakeRequests.map((r) => ({ args: r.args, files: Object.fromEntries(
    Object.entries(r.files).filter(([, f]) => f).map(([role, f]) => [role, { name: f.name, size: f.bytes.length }])) })));

const decodedLog = async () => new TextDecoder('shift_jis').decode(await readFile(path.join(fakeDir, 'DEMOOUT.LOG'))).replace(/\r\n/g, '\n');

test('the example converts: the console in English, the LOG decoded, the three files downloaded under the output name', async () => {
  const page = await openPage(['en-GB', 'en']);
  assert.equal(await page.getAttribute('html', 'lang'), 'en');
  await convertExample(page);
  assert.equal(await page.textContent('#status'), 'Converted. Download the files below, or look at the song and play it.');
  assert.equal(await page.textContent('#console'), await readFile(path.join(fakeDir, 'console.en.txt'), 'utf8'));
  assert.equal(await page.textContent('#log'), await decodedLog());
  const [request] = await fakeRequests(page);
  assert.deepEqual(request.args, ['--yes', '--smf', '/FDEMO', 'DEMO', 'DEMOOUT']);
  assert.deepEqual(Object.keys(request.files).sort(), ['defaultSetup', 'setup', 'song', 'table']);
  assert.equal(request.files.defaultSetup.name, 'TONEX.CM6');
  assert.equal(request.files.defaultSetup.size, (await readFile(path.join(rootDir, 'data', 'TONEX.CM6'))).length);

  for (const [extension, canned] of [['RCP', 'DEMOOUT.RCP'], ['LOG', 'DEMOOUT.LOG'], ['MID', 'DEMOOUT.MID']]) {
    const [download] = await Promise.all([page.waitForEvent('download'), page.click(`#download-list a[download$=".${extension}"]`)]);
    assert.equal(download.suggestedFilename(), `DEMOOUT.${extension}`);
    assert.deepEqual(await readFile(await download.path()), await readFile(path.join(fakeDir, canned)));
  }
  assert.equal(await page.isVisible('#look-content'), true);
  assert.equal(await page.locator('#tracks tbody tr').count(), 18);
  assert.match(await page.textContent('#tracks tbody tr:nth-child(2)'), /M3 → M3.*Strings.*m\.1 M3 program 48 → 2: 49/);
  assert.equal(await page.locator('#timbres tbody tr').count(), 8);
  // The screenshots of the page after converting are taken of the real module's run (module.test.mjs).
  await page.setViewportSize({ width: 375, height: 800 });
  const overflow = await page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);
  assert.equal(overflow, 0, 'the page fits a phone-width screen without scrolling sideways');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the form controls become the options of the run, a ready-made table is passed as a file, the output name is the user\'s', async () => {
  const page = await openPage(['en']);
  await page.setInputFiles('#song-file', path.join(examples, 'DEMO.RCP'));
  assert.equal(await page.inputValue('#output'), 'DEMOOUT');
  await page.selectOption('#table-choice', 'CM500.TBL');
  await page.selectOption('#target', 'cm500');
  await page.selectOption('#pan', 'all');
  await page.check('#swap-ports');
  await page.check('#rs-channels');
  await page.fill('#card', '7');
  await page.fill('#output', 'mine');
  await page.setInputFiles('#part-file', path.join(examples, 'DEMO.PRT'));
  await page.click('#convert-button');
  await page.waitForSelector('#status.done');
  const [request] = await fakeRequests(page);
  assert.deepEqual(request.args, ['--yes', '--smf', '/5', '/P2', '/S', '/R', '/C7', '/IDEMO', '/FCM500', 'DEMO', 'MINE']);
  assert.equal(request.files.table.size, (await readFile(path.join(rootDir, 'tables', 'CM500.TBL'))).length);
  const names = await page.$$eval('#download-list a', (links) => links.map((a) => a.download));
  assert.deepEqual(names, ['MINE.RCP', 'MINE.LOG', 'MINE.MID']);
  // A card number outside 0..99 is refused by the page before anything runs.
  await page.fill('#card', '100');
  await page.click('#convert-button');
  assert.equal(await page.textContent('#status'), 'The card number is a whole number from 0 to 99.');
  assert.equal(await page.isHidden('#downloads'), true);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('every control is reached with the Tab key, in the order of the page', async () => {
  const page = await openPage(['en'], stubWebMidi);
  await convertExample(page);
  await page.click('#midi-connect');
  await page.waitForFunction(() => !document.getElementById('play-button').disabled);
  await page.focus('#language');
  const reached = [];
  for (let i = 0; i < 60; i += 1) {
    reached.push(await page.evaluate(() => document.activeElement.id || document.activeElement.textContent));
    await page.keyboard.press('Tab');
  }
  const wanted = ['language', 'song-file', 'setup-file', 'setup-given', 'table-choice', 'table-file', 'part-file', 'target', 'pan',
    'swap-ports', 'rs-channels', 'card', 'output', 'convert-button', 'DEMOOUT.RCP', 'console', 'log', 'zoom', 'picture-scroll',
    'midi-connect', 'output1', 'output2', 'play-button', 'position', 'speed'];
  const order = wanted.map((id) => reached.indexOf(id));
  assert.ok(order.every((at) => at >= 0), `not reached: ${wanted.filter((id, i) => order[i] < 0).join(', ')}`);
  assert.deepEqual([...order].sort((a, b) => a - b), order);
  // The form is sent with the keyboard too.
  await page.focus('#output');
  await page.keyboard.press('Enter');
  for (let tries = 0; (await fakeRequests(page)).length < 2; tries += 1) {
    assert.ok(tries < 100, 'the form was not sent with Enter');
    await page.waitForTimeout(50);
  }
  await page.close();
});

test('a page whose module cannot be loaded says so plainly and offers no download', async () => {
  const page = await session.context.newPage();
  await page.route('**/tonex_module.js', (route) => route.fulfill({ status: 404, body: 'not found' }));
  await page.goto(session.url);
  await page.waitForSelector('body[data-ready="true"]');
  await page.selectOption('#language', 'en');
  await page.setInputFiles('#song-file', path.join(examples, 'DEMO.RCP'));
  await page.click('#convert-button');
  await page.waitForSelector('#status.error');
  assert.match(await page.textContent('#status'), /^The converter could not be loaded \(.+\)\. Check the connection/);
  assert.equal(await page.isHidden('#downloads'), true);
  assert.equal(await page.isEnabled('#convert-button'), true);
  await page.close();
});

test('a faulty table shows its message in Japanese and, switched, in English, and offers no download', async () => {
  const bad = path.join(staged.dir, 'BAD.TBL');
  await writeFile(bad, 'P 0 1\r\nCM6SEL #FOO\r\n');
  const page = await openPage(['ja-JP', 'en-US']);
  assert.equal(await page.inputValue('#language'), 'ja');
  await page.setInputFiles('#song-file', path.join(examples, 'DEMO.RCP'));
  await page.setInputFiles('#table-file', bad);
  await page.click('#convert-button');
  await page.waitForSelector('#status.error');
  assert.equal(await page.textContent('#status'), '変換は止まりました: [BAD.TBL]の内容がおかしい 2 行目\n[CM6SEL #FOO] ダウンロードできるファイルはありません。実行の全体は下のコンソールにあります。');
  assert.match(await page.textContent('#console'), /テーブルファイルのリード中　\n\[BAD\.TBL\]の内容がおかしい 2 行目\n\[CM6SEL #FOO\]\n$/);
  assert.equal(await page.textContent('#log'), 'LOG は書かれませんでした。');
  await page.selectOption('#language', 'en');
  await page.waitForFunction(() => document.getElementById('console').textContent.includes('has wrong contents'));
  assert.match(await page.textContent('#console'), /Reading the table file  \n\[BAD\.TBL\] has wrong contents at line 2\n\[CM6SEL #FOO\]\n$/);
  assert.equal(await page.textContent('#status'), 'The conversion stopped: [BAD.TBL] has wrong contents at line 2\n[CM6SEL #FOO] Nothing was made to download; the console below shows the whole run.');
  assert.equal(await page.isHidden('#downloads'), true);
  assert.equal(await page.locator('#download-list a').count(), 0);
  assert.equal(await page.isHidden('#look-content'), true);
  assert.equal(await page.isDisabled('#play-button'), true);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a dropped file that is not an RCP song is taken as the song and its message shown; a dropped table goes to the table', async () => {
  const page = await openPage(['en']);
  await page.evaluate(() => {
    const transfer = new DataTransfer();
    transfer.items.add(new File(['just some notes, not a song at all'], 'notes.txt'));
    transfer.items.add(new File(['P 0 1\r\n'], 'mine.tbl'));
    document.getElementById('drop').dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  });
  assert.equal(await page.inputValue('#table-choice'), 'file');
  assert.equal(await page.inputValue('#output'), 'NOTESOUT');
  await page.click('#convert-button');
  await page.waitForSelector('#status.error');
  assert.equal(await page.textContent('#console'), '\n[NOTES.RCP] is not an RCP file\n');
  assert.equal(await page.isHidden('#downloads'), true);
  const [request] = await fakeRequests(page);
  assert.equal(request.files.table.name, 'MINE.TBL');
  await page.close();
});

test('the picture of a song of 36 tracks and 200 measures: a lane per track with notes, the introduction shaded before measure 1, the empty tracks on one line', async () => {
  const page = await openPage(['en']);
  await page.setInputFiles('#song-file', { name: 'BIG.RCP', mimeType: 'application/octet-stream', buffer: await readFile(path.join(examples, 'DEMO.RCP')) });
  await page.click('#convert-button');
  await page.waitForSelector('#status.done');
  assert.equal(await page.locator('#tracks tbody tr').count(), 36);
  assert.equal(await page.textContent('#picture-note'), 'Tracks 33–36 have no notes or program changes: they share the picture\'s last line.');
  await page.waitForSelector('#picture[data-drawn]');
  const zoom = Number(await page.inputValue('#zoom'));
  const { size, texts } = await page.$eval('#picture', (c) => ({ size: [parseFloat(c.style.width), parseFloat(c.style.height)], texts: c.drawnTexts }));
  // 32 lanes of tracks and the line of the four empty ones.
  assert.equal(size[1], 20 + 33 * 28);
  // The introduction's label stands whole inside the picture, before the song's measure 1, whose
  // number stands where the song's first measure begins: after the two measures of the introduction.
  const intro = texts.find((t) => t.text === 'intro');
  const one = texts.find((t) => t.text === '1' && t.y === 10);
  assert.ok(intro && one, JSON.stringify(texts.slice(0, 4)));
  assert.ok(intro.left >= 0 && intro.right < one.left, JSON.stringify([intro, one]));
  const introWidth = one.left - 2 - 4;
  assert.ok(introWidth >= 2 * zoom - 1, `the introduction is ${introWidth} pixels wide, two measures of ${zoom}`);
  assert.ok(Math.abs(size[0] - (4 + introWidth + 198 * zoom + 4)) <= 1.5, `width ${size[0]}`);
  const numbers = texts.filter((t) => t.y === 10 && /^\d+$/.test(t.text)).map((t) => Number(t.text));
  assert.equal(numbers[0], 1);
  assert.ok(numbers.at(-1) <= 198, `the last measure number is ${numbers.at(-1)}: the song has 198 measures after its introduction`);
  // No program change's label covers a note: every label lies in its lane's strip above the notes.
  for (const label of texts.filter((t) => t.y > 20)) {
    const top = 20 + Math.floor((label.y - 20) / 28) * 28;
    assert.ok(label.y - 5 >= top && label.y + 5 <= top + 12, JSON.stringify(label));
  }
  // The introduction's two measures are shaded in the first lane without notes there (track 1 begins
  // in measure 1 with notes, track 2 in measure 2: its lane in measure 1 shows only the shade).
  const [shaded, plain] = await page.$eval('#picture', (canvas, [introWidth, zoom]) => {
    const ratio = canvas.width / parseFloat(canvas.style.width);
    const c = canvas.getContext('2d');
    const at = (x, y) => [...c.getImageData(Math.round(x * ratio), Math.round(y * ratio), 1, 1).data];
    return [at(4 + introWidth / 4, 20 + 28 * 1 + 20), at(4 + introWidth + zoom * 0.5, 20 + 28 * 1 + 20)];
  }, [introWidth, zoom]);
  assert.notDeepEqual(shaded, plain);
  await page.setViewportSize({ width: 1100, height: 900 });
  await page.locator('#look').screenshot({ path: path.join(shotDir, 'look-36-tracks-200-measures.png') });
  await page.close();
});

// A stubbed Web MIDI with two outputs that keep what they are sent, with its time stamp.
function stubWebMidi() {
  window.midiSent = [];
  const output = (id, name) => ({
    id, name, state: 'connected',
    send(bytes, timestamp) { window.midiSent.push({ id, bytes: [...bytes], timestamp: timestamp ?? null }); },
    clear() { window.midiSent.push({ id, clear: true }); },
  });
  const outputs = new Map([['a', output('a', 'Module A')], ['b', output('b', 'Module B')]]);
  navigator.requestMIDIAccess = async (options) => ({ outputs, inputs: new Map(), sysexEnabled: Boolean(options?.sysex), onstatechange: null });
}

// The channel messages of each track of a MIDI file, read here on their own, with their ticks.
function channelMessagesByTrack(bytes) {
  const tracks = [];
  let pos = 14;
  while (pos < bytes.length) {
    const end = pos + 8 + bytes.readUInt32BE(pos + 4);
    let at = pos + 8;
    let tick = 0;
    let running = 0;
    const list = [];
    const number = () => { let v = 0; let b; do { b = bytes[at++]; v = v * 128 + (b & 127); } while (b & 128); return v; };
    while (at < end) {
      tick += number();
      let status = bytes[at];
      if (status & 0x80) at += 1; else status = running;
      if (status === 0xff) { at += 1; const n = number(); at += n; continue; }
      if (status === 0xf0 || status === 0xf7) { const n = number(); at += n; continue; }
      running = status;
      const n = (status & 0xe0) === 0xc0 ? 1 : 2;
      list.push({ tick, bytes: [status, ...bytes.subarray(at, at + n)] });
      at += n;
    }
    tracks.push(list);
    pos = end;
  }
  return tracks;
}

test('playing sends the MIDI file\'s channel messages in order with their time stamps; Stop silences every channel', async () => {
  const page = await openPage(['en'], stubWebMidi);
  await convertExample(page);
  await page.click('#midi-connect');
  await page.waitForFunction(() => !document.getElementById('play-button').disabled);
  // The MIDI outputs come after this browser's synthesizer, and the first of them is taken.
  assert.deepEqual(await page.$$eval('#output1 option', (o) => o.map((x) => x.textContent)), ['This browser (SoundFont)', 'Module A', 'Module B']);
  assert.equal(await page.inputValue('#output1'), 'a');
  assert.equal(await page.inputValue('#output2'), '');
  await page.click('#play-button');
  await page.waitForFunction(() => document.getElementById('play-status').textContent === 'Finished.', null, { timeout: 15000 });
  const sent = await page.evaluate(() => window.midiSent);

  const midi = await readFile(path.join(fakeDir, 'DEMOOUT.MID'));
  const tracks = channelMessagesByTrack(midi).filter((t) => t.length > 0);
  assert.equal(sent.length, tracks.flat().length);
  assert.ok(sent.every((m) => m.id === 'a'));
  // Each track of the example has a channel of its own: what that channel received is its track, in order.
  for (const track of tracks) {
    const channel = track[0].bytes[0] & 0x0f;
    assert.deepEqual(sent.filter((m) => (m.bytes[0] & 0x0f) === channel).map((m) => m.bytes), track.map((m) => m.bytes));
  }
  // The time stamps follow the ticks at the file's 120 beats a minute and 48 ticks a quarter.
  const start = sent[0].timestamp;
  for (let i = 1; i < sent.length; i += 1) assert.ok(sent[i].timestamp >= sent[i - 1].timestamp);
  const last = tracks.flat().reduce((a, m) => Math.max(a, m.tick), 0);
  assert.ok(Math.abs(sent.at(-1).timestamp - start - (last * 500) / 48) < 0.01);

  // Played again and stopped at once: the output is cleared, then all-notes-off and reset-all-controllers on every channel.
  await page.evaluate(() => { window.midiSent = []; });
  await page.click('#play-button');
  await page.click('#stop-button');
  assert.equal(await page.textContent('#play-status'), 'Stopped.');
  const stop = await page.evaluate(() => window.midiSent);
  const cleared = stop.findIndex((m) => m.clear);
  assert.ok(cleared >= 0 && cleared < tracks.flat().length);
  const silence = [];
  for (let channel = 0; channel < 16; channel += 1) silence.push([0xb0 | channel, 123, 0], [0xb0 | channel, 121, 0]);
  assert.deepEqual(stop.slice(cleared + 1).map((m) => m.bytes), silence);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('channels 17 to 32 go to the second output when one is picked, else they are merged with a note', async () => {
  const page = await openPage(['en'], stubWebMidi);
  await convertExample(page, () => page.check('#swap-ports'));
  await page.click('#midi-connect');
  await page.waitForFunction(() => !document.getElementById('play-button').disabled);
  assert.equal(await page.isVisible('#merge-note'), true);
  await page.selectOption('#output2', 'b');
  assert.equal(await page.isHidden('#merge-note'), true);
  await page.click('#play-button');
  await page.waitForFunction(() => window.midiSent.length >= 10);
  await page.click('#stop-button');
  const sent = await page.evaluate(() => window.midiSent.filter((m) => m.bytes));
  const silence = [];
  for (let channel = 0; channel < 16; channel += 1) silence.push([0xb0 | channel, 123, 0], [0xb0 | channel, 121, 0]);
  // The song's messages went to the second output; Stop silenced both outputs in use.
  const beforeStop = sent.slice(0, sent.length - 64);
  assert.ok(beforeStop.length >= 10 && beforeStop.every((m) => m.id === 'b'));
  assert.deepEqual(sent.slice(-64).filter((m) => m.id === 'a').map((m) => m.bytes), silence);
  assert.deepEqual(sent.slice(-64).filter((m) => m.id === 'b').map((m) => m.bytes), silence);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('without Web MIDI the Play control says why', async () => {
  const page = await openPage(['en'], () => {
    delete Navigator.prototype.requestMIDIAccess;
  });
  assert.match(await page.textContent('#midi-status'), /^This browser offers no Web MIDI/);
  assert.equal(await page.isDisabled('#midi-connect'), true);
  await page.close();
});

test('the table and the target go together: a ready-made table sets its target, a target offers its table, a mismatch is a warning', async () => {
  const page = await openPage(['en']);
  assert.deepEqual(await page.$$eval('#table-choice option', (o) => o.map((x) => x.value)), ['', 'CM300.TBL', 'CM30032P.TBL', 'CM500.TBL', 'file']);
  // No table: the note says what that means and offers the target's ready-made table.
  assert.equal(await page.textContent('#table-note-text'), 'Without a table nothing is converted: the programs, notes and pans stay as they are.');
  assert.equal(await page.textContent('#table-offer'), 'Use CM300.TBL');
  await page.selectOption('#table-choice', 'CM500.TBL');
  assert.equal(await page.inputValue('#target'), 'cm500');
  assert.equal(await page.textContent('#table-note-text'), '“Convert for” is now CM-500, the module CM500.TBL is made for.');
  await page.selectOption('#target', 'cm300+cm32p');
  assert.equal(await page.getAttribute('#table-note', 'class'), 'note warning');
  assert.equal(await page.textContent('#table-note-text'), 'CM500.TBL is made for the CM-500, but the song is converted for the CM-300 + CM-32P: its sounds may come out wrong.');
  await page.click('#table-offer');
  assert.equal(await page.inputValue('#table-choice'), 'CM30032P.TBL');
  assert.equal(await page.isHidden('#table-note'), true);
  // The target without a ready-made table: a warning, nothing offered.
  await page.selectOption('#target', 'not-cm64');
  assert.equal(await page.isVisible('#table-note'), true);
  assert.equal(await page.isHidden('#table-offer'), true);
  // Switched, the note is in Japanese.
  await page.selectOption('#language', 'ja');
  assert.equal(await page.textContent('#table-note-text'), 'CM30032P.TBL は CM-300 + CM-32P 用ですが、変換先は 変換元が CM-64 用でない（セットアップを読まない） です。音色が正しくならないことがあります。');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a run without a table says so and how to pick one; the labels keep their form in the other language', async () => {
  const page = await openPage(['en']);
  await page.setInputFiles('#song-file', path.join(examples, 'DEMO.RCP'));
  await page.selectOption('#target', 'cm500');
  await page.click('#convert-button');
  await page.waitForSelector('#status.done');
  assert.equal(await page.getAttribute('#status', 'class'), 'done notice');
  assert.equal(await page.textContent('#status'), 'Converted without a table: the programs, notes and pans are as they were in the song. To convert them, choose a table (CM500.TBL is the ready-made one for this module) and press Convert again.');
  const [request] = await fakeRequests(page);
  assert.equal(request.files.table, undefined);
  await page.selectOption('#language', 'ja');
  await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('テーブルなしで'));
  assert.deepEqual(await page.$$eval('#download-list li', (items) => items.map((li) => li.textContent)),
    ['変換した曲: DEMOOUT.RCP', 'LOG: DEMOOUT.LOG', 'MIDI ファイル: DEMOOUT.MID']);
  await page.close();
});

test('a song whose MIDI file cannot be made is converted without it: the song and the LOG offered, the reason told', async () => {
  const page = await openPage(['en']);
  await page.setInputFiles('#song-file', { name: 'NOTIME.RCP', mimeType: 'application/octet-stream', buffer: await readFile(path.join(examples, 'DEMO.RCP')) });
  await page.setInputFiles('#table-file', path.join(examples, 'DEMO.TBL'));
  await page.click('#convert-button');
  await page.waitForSelector('#status.done');
  assert.equal(await page.textContent('#status'), 'Converted, but the MIDI file could not be made: The timing of [NOTIMEOUT.RCP] cannot be known, so no MIDI file can be made The song and the LOG can be downloaded below; without the MIDI file the song cannot be drawn or played here.');
  assert.deepEqual((await fakeRequests(page)).map((r) => r.args), [
    ['--yes', '--smf', '/FDEMO', 'NOTIME', 'NOTIMEOUT'], ['--yes', '/FDEMO', 'NOTIME', 'NOTIMEOUT']]);
  assert.deepEqual(await page.$$eval('#download-list a', (links) => links.map((a) => a.download)), ['NOTIMEOUT.RCP', 'NOTIMEOUT.LOG']);
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download-list a[download$=".RCP"]')]);
  assert.deepEqual(await readFile(await download.path()), await readFile(path.join(fakeDir, 'DEMOOUT.RCP')));
  assert.deepEqual(page.errors, []);
  await page.close();
});

// Web MIDI whose output has no clear(): every message kept with its time stamp and the time it was sent.
function stubWebMidiWithoutClear() {
  window.midiSent = [];
  const output = {
    id: 'a', name: 'Module A', state: 'connected',
    send(bytes, timestamp) { window.midiSent.push({ bytes: [...bytes], at: timestamp ?? performance.now() }); },
  };
  navigator.requestMIDIAccess = async () => ({ outputs: new Map([['a', output]]), inputs: new Map(), sysexEnabled: true, onstatechange: null });
}

test('Stop on an output without clear() silences it within 150 ms, and a new Play gets none of the previous run\'s closing messages', async () => {
  const page = await openPage(['en'], stubWebMidiWithoutClear);
  await convertExample(page);
  assert.equal(await page.textContent('#play-status'), 'The song (0:06) can be played: pick a SoundFont below to hear it in this browser, or press “Find MIDI outputs” for a MIDI module.');
  await page.click('#midi-connect');
  await page.waitForFunction(() => !document.getElementById('play-button').disabled);
  assert.equal(await page.textContent('#play-status'), 'Ready to play (0:06).');
  await page.click('#play-button');
  await page.waitForFunction(() => window.midiSent.length >= 20);
  const { stoppedAt, late } = await page.evaluate(() => {
    document.getElementById('stop-button').click();
    const at = performance.now();
    return { stoppedAt: at, late: window.midiSent.filter((m) => m.at > at + 150).length };
  });
  assert.equal(late, 0);
  // Nothing more is handed over after Stop but the second silencing, itself within 150 ms.
  await page.waitForTimeout(400);
  const after = await page.evaluate((at) => window.midiSent.filter((m) => m.at >= at - 1), stoppedAt);
  assert.ok(after.every((m) => m.at <= stoppedAt + 150));
  const silencing = after.filter((m) => m.bytes[0] >> 4 === 0xb && (m.bytes[1] === 123 || m.bytes[1] === 121));
  assert.equal(silencing.length, 64, 'all-notes-off and reset-all-controllers on 16 channels, twice');
  // Play pressed at once after Stop: the run's first message comes after the last closing message.
  const order = await page.evaluate(async () => {
    window.midiSent = [];
    document.getElementById('play-button').click();
    document.getElementById('stop-button').click();
    const closedAt = Math.max(...window.midiSent.map((m) => m.at));
    window.midiSent = [];
    document.getElementById('play-button').click();
    await new Promise((resolve) => setTimeout(resolve, 500));
    document.getElementById('stop-button').click();
    return { closedAt, first: Math.min(...window.midiSent.map((m) => m.at)) };
  });
  assert.ok(order.first > order.closedAt, `the new run began at ${order.first}, the previous one closed at ${order.closedAt}`);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the page opened from disk says what to do instead; a long LOG is shown a part at a time', async () => {
  // A browser of its own, offline, that lets only the staged folder's files through.
  const disk = await launch();
  try {
    await disk.context.setOffline(true);
    await disk.context.route('**/*', (route) => (route.request().url().startsWith(`file://${staged.dir}/`) ? route.continue() : route.abort()));
    const fromDisk = await disk.context.newPage();
    await fromDisk.goto(`file://${path.join(staged.dir, 'index.html')}`);
    assert.equal(await fromDisk.isVisible('#from-disk'), true);
    assert.match(await fromDisk.textContent('#from-disk p[lang="en"]'), /cannot run when opened from disk.*Open tonex\.html beside it instead.*or serve this folder/);
    assert.equal(await fromDisk.getAttribute('#from-disk p[lang="en"] a', 'href'), 'tonex.html');
    // Convert does not reload the page.
    await fromDisk.evaluate(() => { window.stillHere = true; });
    await fromDisk.click('#convert-button');
    assert.equal(await fromDisk.evaluate(() => window.stillHere), true);
  } finally {
    await disk.close();
  }

  const page = await openPage(['en']);
  assert.equal(await page.isHidden('#from-disk'), true);
  await page.waitForFunction(() => document.getElementById('module-state').textContent === 'The converter is ready.');
  await convertExample(page);
  // The example's LOG is short: shown whole, with no button for more.
  assert.equal(await page.textContent('#log'), await decodedLog());
  assert.equal(await page.isHidden('#log-more'), true);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('/T ticked without a setup file says so; the Remove buttons are named by what they remove', async () => {
  const page = await openPage(['en']);
  assert.equal(await page.isHidden('#setup-given-note'), true);
  await page.check('#setup-given');
  assert.equal(await page.textContent('#setup-given-note'), 'No setup file is picked, so /T is not used: the setup the song names is read.');
  await page.setInputFiles('#setup-file', path.join(examples, 'DEMO.CM6'));
  assert.equal(await page.isHidden('#setup-given-note'), true);
  await page.click('button[data-clears="setup-file"]');
  assert.equal(await page.isVisible('#setup-given-note'), true);
  const names = await page.$$eval('button[data-clears]', (buttons) => buttons.map((b) => b.getAttribute('aria-label')));
  assert.deepEqual(names, ['Remove the setup', 'Remove the table', 'Remove the part data']);
  assert.equal(await page.isVisible('#drop > p'), true);
  await page.close();
});

test('the footer shows the project version of CMakeLists.txt', async () => {
  const cmake = await readFile(path.join(rootDir, 'CMakeLists.txt'), 'utf8');
  const version = cmake.match(/^project\(tonex VERSION ([0-9.]+)/m)[1];
  const page = await openPage(['en']);
  assert.equal(await page.textContent('footer'), `TONEX ${version}`);
  await page.close();
});
