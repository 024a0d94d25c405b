#!/usr/bin/env bash
# The zip for Windows users: dist/tonex-VERSION-windows-x64.zip (VERSION is the project version in
# CMakeLists.txt), holding one folder tonex-VERSION-windows-x64\ with tonex.exe, TONEX.CM6 and the
# tables\ folder beside it (where the program looks for them), the example in examples\, and the
# README, the table guide and the manual page as text that Windows opens (CR LF line ends; the two
# guides UTF-8 with a byte order mark, the manual page rendered by groff as plain ASCII).
#   bash tools/windows-zip.sh [BUILD_DIR [DIST_DIR]]
# BUILD_DIR (default build-win) is configured with cmake/mingw-w64.cmake when it is not yet, and its
# tonex.exe built. The zip is made aside and renamed into DIST_DIR (default dist) when whole; its
# entries are in a fixed order with fixed times, so the same tree gives the same zip.
set -euo pipefail
tree=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$tree/build-win}
dist=${2:-$tree/dist}
for tool in zip groff; do
  command -v "$tool" >/dev/null || { echo "windows-zip.sh: $tool is missing (Debian: apt-get install ${tool/groff/groff-base})" >&2; exit 1; }
done
version=$(sed -n 's/^project(tonex VERSION \([0-9.]*\).*/\1/p' "$tree/CMakeLists.txt")
[ -n "$version" ] || { echo "windows-zip.sh: no project version in CMakeLists.txt" >&2; exit 1; }
name=tonex-$version-windows-x64

[ -f "$build/CMakeCache.txt" ] ||
  cmake -S "$tree" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$tree/cmake/mingw-w64.cmake" >/dev/null
cmake --build "$build" --target tonex >/dev/null

stage=$(mktemp -d)
trap 'rm -rf "$stage"; rm -f "$dist/.$name.zip.part"' EXIT
top=$stage/$name
mkdir -p "$top/tables" "$top/examples"
cp "$build/bin/tonex.exe" "$tree/data/TONEX.CM6" "$top/"
cp "$tree/tables/"*.TBL "$top/tables/"
cp "$tree/examples/DEMO.RCP" "$tree/examples/DEMO.CM6" "$tree/examples/DEMO.TBL" "$tree/examples/DEMO.PRT" \
  "$top/examples/"
# Text for Windows: CR LF line ends, UTF-8 marked as such where it is not plain ASCII.
windowsText() { sed -e 's/\r$//' -e 's/$/\r/'; }
{ printf '\xEF\xBB\xBF'; sed 's#docs/tables\.md#TABLES.txt#g' "$tree/README.md" | windowsText; } >"$top/README.txt"
{ printf '\xEF\xBB\xBF'; windowsText <"$tree/docs/tables.md"; } >"$top/TABLES.txt"
groff -man -Tascii -P-cbou "$tree/man/tonex.1" | windowsText >"$top/MANUAL.txt"

find "$stage" -exec touch -h -d '2000-01-01 00:00:00 UTC' {} +
mkdir -p "$dist"
(cd "$stage" && find "$name" | LC_ALL=C sort | TZ=UTC zip -q -X -D "$dist/.$name.zip.part" -@)
mv -f "$dist/.$name.zip.part" "$dist/$name.zip"
echo "$dist/$name.zip"
