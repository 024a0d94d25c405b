// Playing from inside a song: before its first message there, a module is brought to the state the
// song has reached, from the messages that come before that point (a packed playback of smf.js):
// - every system exclusive message (the setup block among them), bank select and parameter message
//   (registered and non-registered parameter numbers, data entry and increments), in order, since each
//   means something only with the ones around it;
// - of each channel's other controllers, its program change, channel pressure and pitch bend, only the
//   last of each (reset-all-controllers counted as a controller of its own, so that what it resets
//   keeps its order with it);
// - no note, polyphonic pressure, all-notes-off or all-sound-off.
// What is kept goes in the order of the song.

const bankSelect = [0, 32];
const parameterControllers = [6, 38, 96, 97, 98, 99, 100, 101];
const keptInOrder = new Set([...bankSelect, ...parameterControllers]);
const soundingOnly = new Set([120, 123]); // all sound off, all notes off

// The indices of the messages to send, in rising order, for playing from message `index` on.
export function chaseBefore({ port, start, bytes }, index) {
  const kept = new Uint8Array(index);
  const lastOf = new Map(); // channel and message kind -> index of the last such message
  for (let i = 0; i < index; i += 1) {
    const status = bytes[start[i]];
    const kind = status >> 4;
    if (status < 0x80 || status >= 0xf0) {
      kept[i] = 1; // system exclusive, or bytes of an escape sent as they stand
      continue;
    }
    if (kind === 0x8 || kind === 0x9 || kind === 0xa) continue;
    const channel = port[i] * 16 + (status & 0x0f);
    let key = channel * 256 + 128 + kind;
    if (kind === 0xb) {
      const controller = bytes[start[i] + 1];
      if (soundingOnly.has(controller)) continue;
      if (keptInOrder.has(controller)) {
        kept[i] = 1;
        continue;
      }
      key = channel * 256 + controller;
    }
    const before = lastOf.get(key);
    if (before !== undefined) kept[before] = 0;
    lastOf.set(key, i);
    kept[i] = 1;
  }
  const indices = [];
  for (let i = 0; i < index; i += 1) if (kept[i]) indices.push(i);
  return indices;
}
