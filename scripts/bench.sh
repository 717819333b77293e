#!/usr/bin/env bash
# Builds and runs the benchmark: natively (optimised, against POSIX calls)
# and as the Windows program's code under Wine, with the 32-bit build where
# this machine runs 32-bit code, otherwise the 64-bit one. Arguments go to
# the benchmark: [files] [entries], default 5000 100000.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/wine-host.sh"
cd "$dtm_root"
bash scripts/bootstrap.sh
bits=$(dtm_preferred_bits)
preset=$(dtm_build_of "$bits")
cmake --preset bench >/dev/null
cmake --build --preset bench --target dtm_bench
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target dtm_bench
echo "== native"
build/bench/bench/dtm_bench "$@"
if [ "$bits" = 64 ]; then
  echo "== windows64 (64-bit build), under Wine: the 32-bit build cannot run here ($DTM_WIN32_WHY)"
else
  echo "== windows (32-bit build), under Wine"
fi
scripts/wine-test.sh "$bits" "build/$preset/bench/dtm_bench.exe" "$@"
