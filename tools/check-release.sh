#!/usr/bin/env bash
# Checks the release in DIST (tools/release.sh) file by file, as a user would use each one:
#   SHA256SUMS   lists the release's files, and they match it;
#   the package  dpkg-deb --info and --contents show what it must hold; unpacked into an empty root,
#                its usr/bin/tonex shows the version, converts the example and, from another folder, a
#                song that names no setup with /FCM300; man -l renders its manual page without a
#                warning; lintian reports no error;
#   the zip      unpacked into an empty folder, tonex.exe converts the example under wine
#                (tests/windows/zip_cases.sh), giving the packaged program's song;
#   the page     opened in Chromium through file:// with every request elsewhere stopped, it converts
#                the example (web/tests/page_file_run.mjs), and its downloads equal the packaged
#                program's for the same options; its footer shows the version;
#   the source   unpacked into an empty folder, the README's first two quick-start commands pass.
# A check whose tool is missing is skipped with the reason; with --ci a missing tool is a failure, and
# the one skip left is the page file's where web/build.sh writes none.
#   bash tools/check-release.sh [--ci] DIST
set -euo pipefail
ci=0
[ "${1:-}" = --ci ] && { ci=1; shift; }
[ $# -eq 1 ] || { echo "usage: bash tools/check-release.sh [--ci] DIST" >&2; exit 2; }
tree=$(cd "$(dirname "$0")/.." && pwd)
dist=$(cd "$1" && pwd)
version=$(sed -n 's/^project(tonex VERSION \([0-9.]*\).*/\1/p' "$tree/CMakeLists.txt")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
deb=$dist/tonex_${version}_amd64.deb zip=$dist/tonex-$version-windows-x64.zip
html=$dist/tonex-$version.html source=$dist/tonex-$version.tar.gz
fail() { echo "check-release.sh: FAIL: $*" >&2; exit 1; }
skip() {
  [ "$ci" = 0 ] || fail "$1 cannot be checked: $2"
  echo "check-release.sh: skipped: $1: $2"
}
has() { command -v "$1" >/dev/null; }

echo "=== SHA256SUMS"
listed=$(awk '{print $2}' "$dist/SHA256SUMS" | LC_ALL=C sort | tr '\n' ' ')
wanted=$(for f in "$deb" "$zip" "$html" "$source"; do [ ! -f "$f" ] || basename "$f"; done | LC_ALL=C sort | tr '\n' ' ')
[ "$listed" = "$wanted" ] || fail "SHA256SUMS lists \"$listed\", the release holds \"$wanted\""
(cd "$dist" && sha256sum --quiet -c SHA256SUMS) || fail "a file does not match SHA256SUMS"
for f in "$deb" "$zip" "$source"; do [ -f "$f" ] || fail "$(basename "$f") is missing"; done

echo "=== the package: $(basename "$deb")"
info=$(dpkg-deb --info "$deb")
for field in "Package: tonex" "Version: $version" "Architecture: amd64" "Section: sound"; do
  grep -qx " $field" <<<"$info" || fail "dpkg-deb --info shows no \"$field\""
done
depends=$(sed -n 's/^ Depends: //p' <<<"$info")
for library in libc6 libstdc++6; do
  [[ $depends == *"$library ("* ]] || fail "the package depends on \"$depends\", without $library"
done
contents=$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {print $6}' | LC_ALL=C sort | tr '\n' ' ')
expected=""
for f in usr/bin/tonex usr/share/doc/tonex/README.md usr/share/doc/tonex/changelog.gz \
  usr/share/doc/tonex/copyright usr/share/doc/tonex/tables.md usr/share/man/man1/tonex.1.gz \
  usr/share/tonex/TONEX.CM6 usr/share/tonex/examples/DEMO.CM6 usr/share/tonex/examples/DEMO.PRT \
  usr/share/tonex/examples/DEMO.RCP usr/share/tonex/examples/DEMO.TBL $(cd "$tree" && ls tables/*.TBL | sed 's#^#usr/share/tonex/#'); do
  expected+="./$f "
done
[ "$contents" = "$(tr ' ' '\n' <<<"$expected" | grep . | LC_ALL=C sort | tr '\n' ' ')" ] ||
  fail "the package holds $contents; it should hold $expected"
root=$work/root
mkdir "$root"
dpkg-deb -x "$deb" "$root"
tonex=$root/usr/bin/tonex
[ "$("$tonex" --version)" = "TONEX $version" ] || fail "usr/bin/tonex --version shows \"$("$tonex" --version)\""
zcat "$root/usr/share/doc/tonex/changelog.gz" | head -n 1 | grep -q "^tonex ($version) " ||
  fail "the changelog's newest entry is not for $version"
mkdir "$work/song" "$work/other"
cp "$root/usr/share/tonex/examples/DEMO."* "$work/song/"
(cd "$work/song" && "$tonex" --yes /FDEMO DEMO OUT >/dev/null 2>"$work/err") || fail "the example: $(cat "$work/err")"
[ -s "$work/song/OUT.RCP" ] && [ -s "$work/song/OUT.LOG" ] && [ ! -s "$work/err" ] || fail "the example gave no song or LOG"
# A song whose header names no setup (its name made blanks) takes /usr/share/tonex/TONEX.CM6.
cp "$root/usr/share/tonex/examples/DEMO.RCP" "$work/other/PLAIN.RCP"
printf '            ' | dd of="$work/other/PLAIN.RCP" bs=1 seek=454 conv=notrunc status=none
(cd "$work/other" && "$tonex" --yes /3 /FCM300 PLAIN OUT >/dev/null 2>"$work/err") || fail "PLAIN with /FCM300: $(cat "$work/err")"
[ -s "$work/other/OUT.RCP" ] && grep -aq "PRG  TIMBRE" "$work/other/OUT.LOG" || fail "PLAIN with /FCM300 gave no song or LOG listing"
echo "converted the example and, from another folder, a song that names no setup with /FCM300"
if has man; then
  warnings=$(LC_ALL=C MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/tonex.1.gz" 2>&1 >/dev/null) ||
    fail "man -l failed: $warnings"
  [ -z "$warnings" ] || fail "man -l warns: $warnings"
  echo "man -l renders the manual page without a warning"
else
  skip "the manual page" "man is not installed (Debian: man-db)"
fi
if has lintian; then
  status=0
  report=$(lintian --fail-on error "$deb" 2>&1) || status=$?
  grep -v 'running with root privileges' <<<"$report" || true
  [ "$status" = 0 ] || fail "lintian reports errors"
  echo "lintian reports no error"
else
  skip "lintian" "lintian is not installed (Debian: lintian)"
fi

echo "=== the zip: $(basename "$zip")"
if [ -x /usr/lib/wine/wine64 ] || has wine64 || has wine; then
  bash "$tree/tests/windows/zip_cases.sh" --release "$zip" "$tonex" "$tree" || fail "the zip"
  WINEPREFIX=${WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/tonex-wine} /usr/lib/wine/wineserver -k 2>/dev/null || true
else
  skip "the zip" "wine is not installed (Debian: wine64 wine)"
fi

echo "=== the page file: $(basename "$html")"
if [ ! -f "$html" ]; then
  # The only skip that CI allows: it ends once web/build.sh writes tonex.html.
  if tar -xzOf "$source" "tonex-$version/web/build.sh" | grep -q 'tonex\.html'; then
    fail "web/build.sh writes tonex.html, but the release has no $(basename "$html")"
  fi
  echo "check-release.sh: skipped: the page file: web/build.sh wrote no tonex.html"
elif [ ! -d "$tree/web/node_modules/playwright-core" ] || [ ! -x "${TONEX_CHROMIUM:-/usr/bin/chromium}" ]; then
  skip "the page file" "Chromium or web/node_modules is missing (apt-get install chromium; cd web && npm ci)"
else
  mkdir "$work/page" "$work/by-page"
  cp "$html" "$work/page/"
  node "$tree/web/tests/page_file_run.mjs" "file://$work/page/$(basename "$html")" "$root/usr/share/tonex/examples" \
    "$work/by-page" || fail "the page file did not convert the example"
  for case in plain:/FDEMO cm500:/5:/FCM500; do
    name=${case%%:*} args=${case#*:}
    [ "$(cat "$work/by-page/$name/FOOTER")" = "TONEX $version" ] || fail "the page's footer shows \"$(cat "$work/by-page/$name/FOOTER")\""
    mkdir "$work/by-program-$name"
    cp "$root/usr/share/tonex/examples/DEMO.RCP" "$root/usr/share/tonex/examples/DEMO.CM6" "$root/usr/share/tonex/examples/DEMO.TBL" "$work/by-program-$name/"
    # shellcheck disable=SC2086
    (cd "$work/by-program-$name" && "$tonex" --yes --smf ${args//:/ } DEMO DEMOOUT >/dev/null 2>&1) || fail "the packaged program ($name)"
    for f in DEMOOUT.RCP DEMOOUT.LOG DEMOOUT.MID; do
      cmp "$work/by-page/$name/$f" "$work/by-program-$name/$f" || fail "$name: the page's $f differs from the packaged program's"
    done
  done
  echo "the page file converted the example from file:// as the packaged program does (its song, LOG and MIDI file)"
fi

echo "=== the source: $(basename "$source")"
mkdir "$work/source"
tar -xzf "$source" -C "$work/source"
src=$work/source/tonex-$version
[ -f "$src/CMakeLists.txt" ] || fail "the source archive has no tonex-$version/CMakeLists.txt"
. "$tree/tools/quickstart-commands.sh" "$src/README.md"
for f in "$deb" "$zip" "$html" "$source"; do
  grep -qF "$(basename "$f")" "$src/README.md" || fail "the README does not tell where to get $(basename "$f")"
done
(cd "$src" && bash -c "$run" </dev/null >"$work/run.out" 2>&1) || { cat "$work/run.out"; fail "the README's run command"; }
[ -s "$src/examples/DEMOOUT.RCP" ] || fail "the README's run command wrote no examples/DEMOOUT.RCP"
(cd "$src" && bash -c "$tests" </dev/null >"$work/tests.out" 2>&1) || { tail -n 40 "$work/tests.out"; fail "the README's test command"; }
grep -E '^[0-9]+% tests passed' "$work/tests.out"
echo "check-release.sh: the release of $version passed"
