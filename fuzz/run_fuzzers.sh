#!/usr/bin/env bash
# Builds the fuzzers with clang and runs each of them, in parallel, one core each, on a copy of its
# seed corpus from fuzz/corpus/.
#   fuzz/run_fuzzers.sh [SECONDS] [BUILD_DIR]     (defaults: 60 s, build-fuzz; JOBS=n limits the build)
# Logs, the grown corpora and any crash, leak or timeout artifacts go to BUILD_DIR/fuzz-runs/. The
# script fails when a fuzzer reports a finding. Each log ends with libFuzzer's final statistics
# (stat::number_of_executed_units is the count of executions).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=${2:-build-fuzz}

# Warnings as errors are the GCC build's business: a warning only clang gives must not stop the fuzzing.
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTONEX_BUILD_TESTS=OFF -DTONEX_BUILD_FUZZERS=ON -DTONEX_WERROR=OFF >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target tonex_fuzz_conversion tonex_fuzz_table tonex_fuzz_text

runs="$PWD/$build/fuzz-runs"
mkdir -p "$runs"
pids=()
for harness in conversion table text; do
  corpus="$runs/$harness-corpus"
  mkdir -p "$corpus"
  cp -n fuzz/corpus/"$harness"/* "$corpus"/
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
    -artifact_prefix="$runs/$harness-")
  [ "$harness" = text ] || options+=(-dict=fuzz/table.dict)
  echo "=== $harness fuzzer, $seconds s: log in $runs/$harness.log"
  "$build/fuzz/tonex_fuzz_$harness" "${options[@]}" "$corpus" >"$runs/$harness.log" 2>&1 &
  pids+=($!)
done
status=0
for index in "${!pids[@]}"; do
  if ! wait "${pids[$index]}"; then status=1; fi
done
for harness in conversion table text; do
  echo "--- $harness: $(grep -E '^stat::number_of_executed_units' "$runs/$harness.log" || echo 'no statistics')"
  if grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:|SUMMARY:' "$runs/$harness.log"; then
    grep -E -m 5 'ERROR:|runtime error:|SUMMARY:|Test unit written' "$runs/$harness.log"
    status=1
  fi
done
exit "$status"
