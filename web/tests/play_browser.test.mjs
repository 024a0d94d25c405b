// Playing in this browser, in Chromium over the stand-in module: the converted example through the
// SoundFont synthesizer with a tiny SoundFont that the test writes, heard through a tap on what goes
// to the speakers. Play sounds and moves the position, the time and the cursor on the picture; Pause
// and Stop are silent within 150 ms and stay so; the position bar and the picture take the song
// elsewhere, which first brings the synthesizer to the song's state there; the speed scales the times
// and the tempo shown; the second port plays on channels 17 to 32. With a real Debian SoundFont where
// one is installed, the example sounds too.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { access, symlink, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { openLocalSession } from './browser.mjs';
import { stageWithFakeModule, convertExample } from './stage.mjs';
import { tinySoundFont } from './tiny_soundfont.mjs';
import { tapAudio } from './audio_tap.mjs';

const silent = 1e-3; // RMS of what goes to the speakers, below which nothing is heard
const sounding = 5e-3;
let staged;
let session;
let soundFontPath;

before(async () => {
  staged = await stageWithFakeModule();
  soundFontPath = path.join(staged.dir, 'tiny.sf2');
  await writeFile(soundFontPath, tinySoundFont());
  session = await openLocalSession(staged.dir);
});

after(async () => {
  const { stopped, elsewhere } = await session.close();
  await staged?.remove();
  assert.deepEqual(stopped, []);
  assert.deepEqual(elsewhere, []);
});

async function openPage(soundFont = soundFontPath) {
  const page = await session.context.newPage();
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  await page.addInitScript(() => {
    Object.defineProperty(Navigator.prototype, 'languages', { get: () => ['en'], configurable: true });
  });
  await page.addInitScript(tapAudio);
  await page.goto(session.url);
  await page.waitForSelector('body[data-ready="true"]');
  await page.evaluate(() => globalThis.keepSynthMessages());
  await page.setInputFiles('#soundfont-file', soundFont);
  await page.waitForFunction(() => document.getElementById('soundfont-info').textContent.startsWith('SoundFont: '));
  return page;
}


const untilSounding = (page) => page.waitForFunction((floor) => globalThis.loudness() > floor, sounding, { timeout: 5000 });

// Presses `button` and follows the loudness for `ms`: [{at: ms after the press, rms}].
const loudnessAfter = (page, button, ms) =>
  page.evaluate(async ({ button, ms }) => {
    document.getElementById(button).click();
    const pressed = performance.now();
    const heard = [];
    while (performance.now() - pressed < ms) {
      heard.push({ at: performance.now() - pressed, rms: globalThis.loudness() });
      await new Promise((next) => setTimeout(next, 5));
    }
    return heard;
  }, { button, ms });

const assertSilentWithin150ms = (heard, what) => {
  const late = heard.filter((h) => h.at > 150 && h.rms >= silent);
  assert.deepEqual(late, [], `${what}: sound heard after 150 ms`);
};

test('this browser plays the song: sound, the position and the cursor move; Pause and Stop are silent within 150 ms and stay so', async () => {
  const page = await openPage();
  await convertExample(page);
  assert.equal(await page.inputValue('#output1'), 'browser');
  assert.equal(await page.textContent('#play-status'), 'Ready to play (0:06).');
  assert.equal(await page.textContent('#position-text'), 'Measure 1 · 0:00 / 0:06');
  assert.equal(await page.textContent('#tempo-text'), '♩ = 120 (100 %)');
  await page.click('#play-button');
  await untilSounding(page);
  await page.waitForFunction(() => document.getElementById('play-status').textContent.startsWith('Playing 0:01 of 0:06'));
  assert.ok(Number(await page.inputValue('#position')) > 1000);
  assert.match(await page.textContent('#position-text'), /^Measure [1-9]\d* · 0:0[1-6] \/ 0:06$/);
  assert.match(await page.getAttribute('#position', 'aria-valuetext'), /^Measure [1-9]\d* · /);
  assert.ok(await page.isVisible('#play-cursor'));
  const cursorLeft = () => page.$eval('#play-cursor', (cursor) => parseFloat(cursor.style.left));
  const before = await cursorLeft();
  await page.waitForTimeout(300);
  assert.ok((await cursorLeft()) > before, 'the cursor follows the music');

  // Paused: silent, the position kept; Play goes on from there.
  assertSilentWithin150ms(await loudnessAfter(page, 'pause-button', 600), 'Pause');
  const pausedAt = Number(await page.inputValue('#position'));
  assert.match(await page.textContent('#play-status'), /^Paused at 0:0\d of 0:06\.$/);
  await page.waitForTimeout(200);
  assert.equal(Number(await page.inputValue('#position')), pausedAt);
  assert.ok(await page.isVisible('#play-cursor'));
  await page.click('#play-button');
  await untilSounding(page);
  assert.ok(Number(await page.inputValue('#position')) >= pausedAt);

  // Stopped: silent at once and after what was queued, back at the start, no cursor.
  assertSilentWithin150ms(await loudnessAfter(page, 'stop-button', 800), 'Stop');
  assert.equal(await page.textContent('#play-status'), 'Stopped.');
  assert.equal(Number(await page.inputValue('#position')), 0);
  assert.ok(await page.isHidden('#play-cursor'));
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the position bar and the picture take the song elsewhere, the synthesizer first set to the song there; the speed scales the times', async () => {
  const page = await openPage();
  await convertExample(page);
  // Dragged to 3 s while at rest: the song waits there, and Play starts there after bringing the
  // synthesizer to the song's state (its programs, not its notes).
  await page.$eval('#position', (bar) => {
    bar.value = '3000';
    bar.dispatchEvent(new Event('input'));
    bar.dispatchEvent(new Event('change'));
  });
  assert.equal(await page.textContent('#play-status'), 'Paused at 0:03 of 0:06.');
  assert.match(await page.textContent('#position-text'), /^Measure \d+ · 0:03 \/ 0:06$/);
  await page.evaluate(() => { globalThis.synthSent = []; });
  await page.click('#play-button');
  await untilSounding(page);
  await page.click('#pause-button');
  const sent = await page.evaluate(() => globalThis.synthSent);
  const firstNote = sent.findIndex((m) => m.bytes[0] >> 4 === 0x9);
  assert.ok(firstNote > 0);
  const chased = sent.slice(0, firstNote);
  assert.ok(chased.some((m) => m.bytes[0] >> 4 === 0xc), 'program changes come before the first note');
  assert.ok(chased.every((m) => m.bytes[0] >> 4 !== 0x8), 'no note-off of an earlier note');
  // The notes played are those from 3 s on: their times keep the song's distances from 3 s.
  const notes = sent.filter((m) => m.bytes[0] >> 4 === 0x9 && m.bytes[2] > 0);
  assert.ok(notes.length > 0 && notes[0].time >= chased.at(-1).time);

  // At twice the speed the times between the song's notes halve, and the tempo shown doubles.
  const firstNotes = async () => {
    await page.evaluate(() => { globalThis.synthSent = []; });
    await page.click('#play-button');
    await page.waitForFunction(() => globalThis.synthSent.filter((m) => m.bytes[0] >> 4 === 0x9 && m.bytes[2] > 0).length >= 12);
    await page.click('#stop-button');
    const times = await page.evaluate(() => globalThis.synthSent.filter((m) => m.bytes[0] >> 4 === 0x9 && m.bytes[2] > 0).map((m) => m.time));
    return times.slice(0, 12).map((time) => time - times[0]);
  };
  await page.click('#stop-button');
  const atFullSpeed = await firstNotes();
  await page.$eval('#speed', (speed) => {
    speed.value = '200';
    speed.dispatchEvent(new Event('input'));
  });
  assert.equal(await page.textContent('#tempo-text'), '♩ = 240 (200 %)');
  const atTwice = await firstNotes();
  assert.ok(atFullSpeed.at(-1) > 0);
  atTwice.forEach((time, i) => assert.ok(Math.abs(time - atFullSpeed[i] / 2) < 1e-6, `note ${i} at ${time} s, not ${atFullSpeed[i] / 2} s`));
  const length = Number(await page.getAttribute('#position', 'max'));

  // A press on the picture at the middle of its width puts the song there.
  await page.evaluate(() => document.getElementById('look').scrollIntoView());
  const box = await page.$eval('#picture', (picture) => ({ width: picture.clientWidth }));
  await page.click('#picture', { position: { x: box.width / 2, y: 30 } });
  const at = Number(await page.inputValue('#position'));
  assert.ok(at > 1000 && at < length - 1000, `the picture's middle put the song at ${at} ms of ${length}`);
  assert.match(await page.textContent('#play-status'), /^Paused at /);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the second port plays on the synthesizer\'s channels 17 to 32; the MIDI outputs are not needed', async () => {
  const page = await openPage();
  await convertExample(page, () => page.check('#swap-ports'));
  assert.ok(await page.isDisabled('#output2'));
  assert.ok(await page.isHidden('#merge-note'));
  await page.evaluate(() => { globalThis.synthSent = []; });
  await page.click('#play-button');
  await untilSounding(page);
  await page.click('#stop-button');
  const notes = await page.evaluate(() => globalThis.synthSent.filter((m) => m.bytes[0] >> 4 === 0x9));
  assert.ok(notes.length > 0 && notes.every((m) => m.offset === 16), 'the swapped song plays on the second port');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('for the CM-500 and the CM-32P the page names the channels that a SoundFont only approximates', async () => {
  const page = await openPage();
  const noteFor = async (target) => {
    await convertExample(page, () => page.selectOption('#target', target));
    return (await page.isVisible('#approximate-note')) ? page.textContent('#approximate-note') : null;
  };
  assert.equal(await noteFor('cm300'), null);
  assert.equal(await noteFor('cm500'), 'On a CM-500, channels M2–M10 play its LA sounds (the setup\'s LA and rhythm parts, which this conversion leaves as they were): a SoundFont only approximates them.');
  assert.equal(await noteFor('cm300+cm32p'), 'Beside a CM-32P, channels M11–M16 play its PCM sounds (the setup\'s PCM parts, which this conversion leaves as they were): a SoundFont only approximates them.');
  await page.selectOption('#language', 'ja');
  await page.waitForFunction(() => document.getElementById('approximate-note').textContent.startsWith('CM-32P と組み合わせると'));
  // On a MIDI output the modules themselves play: no note.
  await page.evaluate(() => {
    const output = { id: 'a', name: 'Module A', state: 'connected', send() {} };
    navigator.requestMIDIAccess = async () => ({ outputs: new Map([['a', output]]), inputs: new Map(), sysexEnabled: true, onstatechange: null });
  });
  await page.click('#midi-connect');
  await page.waitForFunction(() => document.getElementById('output1').value === 'a');
  assert.ok(await page.isHidden('#approximate-note'));
  assert.deepEqual(page.errors, []);
  await page.close();
});

// Debian's SoundFonts, where one is installed.
const debianSoundFonts = ['/usr/share/sounds/sf3/MuseScore_General_Lite.sf3', '/usr/share/sounds/sf2/FluidR3_GM.sf2', '/usr/share/sounds/sf2/TimGM6mb.sf2'];
const installed = (await Promise.all(debianSoundFonts.map((file) => access(file).then(() => file, () => null)))).find(Boolean);

test('with a real Debian SoundFont the example sounds in this browser, and renders to a WAV that sounds at its notes', { skip: !installed && 'no Debian SoundFont is installed (musescore-general-soundfont-small or fluid-soundfont-gm)' }, async () => {
  const page = await openPage(installed);
  await convertExample(page);
  await page.click('#play-button');
  await page.waitForFunction(() => document.getElementById('play-status').textContent.startsWith('Playing'), null, { timeout: 60000 });
  await untilSounding(page);
  assertSilentWithin150ms(await loudnessAfter(page, 'stop-button', 600), 'Stop');
  // The WAV of the example: as long as the song, with sound after every note start.
  await symlink(installed, path.join(staged.dir, 'real-soundfont'));
  const wav = await page.evaluate(async () => {
    const { renderWav } = await import('./tonex.js');
    const { playbackOf, endMsOf } = await import('./smf.js');
    const midi = new Uint8Array(await (await fetch('fake/DEMOOUT.MID')).arrayBuffer());
    const soundFont = new Uint8Array(await (await fetch('real-soundfont')).arrayBuffer());
    const bytes = await renderWav(midi, soundFont);
    const view = new DataView(bytes.buffer);
    let data = 12; // the samples follow the data chunk's header
    while (String.fromCharCode(...bytes.subarray(data, data + 4)) !== 'data') data += 8 + view.getUint32(data + 4, true);
    const frames = view.getUint32(data + 4, true) / 4;
    const rmsAt = (seconds) => {
      let sum = 0;
      const from = Math.round((seconds + 0.005) * 44100);
      for (let i = from; i < from + 1100; i += 1) sum += (view.getInt16(data + 8 + 4 * i, true) / 32768) ** 2;
      return Math.sqrt(sum / 1100);
    };
    const starts = playbackOf(midi).filter((e) => (e.bytes[0] & 0xf0) === 0x90 && e.bytes[2] > 0).map((e) => e.timeMs / 1000);
    return { seconds: frames / 44100, end: endMsOf(midi) / 1000, quiet: starts.filter((t) => rmsAt(t) < 1e-3), notes: starts.length };
  });
  assert.ok(Math.abs(wav.seconds - wav.end) <= wav.end * 0.01, `${wav.seconds} s against the song's ${wav.end} s`);
  assert.ok(wav.notes > 0);
  assert.deepEqual(wav.quiet, [], 'every note start has sound in the 25 ms after it');
  assert.deepEqual(page.errors, []);
  await page.close();
});
