// Times renderWav of tonex.js in the page (Debian's Chromium, headless): a MIDI file rendered through a
// SoundFont to a WAV file, against the length of the audio it makes. Runs once untimed (the SoundFont
// loaded and the engine warmed), then 3 times; prints the median and how many times faster than real
// time it is. BENCHMARKS.md holds the figures.
//
// Usage: node web/bench/wav_speed.mjs PAGE_DIR SONG.MID SOUNDFONT.SF2
import { readFile } from 'node:fs/promises';
import { serve } from '../serve.mjs';
import { launch } from '../tests/browser.mjs';

const [pageDir, midiPath, soundFontPath] = process.argv.slice(2);
if (!pageDir || !midiPath || !soundFontPath) {
  console.error('usage: node web/bench/wav_speed.mjs PAGE_DIR SONG.MID SOUNDFONT.SF2');
  process.exit(2);
}
const runs = 3;
const midi = await readFile(midiPath);
const soundFont = await readFile(soundFontPath);
const server = await serve(pageDir);
const browser = await launch();
try {
  const page = await browser.context.newPage();
  await page.goto(server.url);
  // The files reach the page as base64, so that no second server is needed.
  const measured = await page.evaluate(async ({ midi64, font64, runs }) => {
    const bytes = (text) => Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
    const { renderWav } = await import('./tonex.js');
    const midiBytes = bytes(midi64);
    const fontBytes = bytes(font64);
    let wav = await renderWav(midiBytes, fontBytes);
    const times = [];
    for (let i = 0; i < runs; i += 1) {
      const start = performance.now();
      wav = await renderWav(midiBytes, fontBytes);
      times.push(performance.now() - start);
    }
    return { times, wavBytes: wav.length };
  }, { midi64: midi.toString('base64'), font64: soundFont.toString('base64'), runs });
  const sorted = [...measured.times].sort((a, b) => a - b);
  const medianMs = sorted[Math.floor(sorted.length / 2)];
  const audioSeconds = (measured.wavBytes - 44) / (44100 * 4);
  console.log(`MIDI file ${midiPath} (${midi.length} bytes), SoundFont ${soundFontPath} (${soundFont.length} bytes)`);
  console.log(`audio: ${audioSeconds.toFixed(2)} s; renderWav, median of ${runs}: ${medianMs.toFixed(0)} ms ` +
              `(min ${sorted[0].toFixed(0)}, max ${sorted[sorted.length - 1].toFixed(0)})`);
  console.log(`faster than real time: ${(audioSeconds * 1000 / medianMs).toFixed(1)}x (target: at least 20x)`);
} finally {
  await browser.close();
  await server.close();
}
