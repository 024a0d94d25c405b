// A tap on what a page plays, for the tests of playing in the browser.
// Runs in the page before its scripts: every node that plays to the speakers is also tapped, and
// loudness() gives the RMS of the last few milliseconds of all of them; every message handed to the
// synthesizer is kept in synthSent with its channel offset and time (once the synthesizer is loaded).
export function tapAudio() {
  const connect = AudioNode.prototype.connect;
  globalThis.audioTaps = [];
  AudioNode.prototype.connect = function connectTapped(target, ...rest) {
    if (target instanceof AudioDestinationNode) {
      const tap = this.context.createAnalyser();
      tap.fftSize = 256;
      connect.call(this, tap);
      globalThis.audioTaps.push(tap);
    }
    return connect.call(this, target, ...rest);
  };
  globalThis.loudness = () => {
    let sum = 0;
    let count = 0;
    for (const tap of globalThis.audioTaps) {
      const samples = new Float32Array(tap.fftSize);
      tap.getFloatTimeDomainData(samples);
      for (const value of samples) sum += value * value;
      count += samples.length;
    }
    return count ? Math.sqrt(sum / count) : 0;
  };
  globalThis.synthSent = [];
  globalThis.keepSynthMessages = async () => {
    const { WorkletSynthesizer } = await import('./spessasynth_lib.js');
    const send = WorkletSynthesizer.prototype.sendMessage;
    WorkletSynthesizer.prototype.sendMessage = function sendKept(message, offset, options) {
      globalThis.synthSent.push({ bytes: [...message], offset: offset ?? 0, time: options?.time });
      return send.call(this, message, offset, options);
    };
  };
}
