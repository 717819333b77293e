#!/usr/bin/env bash
# Builds and runs the benchmark: natively (optimised, against POSIX calls)
# and as the Windows program's code under Wine, with the 32-bit build where
# this machine runs 32-bit code, otherwise the 64-bit one. Arguments go to
# the benchmark: [files] [entries], default 5000 100000.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/wine-host.sh"
cd "$dtm_root"
dtm_wine_locale
bash scripts/bootstrap.sh
dtm_pick_build
cmake --preset bench >/dev/null
cmake --build --preset bench --target dtm_bench
cmake --preset "$dtm_preset" >/dev/null
cmake --build --preset "$dtm_preset" --target dtm_bench
echo "== native"
build/bench/bench/dtm_bench "$@"
echo "== under Wine: $dtm_picked"
scripts/wine-test.sh "$dtm_bits" "build/$dtm_preset/bench/dtm_bench.exe" "$@"
