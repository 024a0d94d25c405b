// A Standard MIDI File read for playing: every message of every track with its time in milliseconds
// from the start (through the file's tempo changes) and its port (the port meta event of the track,
// 0 for the first port). Messages at the same tick keep the order of their tracks, the first track
// first, and the order within each track.

import { lastAtMost } from './search.js';

const metaTempo = 0x51;
const metaPort = 0x21;

export class SmfError extends Error {}

function readVarLength(bytes, at) {
  let value = 0;
  for (let i = 0; i < 4; i += 1) {
    if (at.pos >= bytes.length) throw new SmfError('the MIDI file ends inside a number');
    const b = bytes[at.pos++];
    value = value * 128 + (b & 0x7f);
    if (b < 0x80) return value;
  }
  throw new SmfError('a number of the MIDI file is too long');
}

const dataLength = (status) => ((status & 0xf0) === 0xc0 || (status & 0xf0) === 0xd0 ? 1 : 2);

// {division, events: [{tick, track, port, bytes}] in file order per track, tempos: [{tick, usPerQuarter}],
//  endTick: the tick of the last track's end (its end-of-track event, else its last event)}
export function readSmf(bytes) {
  const text = (at) => String.fromCharCode(...bytes.subarray(at, at + 4));
  const u32 = (at) => ((bytes[at] << 24) >>> 0) + (bytes[at + 1] << 16) + (bytes[at + 2] << 8) + bytes[at + 3];
  if (bytes.length < 14 || text(0) !== 'MThd') throw new SmfError('not a MIDI file');
  const trackCount = (bytes[10] << 8) | bytes[11];
  const division = (bytes[12] << 8) | bytes[13];
  if (division === 0 || division & 0x8000) throw new SmfError('a MIDI file without ticks per quarter note');
  let pos = 8 + u32(4);
  const events = [];
  const tempos = [];
  let endTick = 0;
  for (let track = 0; track < trackCount && pos + 8 <= bytes.length; track += 1) {
    const length = u32(pos + 4);
    const isTrack = text(pos) === 'MTrk';
    const end = Math.min(bytes.length, pos + 8 + length);
    const at = { pos: pos + 8 };
    pos = pos + 8 + length;
    if (!isTrack) continue;
    let tick = 0;
    let running = 0;
    let port = 0;
    while (at.pos < end) {
      tick += readVarLength(bytes, at);
      let status = bytes[at.pos];
      if (status >= 0x80) at.pos += 1;
      else if (running) status = running;
      else throw new SmfError('a MIDI message without a status');
      if (status === 0xff) {
        const type = bytes[at.pos++];
        const size = readVarLength(bytes, at);
        const data = bytes.subarray(at.pos, at.pos + size);
        at.pos += size;
        if (type === metaTempo && size === 3) tempos.push({ tick, usPerQuarter: (data[0] << 16) | (data[1] << 8) | data[2] });
        if (type === metaPort && size === 1) port = data[0];
        if (type === 0x2f) break;
      } else if (status === 0xf0 || status === 0xf7) {
        const size = readVarLength(bytes, at);
        const body = bytes.subarray(at.pos, at.pos + size);
        at.pos += size;
        // An F0 event's bytes follow the F0; an F7 event carries its bytes as they are sent.
        let message = Uint8Array.from(body);
        if (status === 0xf0) {
          message = new Uint8Array(body.length + 1);
          message[0] = 0xf0;
          message.set(body, 1);
        }
        events.push({ tick, track, port, bytes: message });
      } else {
        running = status;
        const n = dataLength(status);
        if (at.pos + n > end) throw new SmfError('the MIDI file ends inside a message');
        events.push({ tick, track, port, bytes: Uint8Array.of(status, ...bytes.subarray(at.pos, at.pos + n)) });
        at.pos += n;
      }
    }
    endTick = Math.max(endTick, tick);
  }
  return { division, events, tempos, endTick };
}

// The tempo map as stretches of one tempo each: where each begins, in ticks and in milliseconds, and
// its microseconds a quarter note; the first begins at 0 (at 120 beats a minute until a tempo is met).
function tempoMapOf(division, tempos) {
  const sorted = [...tempos].sort((a, b) => a.tick - b.tick);
  const map = [{ tick: 0, ms: 0, usPerQuarter: 500000 }];
  for (const { tick, usPerQuarter } of sorted) {
    const last = map.at(-1);
    if (last.tick === tick) last.usPerQuarter = usPerQuarter;
    else map.push({ tick, ms: last.ms + ((tick - last.tick) * last.usPerQuarter) / division / 1000, usPerQuarter });
  }
  return {
    division,
    tick: Float64Array.from(map, (m) => m.tick),
    ms: Float64Array.from(map, (m) => m.ms),
    usPerQuarter: Float64Array.from(map, (m) => m.usPerQuarter),
  };
}

// The time of a tick, the tick at a time from the start and the tempo there in microseconds a quarter
// note, through the tempo map of a packed playback (or {tempo: tempoMapOf(...)}).
export function msAtTick({ tempo }, tick) {
  const i = lastAtMost(tempo.tick, tick);
  return tempo.ms[i] + ((tick - tempo.tick[i]) * tempo.usPerQuarter[i]) / tempo.division / 1000;
}
export function tickAtMs({ tempo }, ms) {
  const i = lastAtMost(tempo.ms, ms);
  return tempo.tick[i] + ((ms - tempo.ms[i]) * 1000 * tempo.division) / tempo.usPerQuarter[i];
}
export const usPerQuarterAtMs = ({ tempo }, ms) => tempo.usPerQuarter[lastAtMost(tempo.ms, ms)];

// The song's length in milliseconds: to the end of its last track, not its last note.
export function endMsOf(bytes) {
  const { division, tempos, endTick } = readSmf(bytes);
  return msAtTick({ tempo: tempoMapOf(division, tempos) }, endTick);
}

// The messages to send, in time order: [{timeMs, port, bytes}].
export const playbackOf = (bytes) => playbackOfRead(readSmf(bytes));

function playbackOfRead({ division, events, tempos }) {
  const ordered = events
    .map((event, index) => ({ event, index }))
    .sort((a, b) => a.event.tick - b.event.tick || a.event.track - b.event.track || a.index - b.index)
    .map(({ event }) => event);
  const tempo = { tempo: tempoMapOf(division, tempos) };
  return ordered.map((event) => ({ timeMs: msAtTick(tempo, event.tick), port: event.port, bytes: event.bytes }));
}

// The same messages packed for handing from a worker to the page without copying: per message its
// time, its port and where its bytes begin in `bytes` (`start` has one more entry, the end); the
// song's length to the end of its last track and its tempo map; and whether any message goes to the
// second port or is a system exclusive message.
export function packedPlaybackOf(midi) {
  const read = readSmf(midi);
  const events = playbackOfRead(read);
  const timeMs = new Float64Array(events.length);
  const port = new Uint8Array(events.length);
  const start = new Uint32Array(events.length + 1);
  const bytes = new Uint8Array(events.reduce((size, event) => size + event.bytes.length, 0));
  let at = 0;
  events.forEach((event, i) => {
    timeMs[i] = event.timeMs;
    port[i] = event.port;
    start[i] = at;
    bytes.set(event.bytes, at);
    at += event.bytes.length;
  });
  start[events.length] = at;
  const tempo = tempoMapOf(read.division, read.tempos);
  return {
    timeMs, port, start, bytes,
    endMs: msAtTick({ tempo }, read.endTick),
    tempo,
    secondPort: port.some((p) => p >= 1),
    sysex: events.some((event) => event.bytes[0] === 0xf0),
  };
}
