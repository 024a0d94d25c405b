#!/usr/bin/env bash
# The page's speed against the native program's (web/bench/speed.mjs): builds the native program in
# Release (build-bench/, as bench/run_bench.sh does) and the page (web/build.sh PAGE_DIR, by default
# build-web/), then times a song of GSLAM's size both ways. BENCHMARKS.md holds the figures.
#
# Usage: bash web/bench/speed.sh [PAGE_DIR] [SONG.RCP]     (JOBS=n limits the builds)
set -euo pipefail
cd "$(dirname "$0")/../.."
page=${1:-build-web}
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTONEX_BUILD_TESTS=OFF -DTONEX_BUILD_BENCHMARKS=ON >/dev/null
cmake --build build-bench -j "${JOBS:-$(nproc)}" --target tonex >/dev/null
JOBS=${JOBS:-$(nproc)} bash web/build.sh "$page" >/dev/null
[ -d web/node_modules/playwright-core ] || (cd web && npm ci --no-audit --no-fund >/dev/null)
node web/bench/speed.mjs "$page" "$PWD/build-bench/tonex" ${2:+"$2"}
