#!/usr/bin/env bash
# Runs a test program under Wine in the tests' own prefix (build/wine-test-prefix),
# whose windows need no window manager. CMake uses it as the cross-compiling
# emulator, so ctest runs the Windows tests through it.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WINEPREFIX="$root/build/wine-test-prefix"
export DTM_WINE_UNMANAGED=1
exec "$root/scripts/wine.sh" "$@"
