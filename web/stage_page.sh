#!/usr/bin/env bash
# Copies the page into DIR: index.html, style.css, the scripts (tonex.js beside the page), the ready-made
# tables (DIR/tables/*.TBL) and the default setup of the command line (DIR/TONEX.CM6). The module that
# tonex.js loads, DIR/tonex_module.js, is not copied here: web/build.sh links it (or a test puts its
# stand-in there).
#
# Usage: bash web/stage_page.sh DIR
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: bash web/stage_page.sh DIR" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1/tables"
cp "$root/web/index.html" "$root/web/style.css" "$1/"
cp "$root/web/src/"*.js "$1/"
cp "$root/tables/"*.TBL "$1/tables/"
cp "$root/data/TONEX.CM6" "$1/TONEX.CM6"
