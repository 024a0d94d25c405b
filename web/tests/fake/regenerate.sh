#!/usr/bin/env bash
# Writes the canned results of the stand-in module (web/tests/fake_module.mjs) again from the real
# program: the example converted through its table with the MIDI file, its console in both languages,
# and report.json made from the run's LOG and MIDI file the way the real module reports them.
#
# Usage: bash web/tests/fake/regenerate.sh PATH/TO/tonex
set -euo pipefail
tonex=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/examples/DEMO.RCP" "$root/examples/DEMO.CM6" "$root/examples/DEMO.TBL" "$work/"
(cd "$work" && LANG=C.UTF-8 "$tonex" --yes --smf /FDEMO DEMO DEMOOUT > "$here/console.ja.txt")
rm "$work/DEMOOUT."*
(cd "$work" && LANGUAGE=en LANG=C.UTF-8 "$tonex" --yes --smf /FDEMO DEMO DEMOOUT > "$here/console.en.txt")
cp "$work/DEMOOUT.RCP" "$work/DEMOOUT.LOG" "$work/DEMOOUT.MID" "$here/"
node "$here/make_report.mjs" "$work/DEMOOUT.LOG" "$work/DEMOOUT.MID" > "$here/report.json"
