#!/usr/bin/env bash
# Builds and runs the benchmark: natively (optimised, against POSIX calls)
# and as the Windows program's code under Wine. Arguments go to the
# benchmark: [files] [entries], default 5000 100000.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
bash scripts/bootstrap.sh
cmake --preset bench >/dev/null
cmake --build --preset bench --target dtm_bench
cmake --preset windows >/dev/null
cmake --build --preset windows --target dtm_bench
echo "== native"
build/bench/bench/dtm_bench "$@"
echo "== windows, under Wine"
scripts/wine-test.sh build/windows/bench/dtm_bench.exe "$@"
