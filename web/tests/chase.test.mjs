// Playing from inside a song (chase.js) and the times of a MIDI file's tempo map (smf.js), in Node:
// which earlier messages bring a module to the song's state at a point, and ticks against times
// through tempo changes.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { chaseBefore } from '../src/chase.js';
import { firstAtLeast } from '../src/search.js';
import { packedPlaybackOf, tickAtMs, msAtTick, usPerQuarterAtMs } from '../src/smf.js';

// A packed playback of messages [port, ...bytes], one a millisecond.
function packed(messages) {
  const start = new Uint32Array(messages.length + 1);
  const bytes = [];
  messages.forEach(([, ...message], i) => {
    start[i] = bytes.length;
    bytes.push(...message);
  });
  start[messages.length] = bytes.length;
  return { timeMs: Float64Array.from(messages, (_, i) => i), port: Uint8Array.from(messages, ([port]) => port), start, bytes: Uint8Array.from(bytes) };
}
const kept = (messages) => chaseBefore(packed(messages), messages.length).map((i) => messages[i]);

test('the state before a point: system exclusive, bank selects and parameter messages all in order, the last of every other value', () => {
  const setup = [0, 0xf0, 0x41, 0x10, 0x16, 0x12, 0x00, 0xf7];
  const cases = [
    ['notes and their pressure, all-notes-off and all-sound-off are left out',
      [[0, 0x90, 60, 100], [0, 0x80, 60, 0], [0, 0xa0, 60, 5], [0, 0xb0, 123, 0], [0, 0xb0, 120, 0]], []],
    ['the last of each controller, program, pressure and bend of a channel',
      [[0, 0xb0, 7, 100], [0, 0xc0, 5], [0, 0xb0, 7, 90], [0, 0xe0, 0, 70], [0, 0xc0, 6], [0, 0xd0, 9], [0, 0xe0, 0, 64]],
      [[0, 0xb0, 7, 90], [0, 0xc0, 6], [0, 0xd0, 9], [0, 0xe0, 0, 64]]],
    ['channels and ports are apart',
      [[0, 0xb0, 7, 100], [0, 0xb1, 7, 90], [1, 0xb0, 7, 80], [0, 0xb0, 10, 1]],
      [[0, 0xb0, 7, 100], [0, 0xb1, 7, 90], [1, 0xb0, 7, 80], [0, 0xb0, 10, 1]]],
    ['every bank select stays, so that each program keeps the bank chosen before it',
      [[0, 0xb0, 0, 1], [0, 0xc0, 5], [0, 0xb0, 0, 2]],
      [[0, 0xb0, 0, 1], [0, 0xc0, 5], [0, 0xb0, 0, 2]]],
    ['parameter numbers and data entries stay in order',
      [[0, 0xb0, 101, 0], [0, 0xb0, 100, 0], [0, 0xb0, 6, 12], [0, 0xb0, 101, 0], [0, 0xb0, 100, 1], [0, 0xb0, 6, 64], [0, 0xb0, 38, 0]],
      [[0, 0xb0, 101, 0], [0, 0xb0, 100, 0], [0, 0xb0, 6, 12], [0, 0xb0, 101, 0], [0, 0xb0, 100, 1], [0, 0xb0, 6, 64], [0, 0xb0, 38, 0]]],
    ['reset-all-controllers keeps its place among the values it resets',
      [[0, 0xb0, 11, 40], [0, 0xb0, 121, 0], [0, 0xb0, 11, 50], [0, 0xb0, 121, 0], [0, 0xb0, 1, 9]],
      [[0, 0xb0, 11, 50], [0, 0xb0, 121, 0], [0, 0xb0, 1, 9]]],
    ['system exclusive messages all stay, in order, among the rest',
      [setup, [0, 0xc0, 1], setup, [0, 0xc0, 2]], [setup, setup, [0, 0xc0, 2]]],
  ];
  for (const [what, messages, wanted] of cases) assert.deepEqual(kept(messages), wanted, what);
});

test('only the messages before the point count, and the point is the first message at or after a time', () => {
  const playback = packed([[0, 0xc0, 1], [0, 0xc0, 2], [0, 0xc0, 3]]);
  assert.deepEqual(chaseBefore(playback, 2), [1]);
  assert.deepEqual(chaseBefore(playback, 0), []);
  assert.deepEqual([0, 0.5, 1, 2, 2.5].map((ms) => firstAtLeast(playback.timeMs, ms)), [0, 1, 1, 2, 3]);
});

// A MIDI file of one track, 96 ticks a quarter: a tempo of 1 s a quarter at tick 0, another of
// 0.25 s at tick 192, a note at tick 288, the end of track at tick 384.
const tempo = (us) => [0xff, 0x51, 3, us >> 16, (us >> 8) & 0xff, us & 0xff];
const track = [0, ...tempo(1000000), 0x81, 0x40, ...tempo(250000), 0x60, 0x90, 60, 100, 0x60, 0xff, 0x2f, 0];
const midi = Uint8Array.from([...Buffer.from('MThd'), 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, ...Buffer.from('MTrk'), 0, 0, 0, track.length, ...track]);

test('ticks and times through the tempo map, and the length to the end of track', () => {
  const playback = packedPlaybackOf(midi);
  assert.equal(playback.endMs, 2500);
  assert.deepEqual(Array.from(playback.timeMs), [2250]);
  const points = [[0, 0], [96, 1000], [192, 2000], [288, 2250], [384, 2500]];
  for (const [tick, ms] of points) {
    assert.equal(msAtTick(playback, tick), ms, `tick ${tick}`);
    assert.equal(tickAtMs(playback, ms), tick, `${ms} ms`);
  }
  assert.deepEqual([0, 1999, 2000, 2400].map((ms) => usPerQuarterAtMs(playback, ms)), [1000000, 1000000, 250000, 250000]);
});
