#!/usr/bin/env bash
# The README's test command: build everything and run every test but the slow ones (label slow: the
# lock's 10 second wait), which .ci/run runs too.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DTONEX_WERROR=ON -DTONEX_BUILD_TESTS=ON
cmake --build build -j "$(nproc)"
ctest --test-dir build --output-on-failure --no-tests=error -LE slow -j "$(nproc)"
