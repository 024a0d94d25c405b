// A tiny SoundFont 2 file that the tests write themselves: one looped sine sample; a melodic preset at
// bank 0 and a drum kit at bank 128 whose notes keep the sample's pitch.
export const sampleRate = 44100;
export const sineHz = 441; // 100 samples a period; the sample holds 44 periods and loops whole
export const sineKey = 69;

// --- A SoundFont 2 file, written by hand from the format's chunks.
export const text = (s, size) => {
  const bytes = new Uint8Array(size ?? s.length);
  for (let i = 0; i < s.length && i < bytes.length; i += 1) bytes[i] = s.charCodeAt(i);
  return bytes;
};
export const le = (value, size) => {
  const bytes = new Uint8Array(size);
  for (let i = 0; i < size; i += 1) bytes[i] = Number((BigInt(value) >> BigInt(8 * i)) & 0xffn);
  return bytes;
};
export const join = (...parts) => {
  const out = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
  let at = 0;
  for (const p of parts) {
    out.set(p, at);
    at += p.length;
  }
  return out;
};
const chunk = (id, ...parts) => {
  const body = join(...parts);
  return join(text(id), le(body.length, 4), body, body.length % 2 ? new Uint8Array(1) : new Uint8Array(0));
};
const list = (type, ...chunks) => chunk('LIST', text(type), ...chunks);

export function tinySoundFont() {
  const length = 4400;
  const samples = new Uint8Array((length + 46) * 2);
  const view = new DataView(samples.buffer);
  for (let i = 0; i < length; i += 1) view.setInt16(2 * i, Math.round(16000 * Math.sin((2 * Math.PI * sineHz * i) / sampleRate)), true);
  const phdr = (name, preset, bank, bag) => join(text(name, 20), le(preset, 2), le(bank, 2), le(bag, 2), le(0, 12));
  const bag = (gen) => join(le(gen, 2), le(0, 2));
  const gen = (oper, amount) => join(le(oper, 2), le(amount & 0xffff, 2));
  const inst = (name, bagIndex) => join(text(name, 20), le(bagIndex, 2));
  const [instrument, sampleModes, scaleTuning, sampleId] = [41, 54, 56, 53];
  return chunk('RIFF', text('sfbk'),
    list('INFO', chunk('ifil', le(2, 2), le(1, 2)), chunk('isng', text('EMU8000\0')), chunk('INAM', text('tiny sine\0'))),
    list('sdta', chunk('smpl', samples)),
    list('pdta',
      chunk('phdr', phdr('Sine', 0, 0, 0), phdr('Kit', 0, 128, 1), phdr('EOP', 0, 0, 2)),
      chunk('pbag', bag(0), bag(1), bag(2)),
      chunk('pmod', new Uint8Array(10)),
      chunk('pgen', gen(instrument, 0), gen(instrument, 1), gen(0, 0)),
      chunk('inst', inst('SineInst', 0), inst('KitInst', 1), inst('EOI', 2)),
      chunk('ibag', bag(0), bag(2), bag(5)),
      chunk('imod', new Uint8Array(10)),
      // The kit's notes keep the sample's pitch (scale tuning 0): a drum note is told by it.
      chunk('igen', gen(sampleModes, 1), gen(sampleId, 0), gen(sampleModes, 1), gen(scaleTuning, 0), gen(sampleId, 0), gen(0, 0)),
      chunk('shdr',
        join(text('sine', 20), le(0, 4), le(length, 4), le(0, 4), le(length, 4), le(sampleRate, 4), Uint8Array.of(sineKey, 0), le(0, 2), le(1, 2)),
        join(text('EOS', 20), new Uint8Array(26)))));
}

