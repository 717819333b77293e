#!/usr/bin/env bash
# Cuts the power under the real programs, many times, on the forgetful file
# system (tests/forgetful): each console command (rename of 300 files,
# restore FILE..., restore --all, forget --missing) and each of the window's
# buttons under Wine (実行 of 100 files dropped on it, 復元 of those files
# renamed) killed at a random moment, the disk cut, mounted again and
# recovered with restore --all, and every file checked.
#
#   scripts/power-cuts.sh [--only console|window] [CUTS [SEED]]
#       CUTS per console command (default 1000); each of the window's two
#       buttons gets a tenth of that (100 by default: 200 window cuts).
#       SEED (default: from the clock). --only runs one part.
#
# Runs as root (or where /dev/fuse and fusermount3 work). Builds the native
# tests and the optimised console program (preset bench); for the window
# also the Windows build of each word size this machine runs (preset
# windows64 always, windows too where 32-bit programs run), each cut as
# many times, under Wine on a display of its own (scripts/with-display.sh);
# it says which word sizes it cuts, and why not the 32-bit one. Runs two
# commands at a time, and prints for each command and in all: cuts made,
# disk states reached, files checked, names lost. A loss names its round's
# seed; DTM_POWER_CUT_ROUND_SEEDS=seed,... build/native/tests/forgetful/power_cut_tests
# (or tests/forgetful/window_power_cuts.sh 32|64 for the window) runs those
# rounds again.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
source scripts/wine-host.sh
dtm_wine_locale
usage="usage: scripts/power-cuts.sh [--only console|window] [CUTS [SEED]]"
parts="console window"
if [ "${1:-}" = --only-parts ]; then
  parts=$2
  shift 2
elif [ "${1:-}" = --only ]; then
  case "${2:-}" in
    console|window) parts=$2 ;;
    *) echo "$usage" >&2; exit 2 ;;
  esac
  shift 2
fi
cuts=${1:-1000}
seed=${2:-$(date +%s)}
windowCuts=$(( (cuts + 9) / 10 ))

if [[ " $parts " == *" window "* ]] && [ -z "${DTM_POWER_CUTS_DISPLAY:-}" ]; then
  # The window needs a display: the whole run goes on one of its own.
  DTM_POWER_CUTS_DISPLAY=1 exec scripts/with-display.sh "$0" --only-parts "$parts" "$cuts" "$seed"
fi

cmake --preset native >/dev/null
cmake --build --preset native -j2 --target power_cut_tests window_power_cut_tests forgetful_fs >/dev/null
cmake --preset bench >/dev/null
cmake --build --preset bench -j2 --target dovetailmoss-cli >/dev/null
tests=build/native/tests/forgetful/power_cut_tests
[ -x "$tests" ] || { echo "power-cuts: $tests was not built (is libfuse3-dev installed? scripts/bootstrap.sh)" >&2; exit 1; }
cli=$root/build/bench/cli/dovetailmoss-cli

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
start=$SECONDS
# Each command's run is a script of its own in $out, two running at a time.
if [[ " $parts " == *" console "* ]]; then
  echo "power-cuts: $cuts cuts per console command, seed $seed"
  for i in 0 1 2 3; do
    echo "DTM_CLI='$cli' DTM_POWER_CUT_FILES=300 DTM_POWER_CUTS=$cuts DTM_POWER_CUT_SEED=$seed \
      '$tests' --gtest_filter='Commands/PowerCuts.*/$i'" >"$out/console-$i"
  done
fi
if [[ " $parts " == *" window "* ]]; then
  # Every word size this machine runs: the 32-bit build is the product as
  # shipped, the 64-bit one runs wherever Wine does.
  dtm_probe_win32
  sizes=(64)
  [ "$DTM_RUNS_WIN32" = yes ] && sizes=(32 64)
  if [ "$DTM_RUNS_WIN32" = yes ]; then
    echo "power-cuts: $windowCuts cuts per window button of each word size (the 32-bit and the 64-bit build under Wine), seed $seed"
  else
    echo "power-cuts: $windowCuts cuts per window button of the 64-bit build under Wine (the 32-bit one cannot run here: $DTM_WIN32_WHY), seed $seed"
  fi
  prefixes=()
  trap 'for p in "${prefixes[@]}"; do WINEPREFIX=$p wineserver -k 2>/dev/null || true; done; rm -rf "$out"' EXIT
  for bits in "${sizes[@]}"; do
    preset=$(dtm_build_of "$bits")
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j2 --target power_cut_driver >/dev/null
    for i in 0 1; do
      echo "DTM_CLI='$cli' DTM_POWER_CUT_WINDOW_FILES=100 DTM_POWER_CUTS=$windowCuts DTM_POWER_CUT_SEED=$seed \
        tests/forgetful/window_power_cuts.sh $bits '$root/build/$preset/tests/power_cut_driver.exe' \
        --gtest_filter='Buttons/*/$i'" >"$out/window-$bits-$i"
    done
    # One Wine server for all the runs of a word size, in the tests' prefix,
    # as scripts/windows-tests.sh keeps it.
    # Its services start with a first program, here, away from the runs'
    # output files, which they would otherwise hold open.
    scripts/wine-test.sh "$bits"
    DTM_PREFIX_BASE=$(dtm_test_prefix_base 96) dtm_use_wine "$bits"
    prefixes+=("$WINEPREFIX")
    wineserver -k 2>/dev/null || true
    wineserver -p
    scripts/wine-test.sh "$bits" cmd.exe /c exit </dev/null >"$out.wine" 2>&1 ||
      { echo "power-cuts: Wine could not start a $bits-bit program:"; tail -5 "$out.wine"; exit 1; }
    rm -f "$out.wine"
  done
fi
status=0
(cd "$out" && ls) | xargs -P 2 -I{} sh -c "sh '$out/{}' >'$out/{}.log' 2>&1" || status=$?
for log in "$out"/*.log; do
  name=$(basename "$log" .log)
  grep -h '^power cuts:' "$log" || { echo "power-cuts: $name gave no figures:"; tail -20 "$log"; }
  if grep -q '^\[  FAILED  \]' "$log"; then grep -h -B2 -A12 'Failure' "$log" | head -60; fi
done
cat "$out"/*.log | awk -v seconds=$((SECONDS - start)) '
  /^power cuts:/ {
    match($0, /cuts made [0-9]+/); c += substr($0, RSTART + 10, RLENGTH - 10)
    match($0, /disk states reached [0-9]+/); s += substr($0, RSTART + 20, RLENGTH - 20)
    match($0, /files checked [0-9]+/); f += substr($0, RSTART + 14, RLENGTH - 14)
    match($0, /names lost [0-9]+/); l += substr($0, RSTART + 11, RLENGTH - 11)
  }
  END { printf "in all: cuts made %d, disk states reached %d, files checked %d, names lost %d (%d s)\n", c, s, f, l, seconds }'
exit $status
