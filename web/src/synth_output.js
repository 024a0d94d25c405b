// A player's output in this browser: the SoundFont synthesizer of spessasynth_lib in an AudioWorklet,
// 32 channels (the second port on channels 17 to 32), behind a gain that Stop and Pause close at once.
// Its clock is the audio context's, in milliseconds; messages are handed over with the time they are
// to take effect at. It is made on the first Play (a browser starts audio only after a press) and made
// again when another SoundFont is picked.
const besideThis = (name) => globalThis.tonexSingleFile?.url(name) ?? new URL(name, import.meta.url).href;
const channels = 32;

// The worklet's processor. A page opened from disk (the page as one file) has an opaque origin, from
// which a worklet takes no module at a blob: address: the processor's text goes as a data: address then.
async function processorUrl() {
  const url = besideThis('spessasynth_processor.js');
  if (!url.startsWith('blob:')) return url;
  const text = await (await fetch(url)).text();
  return `data:text/javascript;charset=utf-8,${encodeURIComponent(text)}`;
}

export class SynthOutput {
  constructor(quietMs) {
    this.quietMs = quietMs;
    this.context = null;
    this.synth = null;
    this.gain = null;
    this.soundFont = null; // the SoundFont the synthesizer was made with
    this.quietAt = 0;
    this.library = null; // spessasynth_lib, once its worklet's processor is added
  }

  // Ready to play with `soundFont` ({name, size, bytes}), the audio running.
  async open(soundFont) {
    this.context ??= new AudioContext();
    const resumed = this.context.resume();
    this.library ??= import(besideThis('spessasynth_lib.js')).then(async (lib) => {
      await this.context.audioWorklet.addModule(await processorUrl());
      return lib;
    });
    const lib = await this.library;
    if (this.soundFont !== soundFont) {
      this.close();
      const synth = new lib.WorkletSynthesizer(this.context);
      synth.setLogLevel(false, false, false);
      await synth.soundBankManager.addSoundBank(soundFont.bytes.slice().buffer, 'main');
      await synth.isReady;
      // Channels are added as drum parts: a reset makes each what its number says (a kit on 10 and 26).
      while (synth.channelCount < channels) synth.addNewChannel();
      synth.reset();
      this.gain = this.context.createGain();
      synth.connect(this.gain);
      this.gain.connect(this.context.destination);
      this.synth = synth;
      this.soundFont = soundFont;
    }
    await resumed;
  }

  close() {
    if (!this.synth) return;
    this.synth.disconnect();
    this.gain.disconnect();
    this.synth.destroy();
    this.synth = null;
    this.soundFont = null;
  }

  now() {
    return this.context.currentTime * 1000;
  }

  send(message, port, atMs) {
    this.synth.sendMessage(message, 16 * port, { time: atMs / 1000 });
  }

  // Stop or Pause: the output closed at once and every sound cut; what was handed over for the next
  // moments plays into the closed output and is cut again, with a reset of the synthesizer for a
  // Stop, before the output opens once more.
  silence(reset) {
    const now = this.context.currentTime;
    const quiet = now + this.quietMs / 1000;
    const level = this.gain.gain;
    level.cancelScheduledValues(now);
    level.setValueAtTime(0, now);
    this.synth.stopAll(true);
    if (reset) this.synth.sendMessage([0xff], 0, { time: quiet });
    for (let channel = 0; channel < channels; channel += 1) {
      this.synth.sendMessage([0xb0 | (channel % 16), 120, 0], 16 * Math.floor(channel / 16), { time: quiet });
    }
    level.setValueAtTime(1, quiet + 0.005);
    this.quietAt = (quiet + 0.01) * 1000;
  }
}
