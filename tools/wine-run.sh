#!/usr/bin/env bash
# Runs a Windows program under wine, headless and quiet: the emulator of the Windows build's tests
# (cmake/mingw-w64.cmake). The Wine prefix is $WINEPREFIX, else one of TONEX's own in the user's
# cache folder, made on the first start (about 3 s) under a lock so that tests started together make
# it once.
set -euo pipefail
export WINEPREFIX=${WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/tonex-wine}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
unset DISPLAY WAYLAND_DISPLAY
wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  (flock 9; [ -f "$WINEPREFIX/system.reg" ] || "$wine" wineboot --init >/dev/null 2>&1 || true) 9>"$WINEPREFIX.lock"
fi
exec "$wine" "$@"
