#!/usr/bin/env bash
# Copies the page into DIR: index.html (its footer given the project version), style.css, the scripts (tonex.js beside the page), the ready-made
# tables (DIR/tables/*.TBL) with their list (DIR/tables.js: each table's name and the target option its
# first comment line names, "Use it with /5"), and the default setup of the command line
# (DIR/TONEX.CM6), and the SoundFont synthesizer from web/node_modules (npm ci in web/ first). The module that tonex.js loads, DIR/tonex_module.js, is not copied here:
# web/build.sh links it (or a test puts its stand-in there).
#
# Usage: bash web/stage_page.sh DIR
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: bash web/stage_page.sh DIR" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1/tables"
# The footer shows the project version of CMakeLists.txt.
version=$(sed -n 's/^project(tonex VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
[ -n "$version" ] || { echo "web/stage_page.sh: no project version in CMakeLists.txt" >&2; exit 1; }
sed "s/@TONEX_VERSION@/$version/g" "$root/web/index.html" >"$1/index.html"
cp "$root/web/style.css" "$1/"
cp "$root/web/src/"*.js "$1/"
cp "$root/tables/"*.TBL "$1/tables/"
cp "$root/data/TONEX.CM6" "$1/TONEX.CM6"
# The SoundFont synthesizer (npm's spessasynth_lib over spessasynth_core, which reads Ogg Vorbis samples
# with stb-vorbis; pinned in web/package-lock.json): each as one module beside the page, its imports of
# the others by package name rewritten to the neighbouring files, and the lib's AudioWorklet processor.
packages=$root/web/node_modules
if [ ! -f "$packages/spessasynth_lib/dist/index.js" ]; then
  echo "web/stage_page.sh: no $packages/spessasynth_lib (run: cd web && npm ci)" >&2
  exit 1
fi
for package in spessasynth_lib spessasynth_core stb-vorbis; do
  sed -e 's/from "spessasynth_core"/from ".\/spessasynth_core.js"/' -e 's/from "stb-vorbis"/from ".\/stb-vorbis.js"/' \
    "$packages/$package/dist/index.js" | grep -v '^//# sourceMappingURL=' > "$1/$package.js"
done
cp "$packages/spessasynth_lib/dist/spessasynth_processor.min.js" "$1/spessasynth_processor.js"
sed -i '/^\/\/# sourceMappingURL=/d' "$1/spessasynth_processor.js"
{
  echo "// Made by web/stage_page.sh from tables/*.TBL: the ready-made tables and the target option each names."
  echo "export const readyMadeTables = ["
  for table in "$root/tables/"*.TBL; do
    option=$(grep -m 1 -o 'Use it with /[3-6E]' "$table" | sed 's/.* //') || true
    if [ -z "$option" ]; then
      echo "web/stage_page.sh: $table names no target option (\"Use it with /X\")" >&2
      exit 1
    fi
    echo "  { name: '$(basename "$table")', option: '$option' },"
  done
  echo "];"
} > "$1/tables.js"
