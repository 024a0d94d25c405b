#!/usr/bin/env bash
# The README's test command: build everything and run every test but the slow ones (label slow: the
# lock's 10 second wait), which .ci/run runs too; then say why each skipped test was skipped (the
# corpus tests need the folder of real songs named with -DTONEX_CORPUS_DIR=...).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DTONEX_WERROR=ON -DTONEX_BUILD_TESTS=ON
cmake --build build -j "$(nproc)"
status=0
ctest --test-dir build --output-on-failure --no-tests=error -LE slow -j "$(nproc)" || status=$?
# GoogleTest writes the reason on the line after "file:line: Skipped".
awk '/^\[ RUN      \]/ { test = $4 } /: Skipped$/ { getline reason; print "skipped: " test ": " reason }' \
  build/Testing/Temporary/LastTest.log
exit "$status"
