#!/usr/bin/env bash
# Runs a Windows program under the project's own Wine prefix (build/wine-prefix),
# making the prefix on first use. CMake uses it as the cross-compiling
# emulator, so ctest runs the Windows tests through it.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WINEPREFIX="${WINEPREFIX:-$root/build/wine-prefix}"
export WINEARCH=win32
export WINEDEBUG="${WINEDEBUG:--all}"
# No Mono or Gecko downloads: nothing here needs them, and there is no network.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"

mkdir -p "$WINEPREFIX"
if [ ! -f "$WINEPREFIX/.dtm-ready" ]; then
  # Tests run in parallel; one of them makes the prefix, the others wait.
  exec 9>"$WINEPREFIX.lock"
  flock 9
  if [ ! -f "$WINEPREFIX/.dtm-ready" ]; then
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w
    touch "$WINEPREFIX/.dtm-ready"
  fi
  flock -u 9
  exec 9>&-
fi
[ $# -gt 0 ] || exit 0
exec wine "$@"
