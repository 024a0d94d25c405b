#!/usr/bin/env bash
# The Windows program under wine on a pseudo-terminal (tests/windows/pty_run.cpp), where wine gives it
# a real console: code page 932 under a Japanese locale, 437 under an English one, 65001 after
# `chcp 65001`. On each, what the terminal receives, decoded from the terminal's UTF-8 and without its
# control sequences, must equal the program's code page 932 texts decoded (its output to a file), and
# the questions take one key without echo: Y, N, Esc, another key (asked again), Ctrl-C.
#   console_cases.sh TONEX_EXE SOURCE_TREE PTY_RUN
set -euo pipefail
exe=$1 tree=$2 pty_run=$3
. "$(dirname "$0")/cases_common.sh"
mkdir -p "$work/prog" "$work/songs" "$work/locales"
cp "$exe" "$work/prog/tonex.exe"
cp "$tree/data/TONEX.CM6" "$work/prog/"
cp "$tree/examples/DEMO."* "$work/songs/"
cd "$work"
# Wine takes its locale, and so the console's code page, from the Unix one; a Japanese locale is built
# here, as the machine may have none.
if ! localedef -i ja_JP -f UTF-8 locales/ja_JP.UTF-8 >/dev/null 2>&1; then
  echo "skipped: localedef cannot build ja_JP.UTF-8 (the locales package holds its sources)"
  exit 77
fi
japanese=(LOCPATH="$work/locales" LC_ALL=ja_JP.UTF-8)
english=(LC_ALL=C.UTF-8)

# The terminal's bytes as text: no control sequences (wine's console draws with them), no CR, and no
# blanks at the ends of lines (a screen shows none; wine's console erases the rest of a line instead).
plain() { sed -e 's/\x1b\[[0-9;?]*[A-Za-z]//g' -e 's/\r//g' -e 's/ *$//'; }

# The console code page that wine gives each setting.
codePage() { env "$@" "$pty_run" -- "$run" cmd /c chcp | plain | tr -dc '0-9'; }
check "a Japanese locale gives a console of code page 932" test "$(codePage "${japanese[@]}")" = 932
check "an English locale gives a console of code page 437" test "$(codePage "${english[@]}")" = 437

# caseOnConsole NAME STATUS KEYS WRAP ENV... -- ARGS...: the program's run on the terminal against its
# run with standard output in a file and the keys read from another; WRAP "chcp" runs it from cmd
# after `chcp 65001`.
caseOnConsole() {
  local name=$1 status=$2 keys=$3 wrap=$4
  shift 4
  local environment=()
  while [ "$1" != -- ]; do environment+=("$1"); shift; done
  shift
  printf '%s' "$keys" >keys
  env "${environment[@]}" "$run" prog/tonex.exe "$@" <keys >file.out 2>&1 && got=0 || got=$?
  iconv -f CP932 -t UTF-8 file.out | plain >expected
  local command=("$run" prog/tonex.exe "$@")
  [ "$wrap" = chcp ] && command=("$run" cmd /c "chcp 65001 >nul & prog\\tonex.exe $*")
  env "${environment[@]}" "$pty_run" --prompt '(Y/N) ?' --keys "$keys" -- "${command[@]}" >terminal.raw && got=0 || got=$?
  plain <terminal.raw >terminal
  check "$name: status $status" test "$got" = "$status"
  check "$name: the terminal reads as the texts" cmp -s expected terminal
  cmp -s expected terminal || diff expected terminal | head -6
}

asked=(/Fsongs/DEMO songs/DEMO songs/OUT)
question=$'[SONGS/OUT.RCP]があります。\n上書きしてかまいませんか (Y/N) ?\n'
env "${japanese[@]}" "$run" prog/tonex.exe --yes "${asked[@]}" >/dev/null 2>&1
cp songs/OUT.RCP old.rcp

caseOnConsole "932, the usage text" 0 "" - "${japanese[@]}" -- /H
check "932, the usage text: its first line" grep -qxF 'ＲＣＰファイル用プログラム番号変更ユーティリティー　Ver 1.01' terminal
caseOnConsole "932, the question answered Y" 0 y - "${japanese[@]}" -- "${asked[@]}"
check "932, Y: the question, one line end and no echo" grep -qF "$question"$'\n●●●' <(cat terminal)
caseOnConsole "932, the question answered N" 1 n - "${japanese[@]}" -- "${asked[@]}"
check "932, N: the question, then its line end alone" test "$(cat terminal)" = $'\n'"${question%$'\n'}"
caseOnConsole "932, the question answered Esc" 1 $'\e' - "${japanese[@]}" -- "${asked[@]}"
check "932, Esc: the question, then its line end alone" test "$(cat terminal)" = $'\n'"${question%$'\n'}"
caseOnConsole "932, another key asks again, then N" 1 xn - "${japanese[@]}" -- "${asked[@]}"
check "932, another key: the question twice" test "$(grep -c 'Y/N' terminal)" = 2
caseOnConsole "437, the usage text" 0 "" - "${english[@]}" -- /H
caseOnConsole "437, the question answered Y" 0 Y - "${english[@]}" -- "${asked[@]}"
caseOnConsole "65001 after chcp 65001, the question answered Y" 0 y chcp "${japanese[@]}" -- "${asked[@]}"
caseOnConsole "437 in English (LANGUAGE=en), the question answered N" 1 n - "${english[@]}" LANGUAGE=en -- "${asked[@]}"
check "437 in English: the question" grep -qxF 'May it be overwritten (Y/N) ?' terminal
cmp -s songs/OUT.RCP old.rcp || cp old.rcp songs/OUT.RCP

# Ctrl-C at the question ends the program at once (STATUS_CONTROL_C_EXIT, whose low byte wine gives
# as the status) and leaves the old output whole and no temporary file.
env "${japanese[@]}" "$pty_run" --prompt '(Y/N) ?' --keys $'\x03' -- "$run" prog/tonex.exe "${asked[@]}" >terminal.raw && got=0 || got=$?
check "Ctrl-C at the question: status 58 (0xC000013A)" test "$got" = 58
check "Ctrl-C at the question: the old output kept" cmp -s songs/OUT.RCP old.rcp
check "Ctrl-C at the question: no temporary file" test -z "$(find songs -name '.tonex-*')"
[ "$failures" = 0 ]
