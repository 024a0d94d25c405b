// Play: the converted song's MIDI file sent to a MIDI output through Web MIDI, each message with its
// time stamp, at most about 100 ms ahead of time, from a timer, so that Stop is prompt. Channels 17 to 32 (the second port) go to a second output when one
// is picked, else to the first. Stop sends all-notes-off and reset-all-controllers on every channel.
const lookaheadMs = 100;
const pumpMs = 25;
const startDelayMs = 200;
// After Stop on an output without clear(), the silencing messages go again once what was queued has
// played: this long after Stop. A new run starts no earlier than that.
const quietMs = lookaheadMs + 10;

const clock = (ms) => {
  const seconds = Math.max(0, Math.round(ms / 1000));
  return `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, '0')}`;
};

export class Player {
  constructor(elements) {
    this.el = elements;
    this.texts = null;
    this.access = null;
    this.events = null;
    this.sending = null;
    this.quietAt = 0;
    this.midiState = { key: null, values: [] };
    this.songState = { key: 'playEmpty', values: [] };
    elements.connect.addEventListener('click', () => this.connect());
    elements.play.addEventListener('click', () => this.play());
    elements.stop.addEventListener('click', () => this.stop());
    elements.output1.addEventListener('change', () => this.update());
    elements.output2.addEventListener('change', () => this.update());
    if (!navigator.requestMIDIAccess) {
      this.midiState = { key: window.isSecureContext ? 'noWebMidi' : 'insecure', values: [] };
      elements.connect.disabled = true;
    }
  }

  setTexts(texts) {
    this.texts = texts;
    this.fillOutputs();
    this.update();
  }

  render(element, state) {
    const text = state.key ? this.texts[state.key] : '';
    element.textContent = typeof text === 'function' ? text(...state.values) : text;
  }

  async connect() {
    this.midiState = { key: 'connecting', values: [] };
    this.update();
    try {
      try {
        this.access = await navigator.requestMIDIAccess({ sysex: true });
      } catch {
        // Without leave for system exclusive messages the song still plays, without its setup block.
        this.access = await navigator.requestMIDIAccess({ sysex: false });
      }
      this.access.onstatechange = () => {
        this.fillOutputs();
        this.update();
      };
      this.midiState = { key: null, values: [] };
    } catch (error) {
      this.midiState = { key: 'denied', values: [error?.message || String(error)] };
    }
    this.fillOutputs();
    this.update();
  }

  outputs() {
    return this.access ? [...this.access.outputs.values()].filter((o) => o.state !== 'disconnected') : [];
  }

  fillOutputs() {
    if (!this.texts) return;
    const fill = (select, first) => {
      const keep = select.value;
      select.replaceChildren();
      if (first) select.append(new Option(first, ''));
      for (const output of this.outputs()) select.append(new Option(output.name || output.id, output.id));
      if ([...select.options].some((o) => o.value === keep)) select.value = keep;
    };
    fill(this.el.output1, null);
    fill(this.el.output2, this.texts.merged);
    if (this.access && this.outputs().length === 0) this.midiState = { key: 'noOutputs', values: [] };
    else if (this.midiState.key === 'noOutputs') this.midiState = { key: null, values: [] };
  }

  // The song's messages as smf.js's packedPlaybackOf gives them, {error} when the MIDI file could not
  // be read, or null for none.
  setSong(playback) {
    this.stop();
    this.events = null;
    if (!playback) {
      this.songState = { key: 'playEmpty', values: [] };
    } else if (playback.error !== undefined) {
      this.songState = { key: 'badMidiFile', values: [playback.error] };
    } else {
      this.events = playback;
      this.songState = { key: 'ready', values: [clock(this.length())] };
    }
    this.update();
  }

  length() {
    return this.events?.timeMs.at(-1) ?? 0;
  }

  update() {
    if (!this.texts) return;
    const el = this.el;
    const hasOutputs = this.outputs().length > 0;
    el.output1.disabled = !hasOutputs || this.sending !== null;
    el.output2.disabled = !hasOutputs || this.sending !== null;
    el.play.disabled = !hasOutputs || !this.events || this.sending !== null;
    el.stop.disabled = this.sending === null;
    el.mergeNote.hidden = !(this.events?.secondPort && hasOutputs && el.output2.value === '');
    el.sysexNote.hidden = !(this.events?.sysex && this.access && !this.access.sysexEnabled);
    this.render(el.status, this.midiState);
    // Ready, but nothing to play on yet: the one message says what to do first (or, without Web MIDI,
    // the status above says why it cannot be played).
    let songState = this.songState;
    if (songState.key === 'ready' && !hasOutputs) {
      songState = navigator.requestMIDIAccess ? { key: 'readyConnect', values: songState.values } : { key: null, values: [] };
    }
    this.render(el.playStatus, songState);
  }

  play() {
    const first = this.access?.outputs.get(this.el.output1.value);
    if (!first || !this.events || this.sending) return;
    const second = this.el.output2.value ? this.access.outputs.get(this.el.output2.value) : null;
    // The previous run's closing messages all come before this run's first.
    const start = Math.max(performance.now() + startDelayMs, this.quietAt + startDelayMs / 4);
    this.sending = { first, second: second ?? null, start, next: 0 };
    this.pump();
    this.sending.timer = setInterval(() => this.pump(), pumpMs);
    this.update();
  }

  pump() {
    const s = this.sending;
    if (!s) return;
    const now = performance.now() - s.start;
    const sysex = this.access.sysexEnabled;
    const { timeMs, port, start, bytes } = this.events;
    while (s.next < timeMs.length && timeMs[s.next] <= now + lookaheadMs) {
      const i = s.next++;
      const message = bytes.subarray(start[i], start[i + 1]);
      if (message[0] === 0xf0 && !sysex) continue;
      const output = port[i] >= 1 && s.second ? s.second : s.first;
      output.send(message, s.start + timeMs[i]);
    }
    if (s.next >= timeMs.length && now >= this.length()) {
      clearInterval(s.timer);
      this.sending = null;
      this.songState = { key: 'finished', values: [] };
    } else {
      this.songState = { key: 'playing', values: [clock(now), clock(this.length())] };
    }
    this.update();
  }

  stop() {
    const s = this.sending;
    if (!s) return;
    clearInterval(s.timer);
    this.sending = null;
    const outputs = s.second && s.second !== s.first ? [s.first, s.second] : [s.first];
    this.quietAt = performance.now() + quietMs;
    for (const output of outputs) {
      // Messages already handed over with a later time stamp are dropped where the browser can; where
      // it cannot, the silencing messages are sent again once those have been played.
      const cleared = typeof output.clear === 'function';
      if (cleared) output.clear();
      const silence = (at) => {
        for (let channel = 0; channel < 16; channel += 1) {
          output.send([0xb0 | channel, 123, 0], at);
          output.send([0xb0 | channel, 121, 0], at);
        }
      };
      silence(undefined);
      if (!cleared) silence(performance.now() + quietMs);
    }
    this.songState = { key: 'stopped', values: [] };
    this.update();
  }
}
