#!/usr/bin/env bash
# The zip for Windows users (tools/windows-zip.sh), unpacked into an empty folder: every file in its
# place, the texts with CR LF, and the program run under wine from another folder converts the example
# with the installed data beside it (a ready-made table from tables\, TONEX.CM6 for a song that names
# no setup), giving the bytes that the build's own program gives.
#   zip_cases.sh BUILD_DIR SOURCE_TREE
# or, for a zip that was made already (tools/check-release.sh), the song expected of it written by
# the Linux program REFERENCE (the packaged one) in place of the build's:
#   zip_cases.sh --release ZIP REFERENCE SOURCE_TREE
set -euo pipefail
if [ "$1" = --release ]; then
  zip=$(cd "$(dirname "$2")" && pwd)/$(basename "$2") reference=$3 tree=$4 build=
else
  build=$(cd "$1" && pwd) tree=$2
fi
. "$(dirname "$0")/cases_common.sh"
command -v unzip >/dev/null || { echo "skipped: unzip is not installed (Debian: unzip)"; exit 77; }
version=$(sed -n 's/^project(tonex VERSION \([0-9.]*\).*/\1/p' "$tree/CMakeLists.txt")
if [ -n "$build" ]; then
  zip=$(bash "$tree/tools/windows-zip.sh" "$build" "$work/dist")
  check "nothing but the zip in its folder" test "$(ls -A "$work/dist")" = "tonex-$version-windows-x64.zip"
fi
check "the zip is named for the version" test "$(basename "$zip")" = "tonex-$version-windows-x64.zip"
mkdir "$work/unpacked" "$work/elsewhere"
unzip -q "$zip" -d "$work/unpacked"
top=$work/unpacked/tonex-$version-windows-x64
listing=$(cd "$top" && find . -type f | LC_ALL=C sort | tr '\n' ' ')
check "every file in its place" test "$listing" = "./MANUAL.txt ./README.txt ./TABLES.txt ./TONEX.CM6 \
./examples/DEMO.CM6 ./examples/DEMO.PRT ./examples/DEMO.RCP ./examples/DEMO.TBL ./tables/CM300.TBL \
./tables/CM30032P.TBL ./tables/CM500.TBL ./tonex.exe "
[ -z "$build" ] || check "the program is the build's" cmp -s "$top/tonex.exe" "$build/bin/tonex.exe"
for text in README.txt TABLES.txt MANUAL.txt; do
  check "$text ends every line with CR LF" test "$(grep -c $'\r$' "$top/$text")" = "$(wc -l <"$top/$text")"
done
check "the manual page as text" grep -q '^NAME' "$top/MANUAL.txt"

# From another folder, by the zip's Windows path, as a user in a console would.
exe=Z:$(echo "$top" | tr / '\\')\\tonex.exe
examples=Z:$(echo "$top/examples" | tr / '\\')
cd "$work/elsewhere"
tonex() { LC_ALL=C "$run" "$@" </dev/null >out 2>err; }
tonex "$exe" --yes "/F$examples\\DEMO" "$examples\\DEMO" OUT && status=0 || status=$?
check "the example converted from another folder" test "$status" = 0 -a -s OUT.RCP -a -s OUT.LOG
mkdir expected
cp "$tree/examples/DEMO."* expected/
if [ -n "$build" ]; then
  (cd expected && LC_ALL=C "$run" "$build/bin/tonex.exe" --yes /FDEMO DEMO OUT </dev/null >/dev/null 2>&1)
  check "its song as the build's program writes it" cmp -s OUT.RCP expected/OUT.RCP
else
  (cd expected && LC_ALL=C "$reference" --yes /FDEMO DEMO OUT </dev/null >/dev/null 2>&1)
  check "its song as $reference writes it" cmp -s OUT.RCP expected/OUT.RCP
fi
# A ready-made table by name and, for a song whose header names no setup (the name made zero bytes),
# TONEX.CM6: both found beside tonex.exe.
cp "$top/examples/DEMO.RCP" NOSETUP.RCP
offset=$(grep -boa 'DEMO\.CM6' NOSETUP.RCP | head -1 | cut -d: -f1)
printf '\0\0\0\0\0\0\0\0' | dd of=NOSETUP.RCP bs=1 seek="$offset" conv=notrunc status=none
tonex "$exe" --yes /FCM300 NOSETUP OUT2 && status=0 || status=$?
check "a ready-made table and TONEX.CM6 beside the program" test "$status" = 0 -a -s OUT2.RCP
# The same program alone in a folder finds no setup: the one above was the zip's.
mkdir alone
cp "$top/tonex.exe" alone/
tonex alone/tonex.exe --yes /FCM300 NOSETUP OUT3 && status=0 || status=$?
check "the program alone in a folder finds no TONEX.CM6" test "$status" = 1 -a ! -e OUT3.RCP
check "... and names the one it looked for beside itself" grep -qa 'alone\\TONEX.CM6' out
check "nothing written into the unpacked folder" test "$(cd "$top" && find . -type f | LC_ALL=C sort | tr '\n' ' ')" = "$listing"
[ "$failures" = 0 ]
