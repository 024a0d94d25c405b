// Play: the converted song's MIDI file played through this browser's SoundFont synthesizer
// (synth_output.js) or sent to MIDI outputs through Web MIDI (midi_output.js). Messages go with their
// time, at most about 100 ms ahead, from a timer, so that Stop and Pause are prompt. Play, Pause and
// Stop; a position bar in measures and time that can be dragged; the speed against the song's tempo;
// and the position told to the song's picture. Playing from inside the song first brings the output to
// the state the song has there (chase.js).
import { tickAtMs, msAtTick, usPerQuarterAtMs } from './smf.js';
import { chaseBefore } from './chase.js';
import { lastAtMost, firstAtLeast } from './search.js';
import { MidiOutput } from './midi_output.js';
import { SynthOutput } from './synth_output.js';
import { channelLabel } from './look.js';

const lookaheadMs = 100;
const pumpMs = 25;
const startDelayMs = 200;
// After Stop, the silencing goes again once what was queued has played: this long after. A new run
// starts no earlier than that.
const quietMs = lookaheadMs + 10;
// The first output: this browser's synthesizer, else a Web MIDI output's id.
export const browserOutput = 'browser';

const clock = (ms) => {
  const seconds = Math.max(0, Math.round(ms / 1000));
  return `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, '0')}`;
};
// A time reached, in whole seconds gone by.
const elapsed = (ms) => clock(Math.floor(ms / 1000) * 1000);

export class Player {
  // elements: the Play section's controls; soundFontOf() the SoundFont picked ({name, size, bytes}) or
  // null; onPosition(tick) is told where the song stands while it plays or waits inside (null: at rest).
  constructor(elements, soundFontOf, onPosition) {
    this.el = elements;
    this.soundFontOf = soundFontOf;
    this.onPosition = onPosition;
    this.texts = null;
    this.access = null;
    this.events = null;
    this.song = null; // {measures, introMeasures, leftChannels, target} from the report
    this.run = null; // {output, anchorMs, anchorClock, next, timer}
    this.position = 0; // where the song stands when it does not play, in ms
    this.inPlace = null; // the output whose state is the song's at `position` (after a Pause)
    this.speed = 1;
    this.dragging = false;
    this.synth = new SynthOutput(quietMs);
    this.midi = null;
    this.opening = false;
    this.openId = 0;
    this.midiState = { key: null, values: [] };
    this.songState = { key: 'playEmpty', values: [] };
    elements.connect.addEventListener('click', () => this.connect());
    elements.play.addEventListener('click', () => this.play());
    elements.pause.addEventListener('click', () => this.pause());
    elements.stop.addEventListener('click', () => this.stop());
    elements.output1.addEventListener('change', () => this.update());
    elements.output2.addEventListener('change', () => this.update());
    elements.position.addEventListener('input', () => {
      this.dragging = true;
      this.showPosition(Number(elements.position.value));
    });
    elements.position.addEventListener('change', () => {
      this.dragging = false;
      this.seek(Number(elements.position.value));
    });
    elements.speed.addEventListener('input', () => this.setSpeed(Number(elements.speed.value) / 100));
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
    // MIDI outputs were asked for: the first of them takes the place of this browser.
    const first = this.midiOutputs()[0];
    if (first && this.el.output1.value === browserOutput && !this.run) this.el.output1.value = first.id;
    this.update();
  }

  midiOutputs() {
    return this.access ? [...this.access.outputs.values()].filter((o) => o.state !== 'disconnected') : [];
  }

  fillOutputs() {
    if (!this.texts) return;
    const fill = (select, first) => {
      const keep = select.value;
      select.replaceChildren();
      if (first) select.append(new Option(...first));
      for (const output of this.midiOutputs()) select.append(new Option(output.name || output.id, output.id));
      if ([...select.options].some((o) => o.value === keep)) select.value = keep;
    };
    fill(this.el.output1, [this.texts.thisBrowser, browserOutput]);
    fill(this.el.output2, [this.texts.merged, '']);
    if (this.access && this.midiOutputs().length === 0) this.midiState = { key: 'noOutputs', values: [] };
    else if (this.midiState.key === 'noOutputs') this.midiState = { key: null, values: [] };
  }

  // The song's messages as smf.js's packedPlaybackOf gives them, {error} when the MIDI file could not
  // be read, or null for none; with `song` from the report: where its measures begin (ticks), how many
  // of them are part data's introduction, the channels left to the modules the song was written for
  // and the target the song was converted for.
  setSong(playback, song = null) {
    this.stop();
    this.events = null;
    this.song = song;
    this.position = 0;
    if (!playback) {
      this.songState = { key: 'playEmpty', values: [] };
    } else if (playback.error !== undefined) {
      this.songState = { key: 'badMidiFile', values: [playback.error] };
    } else {
      this.events = playback;
      this.songState = { key: 'ready', values: [clock(this.length())] };
    }
    this.el.position.max = String(this.length());
    this.update();
  }

  length() {
    return this.events?.endMs ?? 0;
  }

  usesBrowser() {
    return this.el.output1.value === browserOutput;
  }

  // Whether Play has something to play on: the synthesizer with a SoundFont, or the MIDI output picked.
  canPlayOn() {
    return this.usesBrowser() ? Boolean(this.soundFontOf()) : Boolean(this.access?.outputs.get(this.el.output1.value));
  }

  update() {
    if (!this.texts) return;
    const { el } = this;
    const running = this.run !== null || this.opening;
    const browser = this.usesBrowser();
    const hasMidi = this.midiOutputs().length > 0;
    el.output1.disabled = running;
    el.output2.disabled = running || browser || !hasMidi;
    el.play.disabled = !this.events || running || !this.canPlayOn();
    el.pause.disabled = this.run === null;
    el.stop.disabled = !running && this.position === 0;
    el.position.disabled = !this.events;
    el.speed.disabled = !this.events;
    el.mergeNote.hidden = !(this.events?.secondPort && !browser && hasMidi && el.output2.value === '');
    el.sysexNote.hidden = !(this.events?.sysex && !browser && this.access && !this.access.sysexEnabled);
    const left = this.song?.leftChannels ?? [];
    const approximated = browser && this.events && left.length > 0 && this.texts.approximated[this.song.target];
    el.approximateNote.hidden = !approximated;
    if (approximated) el.approximateNote.textContent = approximated(channelRuns(left));
    this.render(el.status, this.midiState);
    // Ready, but nothing to play on yet: the one message says what to do first.
    let songState = this.songState;
    if (songState.key === 'ready' && !this.canPlayOn()) {
      songState = { key: browser ? 'readySoundFont' : 'readyConnect', values: songState.values };
    }
    this.render(el.playStatus, songState);
    if (!this.dragging) this.showPosition(this.run ? this.playedMs() : this.position);
  }

  // The position bar and its text, and the cursor of the song's picture.
  showPosition(ms) {
    const { el, texts } = this;
    if (!texts) return;
    if (!this.dragging) el.position.value = String(ms);
    const tick = this.events ? tickAtMs(this.events, ms) : 0;
    // The song's own measure numbers, 1 where it begins after part data's introduction.
    const index = lastAtMost(this.song?.measures ?? [], tick);
    const intro = this.song?.introMeasures ?? 0;
    const where = index < intro ? texts.introAt : texts.measureAt(index - intro + 1);
    el.positionText.textContent = this.events ? texts.position(where, elapsed(ms), clock(this.length())) : '';
    el.position.setAttribute('aria-valuetext', el.positionText.textContent);
    const bpm = this.events ? (60e6 / usPerQuarterAtMs(this.events, ms)) * this.speed : 0;
    el.tempoText.textContent = this.events ? texts.tempo(Math.round(bpm), Math.round(this.speed * 100)) : '';
    this.onPosition?.(this.events && (this.run || ms > 0) ? tick : null);
  }

  // Where the running song stands, in ms of the song.
  playedMs() {
    const r = this.run;
    const at = r.anchorMs + (r.output.now() - r.anchorClock) * this.speed;
    return Math.min(this.length(), Math.max(r.anchorMs, at));
  }

  async output() {
    if (this.usesBrowser()) {
      const soundFont = this.soundFontOf();
      if (!soundFont) return null;
      await this.synth.open(soundFont);
      return this.synth;
    }
    const first = this.access?.outputs.get(this.el.output1.value);
    if (!first) return null;
    const second = this.el.output2.value ? this.access.outputs.get(this.el.output2.value) : null;
    if (!this.midi?.sameAs(first, second)) this.midi = new MidiOutput(first, second, this.access.sysexEnabled, quietMs);
    return this.midi;
  }

  async play() {
    if (!this.events || this.run || this.opening) return;
    this.opening = true;
    const id = ++this.openId;
    let output;
    try {
      if (this.usesBrowser() && !this.synth.synth) this.songState = { key: 'synthLoading', values: [] };
      this.update();
      output = await this.output();
    } catch (error) {
      this.songState = { key: 'synthFailed', values: [error?.message ?? String(error)] };
      return;
    } finally {
      this.opening = false;
      this.update();
    }
    if (!output || this.run || id !== this.openId) return;
    this.start(output, this.position);
  }

  start(output, fromMs) {
    const events = this.events;
    // The previous run's closing messages all come before this run's first.
    const anchorClock = Math.max(output.now() + startDelayMs, output.quietAt + startDelayMs / 4);
    const next = fromMs > 0 ? firstAtLeast(events.timeMs, fromMs) : 0;
    if (next > 0 && this.inPlace !== output) {
      for (const i of chaseBefore(events, next)) output.send(this.message(i), events.port[i], anchorClock - 1);
    }
    this.inPlace = null;
    this.run = { output, anchorMs: fromMs, anchorClock, next };
    this.run.timer = setInterval(() => this.pump(), pumpMs);
    this.pump();
  }

  message(i) {
    const { start, bytes } = this.events;
    return bytes.subarray(start[i], start[i + 1]);
  }

  pump() {
    const r = this.run;
    if (!r) return;
    const { timeMs, port } = this.events;
    const now = r.output.now();
    const until = r.anchorMs + (now - r.anchorClock + lookaheadMs) * this.speed;
    while (r.next < timeMs.length && timeMs[r.next] <= until) {
      const i = r.next++;
      r.output.send(this.message(i), port[i], r.anchorClock + (timeMs[i] - r.anchorMs) / this.speed);
    }
    const at = this.playedMs();
    if (r.next >= timeMs.length && at >= this.length()) {
      clearInterval(r.timer);
      this.run = null;
      this.position = 0;
      this.songState = { key: 'finished', values: [] };
    } else {
      this.songState = { key: 'playing', values: [elapsed(at), clock(this.length())] };
    }
    this.update();
  }

  // The run ended where it stands, its output silenced; the position it reached.
  halt(reset) {
    const r = this.run;
    const at = this.playedMs();
    clearInterval(r.timer);
    this.run = null;
    r.output.silence(reset);
    return { at, output: r.output };
  }

  pause() {
    if (!this.run) return;
    const { at, output } = this.halt(false);
    this.position = at;
    this.inPlace = output;
    this.songState = { key: 'paused', values: [elapsed(at), clock(this.length())] };
    this.update();
  }

  stop() {
    this.openId += 1; // a synthesizer still being made plays nothing when it is ready
    if (this.run) this.halt(true);
    else this.inPlace?.silence(true);
    this.position = 0;
    this.inPlace = null;
    this.songState = this.events ? { key: 'stopped', values: [] } : this.songState;
    this.update();
  }

  // The position bar let go at `ms`: a running song goes on from there, one at rest waits there.
  seek(ms) {
    const to = Math.min(this.length(), Math.max(0, ms));
    if (this.run) {
      const { output } = this.halt(false);
      this.inPlace = null;
      this.start(output, to);
      return;
    }
    this.position = to;
    this.inPlace = null;
    if (this.events) this.songState = { key: 'paused', values: [elapsed(to), clock(this.length())] };
    this.update();
  }

  // A press on the song's picture: the song goes on, or waits, at that tick.
  seekTick(tick) {
    if (this.events) this.seek(msAtTick(this.events, tick));
  }

  // The speed against the song's own tempo: a running song goes on from where it stands at the new speed.
  setSpeed(speed) {
    if (this.run) {
      const at = this.playedMs();
      this.run.anchorClock = this.run.output.now();
      this.run.anchorMs = at;
    }
    this.speed = speed;
    this.update();
  }
}

// Channel numbers as the page shows them, in runs within a port: "M2–M10, R1".
export function channelRuns(channels) {
  const runs = [];
  for (const channel of channels) {
    const run = runs.at(-1);
    if (run && run[1] === channel - 1 && (channel - 1) % 16 !== 0) run[1] = channel;
    else runs.push([channel, channel]);
  }
  return runs.map(([from, to]) => (from === to ? channelLabel(from) : `${channelLabel(from)}–${channelLabel(to)}`)).join(', ');
}
