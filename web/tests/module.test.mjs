// The page with its real module (the folder web/build.sh built: TONEX_PAGE, by default build-web/) in
// Debian's Chromium, against the command line (TONEX_BINARY, by default build/tonex) run in a
// temporary folder holding the same files with the same arguments: the example converted for every
// target and a table of option sets gives the same song, LOG and MIDI file byte for byte and the same
// console text; a faulty table and a file that is not an RCP song show the program's messages in both
// languages and offer no download. Every request of every page stays on the local server.
// Skipped, with the reason, when the module or the program has not been built.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { mkdtemp, readFile, readdir, writeFile, mkdir, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { openLocalSession, launch } from './browser.mjs';
import { rootDir } from './stage.mjs';
import { tinySoundFont } from './tiny_soundfont.mjs';
import { tapAudio } from './audio_tap.mjs';
import { requestOf, noteFields, programFields } from '../src/tonex.js';

const pageDir = path.resolve(process.env.TONEX_PAGE ?? path.join(rootDir, 'build-web'));
const binary = path.resolve(process.env.TONEX_BINARY ?? path.join(rootDir, 'build', 'tonex'));
const examples = path.join(rootDir, 'examples');
// Real songs, read where they lie (never copied into the project); the test of them skips without them.
const corpusDir = process.env.TONEX_CORPUS_DIR ?? path.join(rootDir, '..', 'shared', 'corpus');
const shotDir = process.env.TONEX_SCREENSHOTS ?? path.join(rootDir, 'build-web', 'screenshots');
const missing = [
  existsSync(path.join(pageDir, 'tonex_module.js')) ? null : `no module at ${pageDir}/tonex_module.js (bash web/build.sh ${pageDir})`,
  existsSync(binary) ? null : `no program at ${binary} (set TONEX_BINARY)`,
].filter(Boolean);
// Named on purpose (as .ci/run does), they must be there: the tests fail rather than skip.
if (missing.length > 0 && (process.env.TONEX_PAGE || process.env.TONEX_BINARY)) throw new Error(missing.join('; '));
const skip = missing.length > 0 ? missing.join('; ') : false;

let session;

before(async () => {
  if (skip) return;
  session = await openLocalSession(pageDir);
  await mkdir(shotDir, { recursive: true });
});

after(async () => {
  if (skip) return;
  // Nothing any page asked for went anywhere but the local server.
  const { stopped, elsewhere } = await session.close();
  assert.deepEqual(stopped, []);
  assert.deepEqual(elsewhere, []);
});

const example = async (name) => ({ name, bytes: new Uint8Array(await readFile(path.join(examples, name))) });

// The command line's run of the same request in a folder of its own: the files under the names the
// run sees, `tonex ARGS 2>&1` under a UTF-8 locale (English with LANGUAGE=en), not at a terminal.
async function commandLine(files, options) {
  const request = requestOf(files, options);
  const dir = await mkdtemp(path.join(tmpdir(), 'tonex-reference-'));
  try {
    for (const file of Object.values(request.files)) {
      if (file) await writeFile(path.join(dir, file.name), file.bytes);
    }
    const env = { PATH: process.env.PATH, LANG: 'C.UTF-8', ...(request.options.language === 'en' ? { LANGUAGE: 'en' } : {}) };
    const run = spawnSync('bash', ['-c', '"$0" "$@" 2>&1', binary, ...request.args], { cwd: dir, env });
    const output = request.options.output;
    const inputs = Object.values(request.files).filter(Boolean).map((file) => file.name.toUpperCase());
    // What the run made: an input of the same name (a run refused for it) is no output.
    const read = async (extension) => {
      const name = `${output}.${extension}`;
      if (inputs.includes(name.toUpperCase()) || !existsSync(path.join(dir, name))) return undefined;
      return new Uint8Array(await readFile(path.join(dir, name)));
    };
    return { status: run.status, console: run.stdout.toString('utf8'), song: await read('RCP'), log: await read('LOG'), midi: await read('MID'), args: request.args };
  } finally {
    await rm(dir, { recursive: true, force: true });
  }
}

async function openPage(languages) {
  const page = await session.context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.addInitScript((list) => {
    Object.defineProperty(Navigator.prototype, 'languages', { get: () => list, configurable: true });
  }, languages);
  await page.goto(session.url);
  await page.waitForSelector('body[data-ready="true"]');
  page.errors = errors;
  return page;
}

// convert() of tonex.js in the page, its files' bytes back as arrays.
async function convertInPage(page, files, options) {
  const plain = Object.fromEntries(Object.entries(files).map(([role, f]) => [role, { name: f.name, bytes: Array.from(f.bytes) }]));
  const result = await page.evaluate(async ({ plain, options }) => {
    const { convert } = await import('./tonex.js');
    const files = Object.fromEntries(Object.entries(plain).map(([role, f]) => [role, { name: f.name, bytes: Uint8Array.from(f.bytes) }]));
    const r = await convert(files, options);
    const out = (bytes) => (bytes ? Array.from(bytes) : undefined);
    // The notes and program changes come as Float64Arrays, handed back here as arrays.
    const flat = (numbers) => (numbers instanceof Float64Array ? Array.from(numbers) : 'not a Float64Array');
    const report = r.report && { ...r.report, tracks: r.report.tracks.map((t) => ({ ...t, notes: flat(t.notes), programs: flat(t.programs) })) };
    return { status: r.status, console: r.console, song: out(r.song), log: out(r.log), midi: out(r.midi), report };
  }, { plain, options });
  for (const key of ['song', 'log', 'midi']) if (result[key]) result[key] = Uint8Array.from(result[key]);
  return result;
}

function assertSameRun(page, reference, label) {
  assert.equal(page.status, reference.status, `${label}: status\n${page.console}`);
  assert.equal(page.console, reference.console, `${label}: console`);
  for (const key of ['song', 'log', 'midi']) {
    assert.deepEqual(page[key] && Buffer.from(page[key]), reference[key] && Buffer.from(reference[key]), `${label}: ${key}`);
  }
}

test('the example converted in the page for each target: the three downloads are the command line\'s files', { skip }, async () => {
  const page = await openPage(['en']);
  const files = { song: await example('DEMO.RCP'), setup: await example('DEMO.CM6'), table: await example('DEMO.TBL') };
  for (const target of ['cm300', 'cm500', 'cm300+cm32p', 'not-cm64']) {
    await page.setInputFiles('#song-file', path.join(examples, 'DEMO.RCP'));
    await page.setInputFiles('#setup-file', path.join(examples, 'DEMO.CM6'));
    await page.setInputFiles('#table-file', path.join(examples, 'DEMO.TBL'));
    await page.selectOption('#target', target);
    await page.click('#convert-button');
    await page.waitForSelector('#status.done, #status.error');
    const reference = await commandLine(files, { target, smf: true, language: 'en' });
    assert.equal(reference.status, 0, reference.console);
    assert.equal(await page.textContent('#console'), reference.console, target);
    for (const [extension, key] of [['RCP', 'song'], ['LOG', 'log'], ['MID', 'midi']]) {
      const [download] = await Promise.all([page.waitForEvent('download'), page.click(`#download-list a[download$=".${extension}"]`)]);
      assert.equal(download.suggestedFilename(), `DEMOOUT.${extension}`);
      assert.deepEqual(await readFile(await download.path()), Buffer.from(reference[key]), `${target}: ${extension}`);
    }
    if (target === 'cm300') {
      // The report of the real run in Look: every track, the LOG's changes and the timbres.
      assert.equal(await page.locator('#tracks tbody tr').count(), 18);
      assert.match(await page.textContent('#tracks tbody tr:nth-child(2)'), /M3 → M3.*Strings.*m\.1 M3 program 48 → 2: 49/);
      assert.equal(await page.locator('#timbres tbody tr').count(), 8);
      await page.setViewportSize({ width: 1100, height: 900 });
      await page.screenshot({ path: path.join(shotDir, 'page-after-converting-the-example.png'), fullPage: true });
      await page.setViewportSize({ width: 375, height: 800 });
      await page.screenshot({ path: path.join(shotDir, 'page-on-a-phone.png'), fullPage: true });
      await page.setViewportSize({ width: 1100, height: 900 });
    }
  }
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the page as one file, opened from disk offline, converts the example with a ready-made table as the command line does', { skip }, async () => {
  const single = `file://${path.join(pageDir, 'tonex.html')}`;
  const disk = await launch();
  try {
    // Offline, and of the files on disk only tonex.html itself: everything else is inside it.
    await disk.context.setOffline(true);
    await disk.context.route('**/*', (route) => (route.request().url() === single ? route.continue() : route.abort()));
    const requested = [];
    disk.context.on('request', (request) => requested.push(request.url()));
    const page = await disk.context.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    await page.addInitScript(() => Object.defineProperty(Navigator.prototype, 'languages', { get: () => ['en'], configurable: true }));
    await page.goto(single);
    await page.waitForSelector('body[data-ready="true"]');
    await page.waitForFunction(() => document.getElementById('module-state').textContent === 'The converter is ready.');
    const version = (await readFile(path.join(rootDir, 'CMakeLists.txt'), 'utf8')).match(/project\(tonex VERSION ([0-9.]+)/)[1];
    assert.equal(await page.textContent('footer'), `TONEX ${version}`);
    await page.setInputFiles('#song-file', path.join(examples, 'DEMO.RCP'));
    await page.setInputFiles('#setup-file', path.join(examples, 'DEMO.CM6'));
    await page.selectOption('#table-choice', 'CM500.TBL');
    assert.equal(await page.inputValue('#target'), 'cm500');
    await page.click('#convert-button');
    await page.waitForSelector('#status.done, #status.error');
    const table = { name: 'CM500.TBL', bytes: new Uint8Array(await readFile(path.join(rootDir, 'tables', 'CM500.TBL'))) };
    const reference = await commandLine({ song: await example('DEMO.RCP'), setup: await example('DEMO.CM6'), table }, { target: 'cm500', smf: true, language: 'en' });
    assert.equal(reference.status, 0, reference.console);
    assert.equal(await page.textContent('#console'), reference.console);
    for (const [extension, key] of [['RCP', 'song'], ['LOG', 'log'], ['MID', 'midi']]) {
      const [download] = await Promise.all([page.waitForEvent('download'), page.click(`#download-list a[download$=".${extension}"]`)]);
      assert.deepEqual(await readFile(await download.path()), Buffer.from(reference[key]), extension);
    }
    assert.deepEqual(errors, []);
    assert.deepEqual(requested.filter((url) => url !== single && !url.startsWith('blob:') && !url.startsWith('data:')), []);
  } finally {
    await disk.close();
  }
});

test('the page as one file, opened from disk offline: the SoundFont is kept over a reload, Save as WAV saves renderWav\'s WAV of the MIDI file it made, and the song plays in this browser', { skip }, async () => {
  const single = `file://${path.join(pageDir, 'tonex.html')}`;
  const dir = await mkdtemp(path.join(tmpdir(), 'tonex-soundfont-'));
  const disk = await launch();
  try {
    const soundFontPath = path.join(dir, 'tiny.sf2');
    await writeFile(soundFontPath, tinySoundFont());
    await disk.context.setOffline(true);
    await disk.context.route('**/*', (route) => (route.request().url() === single ? route.continue() : route.abort()));
    const page = await disk.context.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    await page.addInitScript(() => Object.defineProperty(Navigator.prototype, 'languages', { get: () => ['en'], configurable: true }));
    await page.addInitScript(tapAudio);
    await page.goto(single);
    await page.waitForSelector('body[data-ready="true"]');
    await page.setInputFiles('#soundfont-file', soundFontPath);
    await page.waitForFunction(() => document.getElementById('soundfont-info').textContent.startsWith('SoundFont: tiny.sf2'));
    await page.reload();
    await page.waitForSelector('body[data-ready="true"]');
    assert.match(await page.textContent('#soundfont-info'), /^SoundFont: tiny\.sf2 \([0-9.]+ KB\), kept in this browser\.$/);
    await page.waitForFunction(() => document.getElementById('module-state').textContent === 'The converter is ready.');
    await page.setInputFiles('#song-file', path.join(examples, 'DEMO.RCP'));
    await page.setInputFiles('#setup-file', path.join(examples, 'DEMO.CM6'));
    await page.setInputFiles('#table-file', path.join(examples, 'DEMO.TBL'));
    await page.click('#convert-button');
    await page.waitForSelector('#status.done');
    const [midiDownload] = await Promise.all([page.waitForEvent('download'), page.click('#download-list a[download$=".MID"]')]);
    const midi = await readFile(await midiDownload.path());
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#wav-button')]);
    assert.equal(download.suggestedFilename(), 'DEMOOUT.WAV');
    const saved = await readFile(await download.path());
    const direct = await page.evaluate(async ({ midi, soundFont }) => {
      const { renderWav } = await import(globalThis.tonexSingleFile.url('tonex.js'));
      return Array.from(await renderWav(Uint8Array.from(midi), Uint8Array.from(soundFont)));
    }, { midi: Array.from(midi), soundFont: Array.from(tinySoundFont()) });
    assert.ok(saved.equals(Buffer.from(direct)), 'the saved WAV is renderWav\'s');
    // The synthesizer and its worklet come from inside the file too.
    await page.click('#play-button');
    await page.waitForFunction(() => globalThis.loudness() > 5e-3, null, { timeout: 10000 });
    await page.click('#stop-button');
    assert.equal(await page.textContent('#play-status'), 'Stopped.');
    assert.deepEqual(errors, []);
  } finally {
    await disk.close();
    await rm(dir, { recursive: true, force: true });
  }
});

// The benchmark's songs (bench/make_bench_songs, built with the benchmarks); the test of the largest
// one skips without them.
const makeBenchSongs = path.resolve(process.env.TONEX_MAKE_BENCH_SONGS ?? path.join(rootDir, 'build-ci-bench', 'bench', 'make_bench_songs'));

test('the 36-track worst case converts with its MIDI file while the main thread keeps beating', { skip: skip || (!existsSync(makeBenchSongs) && `no ${makeBenchSongs} (TONEX_MAKE_BENCH_SONGS)`) }, async () => {
  const songs = await mkdtemp(path.join(tmpdir(), 'tonex-bench-songs-'));
  try {
    const made = spawnSync(makeBenchSongs, [songs]);
    assert.equal(made.status, 0, String(made.stderr));
    const page = await openPage(['en']);
    await page.waitForFunction(() => document.getElementById('module-state').textContent === 'The converter is ready.');
    await page.setInputFiles('#song-file', path.join(songs, 'WORSTS36.RCP'));
    await page.setInputFiles('#setup-file', path.join(songs, 'BENCH.CM6'));
    await page.setInputFiles('#table-file', path.join(songs, 'BENCH.TBL'));
    await page.setInputFiles('#part-file', path.join(songs, 'BENCH.PRT'));
    // A 10 ms timer on the main thread: the longest gap between its beats while the song converts.
    await page.evaluate(() => {
      window.beats = { last: performance.now(), longest: 0 };
      window.beating = setInterval(() => {
        const now = performance.now();
        window.beats.longest = Math.max(window.beats.longest, now - window.beats.last);
        window.beats.last = now;
      }, 10);
    });
    await page.click('#convert-button');
    await page.waitForSelector('#status.done, #status.error', { timeout: 120000 });
    const longest = await page.evaluate(() => { clearInterval(window.beating); return window.beats.longest; });
    assert.match(await page.textContent('#status'), /^Converted/);
    assert.equal(await page.locator('#download-list a[download$=".MID"]').count(), 1);
    // The page froze for 5 s when it converted on the main thread, and for 4 s more while it showed
    // the result (every change of the tracks' table in the document, the 36 lanes drawn at once);
    // then 0.2 s with the report's changes as objects; now under 0.1 s. The bound stays well clear
    // of a loaded two-core machine's noise.
    console.log(`the longest main-thread gap while the 36-track worst case converted: ${Math.round(longest)} ms`);
    assert.ok(longest < 500, `the main thread stopped for ${Math.round(longest)} ms`);
    assert.deepEqual(page.errors, []);
    await page.close();
  } finally {
    await rm(songs, { recursive: true, force: true });
  }
});

test('the report of the example through tonex.js is the one its LOG and MIDI file give (the stand-in\'s canned report), with the channels each target leaves', { skip }, async () => {
  const page = await openPage(['en']);
  const files = { song: await example('DEMO.RCP'), setup: await example('DEMO.CM6'), table: await example('DEMO.TBL') };
  const result = await convertInPage(page, files, { smf: true, language: 'en' });
  assert.equal(result.status, 0, result.console);
  const report = result.report;
  const canned = JSON.parse(await readFile(path.join(rootDir, 'web', 'tests', 'fake', 'report.json'), 'utf8'));
  // The canned report's notes and program changes as the flat numbers tonex.js gives them.
  const flat = (entries, fields) => entries.flatMap((entry) => fields.map((field) => entry[field] ?? -1));
  for (const track of canned.tracks) {
    track.notes = flat(track.notes, noteFields);
    track.programs = flat(track.programs, programFields);
  }
  // The canned end is the tick of the file's last message; the real one is its end-of-track events'.
  assert.ok(report.endTick >= canned.endTick);
  assert.deepEqual({ ...report, endTick: canned.endTick }, canned);
  // The canned run is for the CM-300, which leaves no channel to the setup's modules; the CM-500 leaves
  // the example's LA and rhythm channels, the CM-32P beside a CM-300 its PCM channels.
  for (const [target, left] of [['cm500', [2, 3, 4, 5, 6, 7, 8, 9, 10]], ['cm300+cm32p', [11, 12, 13, 14, 15, 16]]]) {
    const other = await convertInPage(page, files, { target, language: 'en' });
    assert.equal(other.status, 0, other.console);
    assert.deepEqual(other.report.leftChannels, left, target);
  }
  await page.close();
});

test('convert() gives the command line\'s console, song, LOG and MIDI file for every kind of option', { skip }, async () => {
  const page = await openPage(['ja']);
  const song = await example('DEMO.RCP');
  const setup = await example('DEMO.CM6');
  const table = await example('DEMO.TBL');
  const part = await example('DEMO.PRT');
  const cm500 = { name: 'CM500.TBL', bytes: new Uint8Array(await readFile(path.join(rootDir, 'tables', 'CM500.TBL'))) };
  const cases = [
    ['the example in Japanese', { song, setup, table }, { smf: true }, 0],
    ['without the MIDI file', { song, setup, table }, {}, 0],
    ['pan on every channel, ports swapped, RS channels', { song, setup, table }, { pan: 'all', swapPorts: true, rsChannels: true, smf: true, language: 'en' }, 0],
    ['pan off, a ready-made table with a card', { song, setup, table: cm500 }, { target: 'cm500', pan: 'off', card: 7, smf: true }, 0],
    ['part data and an output name', { song, setup, table, part }, { smf: true, output: 'intro', language: 'en' }, 0],
    ['the setup given as /T', { song, setup: { name: 'other.cm6', bytes: setup.bytes }, table }, { setupGiven: true, smf: true }, 0],
    ['no setup file for the song named in its header', { song, table }, { smf: true, language: 'en' }, 1],
    ['a card without a table', { song, setup }, { card: 3 }, 1],
    ['the output onto the song', { song, setup }, { output: 'DEMO', language: 'en' }, 1],
  ];
  for (const [label, files, options, status] of cases) {
    const reference = await commandLine(files, options);
    assert.equal(reference.status, status, `${label}: the command line's status\n${reference.console}`);
    assert.equal(reference.midi !== undefined, status === 0 && options.smf === true, `${label}: a MIDI file`);
    assertSameRun(await convertInPage(page, files, options), reference, label);
  }
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the corpus songs convert in the page as by the command line, with the default setup and a ready-made table', { skip: skip || (!existsSync(corpusDir) && `no corpus at ${corpusDir}`) }, async () => {
  const page = await openPage(['en']);
  const songs = (await readdir(corpusDir)).filter((name) => /\.rcp$/i.test(name)).sort();
  const table = { name: 'CM300.TBL', bytes: new Uint8Array(await readFile(path.join(rootDir, 'tables', 'CM300.TBL'))) };
  for (const name of songs) {
    const files = { song: { name, bytes: new Uint8Array(await readFile(path.join(corpusDir, name))) }, table };
    for (const options of [{ smf: true }, { target: 'cm500', smf: true, language: 'en' }]) {
      assertSameRun(await convertInPage(page, files, options), await commandLine(files, options), `${name} ${JSON.stringify(options)}`);
    }
  }
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a faulty table shows the program\'s message in Japanese and, switched, in English, and offers no download', { skip }, async () => {
  const dir = await mkdtemp(path.join(tmpdir(), 'tonex-bad-table-'));
  const bad = path.join(dir, 'BAD.TBL');
  await writeFile(bad, 'P 0 1\r\nCM6SEL #FOO\r\n');
  const files = { song: await example('DEMO.RCP'), setup: await example('DEMO.CM6'), table: { name: 'BAD.TBL', bytes: new Uint8Array(await readFile(bad)) } };
  const page = await openPage(['ja-JP', 'en-US']);
  await page.setInputFiles('#song-file', path.join(examples, 'DEMO.RCP'));
  await page.setInputFiles('#setup-file', path.join(examples, 'DEMO.CM6'));
  await page.setInputFiles('#table-file', bad);
  await page.click('#convert-button');
  await page.waitForSelector('#status.error');
  const japanese = await commandLine(files, { smf: true });
  assert.equal(japanese.status, 1);
  assert.match(japanese.console, /\[BAD\.TBL\]の内容がおかしい 2 行目\n\[CM6SEL #FOO\]\n$/);
  assert.equal(await page.textContent('#console'), japanese.console);
  await page.selectOption('#language', 'en');
  await page.waitForFunction(() => document.getElementById('console').textContent.includes('has wrong contents'));
  const english = await commandLine(files, { smf: true, language: 'en' });
  assert.equal(await page.textContent('#console'), english.console);
  assert.equal(await page.textContent('#status'), 'The conversion stopped: [BAD.TBL] has wrong contents at line 2\n[CM6SEL #FOO] Nothing was made to download; the console below shows the whole run.');
  assert.equal(await page.isHidden('#downloads'), true);
  assert.equal(await page.locator('#download-list a').count(), 0);
  // The same fault as a value through the script interface.
  // The same fault as a value through the script interface, and the ready-made tables it lists.
  const { fault, tables, cm500 } = await page.evaluate(async () => {
    const { convert, readyMadeTables, readyMadeTable } = await import('./tonex.js');
    const table = await readyMadeTable('CM500.TBL');
    const result = await convert({ song: { name: 'NOTES.RCP', bytes: table.bytes } }, { language: 'en' });
    return { fault: result.fault, tables: await readyMadeTables(), cm500: Array.from(table.bytes) };
  });
  assert.deepEqual(fault, { status: 1, message: { id: 'NotRcpFile', text: '[NOTES.RCP] is not an RCP file' } });
  assert.deepEqual(tables, [{ name: 'CM300.TBL', target: 'cm300' }, { name: 'CM30032P.TBL', target: 'cm300+cm32p' }, { name: 'CM500.TBL', target: 'cm500' }]);
  assert.deepEqual(Uint8Array.from(cm500), new Uint8Array(await readFile(path.join(rootDir, 'tables', 'CM500.TBL'))));
  assert.deepEqual(page.errors, []);
  await page.close();
  await rm(dir, { recursive: true, force: true });
});

test('a dropped file that is not an RCP song shows the program\'s message and offers no download', { skip }, async () => {
  const page = await openPage(['en']);
  await page.evaluate(() => {
    const transfer = new DataTransfer();
    transfer.items.add(new File(['just some notes, not a song at all\n'.repeat(60)], 'notes.txt'));
    document.getElementById('drop').dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  });
  await page.click('#convert-button');
  await page.waitForSelector('#status.error');
  const reference = await commandLine({ song: { name: 'notes.txt', bytes: new TextEncoder().encode('just some notes, not a song at all\n'.repeat(60)) } },
    { smf: true, language: 'en' });
  assert.equal(reference.status, 1);
  assert.equal(await page.textContent('#console'), reference.console);
  assert.equal(await page.textContent('#console'), '\n[NOTES.RCP] is not an RCP file\n');
  assert.equal(await page.isHidden('#downloads'), true);
  assert.deepEqual(page.errors, []);
  await page.close();
});

// run() of tonex.js in the page: the command line's own arguments, every file the run wrote by name.
async function runInPage(page, files, args, language) {
  const plain = Object.fromEntries(Object.entries(files).map(([role, f]) => [role, { name: f.name, bytes: Array.from(f.bytes) }]));
  const result = await page.evaluate(async ({ plain, args, language }) => {
    const { run } = await import('./tonex.js');
    const files = Object.fromEntries(Object.entries(plain).map(([role, f]) => [role, { name: f.name, bytes: Uint8Array.from(f.bytes) }]));
    const r = await run(files, args, language);
    return { status: r.status, console: r.console, files: Object.fromEntries(Object.entries(r.files).map(([name, bytes]) => [name, Array.from(bytes)])) };
  }, { plain, args, language });
  result.files = Object.fromEntries(Object.entries(result.files).map(([name, bytes]) => [name, Buffer.from(bytes)]));
  return result;
}

// `tonex ARGS 2>&1` in a folder holding the files under their own names, every question answered Y
// (standard input holds a Y for each); what it wrote, by name.
async function programRun(files, args, language) {
  const dir = await mkdtemp(path.join(tmpdir(), 'tonex-run-'));
  try {
    for (const file of Object.values(files)) await writeFile(path.join(dir, file.name), file.bytes);
    const env = { PATH: process.env.PATH, LANG: 'C.UTF-8', ...(language === 'en' ? { LANGUAGE: 'en' } : {}) };
    const run = spawnSync('bash', ['-c', '"$0" "$@" 2>&1', binary, ...args], { cwd: dir, env, input: 'YYYY' });
    const given = new Set(Object.values(files).map((file) => file.name));
    const written = {};
    for (const name of await readdir(dir)) if (!given.has(name)) written[name] = await readFile(path.join(dir, name));
    return { status: run.status, console: run.stdout.toString('utf8'), files: written };
  } finally {
    await rm(dir, { recursive: true, force: true });
  }
}

test('run() in the page answers every argument list as the program does in a folder of the same files', { skip }, async () => {
  const page = await openPage(['en']);
  const files = { song: await example('DEMO.RCP'), setup: await example('DEMO.CM6'), table: await example('DEMO.TBL'), part: await example('DEMO.PRT') };
  const cases = [
    [],
    ['/C257', '/FDEMO', 'DEMO', 'OUT'],
    ['/H'],
    ['/?'],
    ['--help'],
    ['--version'],
    ['--bogus', 'DEMO', 'OUT'],
    ['-', 'DEMO', 'OUT'],
    ['/', 'DEMO', 'OUT'],
    ['DEMO', 'A', 'B'],
    ['/FDEMO', 'DEMO', 'OUT'],
    ['--smf', '/FDEMO', '/IDEMO', 'demo', 'out'],
    ['--smf', '/5', '/P2', '/S', '/R', '/FDEMO', 'DEMO', 'OUT'],
    ['/E', '/P', 'DEMO', 'OUT'],
    ['/TDEMO', '/6', 'DEMO', 'OUT'],
    ['DEMO'],
    ['--smf', 'DEMO'],
    ['/C5', 'DEMO', 'OUT'],
    ['/C0', 'DEMO'],
    ['/F', 'DEMO'],
    ['/I', 'DEMO'],
    ['/T', 'DEMO'],
    ['/X', '-q', 'DEMO', 'OUT'],
    ['/FDEMO'],
    ['NONE', 'OUT'],
    ['DEMO', 'DEMO'],
    ['DEMO', 'OUT.LOG'],
    ['/FDEMO', 'DEMO', 'DEMO.TBL'],
    ['--', '/FDEMO', 'OUT'],
    ['--yes', 'DEMO', 'OUT'],
  ];
  for (const args of cases) {
    for (const language of args.length <= 1 ? ['ja', 'en'] : ['en']) {
      const label = `${JSON.stringify(args)} (${language})`;
      const inPage = await runInPage(page, files, args, language);
      const reference = await programRun(files, args, language);
      assert.equal(inPage.status, reference.status, `${label}: status\n${inPage.console}`);
      assert.equal(inPage.console, reference.console, `${label}: console`);
      assert.deepEqual(Object.keys(inPage.files).sort(), Object.keys(reference.files).sort(), `${label}: files written`);
      for (const [name, bytes] of Object.entries(reference.files)) assert.ok(bytes.equals(inPage.files[name]), `${label}: ${name}`);
    }
  }
  assert.deepEqual(page.errors, []);
  await page.close();
});
