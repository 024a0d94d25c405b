// Times convert() of tonex.js in the page (Debian's Chromium, headless) against the native program's
// wall time for the same conversion: a song of GSLAM's size (the corpus song when the corpus folder is
// there, else a generated song of that size), with the default setup and the ready-made CM300.TBL,
// --smf (TONEX_CORPUS_DIR names another corpus folder). Each side runs once untimed, then 9 times; the medians and their ratio are printed.
//
// A song given on the command line is converted with the setup, table and part data given beside it
// (told apart by their extensions: .CM6, .TBL, .PRT), or with the default setup and CM300.TBL.
//
// Usage: node web/bench/speed.mjs PAGE_DIR TONEX_BINARY [SONG.RCP [SETUP.CM6] [TABLE.TBL] [PART.PRT]]
//        (web/bench/speed.sh runs it)
import { spawnSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { mkdtemp, readFile, writeFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve } from '../serve.mjs';
import { launch } from '../tests/browser.mjs';
import { requestOf } from '../src/tonex.js';

const rootDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const [pageDir, binary, songArg, ...others] = process.argv.slice(2);
const given = (extension) => others.find((name) => name.toUpperCase().endsWith(extension));
if (!pageDir || !binary) {
  console.error('usage: node web/bench/speed.mjs PAGE_DIR TONEX_BINARY [SONG.RCP]');
  process.exit(2);
}
const runs = 9;
const corpusSong = path.join(process.env.TONEX_CORPUS_DIR ?? path.join(rootDir, '..', 'shared', 'corpus'), 'GSLAM.RCP');

// A song of GSLAM's size (66,130 bytes, 18 tracks, timebase 48): the example's header without its
// setup name, 16 tracks on channels 1..16 of program changes, pans and notes in measures of 16 notes.
async function generatedSong() {
  const demo = await readFile(path.join(rootDir, 'examples', 'DEMO.RCP'));
  const header = Buffer.from(demo.subarray(0, 1414));
  header.fill(0, 454, 454 + 12);
  const trackHeader = Buffer.from(demo.subarray(1414, 1414 + 44));
  const tracks = [];
  for (let t = 0; t < 18; t += 1) {
    const events = [];
    if (t < 16) {
      for (let measure = 0; measure < 53; measure += 1) {
        events.push([0xec, 0, (measure * 7 + t) % 128, 0], [0xeb, 0, 10, (measure * 13) % 128]);
        for (let n = 0; n < 16; n += 1) events.push([36 + ((n * 5 + t + measure) % 48), 12, 10, 100]);
        events.push([0xfd, 0, 0, 0]);
      }
    }
    events.push([0xfe, 0, 0, 0]);
    const body = Buffer.from(events.flat());
    const head = Buffer.from(trackHeader);
    head.writeUInt16LE(44 + body.length, 0);
    head[2] = t + 1;
    head[4] = t < 16 ? t : 255;
    head.fill(0x20, 8, 8 + 36);
    tracks.push(head, body);
  }
  return new Uint8Array(Buffer.concat([header, ...tracks]));
}

const songBytes = songArg ? new Uint8Array(await readFile(songArg))
  : existsSync(corpusSong) ? new Uint8Array(await readFile(corpusSong)) : await generatedSong();
const songName = songArg ? path.basename(songArg) : existsSync(corpusSong) ? 'GSLAM.RCP' : 'GENERATED.RCP';
const fileOf = async (name) => name && { name: path.basename(name), bytes: new Uint8Array(await readFile(name)) };
const files = {
  song: { name: songName, bytes: songBytes },
  setup: await fileOf(given('.CM6')),
  table: await fileOf(given('.TBL') ?? path.join(rootDir, 'tables', 'CM300.TBL')),
  part: await fileOf(given('.PRT')),
};
for (const role of Object.keys(files)) if (!files[role]) delete files[role];
const options = { smf: true, language: 'en' };
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// The native program: the same files in a folder, the outputs removed before each run (untimed).
const request = requestOf(files, options);
const dir = await mkdtemp(path.join(tmpdir(), 'tonex-speed-'));
for (const file of Object.values(request.files)) if (file) await writeFile(path.join(dir, file.name), file.bytes);
const native = [];
let nativeStatus = 0;
for (let i = 0; i <= runs; i += 1) {
  for (const extension of ['RCP', 'LOG', 'MID']) await rm(path.join(dir, `${request.options.output}.${extension}`), { force: true });
  const start = process.hrtime.bigint();
  const run = spawnSync(binary, request.args, { cwd: dir, stdio: 'ignore', env: { PATH: process.env.PATH, LANG: 'C.UTF-8', LANGUAGE: 'en' } });
  const ms = Number(process.hrtime.bigint() - start) / 1e6;
  nativeStatus = run.status;
  if (i > 0) native.push(ms);
}
const nativeMidi = await readFile(path.join(dir, `${request.options.output}.MID`)).catch(() => null);
await rm(dir, { recursive: true, force: true });

// The page: convert() called in the page itself, timed there with performance.now().
const server = await serve(pageDir);
const browser = await launch();
let page;
try {
  page = await browser.context.newPage();
  await page.goto(server.url);
  await page.waitForSelector('body[data-ready="true"]');
  const plain = Object.fromEntries(Object.entries(files).map(([role, f]) => [role, { name: f.name, bytes: Array.from(f.bytes) }]));
  const measured = await page.evaluate(async ({ plain, options, runs }) => {
    const { convert } = await import('./tonex.js');
    const files = Object.fromEntries(Object.entries(plain).map(([role, f]) => [role, { name: f.name, bytes: Uint8Array.from(f.bytes) }]));
    const first = await convert(files, options);  // loads the module; untimed
    const times = [];
    let last = first;
    for (let i = 0; i < runs; i += 1) {
      const start = performance.now();
      last = await convert(files, options);
      times.push(performance.now() - start);
    }
    return { times, status: last.status, midi: last.midi ? Array.from(last.midi) : null };
  }, { plain, options, runs });
  const pageMs = median(measured.times);
  const nativeMs = median(native);
  const same = nativeMidi !== null && measured.midi !== null && Buffer.compare(nativeMidi, Buffer.from(measured.midi)) === 0;
  console.log(`song: ${songName} (${songBytes.length} bytes), ${request.args.join(' ')}; status native ${nativeStatus}, page ${measured.status}; MIDI files identical: ${same}`);
  console.log(`native program, wall time, median of ${runs}: ${nativeMs.toFixed(1)} ms (min ${Math.min(...native).toFixed(1)}, max ${Math.max(...native).toFixed(1)})`);
  console.log(`convert() in the page, median of ${runs}:     ${pageMs.toFixed(1)} ms (min ${Math.min(...measured.times).toFixed(1)}, max ${Math.max(...measured.times).toFixed(1)})`);
  console.log(`ratio page / native: ${(pageMs / nativeMs).toFixed(2)} (target: at most 3)`);
  if (!same || nativeStatus !== 0 || measured.status !== 0) process.exitCode = 1;
} finally {
  await browser.close();
  await server.close();
}
