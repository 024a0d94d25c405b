#!/usr/bin/env bash
# The page's speed against the native program's (web/bench/speed.mjs): builds the native program in
# Release (build-bench/, as bench/run_bench.sh does) and the page (web/build.sh PAGE_DIR, by default
# build-web/), then times a song of GSLAM's size both ways, or the song given (with the setup, table
# and part data given after it), or with `worst36` the 36-track worst case of the benchmarks
# (WORSTS36.RCP with BENCH.CM6, BENCH.TBL and BENCH.PRT from bench/make_bench_songs). BENCHMARKS.md
# holds the figures.
#
# Usage: bash web/bench/speed.sh [PAGE_DIR] [SONG.RCP [SETUP.CM6] [TABLE.TBL] [PART.PRT] | worst36]
#        (JOBS=n limits the builds)
set -euo pipefail
cd "$(dirname "$0")/../.."
page=${1:-build-web}
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTONEX_BUILD_TESTS=OFF -DTONEX_BUILD_BENCHMARKS=ON >/dev/null
cmake --build build-bench -j "${JOBS:-$(nproc)}" --target tonex make_bench_songs >/dev/null
JOBS=${JOBS:-$(nproc)} bash web/build.sh "$page" >/dev/null
[ -d web/node_modules/playwright-core ] || (cd web && npm ci --no-audit --no-fund >/dev/null)
songs=("${@:2}")
if [ "${2:-}" = worst36 ]; then
  made=$(mktemp -d)
  trap 'rm -rf "$made"' EXIT
  build-bench/bench/make_bench_songs "$made"
  songs=("$made/WORSTS36.RCP" "$made/BENCH.CM6" "$made/BENCH.TBL" "$made/BENCH.PRT")
fi
node web/bench/speed.mjs "$page" "$PWD/build-bench/tonex" "${songs[@]}"
