#!/usr/bin/env bash
# Times whole runs of the real program on the worst-case song, side by side with the same song
# without a table and with a plain copy, and reports time per event and peak resident memory.
#   bench/run_bench.sh [REPEATS] [BUILD_DIR]      (defaults: 9 runs of each case, build-bench; JOBS=n
#                                                 limits the build)
#   OLD=PATH bench/run_bench.sh [REPEATS]          also times another build of the program (PATH, a
#                                                 copy of its binary) against this one, their runs
#                                                 taken in turns (old, new, old, new, ...) in one
#                                                 sitting, and prints each case's two medians and
#                                                 the ratio new / old
# Builds a Release tree with the benchmarks, writes the songs with make_bench_songs into
# BUILD_DIR/bench-run/ and times each case REPEATS times with time_runs (medians; peak RSS from the
# child's rusage). BENCHMARKS.md explains the cases and holds the figures measured so far.
set -euo pipefail
cd "$(dirname "$0")/.."
repeats=${1:-9}
build=${2:-build-bench}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTONEX_BUILD_TESTS=OFF -DTONEX_BUILD_BENCHMARKS=ON \
  >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target tonex make_bench_songs time_runs >/dev/null
tonex=$PWD/$build/tonex
timer=$PWD/$build/bench/time_runs
old=${OLD:+$(realpath "$OLD")}
work=$PWD/$build/bench-run
rm -rf "$work"
"$build/bench/make_bench_songs" "$work"
cd "$work"

# time_runs prints: median wall ms, median peak RSS KiB, min ms, max ms, exit status.
measure() {
  "$timer" "$repeats" --fresh OUT.RCP --fresh OUT.LOG -- "$@"
}
row() {  # label, events per track (0: none), then the measure line; TRACKS=n for a song of n tracks
  local label=$1 events=$2 tracks=${TRACKS:-18}
  shift 2
  read -r ms kib low high status <<<"$*"
  local per="-"
  [ "$events" -gt 0 ] && per=$(awk -v t="$ms" -v n="$events" -v k="$tracks" 'BEGIN { printf "%.1f", t * 1e6 / (k * n) }')
  printf '%-34s %9s %9s %9s %11s %8s %6s\n' "$label" "$ms" "$low" "$high" "$per" "$kib" "$status"
}

full=10800
printf '%s runs per case, medians; song %s bytes, %s events per track\n' "$repeats" "$(stat -c %s WORST.RCP)" "$full"
printf '%-34s %9s %9s %9s %11s %8s %6s\n' case "ms" "min ms" "max ms" "ns/event" "RSS KiB" status
worst=$(measure "$tonex" /FBENCH /IBENCH WORST OUT)
row "worst case (/F, /I)" "$full" "$worst"
worst_size=$(stat -c %s OUT.RCP)
plain=$(measure "$tonex" /IBENCH WORST OUT)
row "same song, no table" "$full" "$plain"
copy=$("$timer" "$repeats" --fresh OUT.RCP -- cp WORST.RCP OUT.RCP)
row "cp of the song" 0 "$copy"
quarter=$(measure "$tonex" /FBENCH /IBENCH WORSTQ OUT)
row "worst case, quarter tracks" $((full / 4)) "$quarter"
half=$(measure "$tonex" /FBENCH /IBENCH WORSTH OUT)
row "worst case, half tracks" $((full / 2)) "$half"
row "worst case, full tracks" "$full" "$worst"
worst36=$(measure "$tonex" /FBENCH /IBENCH WORST36 OUT)
TRACKS=36 row "worst case, 36 tracks" "$full" "$worst36"

# Part data: embedded once /I is read; without it the output is no larger than with it.
rm -f OUT.RCP OUT.LOG
"$tonex" /FBENCH WORST OUT </dev/null >/dev/null
without_part=$(stat -c %s OUT.RCP)
rm -f OUT.RCP OUT.LOG
if [ "$worst_size" -gt "$without_part" ]; then echo "part data: embedded"; else echo "part data: not embedded (/I is ignored by this build)"; fi

# Standard MIDI file output: timed only when this build writes SMFOUT.MID for --smf.
rm -f SMFOUT.*
smf_status=0
"$tonex" --smf /FBENCH /IBENCH WORSTS SMFOUT </dev/null >/dev/null 2>&1 || smf_status=$?
if [ -f SMFOUT.MID ] && [ "$(head -c 4 SMFOUT.MID)" = MThd ]; then
  smf=$("$timer" "$repeats" --fresh SMFOUT.RCP --fresh SMFOUT.LOG --fresh SMFOUT.MID -- \
    "$tonex" --smf /FBENCH /IBENCH WORSTS SMFOUT)
  row "no same-measure events, --smf" "$full" "$smf"
  plain_smf=$(measure "$tonex" /FBENCH /IBENCH WORSTS OUT)
  row "no same-measure events, no --smf" "$full" "$plain_smf"
  smf36=$("$timer" "$repeats" --fresh SMFOUT.RCP --fresh SMFOUT.LOG --fresh SMFOUT.MID -- \
    "$tonex" --smf /FBENCH /IBENCH WORSTS36 SMFOUT)
  TRACKS=36 row "36 tracks, no same-measure, --smf" "$full" "$smf36"
else
  echo "--smf: no MIDI file from this build (status $smf_status); not timed"
fi
rm -f SMFOUT.*

# Looped tempo changes: about a million per track, none of which reaches the small MIDI file.
tempo=$("$timer" "$repeats" --fresh TEMPOOUT.RCP --fresh TEMPOOUT.LOG --fresh TEMPOOUT.MID -- \
  "$tonex" --smf /E TEMPO TEMPOOUT)
row "looped tempo changes, --smf" 0 "$tempo"
"$tonex" --smf /E TEMPO TEMPOOUT </dev/null >/dev/null 2>&1 || true
tempo_midi=$(stat -c %s TEMPOOUT.MID 2>/dev/null || echo 0)
rm -f TEMPOOUT.*
# Measures: about 350,000 a track, none of which reaches the MIDI file.
measures=$("$timer" "$repeats" --fresh MEASOUT.RCP --fresh MEASOUT.LOG --fresh MEASOUT.MID -- \
  "$tonex" --smf /E MEASURES MEASOUT)
row "looped measures, --smf" 0 "$measures"
rm -f MEASOUT.*

read -r worst_ms _ <<<"$worst"
read -r plain_ms _ <<<"$plain"
read -r quarter_ms _ <<<"$quarter"
read -r worst36_ms _ <<<"$worst36"
awk -v w="$worst_ms" -v p="$plain_ms" -v q="$quarter_ms" -v d="$worst36_ms" 'BEGIN {
  printf "worst / no table: %.2f (target <= 3)\n", w / p
  printf "per event, full / quarter: %.2f (target <= 1.5)\n", (w / 4) / q
  printf "per event, 36 tracks / 18 tracks: %.2f (target <= 1.5)\n", (d / 2) / w
}'
read -r _ worst_kib _ <<<"$worst"
echo "peak RSS of the worst case: $worst_kib KiB (target < 8192)"
read -r _ worst36_kib _ <<<"$worst36"
echo "peak RSS of the 36-track worst case: $worst36_kib KiB (target < 16384)"
read -r tempo_ms tempo_kib _ <<<"$tempo"
echo "looped tempo changes: $tempo_ms ms (target < 1000), $tempo_kib KiB for a MIDI file of $tempo_midi bytes (target < 65536)"

# With OLD: each case run by the old and the new build in turns, one run at a time, so that both
# meet the same load; medians of the wall time and of the peak RSS.
paired() {  # label, then the arguments of the program; the outputs OUT.* are removed before each run
  local label=$1 i line
  shift
  local old_ms=() new_ms=() old_kib=() new_kib=()
  for ((i = 0; i < repeats; i++)); do
    for which in old new; do
      local program=$tonex
      [ "$which" = old ] && program=$old
      line=$("$timer" 1 --fresh OUT.RCP --fresh OUT.LOG --fresh OUT.MID -- "$program" "$@")
      read -r ms kib _ <<<"$line"
      if [ "$which" = old ]; then old_ms+=("$ms"); old_kib+=("$kib"); else new_ms+=("$ms"); new_kib+=("$kib"); fi
    done
  done
  med() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
  local om nm ok nk
  om=$(med "${old_ms[@]}"); nm=$(med "${new_ms[@]}"); ok=$(med "${old_kib[@]}"); nk=$(med "${new_kib[@]}")
  printf '%-34s %9s %9s %7s %9s %9s\n' "$label" "$om" "$nm" "$(awk -v a="$om" -v b="$nm" 'BEGIN { printf "%.3f", b / a }')" "$ok" "$nk"
}
if [ -n "$old" ]; then
  echo
  echo "paired with $OLD: $repeats runs of each build in turns, medians"
  printf '%-34s %9s %9s %7s %9s %9s\n' case "old ms" "new ms" "new/old" "old KiB" "new KiB"
  paired "worst case (/F, /I)" /FBENCH /IBENCH WORST OUT
  paired "same song, no table" /IBENCH WORST OUT
  paired "worst case, 36 tracks" /FBENCH /IBENCH WORST36 OUT
  paired "no same-measure events, --smf" --smf /FBENCH /IBENCH WORSTS OUT
  paired "no same-measure events, no --smf" /FBENCH /IBENCH WORSTS OUT
  paired "36 tracks, no same-measure, --smf" --smf /FBENCH /IBENCH WORSTS36 OUT
fi
