#!/usr/bin/env bash
# Runs the tests of one Windows build under Wine; needs a display (see
# with-display.sh). Arguments after the word size go to ctest.
#   windows-tests.sh 32|64 [CTEST ARGUMENTS...]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/wine-host.sh"
cd "$dtm_root"
dtm_wine_locale
[ $# -ge 1 ] || { echo "usage: windows-tests.sh 32|64 [CTEST ARGUMENTS...]" >&2; exit 2; }
bits=$1
shift
[ -n "${DISPLAY:-}" ] || { echo "no display: run this through scripts/with-display.sh" >&2; exit 1; }
preset=$(dtm_build_of "$bits")
[ -f "build/$preset/CTestTestfile.cmake" ] ||
  { echo "the $bits-bit build is not built: cmake --preset $preset && cmake --build --preset $preset" >&2; exit 1; }
# The tests' prefixes: the one at 96 DPI for all tests, the one at 144 DPI
# for the layout test at that DPI.
dpis=(96 144)
prefixes=()
out=$(mktemp)
trap 'for p in "${prefixes[@]}"; do WINEPREFIX=$p wineserver -k 2>/dev/null || true; done; rm -f "$out"' EXIT
for dpi in "${dpis[@]}"; do
  DTM_WINE_DPI=$dpi scripts/wine-test.sh "$bits"  # makes the prefix once, before tests start in parallel
  DTM_PREFIX_BASE=$(dtm_test_prefix_base "$dpi") dtm_use_wine "$bits"
  prefixes+=("$WINEPREFIX")
  # One Wine server per prefix for the whole run saves its start-up in every
  # test. Its service processes and desktop start with the first program:
  # start them here, on this display and away from ctest's output pipes,
  # which they would otherwise hold open.
  wineserver -k 2>/dev/null || true
  wineserver -p
  # Wine's services keep whatever output they were started with: a file, not a pipe.
  if ! DTM_WINE_DPI=$dpi scripts/wine-test.sh "$bits" cmd.exe /c exit </dev/null >"$out" 2>&1; then
    echo "Wine could not start a $bits-bit program in $WINEPREFIX on display $DISPLAY:" >&2
    tail -5 "$out" >&2
    exit 1
  fi
  # Wine closes a desktop a second after its last program ends, and the next
  # program starts its explorer.exe anew, on that test's pipes, which ctest
  # then waits on to the end of the run. One program holds the desktop from
  # here on; the Wine server's end at exit ends it.
  held="$WINEPREFIX.desktop-holder.log"
  DTM_WINE_DPI=$dpi scripts/wine-test.sh "$bits" "build/$preset/tests/desktop_holder.exe" </dev/null >"$held" 2>&1 &
  for ((wait = 0; wait < 600; ++wait)); do
    grep -q "holding the desktop" "$held" 2>/dev/null && break
    if ! kill -0 $! 2>/dev/null; then
      echo "Wine could not start the desktop's holder in $WINEPREFIX:" >&2
      tail -5 "$held" >&2
      exit 1
    fi
    sleep 0.1
  done
  grep -q "holding the desktop" "$held" ||
    { echo "the desktop's holder did not start within 60 s in $WINEPREFIX" >&2; exit 1; }
done
# A test that hangs fails instead of stopping the run.
ctest --preset "$preset" --timeout 900 "$@"
