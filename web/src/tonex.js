// The converter as a script interface: `convert(files, options)` runs one conversion as the command line
// `tonex --yes [--smf] [options] [/FTABLE] SONG OUTPUT` runs it in a folder holding the same files, inside
// the page, through the WebAssembly module `tonex_module.js` beside this file (loaded on the first call).
// web/README.md describes the interface and the module's side of it.

const targets = { cm300: [], cm500: ['/5'], 'cm300+cm32p': ['/6'], 'not-cm64': ['/E'] };
const panModes = { table: [], off: ['/P'], all: ['/P2'] };
const languages = ['ja', 'en'];

export const defaultOptions = Object.freeze({
  target: 'cm300',
  pan: 'table',
  swapPorts: false,
  rsChannels: false,
  smf: false,
  setupGiven: false,
  card: 0,
  language: 'ja',
  output: undefined,
});

// Names are upper-cased as the command line does it: a to z only, every other character as it is.
const upper = (text) => text.replace(/[a-z]+/g, (letters) => letters.toUpperCase());

// The base name of a file name: without its folders (either separator) and without its extension.
export function baseName(name) {
  const file = String(name).split(/[\\/]/).pop();
  const dot = file.lastIndexOf('.');
  return dot >= 0 ? file.slice(0, dot) : file;
}

// The output song's name when none is given: the song's base name followed by OUT (DEMO gives DEMOOUT).
export function defaultOutputName(songName) {
  return upper(baseName(songName)) + 'OUT';
}

function checkFile(role, file, required) {
  if (file === undefined || file === null) {
    if (required) throw new TypeError(`convert: files.${role} is missing`);
    return undefined;
  }
  if (typeof file.name !== 'string' || !(file.bytes instanceof Uint8Array)) {
    throw new TypeError(`convert: files.${role} must be {name: string, bytes: Uint8Array}`);
  }
  const base = upper(baseName(file.name));
  if (base === '') throw new TypeError(`convert: files.${role} has no name`);
  return { base, bytes: file.bytes, given: file.name };
}

// The options with every default filled in; a value outside its list is a TypeError.
export function completeOptions(options = {}) {
  const known = Object.keys(defaultOptions);
  for (const key of Object.keys(options)) {
    if (!known.includes(key)) throw new TypeError(`convert: unknown option ${key}`);
  }
  const o = { ...defaultOptions };
  for (const [key, value] of Object.entries(options)) if (value !== undefined) o[key] = value;
  if (!(o.target in targets)) throw new TypeError(`convert: target must be one of ${Object.keys(targets).join(', ')}`);
  if (!(o.pan in panModes)) throw new TypeError(`convert: pan must be one of ${Object.keys(panModes).join(', ')}`);
  for (const key of ['swapPorts', 'rsChannels', 'smf', 'setupGiven']) {
    if (typeof o[key] !== 'boolean') throw new TypeError(`convert: ${key} must be true or false`);
  }
  if (!Number.isInteger(o.card) || o.card < 0 || o.card > 99) {
    throw new TypeError('convert: card must be 0 (none) or a whole number from 1 to 99');
  }
  if (!languages.includes(o.language)) throw new TypeError('convert: language must be "ja" or "en"');
  if (o.output !== undefined && typeof o.output !== 'string') throw new TypeError('convert: output must be a text');
  return o;
}

// The request handed to the module: the files under the names the run sees (base name + the extension of
// their kind) and the options complete, which the module maps onto the run's typed invocation; `args`
// is the command line that stands for the same run (for showing and for tests; the module does not
// read it).
export function requestOf(files, options) {
  if (files === null || typeof files !== 'object') throw new TypeError('convert: files must be an object');
  const o = completeOptions(options);
  const song = checkFile('song', files.song, true);
  const setup = checkFile('setup', files.setup, false);
  const table = checkFile('table', files.table, false);
  const part = checkFile('part', files.part, false);
  if (o.setupGiven && !setup) throw new TypeError('convert: setupGiven needs files.setup');
  const output = upper(baseName(o.output === undefined || o.output.trim() === '' ? defaultOutputName(song.base) : o.output.trim()));
  if (output === '') throw new TypeError('convert: the output has no name');
  o.output = output;

  const args = ['--yes'];
  if (o.smf) args.push('--smf');
  args.push(...targets[o.target], ...panModes[o.pan]);
  if (o.swapPorts) args.push('/S');
  if (o.rsChannels) args.push('/R');
  if (o.card !== 0) args.push(`/C${o.card}`);
  if (o.setupGiven) args.push(`/T${setup.base}`);
  if (part) args.push(`/I${part.base}`);
  if (table) args.push(`/F${table.base}`);
  // A name that could be read as an option stands after "--".
  if (/^[-/]/.test(song.base) || /^[-/]/.test(output)) args.push('--');
  args.push(song.base, output);

  const named = (file, extension) => file && { name: file.base + extension, bytes: file.bytes };
  return {
    files: {
      song: named(song, '.RCP'),
      // The setup the song's header names keeps its own name: the module puts it under the header's.
      setup: setup && (o.setupGiven ? named(setup, '.CM6') : { name: setup.given.split(/[\\/]/).pop(), bytes: setup.bytes }),
      table: named(table, '.TBL'),
      part: named(part, '.PRT'),
    },
    options: o,
    args,
  };
}

// The address of a file that stands beside this one: the module, the default setup, the list of
// ready-made tables and the tables. The page as one file (tonex.html) holds them itself and names
// them through globalThis.tonexSingleFile.
const besideThis = (name) => globalThis.tonexSingleFile?.url(name) ?? new URL(name, import.meta.url).href;

// The target option a ready-made table's first comment names (tables.js, made by the build), as a target.
const optionTargets = { '/3': 'cm300', ...Object.fromEntries(Object.entries(targets).filter(([, o]) => o.length).map(([t, [o]]) => [o, t])) };

// The ready-made tables beside this file: [{name, target}], each with the target it is made for.
export async function readyMadeTables() {
  const { readyMadeTables: list } = await import(besideThis('tables.js'));
  return list.map(({ name, option }) => ({ name, target: optionTargets[option] }));
}

// A ready-made table as convert() takes it, {name, bytes}; a name that is not one of them is a TypeError.
export async function readyMadeTable(name) {
  if (!(await readyMadeTables()).some((table) => table.name === name)) throw new TypeError(`convert: ${name} is not a ready-made table`);
  const response = await fetch(besideThis(`tables/${name}`));
  if (!response.ok) throw new Error(`${name}: ${response.status}`);
  return { name, bytes: new Uint8Array(await response.arrayBuffer()) };
}

let loading = null;

// The module and the default setup, fetched once from beside this file.
function loadModule() {
  loading ??= (async () => {
    const [module, setupBytes] = await Promise.all([
      import(besideThis('tonex_module.js')).then((m) => m.default()),
      fetch(besideThis('TONEX.CM6')).then(async (response) => {
        if (!response.ok) throw new Error(`TONEX.CM6: ${response.status}`);
        return new Uint8Array(await response.arrayBuffer());
      }),
    ]);
    if (typeof module?.convert !== 'function') throw new Error('tonex_module.js has no convert()');
    return { module, defaultSetup: { name: 'TONEX.CM6', bytes: setupBytes } };
  })().catch((error) => {
    loading = null;
    throw Object.assign(new Error(`the converter could not be loaded (${error.message})`, { cause: error }), {
      code: 'TONEX_MODULE_NOT_LOADED',
    });
  });
  return loading;
}

// Loads the module and the default setup now, ahead of the first call (resolves when they are ready).
export async function load() {
  await loadModule();
}

const bytesOrNone = (value, what) => {
  if (value === undefined || value === null) return undefined;
  if (!(value instanceof Uint8Array)) throw new Error(`the module returned ${what} that is not bytes`);
  return value.slice();
};

// A report's notes and program changes: per track one Float64Array, these numbers an entry, in this
// order (a program change's bank is -1 when none was sent).
export const noteFields = Object.freeze(['tick', 'length', 'key', 'velocity', 'channel']);
export const programFields = Object.freeze(['tick', 'channel', 'program', 'bank']);
// A track's changes come from the module the same way, six numbers a change (kind: the index in
// changeKinds; bank -1: none), and are given as objects, made only when a track's changes are read.
export const changeFields = Object.freeze(['measure', 'channel', 'kind', 'old', 'new', 'bank']);
export const changeKinds = Object.freeze(['program', 'pan']);

// The i-th change of a track's numbers as an object: {measure, channel, kind, old, new, bank}.
export function changeAt(numbers, i) {
  const at = i * changeFields.length;
  const bank = numbers[at + 5];
  return { measure: numbers[at], channel: numbers[at + 1], kind: changeKinds[numbers[at + 2]], old: numbers[at + 3], new: numbers[at + 4], bank: bank < 0 ? null : bank };
}

const packedChanges = new WeakMap(); // a report's track -> its changes as numbers, until they are read

// A track's changes as numbers, without making them objects (for handing them on, as the page's
// worker does): the module's own while they have not been read, else the objects packed again.
export function changeNumbersOf(track) {
  const numbers = packedChanges.get(track);
  if (numbers) return numbers;
  const kindOf = (kind) => changeKinds.indexOf(kind);
  return Float64Array.from(track.changes.flatMap((c) => [c.measure, c.channel, kindOf(c.kind), c.old, c.new, c.bank ?? -1]));
}

// `track.changes` as objects on first reading, from `numbers`.
function attachChanges(track, numbers) {
  packedChanges.set(track, numbers);
  Object.defineProperty(track, 'changes', {
    enumerable: true,
    configurable: true,
    get() {
      const changes = Array.from({ length: numbers.length / changeFields.length }, (_, i) => changeAt(numbers, i));
      packedChanges.delete(track);
      Object.defineProperty(track, 'changes', { value: changes, enumerable: true, configurable: true, writable: true });
      return changes;
    },
    set(changes) {
      packedChanges.delete(track);
      Object.defineProperty(track, 'changes', { value: changes, enumerable: true, configurable: true, writable: true });
    },
  });
}

const numbersOf = (value, what) => {
  if (!(value instanceof Float64Array)) throw new Error(`the module returned ${what} that are not a Float64Array`);
  return value;
};

// The module's result as the interface gives it back.
function resultOf(result) {
  if (result?.status !== 0 && result?.status !== 1) throw new Error('the module returned no status');
  const report = typeof result.report === 'string' ? JSON.parse(result.report) : result.report;
  // Each track's changes, notes and program changes come apart, as flat numbers (see noteFields).
  report?.tracks.forEach((track, i) => {
    attachChanges(track, numbersOf(result.reportChanges?.[i], 'changes'));
    track.notes = numbersOf(result.reportNotes?.[i], 'notes');
    track.programs = numbersOf(result.reportPrograms?.[i], 'program changes');
  });
  const files = {};
  for (const [name, bytes] of Object.entries(result.files ?? {})) files[name] = bytesOrNone(bytes, 'a file');
  return {
    status: result.status,
    console: String(result.console ?? ''),
    // A failed run makes no song and no MIDI file, only the LOG as far as it was written.
    song: result.status === 0 ? bytesOrNone(result.song, 'a song') : undefined,
    log: bytesOrNone(result.log, 'a LOG'),
    midi: result.status === 0 ? bytesOrNone(result.midi, 'a MIDI file') : undefined,
    report: report ?? undefined,
    // A fault as a value: its message's identity and text (the console's last lines).
    fault: result.status === 1 && result.fault ? { status: 1, message: { id: String(result.fault.id), text: String(result.fault.text) } } : undefined,
    files,
  };
}

// Runs the command line's own arguments `args` (the texts after the program's name) as `tonex ARGS`
// answers them in a folder holding `files` (convert's form; each under its own name, without its
// folders) with every question answered Y. Resolves to convert's result, and `files`: every file the
// run wrote, by name. `language` ("ja", the default, or "en") is the console's.
export async function run(files, args, language = 'ja') {
  if (files === null || typeof files !== 'object') throw new TypeError('run: files must be an object');
  if (!Array.isArray(args) || !args.every((arg) => typeof arg === 'string')) throw new TypeError('run: args must be an array of texts');
  if (!languages.includes(language)) throw new TypeError('run: language must be "ja" or "en"');
  const named = {};
  for (const role of ['song', 'setup', 'table', 'part']) {
    const file = checkFile(role, files[role], role === 'song');
    if (file) named[role] = { name: String(file.given).split(/[\\/]/).pop(), bytes: file.bytes };
  }
  const { module, defaultSetup } = await loadModule();
  if (typeof module.run !== 'function') throw new Error('tonex_module.js has no run()');
  return resultOf(await module.run({ files: { ...named, defaultSetup }, args: [...args], language }));
}

// Converts one song. Resolves to {status, console, song, log, midi, report}; a fault of the run is
// status 1 with its message in `console`, never a rejection. Rejects only when the module cannot be
// loaded (an error with code TONEX_MODULE_NOT_LOADED; the next call tries again) or fails itself, and throws a TypeError for files or options outside the interface.
export async function convert(files, options = {}) {
  const request = requestOf(files, options);
  const { module, defaultSetup } = await loadModule();
  request.files.defaultSetup = defaultSetup;
  const result = resultOf(await module.convert(request));
  delete result.files;
  return result;
}

// The song as audio: a MIDI file played through a SoundFont (SF2, SF3 or DLS) by the synthesizer beside
// this file (spessasynth_core.js, the engine of spessasynth_lib), rendered offline as fast as it runs,
// in a page or a worker, to a 44.1 kHz 16-bit stereo WAV that lasts to the end of the song's last track.
export const wavSampleRate = 44100;
const renderQuantum = 128; // samples between the synthesizer's modulator and LFO updates
const renderSlice = 22050; // samples between two looks at the signal and the progress

export async function renderWav(midiBytes, soundFontBytes, options = {}) {
  if (!(midiBytes instanceof Uint8Array) || !(soundFontBytes instanceof Uint8Array)) {
    throw new TypeError('renderWav: midiBytes and soundFontBytes must be Uint8Array');
  }
  for (const key of Object.keys(options)) {
    if (!['onProgress', 'signal'].includes(key)) throw new TypeError(`renderWav: unknown option ${key}`);
  }
  const { onProgress, signal } = options;
  if (onProgress !== undefined && typeof onProgress !== 'function') throw new TypeError('renderWav: onProgress must be a function');
  const [{ playbackOf, endMsOf }, synthesizer] = await Promise.all([import(besideThis('smf.js')), import(besideThis('spessasynth_core.js'))]);
  const events = playbackOf(midiBytes);
  const total = Math.ceil((endMsOf(midiBytes) * wavSampleRate) / 1000);
  const synth = new synthesizer.SpessaSynthProcessor(wavSampleRate, { eventsEnabled: false });
  synth.soundBankManager.addSoundBank(synthesizer.SoundBankLoader.fromArrayBuffer(soundFontBytes.slice().buffer), 'main');
  await synth.processorInitialized;
  // Channels 17 to 32 and on: each port of the file 16 channels of its own.
  const ports = events.reduce((most, event) => Math.max(most, event.port), 0) + 1;
  // Channels are added as drum parts: a reset makes each what its number says (a kit on 10 and 26).
  while (synth.midiChannels.length < 16 * ports) synth.createMIDIChannel();
  synth.reset();
  const left = new Float32Array(total);
  const right = new Float32Array(total);
  const sampleOf = (event) => Math.round((event.timeMs * wavSampleRate) / 1000);
  let next = 0;
  for (let at = 0; at < total; ) {
    signal?.throwIfAborted();
    const sliceEnd = Math.min(total, at + renderSlice);
    while (at < sliceEnd) {
      const end = Math.min(sliceEnd, at + renderQuantum);
      // Each message takes effect at its own sample.
      while (next < events.length && sampleOf(events[next]) < end) {
        const from = Math.max(at, Math.min(end, sampleOf(events[next])));
        if (from > at) synth.process(left, right, at, from - at);
        at = from;
        synth.processMessage(events[next].bytes, 16 * events[next].port);
        next += 1;
      }
      if (end > at) synth.process(left, right, at, end - at);
      at = end;
    }
    onProgress?.(at / total);
    // A turn for the page or the worker: a cancel is seen, the progress drawn.
    await new Promise((resolve) => setTimeout(resolve, 0));
  }
  signal?.throwIfAborted();
  return new Uint8Array(synthesizer.audioToWav([left, right], wavSampleRate, { normalizeAudio: false, metadata: {} }));
}
