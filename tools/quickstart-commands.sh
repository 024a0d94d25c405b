# Sourced: the README's quick-start commands, each the first line that is not a comment after the
# comment that opens its block. Sets `run` (build the program alone and convert the example) and
# `tests` (build everything and run the tests) from the README given, or fails saying so.
#   . tools/quickstart-commands.sh README
quickstartCommand() {
  awk -v opening="$2" 'index($0, opening) == 1 { found = 1; next } found && !/^#/ { print; exit }' "$1"
}
run=$(quickstartCommand "$1" '# Build the program alone')
tests=$(quickstartCommand "$1" '# Build everything and run all tests')
[ -n "$run" ] && [ -n "$tests" ] || { echo "the README's quick start commands were not found in $1"; exit 1; }
