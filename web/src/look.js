// Look: the converted song's tracks as a table and as a picture drawn from the converter's report, one
// lane per track along the measures, notes as short bars, program changes marked with their new value,
// the part data introduction shaded.

const $ = (id) => document.getElementById(id);
const laneHeight = 22;
const rulerHeight = 20;
const labelWidth = 96;
// The longest stretch of drawing between two frames, in milliseconds.
const sliceMs = 12;
let shown = null; // {report, lanes}
let drawing = 0; // the picture being drawn, counted: a slice of an older one stops
let texts = null;

export const channelLabel = (channel) =>
  channel === 0 ? '—' : channel <= 16 ? `M${channel}` : `R${channel - 16}`;

// A new value with the bank select put before it, as the LOG's NEW column shows it: "2: 49".
export const newValueText = (value, bank) => (bank === null || bank === undefined ? String(value) : `${bank}: ${value}`);

// A timbre of the setup as the LOG's listing names it: "A48  Str Sect 1", "R 6  Clsd HiHat", "I005 A.Piano 6".
export const timbreText = ({ kind, letter, number, name }) =>
  (kind === 'pcm' ? `${letter}${String(number).padStart(3, '0')} ${name}` : `${letter}${String(number).padStart(2)}  ${name}`).trimEnd();

// The x position of a tick: measures may differ in length, so each measure gets the same width and a
// tick lies in its measure by its share of that measure's ticks.
function positionOf(measures, endTick, width) {
  const ends = [...measures.slice(1), Math.max(endTick + 1, measures.at(-1) + 1)];
  return (tick) => {
    let low = 0;
    let high = measures.length - 1;
    while (low < high) {
      const mid = (low + high + 1) >> 1;
      if (measures[mid] <= tick) low = mid;
      else high = mid - 1;
    }
    const share = (tick - measures[low]) / Math.max(1, ends[low] - measures[low]);
    return (low + Math.min(1, Math.max(0, share))) * width;
  };
}

function programText(p) {
  return p.bank === null || p.bank === undefined ? String(p.program) : `${p.bank}:${p.program}`;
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

function draw() {
  if (!shown) return;
  const { report, lanes } = shown;
  const measures = report.measures.length > 0 ? report.measures : [0];
  const measureWidth = Number($('zoom').value);
  const width = Math.min(30000, measures.length * measureWidth + 8);
  const height = rulerHeight + lanes.length * laneHeight;
  // A few pixels before measure 1 keep the marks of its first tick whole.
  const place = positionOf(measures, report.endTick ?? 0, Math.min(measureWidth, (width - 8) / measures.length));
  const x = (tick) => 4 + place(tick);
  const style = getComputedStyle(document.documentElement);
  const color = (name, fallback) => style.getPropertyValue(name).trim() || fallback;
  const ink = color('--ink', '#222');
  const faint = color('--faint', '#ccc');
  const lane = color('--lane', '#f4f4f4');
  const note = color('--note', '#1f5fa8');
  const mark = color('--mark', '#c0392b');
  const shade = color('--shade', 'rgba(240, 180, 40, 0.25)');

  const c = setCanvasSize($('picture'), width, height);
  c.clearRect(0, 0, width, height);
  c.font = '10px system-ui, sans-serif';
  c.textBaseline = 'middle';
  lanes.forEach((_, i) => {
    if (i % 2 === 0) {
      c.fillStyle = lane;
      c.fillRect(0, rulerHeight + i * laneHeight, width, laneHeight);
    }
  });
  const intro = Math.min(report.introMeasures ?? 0, measures.length);
  if (intro > 0) {
    const end = intro < measures.length ? x(measures[intro]) : width;
    c.fillStyle = shade;
    c.fillRect(x(measures[0]), 0, end - x(measures[0]), height);
    c.fillStyle = ink;
    c.textAlign = 'right';
    c.fillText(texts.intro, end - 3, rulerHeight / 2);
    c.textAlign = 'left';
  }
  // Measure lines, and measure numbers as far apart as they fit.
  const every = [1, 2, 4, 5, 10, 20, 50, 100].find((n) => n * measureWidth >= 28) ?? 100;
  measures.forEach((tick, m) => {
    const at = Math.round(x(tick)) + 0.5;
    c.strokeStyle = m % 4 === 0 ? faint : lane;
    c.beginPath();
    c.moveTo(at, rulerHeight - 4);
    c.lineTo(at, height);
    c.stroke();
    // Inside the introduction its name stands in place of the measure numbers.
    if (m % every === 0 && (m === 0 || m >= intro)) {
      c.fillStyle = ink;
      c.fillText(String(m + 1), at + 2, rulerHeight / 2);
    }
  });
  // The lanes are drawn a few at a time between frames, so that a large song's picture never holds
  // up the page; a newer drawing (another zoom, another song) stops an older one.
  const drawLane = (track, i) => {
    const top = rulerHeight + i * laneHeight;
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
      const y = top + 4 + (1 - (key - low) / span) * (laneHeight - 10);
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
      c.moveTo(at - 3, top + 1);
      c.lineTo(at + 3, top + 1);
      c.lineTo(at, top + 6);
      c.fill();
      const label = programText(p);
      if (at >= free) {
        c.fillText(label, at + 4, top + 6);
        free = at + 6 + c.measureText(label).width;
      }
    }
  };
  const generation = ++drawing;
  const picture = $('picture');
  delete picture.dataset.drawn;
  let next = 0;
  const slice = () => {
    if (generation !== drawing) return;
    const until = performance.now() + sliceMs;
    while (next < lanes.length && performance.now() < until) drawLane(lanes[next], next++);
    if (next < lanes.length) requestAnimationFrame(slice);
    else picture.dataset.drawn = 'true';
  };
  slice();

  const l = setCanvasSize($('lane-labels'), labelWidth, height);
  l.font = '11px system-ui, sans-serif';
  l.textBaseline = 'middle';
  lanes.forEach((track, i) => {
    const top = rulerHeight + i * laneHeight;
    if (i % 2 === 0) {
      l.fillStyle = lane;
      l.fillRect(0, top, labelWidth, laneHeight);
    }
    l.fillStyle = ink;
    const channels = `${channelLabel(track.channelBefore)}→${channelLabel(track.channelAfter)}`;
    l.fillText(`${track.number} ${channels}`, 4, top + laneHeight / 2, labelWidth - 8);
  });
}

function cell(row, text, header = false) {
  const element = document.createElement(header ? 'th' : 'td');
  element.textContent = text;
  row.append(element);
  return element;
}

// A track's changes run to thousands in a large song: a cell shows the first few, and the rest on request.
const changesShown = 8;
function showChanges(into, changes, from, to) {
  const lines = changes.slice(from, to).map((change) => {
    const line = document.createElement('div');
    line.textContent = texts.change(change, channelLabel(change.channel), newValueText(change.new, change.bank));
    return line;
  });
  into.append(...lines);
  if (to >= changes.length) return;
  const more = document.createElement('button');
  more.type = 'button';
  more.className = 'more-changes';
  more.textContent = texts.moreChanges(changes.length - to);
  more.addEventListener('click', () => {
    more.remove();
    showChanges(into, changes, to, changes.length);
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
  $('picture').setAttribute('aria-label', texts.pictureLabel(lanes.length, report.measures.length));
  $('picture-scroll').setAttribute('aria-label', texts.pictureLabel(lanes.length, report.measures.length));
  const left = report.tracks.length - lanes.length;
  $('picture-note').textContent = left > 0 ? texts.emptyTracks(left) : '';
}

export function showLook(report, pageTexts) {
  texts = pageTexts;
  const lanes = report.tracks.filter((track) => track.notes.length > 0 || track.programs.length > 0);
  shown = { report, lanes };
  const fit = Math.floor(($('look').clientWidth - labelWidth - 24) / Math.max(1, report.measures.length));
  $('zoom').value = String(Math.max(8, Math.min(200, fit)));
  $('look-empty').hidden = true;
  $('look-content').hidden = false;
  fillTables();
  describe();
  draw();
}

export function clearLook() {
  shown = null;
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
