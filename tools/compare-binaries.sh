#!/usr/bin/env bash
# Runs two builds of tonex on the same random cases and compares everything a user sees, byte for
# byte: standard output, standard error, exit status and every file a run leaves behind (song, LOG,
# MIDI file, the files it was given), with each file's type and mode.
#
#   tools/compare-binaries.sh [options] OLD NEW
#   tools/compare-binaries.sh [options] --old-rev REV NEW
#
#   --count N       cases to compare (default 5000)
#   --seed N        seed of the cases (default 1); a case is made from the seed and its number alone
#   --first N       number of the first case (default 1): --first 17 --count 1 makes case 17 again
#   -j N            cases run at the same time (default 8)
#   --timeout S     seconds a run may take before it is stopped (default 5; a stopped run has status 124)
#   --locale L      LC_ALL for both runs (default C)
#   --work DIR      where the run makes its folder for the cases (default ${TMPDIR:-/tmp})
#   --generator P   the case maker tonex_random_cases (default build/tonex_random_cases of this tree,
#                   built with the tests: cmake --build build --target tonex_random_cases)
#   --old-rev REV   build OLD from the git revision REV first (git worktree add in a temporary
#                   folder, the tonex target only); the folder is removed at the end
#   --windows       NEW is the Windows program (tonex.exe), run under wine (tools/wine-run.sh) as
#                   prog/tonex.exe; its standard output is compared with CR LF line ends as LF, and
#                   the program's own folder, as each program names it, is written <program folder>
#                   in both outputs; standard error is not compared (the system's reasons differ)
#
# Each case (tools/random_cases/) is a folder with the command line in `args` and the files the
# program starts with in `input/`. Both builds run in the same place, one after the other, so that
# every path a run may print is the same: input/ is copied to run/, the build is placed at
# run/prog/tonex, and the program is started there as ./prog/tonex with the case's arguments, with
# an environment of LC_ALL alone, standard input on /dev/null (a question meets the end of its input,
# as with a closed one, unless the case has --yes), and a time limit. run/ then becomes old/ (or new/), beside old.stdout,
# old.stderr and old.status. The last line is "N compared, M differ"; before it, one line per
# differing case with its number and what differed. The folders of differing cases are kept in the
# work folder; the rest are removed. Exit status: 0 when nothing differs, 1 when something does,
# 2 when the comparison could not be made.
set -euo pipefail

usage() {
  sed -n '6,23s/^# \{0,1\}//p' "$0" >&2
  exit 2
}

# One case, run by one build: run_case CASE_FOLDER LABEL BINARY TIMEOUT LOCALE
run_case() {
  local folder=$1 label=$2 binary=$3 limit=$4 locale=$5
  local -a args=()
  mapfile -t args <"$folder/args"
  rm -rf "$folder/run"
  cp -a "$folder/input" "$folder/run"
  local program=tonex
  local -a start=()
  if [ "$label" = new ] && [ "$WINDOWS" = 1 ]; then
    # Windows hands a program its command line as Unicode: wine makes it from UTF-8 arguments.
    program=tonex.exe locale=C.UTF-8
    start=(HOME="$HOME" WINEPREFIX="$WINEPREFIX" bash "$WINE_RUN")
    local i
    for i in "${!args[@]}"; do
      args[i]=$(printf '%s' "${args[i]}" | iconv -f CP932 -t UTF-8 2>/dev/null) || {
        echo "untypable" >"$folder/untypable"
        return 0
      }
    done
    # Files that no Windows folder holds as they stand here: a name of other than ASCII bytes (wine
    # reads the code page 932 bytes of a Linux name as UTF-8, so it names another file there), or two
    # names of one folder that differ only in case.
    local names
    names=$(cd "$folder/input" && find . -mindepth 1 | LC_ALL=C sort)
    if printf '%s\n' "$names" | LC_ALL=C grep -q '[^ -~]' ||
      [ "$(printf '%s\n' "$names" | tr '[:lower:]' '[:upper:]' | LC_ALL=C sort -u | wc -l)" -ne "$(printf '%s\n' "$names" | wc -l)" ]; then
      echo "untypable" >"$folder/untypable"
      return 0
    fi
  fi
  ln "$binary" "$folder/run/prog/$program" 2>/dev/null || cp "$binary" "$folder/run/prog/$program"
  local status=0 attempt
  for attempt in 1 2; do
    status=0
    (cd "$folder/run" && exec timeout -k 2 "$limit" env -i LC_ALL="$locale" "${start[@]}" "./prog/$program" "${args[@]}") \
      </dev/null >"$folder/$label.stdout" 2>"$folder/$label.stderr" || status=$?
    # Under load wine now and then fails to start a program (status 1, nothing written); the program
    # itself never ends with a fault unsaid, so such a start is tried once more.
    [ "${#start[@]}" -gt 0 ] && [ "$status" -ne 0 ] && [ ! -s "$folder/$label.stdout" ] &&
      [ ! -s "$folder/$label.stderr" ] || break
    rm -rf "$folder/run" && cp -a "$folder/input" "$folder/run"
    ln "$binary" "$folder/run/prog/$program" 2>/dev/null || cp "$binary" "$folder/run/prog/$program"
  done
  echo "$status" >"$folder/$label.status"
  rm -f "$folder/run/prog/$program"
  if [ "$WINDOWS" = 1 ]; then program_folder_aside "$folder" "$label"; fi
  mv "$folder/run" "$folder/$label"
}

# For --windows: the standard output of a run with LF line ends and its program's folder (the Linux
# path, or the Windows one on drive Z:, which wine gives the root) written <program folder>.
program_folder_aside() {
  local folder=$1 label=$2 linux windows
  linux="$folder/run/prog/"
  windows="Z:${linux//\//\\}"
  LC_ALL=C sed -i -e 's/\r$//' -e "s|$linux|<program folder>/|g" -e "s|${windows//\\/\\\\}|<program folder>/|g" \
    "$folder/$label.stdout"
}

# Every path under a folder with its type, mode and link target, one a line: "NAME<tab>(f 644)".
listing() { (cd "$1" && find . -mindepth 1 \( -type l -printf '%P\t(link to %l)\n' \) -o -printf '%P\t(%y %m)\n' | LC_ALL=C sort); }

# Prints what differs between the two runs of a case, or nothing.
differences() {
  local folder=$1 found=()
  local old_status new_status
  old_status=$(<"$folder/old.status")
  new_status=$(<"$folder/new.status")
  [ "$old_status" = "$new_status" ] || found+=("status $old_status vs $new_status")
  cmp -s "$folder/old.stdout" "$folder/new.stdout" || found+=("stdout")
  [ "$WINDOWS" = 1 ] || cmp -s "$folder/old.stderr" "$folder/new.stderr" || found+=("stderr")
  local line name
  while IFS= read -r line; do
    case $line in
      '< '*) found+=("only old: ${line#< }") ;;
      '> '*) found+=("only new: ${line#> }") ;;
    esac
  done < <(diff <(listing "$folder/old") <(listing "$folder/new") | tr '\t' ' ' || true)
  while IFS= read -r name; do
    if [ -f "$folder/new/$name" ] && ! cmp -s "$folder/old/$name" "$folder/new/$name"; then
      found+=("file $name")
    fi
  done < <(cd "$folder/old" && find . -type f -printf '%P\n' | LC_ALL=C sort)
  if [ ${#found[@]} -gt 0 ]; then
    local joined
    joined=$(printf '; %s' "${found[@]}")
    echo "${joined#; }"
  fi
  return 0
}

# A batch of cases, run by one worker: worker FIRST COUNT (the settings come from the environment).
worker() {
  local first=$1 count=$2 number folder what
  local batch="$WORK/batch-$first"
  "$GENERATOR" --seed "$SEED" --first "$first" --count "$count" "$batch"
  for ((number = first; number < first + count; number++)); do
    folder=$(printf '%s/case-%06d' "$batch" "$number")
    [ -f "$folder/args" ] || { echo "case $number: not made"; continue; }
    run_case "$folder" old "$OLD" "$TIMEOUT" "$LOCALE"
    run_case "$folder" new "$NEW" "$TIMEOUT" "$LOCALE"
    if [ -f "$folder/untypable" ]; then
      echo "untypable $number"  # no Windows user can type its arguments or hold its files as they are
      rm -rf "$folder"
      continue
    fi
    what=$(differences "$folder")
    if [ -n "$what" ]; then
      mv "$folder" "$WORK/"
      echo "case $number (seed $SEED): $what"
    else
      echo "alike $number $(<"$folder/old.status")"
      rm -rf "$folder"
    fi
  done
  rmdir "$batch"
}

if [ "${1-}" = --worker ]; then
  worker "$2" "$3"
  exit 0
fi

here=$(cd "$(dirname "$0")/.." && pwd)
COUNT=5000 SEED=1 FIRST=1 JOBS=8 TIMEOUT=5 LOCALE=C WORK='' GENERATOR=$here/build/tonex_random_cases WINDOWS=0
old_rev=
binaries=()
while [ $# -gt 0 ]; do
  case $1 in
    --count) COUNT=$2; shift 2 ;;
    --seed) SEED=$2; shift 2 ;;
    --first) FIRST=$2; shift 2 ;;
    -j) JOBS=$2; shift 2 ;;
    -j*) JOBS=${1#-j}; shift ;;
    --timeout) TIMEOUT=$2; shift 2 ;;
    --locale) LOCALE=$2; shift 2 ;;
    --work) WORK=$2; shift 2 ;;
    --generator) GENERATOR=$2; shift 2 ;;
    --old-rev) old_rev=$2; shift 2 ;;
    --windows) WINDOWS=1; shift ;;
    -h | --help) usage ;;
    -*) echo "compare-binaries: unknown option $1" >&2; usage ;;
    *) binaries+=("$1"); shift ;;
  esac
done
for number in "$COUNT" "$SEED" "$FIRST" "$JOBS"; do
  [[ $number =~ ^[0-9]+$ ]] || { echo "compare-binaries: not a number: $number" >&2; exit 2; }
done
[ "$JOBS" -ge 1 ] || JOBS=1
if [ -n "$old_rev" ]; then [ ${#binaries[@]} -eq 1 ] || usage; else [ ${#binaries[@]} -eq 2 ] || usage; fi
[ -x "$GENERATOR" ] || { echo "compare-binaries: no case maker at $GENERATOR (build the tests)" >&2; exit 2; }
GENERATOR=$(realpath "$GENERATOR")

old_tree=
# shellcheck disable=SC2317  # run by the trap
cleanup() {
  if [ -n "$old_tree" ]; then
    git -C "$here" worktree remove --force "$old_tree" >/dev/null 2>&1 || rm -rf "$old_tree"
    git -C "$here" worktree prune
  fi
}
trap cleanup EXIT
if [ -n "$old_rev" ]; then
  old_tree=$(mktemp -d "${TMPDIR:-/tmp}/tonex-old-rev.XXXXXX")
  echo "building $old_rev in $old_tree" >&2
  git -C "$here" worktree add --detach "$old_tree" "$old_rev" >/dev/null 2>&1 ||
    { echo "compare-binaries: cannot check out $old_rev" >&2; exit 2; }
  generator=()
  command -v ninja >/dev/null && generator=(-G Ninja)
  { cmake -S "$old_tree" -B "$old_tree/build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DTONEX_BUILD_TESTS=OFF &&
    cmake --build "$old_tree/build" --target tonex -j "$JOBS"; } >"$old_tree.build.log" 2>&1 ||
    { echo "compare-binaries: building $old_rev failed, see $old_tree.build.log" >&2; exit 2; }
  rm -f "$old_tree.build.log"
  binaries=("$old_tree/build/tonex" "${binaries[@]}")
fi
for binary in "${binaries[@]}"; do
  if [ ! -f "$binary" ] || [ ! -x "$binary" ]; then echo "compare-binaries: not a program: $binary" >&2; exit 2; fi
done
OLD=$(realpath "${binaries[0]}")
NEW=$(realpath "${binaries[1]}")

mkdir -p "${WORK:=${TMPDIR:-/tmp}}"
WORK=$(realpath "$(mktemp -d "$WORK/tonex-compare.XXXXXX")")
WINE_RUN=$here/tools/wine-run.sh
WINEPREFIX=${WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/tonex-wine}
if [ "$WINDOWS" = 1 ]; then bash "$WINE_RUN" cmd /c exit 0 >/dev/null 2>&1 || true; fi  # the prefix, made once
export OLD NEW WORK SEED TIMEOUT LOCALE GENERATOR WINDOWS WINE_RUN WINEPREFIX

# Batches small enough to keep every worker busy to the end.
batch=$(( COUNT / (JOBS * 8) ))
[ "$batch" -ge 1 ] || batch=1
[ "$batch" -le 25 ] || batch=25
started=$SECONDS
report=$WORK/report
for ((first = FIRST; first < FIRST + COUNT; first += batch)); do
  size=$(( FIRST + COUNT - first < batch ? FIRST + COUNT - first : batch ))
  echo "$first $size"
done | xargs -P "$JOBS" -L 1 bash "$0" --worker >"$report" || true

differing=$(grep -c '^case ' "$report" || true)
alike=$(grep -c '^alike ' "$report" || true)
untypable=$(grep -c '^untypable ' "$report" || true)
timeouts=$(grep -c '^alike [0-9]* 124$' "$report" || true)
grep '^case ' "$report" | sort -k2,2n || true
[ "$timeouts" -eq 0 ] || echo "$timeouts cases ran into the time limit with both builds"
[ "$differing" -eq 0 ] || echo "the differing cases are kept in $WORK"
[ "$untypable" -eq 0 ] || echo "$untypable cases were not run on Windows: an argument that is no code page 932 text, or files that no Windows folder holds as they stand (names of other than ASCII bytes, or names that differ only in case)"
echo "compare-binaries: $((SECONDS - started)) s with -j $JOBS" >&2
echo "$((alike + differing)) compared, $differing differ"
if [ $((alike + differing + untypable)) -ne "$COUNT" ]; then
  echo "compare-binaries: $((COUNT - alike - differing - untypable)) cases were not compared (see $report)" >&2
  exit 2
fi
if [ "$differing" -eq 0 ]; then
  rm -rf "$WORK"
  exit 0
fi
exit 1
