#!/usr/bin/env bash
# The manual page renders without a single warning. Exit status 77 (skipped) when groff is missing.
# Usage: tools/check-manual-page.sh MANUAL_PAGE
set -uo pipefail
command -v groff >/dev/null || { echo "groff is not installed (Debian package groff-base)"; exit 77; }
warnings=$(groff -ww -man -z "$1" 2>&1)
status=$?
[ -z "$warnings" ] && [ $status -eq 0 ] || { echo "$warnings"; exit 1; }
