#!/usr/bin/env bash
# Runs a test program under Wine in the tests' own prefix of its word size
# (build/wine-test-prefix32 or -64), whose windows need no window manager.
# CMake uses it as the cross-compiling emulator, so ctest runs the Windows
# tests through it. DTM_WINE_DPI=144 (or another value) runs the program at
# that system DPI instead of 96, in a prefix of its own
# (build/wine-test-prefix-dpi144-64): Wine reads the DPI from the registry
# once per process, and the other tests keep 96.
#   wine-test.sh 32|64 PROGRAM [ARGUMENTS...]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/wine-host.sh"
DTM_PREFIX_BASE=$(dtm_test_prefix_base "${DTM_WINE_DPI:-96}")
export DTM_PREFIX_BASE
export DTM_WINE_UNMANAGED=1
exec "$dtm_root/scripts/wine.sh" "$@"
