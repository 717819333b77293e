#!/usr/bin/env bash
# Runs a test program under Wine in the tests' own prefix of its word size
# (build/wine-test-prefix32 or -64), whose windows need no window manager.
# CMake uses it as the cross-compiling emulator, so ctest runs the Windows
# tests through it.
#   wine-test.sh 32|64 PROGRAM [ARGUMENTS...]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export DTM_PREFIX_BASE="$root/build/wine-test-prefix"
export DTM_WINE_UNMANAGED=1
exec "$root/scripts/wine.sh" "$@"
