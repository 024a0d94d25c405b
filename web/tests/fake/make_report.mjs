// Makes the `report` of the example's conversion for the stand-in module from the run's LOG and MIDI
// file (the real module takes it from the library; this is test data only).
// Usage: node make_report.mjs OUT.LOG OUT.MID > report.json
import { readFileSync } from 'node:fs';
import { readSmf } from '../../src/smf.js';

const [logFile, midiFile] = process.argv.slice(2);
const log = new TextDecoder('shift_jis').decode(readFileSync(logFile)).replace(/\r/g, '').split('\n');
const channelOf = (port, number) => (Number(number) === 0 ? 0 : Number(number) + (port === 'R' ? 16 : 0));

const tracks = [];
const timbres = [];
let listing = null;
for (let i = 0; i < log.length; i += 1) {
  const line = log[i];
  const head = /^==== Truck No\.\s*(\d+)\s+CH\.([MR])\s*(\d+) ====/.exec(line);
  if (head) {
    const channel = channelOf(head[2], head[3]);
    const memo = (/^MEMO:(.*)$/.exec(log[i + 1]) ?? ['', ''])[1].trimEnd();
    tracks.push({ number: Number(head[1]), channelBefore: channel, channelAfter: channel, memo, changes: [], notes: [], programs: [] });
    continue;
  }
  const change = /^\s*(\d+) ([MR])\s*(\d+) (PROGRAM|PANPOT)\s+(\d+)\s+(?:(\d+):)?\s*(-?\d+)\s*$/.exec(line);
  if (change && tracks.length > 0) {
    tracks.at(-1).changes.push({
      measure: Number(change[1]),
      channel: channelOf(change[2], change[3]),
      kind: change[4] === 'PROGRAM' ? 'program' : 'pan',
      old: Number(change[5]),
      new: Number(change[7]),
      bank: change[6] === undefined ? null : Number(change[6]),
    });
    continue;
  }
  if (line.startsWith('RHYTHM KEY')) listing = 'rhythm';
  else if (line.startsWith('LA  PRG')) listing = 'la';
  else if (line.startsWith('PCM PRG')) listing = 'pcm';
  else if (listing && line.trim() === '') listing = listing === 'pcm' ? null : listing;
  else if (listing) {
    const value = Number(line.slice(0, listing === 'rhythm' ? 10 : 7).trim());
    const timbre = line.slice(listing === 'rhythm' ? 12 : 9, listing === 'rhythm' ? 29 : 26).trimEnd();
    const digits = listing === 'pcm' ? 3 : 2;
    const [, bank, newValue] = /(?:(\d+):)?\s*(\d+)\s*$/.exec(line);
    timbres.push({
      kind: listing,
      value,
      letter: timbre[0],
      number: Number(timbre.slice(1, 1 + digits)),
      name: timbre.slice(digits + (listing === 'pcm' ? 2 : 3)).trimEnd(),
      new: Number(newValue),
      bank: bank === undefined ? null : Number(bank),
    });
  }
}

// The MIDI file's tracks after the conductor are the song's tracks that have a channel, in order.
const smf = readSmf(new Uint8Array(readFileSync(midiFile)));
const heard = tracks.filter((track) => track.channelAfter !== 0);
let endTick = 0;
for (const event of smf.events) {
  endTick = Math.max(endTick, event.tick);
  const track = heard[event.track - 1];
  if (!track) continue;
  const [status, a, b] = event.bytes;
  const channel = (status & 0x0f) + 1 + event.port * 16;
  if ((status & 0xf0) === 0x90 && b > 0) track.notes.push({ tick: event.tick, length: 0, key: a, velocity: b, channel });
  else if ((status & 0xf0) === 0x80 || ((status & 0xf0) === 0x90 && b === 0)) {
    const note = track.notes.findLast((n) => n.key === a && n.channel === channel && n.length === 0);
    if (note) note.length = event.tick - note.tick;
  } else if ((status & 0xf0) === 0xb0 && a === 0) track.bank = b;
  else if ((status & 0xf0) === 0xc0) {
    track.programs.push({ tick: event.tick, channel, program: a, bank: track.bank ?? null });
    delete track.bank;
  }
}
const measureLength = smf.division * 4;
const measures = [];
for (let tick = 0; tick <= endTick; tick += measureLength) measures.push(tick);
// The run is for the CM-300, which leaves no channel to the modules the setup's parts were written for.
process.stdout.write(JSON.stringify({ timebase: smf.division, endTick, measures, introMeasures: 0, leftChannels: [], tracks, timbres }, null, 1) + '\n');
