// The SoundFont of the Play section and "Save as WAV": the SoundFont is picked from disk once and kept
// in this browser (soundfont_store.js), shown with its name and size, replaced by picking another and
// forgotten by its button; the converted song's MIDI file is rendered through it in the worker
// (renderWav of tonex.js), with a progress bar and a cancel button, and saved as NAME.WAV.
import { storedSoundFont, keepSoundFont, forgetSoundFont } from './soundfont_store.js';

export const sizeText = (bytes) => (bytes < 1024 * 1024 ? `${(bytes / 1024).toFixed(1)} KB` : `${(bytes / (1024 * 1024)).toFixed(1)} MB`);

export class SoundFontSection {
  // elements: {file, info, forget, save, progress, cancel, status}; post(message) sends to the worker;
  // changed() is told when the SoundFont is picked, restored or forgotten.
  constructor(elements, post, changed) {
    this.e = elements;
    this.post = post;
    this.changed = changed;
    this.t = null;
    this.soundFont = null; // {name, size, bytes}
    this.kept = true; // whether the browser kept it for later visits
    this.song = null; // {midi, name}
    this.render = null; // {id, name} of the WAV being rendered
    this.nextId = 0;
    this.status = null; // {kind, key, values}
    this.url = null;
    elements.file.addEventListener('change', () => this.onPick());
    elements.forget.addEventListener('click', () => this.onForget());
    elements.save.addEventListener('click', () => this.onSave());
    elements.cancel.addEventListener('click', () => this.onCancel());
  }

  // The SoundFont kept from an earlier visit, if any.
  async restore() {
    try {
      this.soundFont = await storedSoundFont();
    } catch {
      this.soundFont = null;
    }
    this.show();
  }

  setTexts(t) {
    this.t = t;
    this.show();
  }

  // The converted song's MIDI file and the name its WAV is saved under, or null.
  setSong(midi, name) {
    if (this.render) this.onCancel();
    this.song = midi ? { midi, name } : null;
    if (!this.render) this.setStatus(null);
    this.show();
  }

  setStatus(kind, key, ...values) {
    this.status = key ? { kind, key, values } : null;
    this.show();
  }

  show() {
    const { e, t } = this;
    this.changed?.();
    if (!t) return;
    e.info.textContent = this.soundFont
      ? t.soundFontInfo(this.soundFont.name, sizeText(this.soundFont.size), this.kept)
      : t.soundFontNone;
    e.forget.hidden = !this.soundFont;
    e.save.disabled = !this.soundFont || !this.song || this.render !== null;
    e.progress.hidden = this.render === null;
    e.cancel.hidden = this.render === null;
    const text = this.status && t[this.status.key];
    e.status.textContent = typeof text === 'function' ? text(...this.status.values) : (text ?? '');
    e.status.className = this.status?.kind ?? '';
  }

  async onPick() {
    const file = this.e.file.files[0];
    if (!file) return;
    let bytes;
    try {
      bytes = new Uint8Array(await file.arrayBuffer());
    } catch {
      return this.setStatus('error', 'readFailed', file.name);
    }
    this.soundFont = { name: file.name, size: bytes.length, bytes };
    this.e.file.value = '';
    try {
      await keepSoundFont(this.soundFont);
      this.kept = true;
    } catch {
      this.kept = false;
    }
    this.setStatus(null);
  }

  async onForget() {
    this.soundFont = null;
    this.kept = true;
    try {
      await forgetSoundFont();
    } catch {
      // Nothing was kept.
    }
    this.setStatus(null);
  }

  onSave() {
    if (!this.soundFont || !this.song || this.render) return;
    this.nextId += 1;
    this.render = { id: this.nextId, name: `${this.song.name}.WAV` };
    this.e.progress.value = 0;
    this.setStatus('busy', 'wavRendering');
    this.post({ kind: 'wav', id: this.render.id, midi: this.song.midi, soundFont: this.soundFont.bytes });
  }

  onCancel() {
    if (!this.render) return;
    this.post({ kind: 'cancelWav', id: this.render.id });
    this.render = null;
    this.setStatus('', 'wavCancelled');
  }

  // A message of the worker about a WAV: its progress, the WAV, or why there is none.
  onMessage(data) {
    if (!this.render || data.id !== this.render.id) return;
    if (data.kind === 'wavProgress') {
      this.e.progress.value = data.progress;
      return;
    }
    const { name } = this.render;
    this.render = null;
    if (data.error) {
      if (data.error.name === 'AbortError') return this.setStatus('', 'wavCancelled');
      return this.setStatus('error', 'wavFailed', data.error.message);
    }
    if (this.url) URL.revokeObjectURL(this.url);
    this.url = URL.createObjectURL(new Blob([data.wav], { type: 'audio/wav' }));
    const link = document.createElement('a');
    link.href = this.url;
    link.download = name;
    link.hidden = true;
    document.body.append(link);
    link.click();
    link.remove();
    this.setStatus('done', 'wavSaved', name);
  }
}
