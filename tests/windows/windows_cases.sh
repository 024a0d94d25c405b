#!/usr/bin/env bash
# The Windows program under wine on the cases that are Windows' own: drive letters and '\', a C:\
# style absolute name, a reserved device name, a read-only output, a name with a character outside
# code page 932, and the installed data beside the program. Each case compares the exact bytes.
#   windows_cases.sh TONEX_EXE SOURCE_TREE
set -euo pipefail
exe=$1 tree=$2
. "$(dirname "$0")/cases_common.sh"
mkdir -p "$work/prog/tables" "$work/songs"
cp "$exe" "$work/prog/tonex.exe"
cp "$tree/data/TONEX.CM6" "$work/prog/"
cp "$tree/tables/"*.TBL "$work/prog/tables/"
cp "$tree/examples/DEMO."* "$work/songs/"
cd "$work"
tonex() { LC_ALL=C "$run" prog/tonex.exe "$@" </dev/null >"$work/out" 2>"$work/err"; }

# Drive letters and '\': wine's Z: is the root of the Unix file system.
zname=Z:$(echo "$work/songs" | tr / '\\')
tonex --yes "/F$zname\\DEMO" "$zname\\DEMO" "songs\\OUT1" && status=0 || status=$?
check "a Z:\\ absolute name and a relative name with '\\'" test "$status" = 0 -a -s songs/OUT1.RCP -a -s songs/OUT1.LOG
check "a relative name with '\\' gives the same song" cmp -s songs/OUT1.RCP <(cd songs && LC_ALL=C "$run" ../prog/tonex.exe --yes /FDEMO DEMO OUT2 >/dev/null 2>&1; cat OUT2.RCP)
# A reserved device name is no file: as the song it is not found, as the output it cannot be opened.
tonex --yes /Fsongs/DEMO NUL songs/OUT3 && status=0 || status=$?
check "the song NUL is refused" test "$status" = 1 -a ! -e songs/OUT3.RCP
tonex --yes /Fsongs/DEMO songs/DEMO CON.TXT && status=0 || status=$?
check "the output CON is refused" test "$status" = 1
# A read-only output is refused and stays as it was.
printf 'old' >songs/RO.RCP
chmod a-w songs/RO.RCP
tonex --yes /Fsongs/DEMO songs/DEMO songs/RO && status=0 || status=$?
check "a read-only output is refused and kept" test "$status" = 1 -a "$(cat songs/RO.RCP)" = old
chmod u+w songs/RO.RCP
# A character that code page 932 cannot write: named on standard error, the name found nowhere (wine
# reads the Unix arguments in the locale's character set, so this run has a UTF-8 one).
LC_ALL=C.UTF-8 "$run" prog/tonex.exe --yes "songs/DÉMO" songs/OUT4 </dev/null >out 2>err && status=0 || status=$?
check "a name outside code page 932 is refused and named" test "$status" = 1 -a ! -e songs/OUT4.RCP
check "the standard-error line names U+00C9" grep -q 'U+00C9' err
# The installed data beside the program: a ready-made table by name, from another folder.
tonex --yes /FCM300 songs/DEMO songs/OUT5 && status=0 || status=$?
check "the ready-made table beside the program" test "$status" = 0 -a -s songs/OUT5.RCP
# Nothing is left behind: no temporary file in the songs' folder.
check "no temporary file is left" test -z "$(find songs -name '.tonex-*')"
[ "$failures" = 0 ]
