# The common part of the Windows case scripts, sourced after `tree` is set: wine's runner in `run`, a
# folder of the cases' own in `work` (removed at the end), and `check NAME CONDITION...`, which
# prints the case's result and counts the failures in `failures`.
run=$tree/tools/wine-run.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
check() {
  local name=$1
  shift
  if "$@"; then echo "ok   $name"; else echo "FAIL $name"; failures=$((failures + 1)); fi
}
