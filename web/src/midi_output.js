// A player's output through Web MIDI: one MIDI output for channels 1 to 16 (the first port) and one
// for channels 17 to 32 (the second port), which may be the same. Its clock is performance.now().
const quietAfter = new WeakMap(); // MIDI output -> when the last silencing messages handed to it have played

export class MidiOutput {
  // first, second: MIDIOutput objects (second may be null: the first takes both ports); sysex: whether
  // the browser lets system exclusive messages through; quietMs: how long messages handed over stay
  // queued at most.
  constructor(first, second, sysex, quietMs) {
    this.first = first;
    this.second = second ?? first;
    this.sysex = sysex;
    this.quietMs = quietMs;
  }

  sameAs(first, second) {
    return this.first === first && this.second === (second ?? first);
  }

  now() {
    return performance.now();
  }

  // When a new run may start: after the silencing messages of the last Stop or Pause.
  get quietAt() {
    return Math.max(quietAfter.get(this.first) ?? 0, quietAfter.get(this.second) ?? 0);
  }

  send(message, port, atMs) {
    if (message[0] === 0xf0 && !this.sysex) return;
    (port >= 1 ? this.second : this.first).send(message, atMs);
  }

  // Stop or Pause: all-notes-off on every channel, then reset-all-controllers for a Stop, all-sound-off
  // (held notes too, the controllers kept for going on) for a Pause. Messages
  // already handed over with a later time stamp are dropped where the browser can; where it cannot,
  // the silencing messages are sent again once those have been played.
  silence(reset) {
    const outputs = this.second !== this.first ? [this.first, this.second] : [this.first];
    const quiet = performance.now() + this.quietMs;
    for (const output of outputs) {
      const cleared = typeof output.clear === 'function';
      if (cleared) output.clear();
      const silence = (at) => {
        for (let channel = 0; channel < 16; channel += 1) {
          output.send([0xb0 | channel, 123, 0], at);
          output.send([0xb0 | channel, reset ? 121 : 120, 0], at);
        }
      };
      silence(undefined);
      if (!cleared) silence(quiet);
      quietAfter.set(output, quiet);
    }
  }
}
