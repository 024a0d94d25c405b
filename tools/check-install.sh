#!/usr/bin/env bash
# Installs the build in BUILD_DIR into a temporary prefix and checks that every file is in place and
# that the installed program converts the installed example with each installed table.
# Usage: tools/check-install.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/tonex share/man/man1/tonex.1 share/tonex/tables/CM300.TBL share/tonex/tables/CM500.TBL \
  share/tonex/tables/CM30032P.TBL share/tonex/examples/DEMO.RCP share/tonex/examples/DEMO.CM6 \
  share/tonex/examples/DEMO.TBL share/tonex/examples/DEMO.PRT share/doc/tonex/README.md share/doc/tonex/tables.md; do
  [ -s "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
[ -x "$prefix/bin/tonex" ] || { echo "bin/tonex is not executable"; exit 1; }
mkdir "$work/song"
cp "$prefix/share/tonex/examples/DEMO.RCP" "$prefix/share/tonex/examples/DEMO.CM6" "$work/song/"
for table in CM300:/3 CM500:/5 CM30032P:/6; do
  (cd "$work/song" && "$prefix/bin/tonex" --yes "${table#*:}" /F"$prefix/share/tonex/tables/${table%%:*}" DEMO OUT >/dev/null) ||
    { echo "the installed program did not convert with ${table%%:*}"; exit 1; }
  [ -s "$work/song/OUT.RCP" ] && [ -s "$work/song/OUT.LOG" ] || { echo "no output with ${table%%:*}"; exit 1; }
done
echo "install check passed"
