// The script interface and the MIDI file reader in Node, without a browser: the command line that a
// request stands for, the defaults, the names the run sees, and the messages a MIDI file plays.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { requestOf, defaultOutputName, completeOptions, changeAt, changeFields, changeNumbersOf } from '../src/tonex.js';
import { playbackOf, packedPlaybackOf } from '../src/smf.js';

const file = (name) => ({ name, bytes: new Uint8Array([1, 2, 3]) });

test('options become the command line of the same run', () => {
  const cases = [
    [{}, {}, ['--yes', 'DEMO', 'DEMOOUT']],
    [{ table: file('demo.tbl') }, { smf: true }, ['--yes', '--smf', '/FDEMO', 'DEMO', 'DEMOOUT']],
    [{}, { target: 'cm500', pan: 'off' }, ['--yes', '/5', '/P', 'DEMO', 'DEMOOUT']],
    [{}, { target: 'cm300+cm32p', pan: 'all', swapPorts: true, rsChannels: true }, ['--yes', '/6', '/P2', '/S', '/R', 'DEMO', 'DEMOOUT']],
    [{}, { target: 'not-cm64', output: 'plain' }, ['--yes', '/E', 'DEMO', 'PLAIN']],
    [{ setup: file('My.cm6'), table: file('x/t.TBL'), part: file('C:\\songs\\intro.prt') },
      { setupGiven: true, card: 5, output: 'out.rcp' },
      ['--yes', '/C5', '/TMY', '/IINTRO', '/FT', 'DEMO', 'OUT']],
    [{ setup: file('Any.CM6') }, {}, ['--yes', 'DEMO', 'DEMOOUT']],
  ];
  for (const [files, options, args] of cases) {
    const request = requestOf({ song: file('demo.rcp'), ...files }, options);
    assert.deepEqual(request.args, args, JSON.stringify(options));
  }
});

test('the files get the names the run sees; a setup the song names keeps its own', () => {
  const request = requestOf(
    { song: file('songs/demo.rcp'), setup: file('demo.cm6'), table: file('ready.txt'), part: file('intro') },
    {},
  );
  assert.equal(request.files.song.name, 'DEMO.RCP');
  assert.equal(request.files.setup.name, 'demo.cm6');
  assert.equal(request.files.table.name, 'READY.TBL');
  assert.equal(request.files.part.name, 'INTRO.PRT');
  assert.equal(requestOf({ song: file('demo.rcp'), setup: file('a.cm6') }, { setupGiven: true }).files.setup.name, 'A.CM6');
  assert.deepEqual(requestOf({ song: file('-x.rcp') }, {}).args.slice(-3), ['--', '-X', '-XOUT']);
});

test('defaults are those of the command line, the output the song base name followed by OUT', () => {
  assert.deepEqual(completeOptions({}), {
    target: 'cm300', pan: 'table', swapPorts: false, rsChannels: false, smf: false, setupGiven: false,
    card: 0, language: 'ja', output: undefined,
  });
  assert.equal(defaultOutputName('DEMO'), 'DEMOOUT');
  assert.equal(defaultOutputName('dir/Song.rcp'), 'SONGOUT');
  assert.equal(defaultOutputName('曲a.RCP'), '曲AOUT');
  assert.equal(requestOf({ song: file('demo.rcp') }, { output: '  ' }).options.output, 'DEMOOUT');
});

test('files and options outside the interface are type errors', () => {
  const bad = [
    [{}, {}],
    [{ song: { name: 'a.rcp', bytes: [1] } }, {}],
    [{ song: file('a.rcp') }, { target: 'cm64' }],
    [{ song: file('a.rcp') }, { pan: 'on' }],
    [{ song: file('a.rcp') }, { card: 100 }],
    [{ song: file('a.rcp') }, { card: 1.5 }],
    [{ song: file('a.rcp') }, { language: 'de' }],
    [{ song: file('a.rcp') }, { smf: 'yes' }],
    [{ song: file('a.rcp') }, { setupGiven: true }],
    [{ song: file('a.rcp') }, { colour: 'red' }],
    [{ song: file('.rcp') }, {}],
  ];
  for (const [files, options] of bad) assert.throws(() => requestOf(files, options), TypeError, JSON.stringify(options));
});

// A MIDI file of two tracks at 96 ticks a quarter: the tempo halves at tick 96; the second track is on
// the second port and uses running status.
function twoTrackSmf() {
  const chunk = (type, body) => [...Buffer.from(type), 0, 0, body.length >> 8, body.length & 0xff, ...body];
  const header = chunk('MThd', [0, 1, 0, 2, 0, 96]);
  const first = chunk('MTrk', [0, 0xff, 0x51, 3, 0x07, 0xa1, 0x20, 0, 0x90, 60, 100, 0x60, 0x80, 60, 0,
    0, 0xff, 0x51, 3, 0x0f, 0x42, 0x40, 0x60, 0x90, 62, 100, 0, 0xff, 0x2f, 0]);
  const second = chunk('MTrk', [0, 0xff, 0x21, 1, 1, 0, 0xc3, 5, 0x60, 0x93, 64, 90, 0x30, 65, 90,
    0, 0xf0, 3, 0x41, 0x10, 0xf7, 0, 0xff, 0x2f, 0]);
  return new Uint8Array([...header, ...first, ...second]);
}

test('a MIDI file plays as its messages in time order with their ports, through its tempo changes', () => {
  const played = playbackOf(twoTrackSmf()).map((e) => [e.timeMs, e.port, [...e.bytes]]);
  assert.deepEqual(played, [
    [0, 0, [0x90, 60, 100]],
    [0, 1, [0xc3, 5]],
    [500, 0, [0x80, 60, 0]],
    [500, 1, [0x93, 64, 90]],
    [1000, 1, [0x93, 65, 90]],
    [1000, 1, [0xf0, 0x41, 0x10, 0xf7]],
    [1500, 0, [0x90, 62, 100]],
  ]);
  assert.throws(() => playbackOf(new Uint8Array([1, 2, 3])), /not a MIDI file/);
  // Packed for the trip from the worker: the same messages, times and ports.
  const packed = packedPlaybackOf(twoTrackSmf());
  const unpacked = [...packed.timeMs].map((timeMs, i) => [timeMs, packed.port[i], [...packed.bytes.subarray(packed.start[i], packed.start[i + 1])]]);
  assert.deepEqual(unpacked, played);
  assert.equal(packed.start.at(-1), packed.bytes.length);
  assert.deepEqual([packed.secondPort, packed.sysex], [true, true]);
});

test('a track\'s changes as numbers and back: kinds, banks and the none of a bank', () => {
  const changes = [
    { measure: 1, channel: 2, kind: 'program', old: 0, new: 1, bank: null },
    { measure: 3, channel: 18, kind: 'pan', old: 30, new: 97, bank: null },
    { measure: 12, channel: 3, kind: 'program', old: 48, new: 49, bank: 0 },
  ];
  const numbers = changeNumbersOf({ changes });
  assert.ok(numbers instanceof Float64Array);
  assert.equal(numbers.length, changes.length * changeFields.length);
  assert.deepEqual(Array.from(numbers.slice(12)), [12, 3, 0, 48, 49, 0]);
  assert.deepEqual(changes.map((_, i) => changeAt(numbers, i)), changes);
});
