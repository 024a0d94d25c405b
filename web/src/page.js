// The page: Convert (the form over tonex.js, the console, the LOG, the downloads), Look (look.js) and
// Play (play.js). It reads no song, LOG or MIDI file format itself: what it draws comes from the report.
import { defaultOutputName, requestOf, readyMadeTables, readyMadeTable } from './tonex.js';
import { texts, browserLanguage } from './texts.js';
import { showLook, clearLook, retextLook, showCursor, onPictureClick } from './look.js';
import { Player } from './play.js';
import { SoundFontSection } from './soundfont.js';

const $ = (id) => document.getElementById(id);
let language = browserLanguage();
let t = texts[language];
let outputEdited = false;
let status = null; // {kind, key, values} of the status line, rendered again on a language switch
let last = null; // the last conversion: {files, options, result}
let urls = [];
let tables = []; // the ready-made tables, [{name, target}], from the list the build makes
let targetSetBy = null; // the ready-made table whose choice last set the target

// The conversion runs in a module worker, which starts loading the module with the page (the page as
// one file starts its own, see single_file.mjs).
const worker = globalThis.tonexSingleFile?.worker() ?? new Worker(new URL('./convert_worker.js', import.meta.url), { type: 'module' });
const pending = new Map();
let nextId = 0;
let moduleState = 'loadingModule';
worker.onmessage = ({ data }) => {
  if (data.kind === 'wav' || data.kind === 'wavProgress') return soundFont.onMessage(data);
  if (data.kind === 'result') {
    const { resolve, reject } = pending.get(data.id);
    pending.delete(data.id);
    if (data.error) reject(Object.assign(new Error(data.error.message), data.error, { cause: data.error.cause && new Error(data.error.cause) }));
    else resolve({ ...data.result, playback: data.playback, logText: data.logText });
    return;
  }
  moduleState = data.kind === 'ready' ? 'moduleReady' : null;
  showModuleState();
};
const convert = (files, options) =>
  new Promise((resolve, reject) => {
    nextId += 1;
    pending.set(nextId, { resolve, reject });
    worker.postMessage({ id: nextId, files, options });
  });

function showModuleState() {
  if (!t) return;
  $('module-state').textContent = moduleState ? t[moduleState] : '';
}
const player = new Player({
  status: $('midi-status'),
  playStatus: $('play-status'),
  connect: $('midi-connect'),
  output1: $('output1'),
  output2: $('output2'),
  mergeNote: $('merge-note'),
  sysexNote: $('sysex-note'),
  approximateNote: $('approximate-note'),
  play: $('play-button'),
  pause: $('pause-button'),
  stop: $('stop-button'),
  position: $('position'),
  positionText: $('position-text'),
  speed: $('speed'),
  tempoText: $('tempo-text'),
}, () => soundFont.soundFont, showCursor);
onPictureClick((tick) => player.seekTick(tick));

const soundFont = new SoundFontSection({
  file: $('soundfont-file'),
  info: $('soundfont-info'),
  forget: $('soundfont-forget'),
  save: $('wav-button'),
  progress: $('wav-progress'),
  cancel: $('wav-cancel'),
  status: $('wav-status'),
}, (message) => worker.postMessage(message), () => player.update());

function setStatus(kind, key, ...values) {
  status = { kind, key, values };
  const text = t[key];
  const line = $('status');
  line.textContent = typeof text === 'function' ? text(...values) : text;
  line.className = kind;
}

function applyTexts() {
  t = texts[language];
  document.documentElement.lang = language;
  $('language').value = language;
  for (const element of document.querySelectorAll('[data-text]')) {
    const text = t[element.dataset.text];
    if (typeof text === 'string') element.textContent = text;
  }
  for (const option of document.querySelectorAll('[data-table-for]')) option.textContent = t.tableReady(option.value, t.targets[option.dataset.tableFor]);
  for (const option of $('target').options) option.textContent = t.targets[option.value];
  for (const option of $('pan').options) option.textContent = t.pans[option.value];
  for (const button of document.querySelectorAll('[data-clears]')) button.setAttribute('aria-label', t.clearWhat[button.dataset.clears]);
  if (status) setStatus(status.kind, status.key, ...status.values);
  showTableNote();
  showModuleState();
  retextLook(t);
  player.setTexts(t);
  soundFont.setTexts(t);
}

const readFile = async (input) => {
  const file = input.files[0];
  if (!file) return undefined;
  try {
    return { name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) };
  } catch {
    throw Object.assign(new Error(), { key: 'readFailed', values: [file.name] });
  }
};

async function tableFile() {
  const choice = $('table-choice').value;
  if (choice === '') return undefined;
  if (choice === 'file') {
    const file = await readFile($('table-file'));
    if (!file) throw Object.assign(new Error(), { key: 'noTableFile', values: [] });
    return file;
  }
  try {
    return await readyMadeTable(choice);
  } catch {
    throw Object.assign(new Error(), { key: 'readFailed', values: [choice] });
  }
}

const readyTableFor = (target) => tables.find((table) => table.target === target);

// The table and the target go together: the note under the table says how they stand, and offers the
// target's ready-made table where none or another one is chosen.
function showTableNote() {
  if (!t) return;
  const target = $('target').value;
  const choice = $('table-choice').value;
  const ready = tables.find((table) => table.name === choice);
  let text = '';
  let warning = false;
  let offer = null;
  if (ready && ready.target !== target) {
    text = t.tableMismatch(ready.name, t.targets[ready.target], t.targets[target]);
    warning = true;
    offer = readyTableFor(target);
  } else if (ready && targetSetBy === ready.name) {
    text = t.targetSet(t.targets[target], ready.name);
  } else if (choice === '') {
    text = t.tableNoneNote;
    offer = readyTableFor(target);
  }
  $('table-note').hidden = text === '';
  $('table-note').className = warning ? 'note warning' : 'note';
  $('table-note-text').textContent = text;
  $('table-offer').hidden = !offer;
  if (offer) {
    $('table-offer').textContent = t.useTable(offer.name);
    $('table-offer').dataset.table = offer.name;
  }
}

function onTableChoice() {
  const ready = tables.find((table) => table.name === $('table-choice').value);
  targetSetBy = null;
  if (ready && $('target').value !== ready.target) {
    $('target').value = ready.target;
    targetSetBy = ready.name;
  }
  showTableNote();
}

async function listTables() {
  try {
    tables = await readyMadeTables();
  } catch {
    tables = [];
  }
  const fileOption = $('table-choice').querySelector('option[value="file"]');
  for (const table of tables) {
    const option = new Option(table.name, table.name);
    option.dataset.tableFor = table.target;
    fileOption.before(option);
  }
}

function clearOutcome() {
  for (const url of urls) URL.revokeObjectURL(url);
  urls = [];
  $('download-list').replaceChildren();
  $('downloads').hidden = true;
  $('console-box').hidden = true;
  $('log-box').hidden = true;
  clearLook();
  player.setSong(null);
  soundFont.setSong(null);
}

function offerDownload(bytes, name, what, type) {
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  urls.push(url);
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  link.textContent = name;
  const item = document.createElement('li');
  const label = document.createElement('span');
  label.dataset.text = what;
  label.textContent = t[what];
  item.append(label, ': ', link);
  $('download-list').append(item);
}

// The LOG is shown a part at a time (a large song's LOG runs to megabytes), whole lines each; the
// whole file is always among the downloads.
const logPartChars = 200000;
let logText = '';
function showMoreLog() {
  const shown = $('log').textContent.length;
  let end = Math.min(logText.length, shown + logPartChars);
  if (end < logText.length) end = logText.lastIndexOf('\n', end) + 1 || end;
  $('log').append(logText.slice(shown, end));
  $('log-more').hidden = end >= logText.length;
}

// A fault's reason as the status line shows it: its message, else the console's last line.
const reasonOf = (result) => result.fault?.message.text || result.console.trim().split('\n').pop() || '';

// The status line of a finished run: done, done without a table (what that means), done without the
// MIDI file (why), or the fault's reason.
function showStatus(result, tableGiven, midiFault) {
  if (result.status !== 0) setStatus('error', 'failed', reasonOf(result));
  else if (midiFault) setStatus('done notice', 'doneNoMidi', reasonOf(midiFault));
  else if (!tableGiven) setStatus('done notice', 'doneNoTable', readyTableFor($('target').value)?.name ?? '');
  else setStatus('done', 'done');
}

// The result in two tasks, so that neither holds up the page long: the console, the
// LOG's first part and the downloads, then the Look section and the player.
async function showResult(result, output, target) {
  $('console').textContent = result.console;
  $('console-box').hidden = false;
  logText = result.logText ?? t.noLog;
  $('log').textContent = '';
  showMoreLog();
  $('log-box').hidden = false;
  if (result.status !== 0) return;
  offerDownload(result.song, `${output}.RCP`, 'downloadSong', 'application/octet-stream');
  if (result.log) offerDownload(result.log, `${output}.LOG`, 'downloadLog', 'text/plain; charset=shift_jis');
  if (result.midi) offerDownload(result.midi, `${output}.MID`, 'downloadMidi', 'audio/midi');
  $('downloads').hidden = false;
  await new Promise((next) => setTimeout(next));
  if (result.report) showLook(result.report, t);
  const { measures, introMeasures, leftChannels } = result.report ?? {};
  player.setSong(result.playback, result.report ? { measures, introMeasures, leftChannels, target } : null);
  if (result.midi) soundFont.setSong(result.midi, output);
}

async function onConvert(event) {
  event.preventDefault();
  const button = $('convert-button');
  if (button.disabled) return;
  clearOutcome();
  last = null;
  if (!$('song-file').files[0]) return setStatus('error', 'noSong');
  const card = Number($('card').value === '' ? 0 : $('card').value);
  if (!Number.isInteger(card) || card < 0 || card > 99) return setStatus('error', 'badCard');
  button.disabled = true;
  try {
    setStatus('busy', 'converting');
    const files = {
      song: await readFile($('song-file')),
      setup: await readFile($('setup-file')),
      table: await tableFile(),
      part: await readFile($('part-file')),
    };
    const options = {
      target: $('target').value,
      pan: $('pan').value,
      swapPorts: $('swap-ports').checked,
      rsChannels: $('rs-channels').checked,
      setupGiven: $('setup-given').checked && files.setup !== undefined,
      card,
      smf: true,
      output: $('output').value.trim() || undefined,
    };
    const { result, midiFault } = await converted(files, options);
    // The name the run wrote its files under: upper-cased, without an extension, DEMOOUT by default.
    last = { files, options, output: requestOf(files, options).options.output };
    await showResult(result, last.output, options.target);
    showStatus(result, files.table !== undefined, midiFault);
  } catch (error) {
    if (error.key) setStatus('error', error.key, ...error.values);
    else if (error.code === 'TONEX_MODULE_NOT_LOADED') setStatus('error', 'notLoaded', error.cause?.message ?? '');
    else setStatus('error', 'broken', error.message);
  } finally {
    button.disabled = false;
  }
}

// The run with the MIDI file; when that run fails, the run without it, which the program makes
// without --smf: its song and LOG are offered, with the first run's fault as the reason the MIDI
// file is missing. A run that fails without the MIDI file too is the first run's fault.
async function converted(files, options) {
  const result = await convert(files, { ...options, language });
  if (result.status === 0 || !options.smf) return { result, midiFault: null };
  const without = await convert(files, { ...options, smf: false, language });
  return without.status === 0 ? { result: without, midiFault: result } : { result, midiFault: null };
}

// The console in the other language: the same run again, of which only the console is shown.
async function onLanguage() {
  language = $('language').value;
  applyTexts();
  if (!last) return;
  const shown = last;
  try {
    const { result, midiFault } = await converted(shown.files, shown.options);
    if (last !== shown) return;
    $('console').textContent = result.console;
    showStatus(result, shown.files.table !== undefined, midiFault);
  } catch (error) {
    setStatus('error', 'broken', error.message);
  }
}

// Files dropped anywhere on the Convert section go where their extension says; anything else is the song.
function onDrop(event) {
  event.preventDefault();
  $('drop').classList.remove('over');
  const roles = { rcp: 'song-file', cm6: 'setup-file', tbl: 'table-file', prt: 'part-file' };
  const dropped = [...(event.dataTransfer?.files ?? [])];
  const fallback = dropped.find((file) => !roles[file.name.split('.').pop().toLowerCase()]);
  for (const file of dropped) {
    const role = roles[file.name.split('.').pop().toLowerCase()] ?? (file === fallback ? 'song-file' : null);
    if (!role) continue;
    const transfer = new DataTransfer();
    transfer.items.add(file);
    $(role).files = transfer.files;
    $(role).dispatchEvent(new Event('change', { bubbles: true }));
  }
}

function wire() {
  $('form').addEventListener('submit', onConvert);
  $('language').addEventListener('change', onLanguage);
  $('song-file').addEventListener('change', () => {
    const file = $('song-file').files[0];
    if (file && !outputEdited) $('output').value = defaultOutputName(file.name);
  });
  $('output').addEventListener('input', () => {
    outputEdited = $('output').value.trim() !== '';
  });
  $('table-file').addEventListener('change', () => {
    if ($('table-file').files[0]) $('table-choice').value = 'file';
    onTableChoice();
  });
  $('table-choice').addEventListener('change', onTableChoice);
  // /T needs a setup file: ticked without one, the note says it is not used.
  const showSetupGivenNote = () => {
    $('setup-given-note').hidden = !$('setup-given').checked || $('setup-file').files.length > 0;
  };
  for (const id of ['setup-given', 'setup-file']) $(id).addEventListener('change', showSetupGivenNote);
  $('log-more').addEventListener('click', showMoreLog);
  $('target').addEventListener('change', () => {
    targetSetBy = null;
    showTableNote();
  });
  $('table-offer').addEventListener('click', () => {
    $('table-choice').value = $('table-offer').dataset.table;
    onTableChoice();
  });
  for (const button of document.querySelectorAll('[data-clears]')) {
    button.addEventListener('click', () => {
      $(button.dataset.clears).value = '';
      showSetupGivenNote();
      if (button.dataset.clears === 'table-file' && $('table-choice').value === 'file') $('table-choice').value = '';
      showTableNote();
    });
  }
  const zone = $('convert');
  zone.addEventListener('dragover', (event) => {
    event.preventDefault();
    $('drop').classList.add('over');
  });
  zone.addEventListener('dragleave', (event) => {
    if (!zone.contains(event.relatedTarget)) $('drop').classList.remove('over');
  });
  zone.addEventListener('drop', onDrop);
}

wire();
await Promise.all([listTables(), soundFont.restore()]);
applyTexts();
document.body.dataset.ready = 'true';
