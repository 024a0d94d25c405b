// Times renderWav of tonex.js in the page (Debian's Chromium, headless): a MIDI file rendered through a
// SoundFont to a WAV file, against the length of the audio it makes. Runs once untimed (the SoundFont
// loaded and the engine warmed), then 3 times; prints the median and how many times faster than real
// time it is. BENCHMARKS.md holds the figures.
//
// Usage: node web/bench/wav_speed.mjs PAGE_DIR SONG.MID SOUNDFONT.SF2
import { mkdtemp, readdir, rm, stat, symlink } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { serve } from '../serve.mjs';
import { launch } from '../tests/browser.mjs';

const [pageDir, midiPath, soundFontPath] = process.argv.slice(2);
if (!pageDir || !midiPath || !soundFontPath) {
  console.error('usage: node web/bench/wav_speed.mjs PAGE_DIR SONG.MID SOUNDFONT.SF2');
  process.exit(2);
}
const runs = 3;
// The page's folder as links, with the song and the SoundFont beside it: the page fetches them (a
// SoundFont of 150 MB is too large to hand over through the browser's debugging protocol).
const served = await mkdtemp(path.join(tmpdir(), 'tonex-wav-bench-'));
for (const name of await readdir(pageDir)) await symlink(path.resolve(pageDir, name), path.join(served, name));
await symlink(path.resolve(midiPath), path.join(served, 'bench-song.mid'));
await symlink(path.resolve(soundFontPath), path.join(served, 'bench-soundfont'));
const server = await serve(served);
const browser = await launch();
try {
  const page = await browser.context.newPage();
  await page.goto(server.url);
  const measured = await page.evaluate(async (runs) => {
    const bytes = async (name) => new Uint8Array(await (await fetch(name)).arrayBuffer());
    const { renderWav } = await import('./tonex.js');
    const midiBytes = await bytes('bench-song.mid');
    const fontBytes = await bytes('bench-soundfont');
    let wav = await renderWav(midiBytes, fontBytes);
    const times = [];
    for (let i = 0; i < runs; i += 1) {
      const start = performance.now();
      wav = await renderWav(midiBytes, fontBytes);
      times.push(performance.now() - start);
    }
    return { times, wavBytes: wav.length };
  }, runs);
  const sorted = [...measured.times].sort((a, b) => a - b);
  const medianMs = sorted[Math.floor(sorted.length / 2)];
  const audioSeconds = (measured.wavBytes - 44) / (44100 * 4);
  console.log(`MIDI file ${midiPath} (${(await stat(midiPath)).size} bytes), SoundFont ${soundFontPath} (${(await stat(soundFontPath)).size} bytes)`);
  console.log(`audio: ${audioSeconds.toFixed(2)} s; renderWav, median of ${runs}: ${medianMs.toFixed(0)} ms ` +
              `(min ${sorted[0].toFixed(0)}, max ${sorted[sorted.length - 1].toFixed(0)})`);
  console.log(`faster than real time: ${(audioSeconds * 1000 / medianMs).toFixed(1)}x (target: at least 20x)`);
} finally {
  await browser.close();
  await server.close();
  await rm(served, { recursive: true, force: true });
}
