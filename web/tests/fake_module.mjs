// A stand-in for the WebAssembly module, for the page's tests before the binding exists: the same
// contract (web/README.md, "The module"), canned results. Staged as DIR/tonex_module.js with its
// canned files in DIR/fake/ (written by fake/regenerate.sh from the real program's run of the example).
//
// What it does with a request:
// - it checks the request's shape strictly and keeps every request in globalThis.tonexFakeRequests;
// - a song that does not begin with the RCP signature: status 1 and the program's message for it;
// - a table with a line "CM6SEL #NAME" naming no part (LA, RHYTHM, PCM): status 1, the console up to
//   the table's reading and the program's message for the line; no LOG (the LOG is made after the table);
// - a song whose name begins with NOTIME, with smf: status 1 and the program's message that its timing
//   cannot be known (without smf it converts as any other);
// - a song whose name begins with BIG: the example's files with a report of 36 tracks and 200 measures;
// - swapPorts: the example's MIDI file with every track on the second port (a port meta event first);
// - any other song: the example's files, console and report (the output name put in the console).

const signature = 'RCM-PC98V2.0(C)COME ON MUSIC\r\n';
const optionKeys = ['target', 'pan', 'swapPorts', 'rsChannels', 'smf', 'setupGiven', 'card', 'language', 'output'];

const canned = async (name, kind) => {
  const response = await fetch(new URL(`./fake/${name}`, import.meta.url));
  if (!response.ok) throw new Error(`fake/${name}: ${response.status}`);
  if (kind === 'text') return response.text();
  if (kind === 'json') return response.json();
  return new Uint8Array(await response.arrayBuffer());
};

function checkRequest(request) {
  const fail = (what) => {
    throw new Error(`fake module: the request ${what}`);
  };
  const checkFile = (role, required) => {
    const file = request.files?.[role];
    if (file === undefined) return required && fail(`has no files.${role}`);
    if (typeof file.name !== 'string' || !(file.bytes instanceof Uint8Array)) fail(`has a files.${role} of the wrong shape`);
  };
  checkFile('song', true);
  checkFile('defaultSetup', true);
  for (const role of ['setup', 'table', 'part']) checkFile(role, false);
  const keys = Object.keys(request.options ?? {}).sort();
  if (keys.join() !== [...optionKeys].sort().join()) fail(`has the options ${keys.join(', ')}`);
  if (!Array.isArray(request.args) || request.args[0] !== '--yes') fail('has no command line');
}

const ja = (o) => o.language === 'ja';

// The MIDI file with a port meta event of port 1 at the start of every track.
function onSecondPort(midi) {
  const out = [...midi.subarray(0, 14)];
  let pos = 14;
  while (pos + 8 <= midi.length) {
    const length = ((midi[pos + 4] << 24) | (midi[pos + 5] << 16) | (midi[pos + 6] << 8) | midi[pos + 7]) + 5;
    out.push(...midi.subarray(pos, pos + 4), length >>> 24, (length >> 16) & 255, (length >> 8) & 255, length & 255);
    out.push(0x00, 0xff, 0x21, 0x01, 0x01, ...midi.subarray(pos + 8, pos + 3 + length));
    pos += length + 3;
  }
  return new Uint8Array(out);
}

function bigReport() {
  let seed = 22;
  const random = (n) => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return (seed >>> 16) % n;
  };
  const timebase = 48;
  const measures = Array.from({ length: 200 }, (_, i) => i * timebase * 4);
  const tracks = Array.from({ length: 36 }, (_, t) => {
    const channel = t < 32 ? t + 1 : 0;
    const notes = [];
    const programs = [{ tick: 0, channel, program: random(128), bank: t % 3 === 0 ? random(9) : null }];
    if (channel) {
      for (let m = t % 5; m < 200; m += 1 + (t % 3)) {
        for (let beat = 0; beat < 4; beat += 1) {
          notes.push({ tick: measures[m] + beat * timebase, length: 40, key: 36 + random(60), velocity: 100, channel });
        }
        if (m % 32 === 16) programs.push({ tick: measures[m], channel, program: random(128), bank: null });
      }
    }
    return {
      number: t + 1,
      channelBefore: channel,
      channelAfter: channel === 0 ? 0 : ((channel + 15) % 32) + 1,
      memo: channel ? `Part ${t + 1}` : '',
      changes: programs.map((p) => ({
        measure: p.tick / (timebase * 4) + 1,
        channel,
        kind: 'program',
        old: random(128),
        new: p.program,
        bank: p.bank,
      })),
      notes: channel ? notes : [],
      programs: channel ? programs : [],
    };
  });
  return { timebase, endTick: 200 * timebase * 4 - 1, measures, introMeasures: 2, leftChannels: [], tracks, timbres: [] };
}

// The channels the example's setup (LA parts on 2..9, the rhythm part on 10, PCM parts on 11..16) leaves
// to the modules its parts were written for: the CM-500 its LA and rhythm parts', the CM-32P beside a
// CM-300 its PCM parts'; on the second port with rsChannels.
function exampleLeftChannels(o) {
  const range = (first, last) => Array.from({ length: last - first + 1 }, (_, i) => first + i + (o.rsChannels ? 16 : 0));
  if (o.target === 'cm500') return range(2, 10);
  if (o.target === 'cm300+cm32p') return range(11, 16);
  return [];
}

async function convert(request) {
  checkRequest(request);
  const o = request.options;
  const songName = request.files.song.name;
  const songHead = new TextDecoder('latin1').decode(request.files.song.bytes.subarray(0, signature.length));
  globalThis.tonexFakeRequests.push(request);
  if (songHead !== signature) {
    const text = ja(o) ? `[${songName}]はＲＣＰファイルではありません` : `[${songName}] is not an RCP file`;
    return { status: 1, console: `\n${text}\n`, fault: { id: 'NotRcpFile', text } };
  }
  const consoleText = (await canned(`console.${o.language}.txt`, 'text'))
    .replaceAll('DEMOOUT', o.output)
    .replaceAll('DEMO.RCP', songName);
  const table = request.files.table;
  if (table) {
    const lines = new TextDecoder('shift_jis').decode(table.bytes).split(/\r?\n/);
    const bad = lines.findIndex((line) => /^CM6SEL\s+#(?!(LA|RHYTHM|PCM)\b)/i.test(line));
    if (bad >= 0) {
      const reading = ja(o) ? 'テーブルファイルのリード中　' : 'Reading the table file  ';
      const upToTable = consoleText.slice(0, consoleText.indexOf(reading) + reading.length);
      const message = ja(o)
        ? `\n[${table.name}]の内容がおかしい ${bad + 1} 行目\n[${lines[bad]}]\n`
        : `\n[${table.name}] has wrong contents at line ${bad + 1}\n[${lines[bad]}]\n`;
      return { status: 1, console: upToTable + message, fault: { id: 'TableContentBad', text: message.trim() } };
    }
  }
  if (songName.startsWith('NOTIME') && o.smf) {
    const text = ja(o)
      ? `[${o.output}.RCP]は演奏のタイミングが決まらないため、ＭＩＤＩファイルが作れません`
      : `The timing of [${o.output}.RCP] cannot be known, so no MIDI file can be made`;
    return { status: 1, console: `${consoleText.slice(0, consoleText.lastIndexOf('\n', consoleText.length - 2))}\n\n${text}\n`, fault: { id: 'SmfTimingUnknown', text } };
  }
  const report = songName.startsWith('BIG') ? bigReport() : await canned('report.json', 'json');
  if (request.files.part && !songName.startsWith('BIG')) report.introMeasures = 1;
  if (!songName.startsWith('BIG')) report.leftChannels = exampleLeftChannels(o);
  return {
    status: 0,
    console: consoleText,
    song: await canned('DEMOOUT.RCP'),
    log: await canned('DEMOOUT.LOG'),
    midi: o.smf ? (o.swapPorts ? onSecondPort(await canned('DEMOOUT.MID')) : await canned('DEMOOUT.MID')) : undefined,
    ...moduleReport(report),
  };
}

// A report in the module's form, as the real module gives it: JSON text without the changes, notes and
// program changes, which come as one Float64Array a track each (tonex.js's changeFields, noteFields
// and programFields; a change's kind as its index in changeKinds).
export function moduleReport(report) {
  const flat = (entries, fields) => Float64Array.from(entries.flatMap((entry) => fields.map((field) => entry[field] ?? -1)));
  const changes = (track) => track.changes.map((change) => ({ ...change, kind: ['program', 'pan'].indexOf(change.kind) }));
  return {
    report: JSON.stringify({ ...report, tracks: report.tracks.map(({ changes: _, notes, programs, ...track }) => track) }),
    reportChanges: report.tracks.map((track) => flat(changes(track), ['measure', 'channel', 'kind', 'old', 'new', 'bank'])),
    reportNotes: report.tracks.map((track) => flat(track.notes, ['tick', 'length', 'key', 'velocity', 'channel'])),
    reportPrograms: report.tracks.map((track) => flat(track.programs, ['tick', 'channel', 'program', 'bank'])),
  };
}

export default async function createTonexModule() {
  globalThis.tonexFakeRequests ??= [];
  return { convert };
}
