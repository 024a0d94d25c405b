#!/usr/bin/env bash
# The README's way to hear a MIDI file on Linux: Debian's fluidsynth renders the example's MIDI file
# through a SoundFont to a WAV file, which must last at least as long as the song and hold sound.
# Skipped (status 77) where fluidsynth or a SoundFont of Debian's packages is not installed.
#
#   tools/check-fluidsynth.sh BUILD_DIR
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")/.." && pwd)
command -v fluidsynth >/dev/null || { echo "skipped: fluidsynth is not installed"; exit 77; }
soundfont=
for candidate in /usr/share/sounds/sf2/FluidR3_GM.sf2 /usr/share/sounds/sf3/MuseScore_General_Lite.sf3 \
  /usr/share/sounds/sf3/MuseScore_General.sf3; do
  [ -f "$candidate" ] && { soundfont=$candidate; break; }
done
[ -n "$soundfont" ] || { echo "skipped: no SoundFont of fluid-soundfont-gm or musescore-general-soundfont-*"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$here"/examples/DEMO.RCP "$here"/examples/DEMO.CM6 "$here"/examples/DEMO.TBL "$work/"
(cd "$work" && "$build/tonex" --yes --smf /FDEMO DEMO DEMOOUT >/dev/null)
# The README's command, with the output file named.
fluidsynth -ni -F "$work/DEMOOUT.WAV" -r 44100 "$soundfont" "$work/DEMOOUT.MID" >/dev/null 2>&1
python3 - "$work/DEMOOUT.WAV" <<'PY'
import math, struct, sys, wave
with wave.open(sys.argv[1]) as w:
    seconds = w.getnframes() / w.getframerate()
    data = w.readframes(w.getnframes())
samples = struct.unpack('<%dh' % (len(data) // 2), data)
rms = math.sqrt(sum(s * s for s in samples) / max(1, len(samples)))
# The example plays six seconds; fluidsynth adds the notes' release.
if seconds < 6.0 or rms < 50:
    sys.exit(f"the WAV lasts {seconds:.2f} s with RMS {rms:.1f}: not the example's sound")
print(f"fluidsynth rendered the example: {seconds:.2f} s, RMS {rms:.1f}")
PY
