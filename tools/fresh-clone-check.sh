#!/usr/bin/env bash
# The README from a fresh clone: its run command (twice: the second run must not stop at a question)
# and its test command, then the install into a temporary prefix with every file in place.
# Usage: tools/fresh-clone-check.sh [--no-tests]   (--no-tests leaves out the README's test command)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git clone -q "$repo" "$work/clone"
cd "$work/clone"

. "$repo/tools/quickstart-commands.sh" README.md

echo "=== the README's run command, twice (no key is there to answer a question)"
for round in 1 2; do
  bash -c "$run" </dev/null >"$work/run$round.out" || { cat "$work/run$round.out"; echo "run $round failed"; exit 1; }
done
for f in examples/DEMOOUT.RCP examples/DEMOOUT.LOG; do [ -s "$f" ] || { echo "missing: $f"; exit 1; }; done
# The run command builds the program without the test tool chain.
if grep -q '^GTest_DIR' build/CMakeCache.txt; then echo "the run command looked for GoogleTest"; exit 1; fi
[ ! -e build/tests ] || { echo "the run command configured the tests"; exit 1; }

echo "=== install into a temporary prefix"
bash tools/check-install.sh build

if [ "${1:-}" != "--no-tests" ]; then
  echo "=== the README's test command"
  bash -c "$tests" </dev/null
fi
echo "fresh clone check passed"
