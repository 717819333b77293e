#!/usr/bin/env bash
# Runs the window's power cuts (window_power_cut_tests, built natively) with
# the Windows build's driver; the Windows tests start it through ctest, on
# their display. Exits 77 (skipped) when the native harness is not built.
#   window_power_cuts.sh 32|64 DRIVER [GTEST ARGUMENTS...]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
harness=${DTM_WINDOW_HARNESS:-$root/build/native/tests/forgetful/window_power_cut_tests}
if [ ! -x "$harness" ]; then
  echo "window power cuts SKIPPED: $harness is not built (cmake --preset native && cmake --build --preset native)" >&2
  exit 77
fi
DTM_WINE_BITS=$1
DTM_WINDOW_DRIVER=$2
export DTM_WINE_BITS DTM_WINDOW_DRIVER
shift 2
exec "$harness" "$@"
