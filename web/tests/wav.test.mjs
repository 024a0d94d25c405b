// renderWav() of tonex.js in Chromium, over the staged page: a MIDI file played through a tiny SoundFont
// that this test writes itself (one looped sine sample; a melodic preset at bank 0 and a drum kit at
// bank 128 whose notes keep the sample's pitch), to a 44.1 kHz 16-bit stereo WAV. The example's WAV
// lasts to the song's last end of track and sounds where its notes play; a song of the test's own has
// sound where its notes are, silence in its rest and the drum kit where channel 10 plays.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { openLocalSession, launch, keepToOrigin } from './browser.mjs';
import { stageWithFakeModule, webDir } from './stage.mjs';
import { tinySoundFont, sampleRate, sineHz, sineKey, text, le, join } from './tiny_soundfont.mjs';


let staged;
let session;
let page;

before(async () => {
  staged = await stageWithFakeModule();
  session = await openLocalSession(staged.dir);
  page = await session.context.newPage();
  await page.goto(`${session.url}index.html`);
});

after(async () => {
  const { stopped, elsewhere } = await session.close();
  await staged?.remove();
  assert.deepEqual(stopped, []);
  assert.deepEqual(elsewhere, []);
});

// --- A MIDI file of the test's own: format 0, 480 ticks a quarter at 120 (a tick is 1/960 s).
const varLength = (n) => {
  const bytes = [n & 0x7f];
  for (n >>= 7; n > 0; n >>= 7) bytes.unshift((n & 0x7f) | 0x80);
  return bytes;
};
function midiFile(events, endTick) {
  let tick = 0;
  const track = [];
  for (const [at, ...bytes] of [...events, [endTick, 0xff, 0x2f, 0x00]]) {
    track.push(...varLength(at - tick), ...bytes);
    tick = at;
  }
  return join(text('MThd'), Uint8Array.of(0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xe0), text('MTrk'), le(track.length, 4).reverse(), Uint8Array.from(track));
}

// --- The WAV: its format, and the left channel as numbers from -1 to 1.
function readWav(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const id = (at) => String.fromCharCode(...bytes.subarray(at, at + 4));
  assert.equal(id(0), 'RIFF');
  assert.equal(id(8), 'WAVE');
  let at = 12;
  let format;
  while (at + 8 <= bytes.length) {
    const size = view.getUint32(at + 4, true);
    if (id(at) === 'fmt ') {
      format = { pcm: view.getUint16(at + 8, true), channels: view.getUint16(at + 10, true), rate: view.getUint32(at + 12, true), bits: view.getUint16(at + 22, true) };
    }
    if (id(at) === 'data') {
      const frames = Math.floor(size / 4);
      const left = new Float32Array(frames);
      for (let i = 0; i < frames; i += 1) left[i] = view.getInt16(at + 8 + 4 * i, true) / 32768;
      return { format, left, seconds: frames / format.rate };
    }
    at += 8 + size + (size % 2);
  }
  throw new Error('the WAV has no data chunk');
}
const windowOf = (wav, from, to) => wav.left.subarray(Math.round(from * sampleRate), Math.round(to * sampleRate));
const rms = (samples) => Math.sqrt(samples.reduce((sum, x) => sum + x * x, 0) / samples.length);
// Rising zero crossings a second: the pitch of a steady tone.
const pitchOf = (samples) => {
  let rises = 0;
  for (let i = 1; i < samples.length; i += 1) if (samples[i - 1] < 0 && samples[i] >= 0) rises += 1;
  return (rises * sampleRate) / samples.length;
};
const soundFloor = 0.01;
const silence = 0.001;

async function renderInPage(midi, soundFont, where = page) {
  const result = await where.evaluate(async ({ midi, soundFont }) => {
    const { renderWav } = await import(globalThis.tonexSingleFile?.url('tonex.js') ?? './tonex.js');
    const progress = [];
    const wav = await renderWav(Uint8Array.from(midi), Uint8Array.from(soundFont), { onProgress: (p) => progress.push(p) });
    return { wav: Array.from(wav), progress };
  }, { midi: Array.from(midi), soundFont: Array.from(soundFont) });
  assert.ok(result.progress.length > 0 && result.progress.at(-1) === 1, 'progress ends at 1');
  const wav = readWav(Uint8Array.from(result.wav));
  assert.deepEqual(wav.format, { pcm: 1, channels: 2, rate: 44100, bits: 16 });
  return wav;
}

// The song's last end of track in seconds, read here on its own: every track's end tick, the tempo map.
function lastEndOfTrack(bytes) {
  const u32 = (at) => bytes[at] * 2 ** 24 + (bytes[at + 1] << 16) + (bytes[at + 2] << 8) + bytes[at + 3];
  const division = (bytes[12] << 8) | bytes[13];
  const tempos = [];
  let end = 0;
  for (let pos = 8 + u32(4); pos + 8 <= bytes.length; pos += 8 + u32(pos + 4)) {
    let at = pos + 8;
    let tick = 0;
    let status = 0;
    const number = () => {
      let n = 0;
      for (;;) {
        const b = bytes[at++];
        n = n * 128 + (b & 0x7f);
        if (b < 0x80) return n;
      }
    };
    for (;;) {
      tick += number();
      if (bytes[at] >= 0x80) status = bytes[at++];
      if (status === 0xff) {
        const type = bytes[at++];
        const size = number();
        if (type === 0x51) tempos.push([tick, (bytes[at] << 16) | (bytes[at + 1] << 8) | bytes[at + 2]]);
        at += size;
        if (type === 0x2f) break;
      } else if (status === 0xf0 || status === 0xf7) at += number();
      else at += (status & 0xe0) === 0xc0 ? 1 : 2;
    }
    end = Math.max(end, tick);
  }
  tempos.sort((a, b) => a[0] - b[0]);
  let seconds = 0;
  let [fromTick, us] = [0, 500000];
  for (const [tick, next] of tempos.filter(([tick]) => tick <= end)) {
    seconds += ((tick - fromTick) * us) / division / 1e6;
    [fromTick, us] = [tick, next];
  }
  return seconds + ((end - fromTick) * us) / division / 1e6;
}

test('the example as a WAV lasts to its last end of track and sounds where its notes start', async () => {
  const midi = new Uint8Array(await readFile(path.join(staged.dir, 'fake', 'DEMOOUT.MID')));
  const wav = await renderInPage(midi, tinySoundFont());
  const end = lastEndOfTrack(midi);
  assert.ok(Math.abs(wav.seconds - end) <= end * 0.01, `${wav.seconds} s against the last end of track at ${end} s`);
  const { playbackOf } = await import('../src/smf.js');
  const starts = playbackOf(midi).filter((e) => (e.bytes[0] & 0xf0) === 0x90 && e.bytes[2] > 0).map((e) => e.timeMs / 1000);
  assert.ok(starts.length > 0);
  const quiet = starts.filter((t) => rms(windowOf(wav, t + 0.005, t + 0.03)) <= soundFloor);
  assert.deepEqual(quiet, [], 'every note start has sound in the 25 ms after it');
});

test('a song of its own, on either port: sound where the notes play, silence in the rest, the drum kit where channel 10 plays', async () => {
  for (const port of [0, 1]) {
    const noSends = [0, 9].flatMap((ch) => [[0, 0xb0 | ch, 91, 0], [0, 0xb0 | ch, 93, 0]]);
    const midi = midiFile([
      ...(port ? [[0, 0xff, 0x21, 0x01, port]] : []), // the port meta event: channels 17 to 32
      ...noSends,
      [0, 0x90, 60, 100], [480, 0x80, 60, 0], // channel 1, 0 to 0.5 s; a rest to 1.5 s
      [1440, 0x99, 36, 100], [1728, 0x89, 36, 0], // channel 10, 1.5 to 1.8 s: the kit at the sample's pitch
      [1920, 0x90, 36, 100], [2208, 0x80, 36, 0], // channel 1 the same key, 2.0 to 2.3 s: two octaves and more lower
    ], 2880);
    const wav = await renderInPage(midi, tinySoundFont());
    const on = `on port ${port + 1}`;
    assert.ok(Math.abs(wav.seconds - 3) <= 0.03, `${wav.seconds} s, the end of track at 3 s`);
    assert.ok(rms(windowOf(wav, 0.05, 0.45)) > soundFloor, `the first note sounds ${on}`);
    assert.ok(rms(windowOf(wav, 0.8, 1.45)) < silence, `the rest is silent ${on} (${rms(windowOf(wav, 0.8, 1.45))})`);
    const drum = windowOf(wav, 1.55, 1.75);
    assert.ok(rms(drum) > soundFloor, `the drum note sounds ${on}`);
    assert.ok(Math.abs(pitchOf(drum) - sineHz) < sineHz * 0.05, `the drum note ${on} at ${pitchOf(drum)} Hz is the kit's (${sineHz} Hz)`);
    const melodic = windowOf(wav, 2.05, 2.25);
    assert.ok(rms(melodic) > soundFloor, `the low note sounds ${on}`);
    const low = sineHz / 2 ** ((sineKey - 36) / 12);
    assert.ok(Math.abs(pitchOf(melodic) - low) < low * 0.1, `the same key on channel 1 ${on} at ${pitchOf(melodic)} Hz is the melodic preset's (${low.toFixed(1)} Hz)`);
  }
});

test('renderWav refuses what is not bytes, and stops when its signal is aborted while it renders', async () => {
  const midi = new Uint8Array(await readFile(path.join(staged.dir, 'fake', 'DEMOOUT.MID')));
  const outcome = await page.evaluate(async ({ midi, soundFont }) => {
    const { renderWav } = await import('./tonex.js');
    const refused = await renderWav('song', new Uint8Array(4)).then(() => 'rendered', (e) => e.name);
    const controller = new AbortController();
    const seen = [];
    const onProgress = (p) => {
      seen.push(p);
      controller.abort();
    };
    const aborted = await renderWav(Uint8Array.from(midi), Uint8Array.from(soundFont), { signal: controller.signal, onProgress })
      .then(() => 'rendered', (e) => e.name);
    return { refused, aborted, seen: seen.length };
  }, { midi: Array.from(midi), soundFont: Array.from(tinySoundFont()) });
  assert.deepEqual(outcome, { refused: 'TypeError', aborted: 'AbortError', seen: 1 });
});

test('the page as one file, opened from disk, renders the same WAV', async () => {
  execFileSync('node', [path.join(webDir, 'single_file.mjs'), staged.dir, '0']);
  const url = `file://${path.join(staged.dir, 'tonex.html')}`;
  const browser = await launch();
  try {
    const stopped = await keepToOrigin(browser.context, new URL(url).origin);
    const oneFile = await browser.context.newPage();
    await oneFile.goto(url);
    await oneFile.waitForFunction(() => globalThis.tonexSingleFile !== undefined);
    const midi = new Uint8Array(await readFile(path.join(staged.dir, 'fake', 'DEMOOUT.MID')));
    const [fromDisk, served] = [await renderInPage(midi, tinySoundFont(), oneFile), await renderInPage(midi, tinySoundFont())];
    assert.deepEqual(fromDisk.left, served.left);
    assert.deepEqual(stopped, []);
  } finally {
    await browser.close();
  }
});
