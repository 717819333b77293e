#!/usr/bin/env bash
# Runs the Windows build's tests under Wine; needs a display (see with-display.sh).
# Arguments go to ctest.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
[ -n "${DISPLAY:-}" ] || { echo "no display: run this through scripts/with-display.sh" >&2; exit 1; }
scripts/wine-test.sh  # makes the prefix once, before tests start in parallel
export WINEPREFIX="$root/build/wine-test-prefix"
# One Wine server for the whole run saves its start-up in every test. Its
# service processes and desktop start with the first program: start them
# here, on this display and away from ctest's output pipes, which they would
# otherwise hold open.
wineserver -k 2>/dev/null || true
wineserver -p
trap 'wineserver -k 2>/dev/null || true' EXIT
scripts/wine-test.sh cmd /c exit </dev/null >/dev/null 2>&1
# A test that hangs fails instead of stopping the run.
ctest --preset windows --timeout 900 "$@"
