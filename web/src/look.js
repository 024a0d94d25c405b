// Look: the converted song's tracks as a table and as a picture drawn from the converter's report, one
// lane per track along the measures, notes as short bars, program changes marked with their new value
// above them, the part data introduction shaded before the song's measure 1, the tracks without notes
// or program changes on one line at the bottom.

import { changeAt, changeFields } from './tonex.js';
import { lastAtMost } from './search.js';

const $ = (id) => document.getElementById(id);
const laneHeight = 28;
const rulerHeight = 20;
const labelWidth = 96;
// The longest stretch of drawing between two frames, in milliseconds.
const sliceMs = 12;
let shown = null; // {report, lanes: {drawn, empty, count}, x: tick -> x of the picture drawn, height}
let cursorTick = null; // where the song stands while it plays, or null
let drawing = 0; // the picture being drawn, counted: a slice of an older one stops
let texts = null;

export const channelLabel = (channel) =>
  channel === 0 ? '—' : channel <= 16 ? `M${channel}` : `R${channel - 16}`;

// A new value with the bank select put before it, as the LOG's NEW column shows it: "2: 49".
export const newValueText = (value, bank) => (bank === null || bank === undefined ? String(value) : `${bank}: ${value}`);

// A timbre of the setup as the LOG's listing names it: "A48  Str Sect 1", "R 6  Clsd HiHat", "I005 A.Piano 6".
export const timbreText = ({ kind, letter, number, name }) =>
  (kind === 'pcm' ? `${letter}${String(number).padStart(3, '0')} ${name}` : `${letter}${String(number).padStart(2)}  ${name}`).trimEnd();

// The x position of a tick: each measure has its place, from left[m] to left[m + 1], and a tick lies in
// its measure by its share of that measure's ticks (measures may differ in length). And back: the tick
// at an x position.
function positionOf(measures, endTick, left) {
  const ends = [...measures.slice(1), Math.max(endTick + 1, measures.at(-1) + 1)];
  const x = (tick) => {
    const m = lastAtMost(measures, tick);
    const share = Math.min(1, Math.max(0, (tick - measures[m]) / Math.max(1, ends[m] - measures[m])));
    return left[m] + share * (left[m + 1] - left[m]);
  };
  x.tickAt = (at) => {
    const m = Math.min(measures.length - 1, lastAtMost(left, at));
    const share = Math.min(1, Math.max(0, (at - left[m]) / Math.max(1e-9, left[m + 1] - left[m])));
    return Math.round(measures[m] + share * (ends[m] - measures[m]));
  };
  return x;
}

function programText(p) {
  return p.bank === null || p.bank === undefined ? String(p.program) : `${p.bank}:${p.program}`;
}

// Track numbers as runs: "5–17, 20".
export function trackRuns(numbers) {
  const runs = [];
  for (const n of numbers) {
    const run = runs.at(-1);
    if (run && run[1] === n - 1) run[1] = n;
    else runs.push([n, n]);
  }
  return runs.map(([from, to]) => (from === to ? String(from) : `${from}–${to}`)).join(', ');
}

function setCanvasSize(canvas, width, height) {
  // Browsers refuse canvases wider than about 32000 pixels: a high-density screen gets fewer then.
  const ratio = Math.min(window.devicePixelRatio || 1, 32000 / Math.max(1, width));
  canvas.width = Math.max(1, Math.floor(width * ratio));
  canvas.height = Math.max(1, Math.floor(height * ratio));
  canvas.style.width = `${width}px`;
  canvas.style.height = `${height}px`;
  const context = canvas.getContext('2d');
  context.setTransform(ratio, 0, 0, ratio, 0, 0);
  return context;
}

// The picture's lanes: one for each track with notes or program changes, then one line for all the
// others, if any.
const lanesOf = (report) => {
  const drawn = report.tracks.filter((track) => track.notes.length > 0 || track.programs.length > 0);
  const empty = report.tracks.filter((track) => !drawn.includes(track)).map((track) => track.number);
  return { drawn, empty, count: drawn.length + (empty.length > 0 ? 1 : 0) };
};

// A lane: a strip for the program changes' labels over the notes, so that no label covers a note.
const labelStrip = 10;

function draw() {
  if (!shown) return;
  const { report, lanes } = shown;
  const measures = report.measures.length > 0 ? report.measures : [0];
  const intro = Math.min(report.introMeasures ?? 0, measures.length);
  const height = rulerHeight + lanes.count * laneHeight;
  const c = $('picture').getContext('2d');
  c.font = '10px system-ui, sans-serif';
  // The introduction is drawn before the song's measure 1, at least as wide as its label.
  const introLabel = intro > 0 ? texts.intro : '';
  const introWidth = intro > 0 ? Math.max(intro * Number($('zoom').value), c.measureText(introLabel).width + 8) : 0;
  const songMeasures = measures.length - intro;
  const measureWidth = Math.min(Number($('zoom').value), (30000 - 8 - introWidth) / Math.max(1, songMeasures));
  // A few pixels before the first measure keep the marks of its first tick whole.
  const left = Array.from({ length: measures.length + 1 }, (_, m) =>
    4 + (m < intro ? (m * introWidth) / intro : introWidth + (m - intro) * measureWidth));
  const width = Math.ceil(left[measures.length] + 4);
  const x = positionOf(measures, report.endTick ?? 0, left);
  const style = getComputedStyle(document.documentElement);
  const color = (name, fallback) => style.getPropertyValue(name).trim() || fallback;
  const ink = color('--ink', '#222');
  const faint = color('--faint', '#ccc');
  const lane = color('--lane', '#f4f4f4');
  const note = color('--note', '#1f5fa8');
  const mark = color('--mark', '#c0392b');
  const shade = color('--shade', 'rgba(240, 180, 40, 0.25)');

  const picture = $('picture');
  setCanvasSize(picture, width, height);
  shown.x = x;
  shown.height = height;
  placeCursor(false);
  // Every text drawn, with its box, for reading the picture back (its tests).
  picture.drawnTexts = [];
  const text = (context, label, at, y) => {
    context.fillText(label, at, y);
    picture.drawnTexts.push({ text: label, left: at, right: at + context.measureText(label).width, y });
  };
  c.clearRect(0, 0, width, height);
  c.font = '10px system-ui, sans-serif';
  c.textBaseline = 'middle';
  for (let i = 0; i < lanes.count; i += 2) {
    c.fillStyle = lane;
    c.fillRect(0, rulerHeight + i * laneHeight, width, laneHeight);
  }
  if (intro > 0) {
    c.fillStyle = shade;
    c.fillRect(left[0], 0, left[intro] - left[0], height);
    c.fillStyle = ink;
    text(c, introLabel, left[0] + 3, rulerHeight / 2);
  }
  // Measure lines, and the song's own measure numbers (1 where the song begins, after the
  // introduction) as far apart as they fit.
  const every = [1, 2, 4, 5, 10, 20, 50, 100].find((n) => n * measureWidth >= 28) ?? 100;
  for (let m = 0; m < measures.length; m += 1) {
    const at = Math.round(left[m]) + 0.5;
    c.strokeStyle = m === intro || (m - intro) % 4 === 0 ? faint : lane;
    c.beginPath();
    c.moveTo(at, rulerHeight - 4);
    c.lineTo(at, height);
    c.stroke();
    if (m >= intro && (m - intro) % every === 0) {
      c.fillStyle = ink;
      text(c, String(m - intro + 1), at + 2, rulerHeight / 2);
    }
  }
  // The lanes are drawn a few at a time between frames, so that a large song's picture never holds
  // up the page; a newer drawing (another zoom, another song) stops an older one.
  const drawLane = (track, i) => {
    const top = rulerHeight + i * laneHeight;
    const notesTop = top + labelStrip + 2;
    const notesHeight = laneHeight - labelStrip - 6;
    // A loop, not Math.min(...keys): a dense track has more notes than a call takes arguments.
    let low = 127;
    let high = 0;
    const notes = track.notes; // five numbers a note: tick, length, key, velocity, channel
    for (let i = 2; i < notes.length; i += 5) {
      low = Math.min(low, notes[i]);
      high = Math.max(high, notes[i]);
    }
    const span = Math.max(1, high - low);
    c.fillStyle = note;
    for (let i = 0; i < notes.length; i += 5) {
      const [tick, length, key] = [notes[i], notes[i + 1], notes[i + 2]];
      const y = notesTop + (1 - (key - low) / span) * notesHeight;
      c.fillRect(x(tick), y, Math.max(1.5, x(tick + length) - x(tick) - 0.5), 2);
    }
    let free = -Infinity;
    let marked = -Infinity;
    for (let i = 0; i < track.programs.length; i += 4) {
      const p = { tick: track.programs[i], program: track.programs[i + 2], bank: track.programs[i + 3] < 0 ? null : track.programs[i + 3] };
      const at = x(p.tick);
      // Marks closer than a pixel look as one: the first stands for them.
      if (at - marked < 1) continue;
      marked = at;
      c.fillStyle = mark;
      c.beginPath();
      c.moveTo(at - 3, top + labelStrip - 1);
      c.lineTo(at + 3, top + labelStrip - 1);
      c.lineTo(at, top + labelStrip + 3);
      c.fill();
      // A label stands in the strip over the notes, right of its mark, where the one before leaves room.
      const label = programText(p);
      if (at >= free) {
        text(c, label, at + 4, top + labelStrip / 2 + 1);
        free = at + 6 + c.measureText(label).width;
      }
    }
  };
  const generation = ++drawing;
  delete picture.dataset.drawn;
  let next = 0;
  const slice = () => {
    if (generation !== drawing) return;
    const until = performance.now() + sliceMs;
    while (next < lanes.drawn.length && performance.now() < until) drawLane(lanes.drawn[next], next++);
    if (next < lanes.drawn.length) requestAnimationFrame(slice);
    else picture.dataset.drawn = 'true';
  };
  slice();

  const l = setCanvasSize($('lane-labels'), labelWidth, height);
  l.font = '11px system-ui, sans-serif';
  l.textBaseline = 'middle';
  const laneNames = lanes.drawn.map((track) => `${track.number} ${channelLabel(track.channelBefore)}→${channelLabel(track.channelAfter)}`);
  if (lanes.empty.length > 0) laneNames.push(texts.emptyLane(trackRuns(lanes.empty)));
  laneNames.forEach((name, i) => {
    const top = rulerHeight + i * laneHeight;
    if (i % 2 === 0) {
      l.fillStyle = lane;
      l.fillRect(0, top, labelWidth, laneHeight);
    }
    l.fillStyle = ink;
    l.fillText(name, 4, top + laneHeight / 2, labelWidth - 8);
  });
}

function cell(row, text, header = false) {
  const element = document.createElement(header ? 'th' : 'td');
  element.textContent = text;
  row.append(element);
  return element;
}

// A track's changes run to thousands in a large song: a cell shows the first few, and the rest on
// request. They come as numbers (tonex.js's changeFields), made objects only for the lines shown.
const changesShown = 8;
function showChanges(into, numbers, from, to) {
  const count = numbers.length / changeFields.length;
  const lines = [];
  for (let i = from; i < Math.min(to, count); i += 1) {
    const change = changeAt(numbers, i);
    const line = document.createElement('div');
    line.textContent = texts.change(change, channelLabel(change.channel), newValueText(change.new, change.bank));
    lines.push(line);
  }
  into.append(...lines);
  if (to >= count) return;
  const more = document.createElement('button');
  more.type = 'button';
  more.className = 'more-changes';
  more.textContent = texts.moreChanges(count - to);
  more.addEventListener('click', () => {
    more.remove();
    showChanges(into, numbers, to, count);
  });
  into.append(more);
}

function fillTables() {
  const { report } = shown;
  const tracks = $('tracks');
  tracks.replaceChildren();
  tracks.createCaption().textContent = texts.tracksCaption;
  const head = tracks.createTHead().insertRow();
  for (const key of ['colTrack', 'colChannel', 'colMemo', 'colChanges', 'colNotes']) cell(head, texts[key], true).scope = 'col';
  const body = tracks.createTBody();
  for (const track of report.tracks) {
    const row = body.insertRow();
    cell(row, String(track.number), true).scope = 'row';
    cell(row, `${channelLabel(track.channelBefore)} → ${channelLabel(track.channelAfter)}`);
    cell(row, track.memo);
    const changes = cell(row, '');
    if (track.changes.length === 0) changes.textContent = texts.noChanges;
    showChanges(changes, track.changes, 0, changesShown);
    cell(row, String(track.notes.length / 5));
  }
  const timbres = $('timbres');
  timbres.replaceChildren();
  timbres.hidden = report.timbres.length === 0;
  timbres.createCaption().textContent = texts.timbresCaption;
  const timbreHead = timbres.createTHead().insertRow();
  for (const key of ['colKind', 'colValue', 'colTimbre', 'colNew']) cell(timbreHead, texts[key], true).scope = 'col';
  const timbreBody = timbres.createTBody();
  for (const timbre of report.timbres) {
    const row = timbreBody.insertRow();
    cell(row, texts.kinds[timbre.kind] ?? timbre.kind);
    cell(row, String(timbre.value));
    cell(row, timbreText(timbre));
    cell(row, newValueText(timbre.new, timbre.bank));
  }
}

function describe() {
  const { report, lanes } = shown;
  $('picture').setAttribute('aria-label', texts.pictureLabel(lanes.count, report.measures.length));
  $('picture-scroll').setAttribute('aria-label', texts.pictureLabel(lanes.count, report.measures.length));
  $('picture-note').textContent = lanes.empty.length > 0 ? texts.emptyTracks(trackRuns(lanes.empty)) : '';
}

export function showLook(report, pageTexts) {
  texts = pageTexts;
  shown = { report, lanes: lanesOf(report) };
  const fit = Math.floor(($('look').clientWidth - labelWidth - 24) / Math.max(1, report.measures.length));
  $('zoom').value = String(Math.max(8, Math.min(200, fit)));
  $('look-empty').hidden = true;
  $('look-content').hidden = false;
  fillTables();
  describe();
  // The picture in a task of its own (and then in slices), after the tables.
  setTimeout(draw);
}

// Where the song stands while it plays (null: nowhere): a line over the picture, kept in view.
export function showCursor(tick) {
  cursorTick = tick;
  placeCursor(true);
}

function placeCursor(follow) {
  const cursor = $('play-cursor');
  if (!shown?.x || cursorTick === null) {
    cursor.hidden = true;
    return;
  }
  const at = shown.x(cursorTick);
  cursor.hidden = false;
  cursor.style.left = `${at}px`;
  cursor.style.height = `${shown.height}px`;
  const view = $('picture-scroll');
  if (follow && (at < view.scrollLeft || at > view.scrollLeft + view.clientWidth - 24)) {
    view.scrollLeft = Math.max(0, at - view.clientWidth / 4);
  }
}

// A press on the picture tells `handler` the tick there.
export function onPictureClick(handler) {
  $('picture').addEventListener('click', (event) => {
    if (!shown?.x) return;
    handler(shown.x.tickAt(event.offsetX));
  });
}

export function clearLook() {
  shown = null;
  cursorTick = null;
  $('play-cursor').hidden = true;
  drawing += 1;
  $('look-empty').hidden = false;
  $('look-content').hidden = true;
}

export function retextLook(pageTexts) {
  texts = pageTexts;
  if (!shown) return;
  fillTables();
  describe();
  draw();
}

$('zoom').addEventListener('input', draw);
window.addEventListener('resize', () => shown && draw());
