// The conversion off the page's main thread: a module worker over tonex.js, so that the page stays
// responsive while a large song converts. It loads the module as soon as it starts (and says when
// that is done), then answers each {id, files, options} with convert()'s result, its bytes and the
// report's numbers (its tracks' changes too) handed over rather than copied, with the MIDI file read
// for playing (smf.js), or the error that convert() threw, and the LOG decoded. The page thus only
// shows what it is handed. It also renders a MIDI file through a SoundFont to a WAV ({kind: 'wav', id,
// midi, soundFont}), saying how far it is ({kind: 'wavProgress'}) and stopping at {kind: 'cancelWav'}.
import { convert, load, changeNumbersOf, renderWav } from './tonex.js';
import { packedPlaybackOf } from './smf.js';

const errorOf = (error) => ({ name: error?.name, message: error?.message ?? String(error), code: error?.code, cause: error?.cause?.message });

load().then(
  () => self.postMessage({ kind: 'ready' }),
  (error) => self.postMessage({ kind: 'loadFailed', error: errorOf(error) }),
);

const renders = new Map(); // id -> the AbortController of a WAV being rendered

async function onWav({ id, midi, soundFont }) {
  const controller = new AbortController();
  renders.set(id, controller);
  try {
    const onProgress = (progress) => self.postMessage({ kind: 'wavProgress', id, progress });
    const wav = await renderWav(midi, soundFont, { signal: controller.signal, onProgress });
    self.postMessage({ kind: 'wav', id, wav }, [wav.buffer]);
  } catch (error) {
    self.postMessage({ kind: 'wav', id, error: errorOf(error) });
  } finally {
    renders.delete(id);
  }
}

self.onmessage = async ({ data }) => {
  if (data.kind === 'wav') return onWav(data);
  if (data.kind === 'cancelWav') return renders.get(data.id)?.abort();
  const { id, files, options } = data;
  try {
    const result = await convert(files, options);
    let playback = null;
    if (result.midi) {
      try {
        playback = packedPlaybackOf(result.midi);
      } catch (error) {
        playback = { error: error.message };
      }
    }
    // The LOG as the page shows it (megabytes for a large song, decoded here rather than there).
    const logText = result.log && new TextDecoder('shift_jis').decode(result.log).replace(/\r\n/g, '\n');
    // Each track's changes go as their numbers too (tonex.js's changeFields), never as objects.
    if (result.report) {
      const tracks = result.report.tracks.map((track) =>
        Object.fromEntries(Object.keys(track).map((key) => [key, key === 'changes' ? changeNumbersOf(track) : track[key]])));
      result.report = { ...result.report, tracks };
    }
    const numbers = (result.report?.tracks ?? []).flatMap((track) => [track.changes, track.notes, track.programs]);
    const played = playback?.error ? [] : [playback?.timeMs, playback?.port, playback?.start, playback?.bytes];
    const moved = [result.song, result.log, result.midi, ...numbers, ...played].filter(Boolean).map((bytes) => bytes.buffer);
    self.postMessage({ kind: 'result', id, result, playback, logText }, moved);
  } catch (error) {
    self.postMessage({ kind: 'result', id, error: errorOf(error) });
  }
};
