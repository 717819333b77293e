#!/usr/bin/env bash
# Cuts the power under the real console program, many times: each command
# (rename of 300 files, restore FILE..., restore --all, forget --missing)
# killed at a random moment on the forgetful file system
# (tests/forgetful), the disk cut, mounted again and recovered with
# restore --all, and every file checked.
#
#   scripts/power-cuts.sh [CUTS [SEED]]    CUTS per command (default 1000);
#                                          SEED (default: from the clock)
#
# Runs as root (or where /dev/fuse and fusermount3 work). Builds the native
# tests and the optimised console program (preset bench), runs two
# commands at a time, and prints for each command and in all: cuts made,
# disk states reached, files checked, names lost. A loss names its round's
# seed; DTM_POWER_CUT_ROUND_SEEDS=seed,... build/native/tests/forgetful/power_cut_tests
# runs those rounds again.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
cuts=${1:-1000}
seed=${2:-$(date +%s)}

cmake --preset native >/dev/null
cmake --build --preset native -j2 --target power_cut_tests forgetful_fs >/dev/null
cmake --preset bench >/dev/null
cmake --build --preset bench -j2 --target dovetailmoss-cli >/dev/null
tests=build/native/tests/forgetful/power_cut_tests
[ -x "$tests" ] || { echo "power-cuts: $tests was not built (is libfuse3-dev installed? scripts/bootstrap.sh)" >&2; exit 1; }

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
echo "power-cuts: $cuts cuts per command, seed $seed"
start=$SECONDS
status=0
printf '%s\n' 0 1 2 3 | xargs -P 2 -I{} sh -c \
  "DTM_CLI='$root/build/bench/cli/dovetailmoss-cli' DTM_POWER_CUT_FILES=300 DTM_POWER_CUTS=$cuts DTM_POWER_CUT_SEED=$seed \
   '$tests' --gtest_filter='Commands/PowerCuts.*/{}' >'$out/{}.log' 2>&1" || status=$?
for i in 0 1 2 3; do
  grep -h '^power cuts:' "$out/$i.log" || { echo "power-cuts: command $i gave no figures:"; tail -20 "$out/$i.log"; }
  if grep -q '^\[  FAILED  \]' "$out/$i.log"; then grep -h -B2 -A12 'Failure' "$out/$i.log" | head -60; fi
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
