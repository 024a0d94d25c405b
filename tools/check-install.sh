#!/usr/bin/env bash
# Installs the build in BUILD_DIR into a temporary prefix and checks that every file is in place and
# that the installed program converts the installed example with each installed table, and from
# another folder a song that names no setup (and the real songs of TONEX_CORPUS_DIR when present)
# with the default setup and each table by its bare name.
# Usage: tools/check-install.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/tonex share/man/man1/tonex.1.gz share/tonex/TONEX.CM6 share/tonex/tables/CM300.TBL share/tonex/tables/CM500.TBL \
  share/tonex/tables/CM30032P.TBL share/tonex/examples/DEMO.RCP share/tonex/examples/DEMO.CM6 \
  share/tonex/examples/DEMO.TBL share/tonex/examples/DEMO.PRT share/doc/tonex/README.md share/doc/tonex/tables.md \
  share/doc/tonex/changelog.gz share/doc/tonex/copyright; do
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
# The installed README's links to the table guide lead to the installed guide.
if grep -q '](docs/tables.md' "$prefix/share/doc/tonex/README.md"; then
  echo "the installed README links to docs/tables.md, which is not installed"; exit 1
fi
grep -q '](tables.md' "$prefix/share/doc/tonex/README.md" || { echo "the installed README has no link to tables.md"; exit 1; }

# From another folder, a song whose header names no setup (as real songs are) converts with the
# installed default setup and each ready-made table named without its folder, and the LOG lists its
# timbres; so do the real songs when they are there.
mkdir "$work/other"
cp "$prefix/share/tonex/examples/DEMO.RCP" "$work/other/PLAIN.RCP"
printf '            ' | dd of="$work/other/PLAIN.RCP" bs=1 seek=454 conv=notrunc status=none
songs=(PLAIN)
corpus=${TONEX_CORPUS_DIR:-$(dirname "$0")/../../shared/corpus}
for real in GSLAM YUNO35PR; do
  if [ -f "$corpus/$real.RCP" ]; then cp "$corpus/$real.RCP" "$work/other/"; songs+=("$real"); fi
done
for song in "${songs[@]}"; do
  for table in CM300:/3 CM500:/5 CM30032P:/6; do
    (cd "$work/other" && "$prefix/bin/tonex" --yes "${table#*:}" /F"${table%%:*}" "$song" OUT >/dev/null 2>"$work/err") ||
      { cat "$work/err"; echo "the installed program did not convert $song with ${table%%:*} by name"; exit 1; }
    [ ! -s "$work/err" ] || { cat "$work/err"; echo "$song with ${table%%:*}: unexpected standard error"; exit 1; }
    grep -aq "PRG  TIMBRE" "$work/other/OUT.LOG" || { echo "$song with ${table%%:*}: the LOG lists no timbres"; exit 1; }
  done
done
echo "converted ${songs[*]} with each ready-made table"

# A copy of the program alone in an empty folder has no default setup: the open message names the
# file beside it.
mkdir "$work/alone"
cp "$prefix/bin/tonex" "$work/alone/tonex"
out=$(cd "$work/other" && "$work/alone/tonex" --yes PLAIN OUT2 2>&1 | tr -d '\r' || true)
case $out in
  *"[$work/alone/TONEX.CM6]"*) ;;
  *) echo "a lone copy of the program did not name $work/alone/TONEX.CM6: $out"; exit 1 ;;
esac
echo "install check passed"
