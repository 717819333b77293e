#!/usr/bin/env bash
# Builds and runs the window benchmark under Wine and Xvfb, with the 32-bit
# build where this machine runs 32-bit code, otherwise the 64-bit one.
# Arguments go to the benchmark: [files] [rounds] [entries], default 1000 5
# 100000; 0 entries leaves the restore against logs out. `memory [entries]`
# (default 1000000) measures instead the window's memory with a log that large.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/wine-host.sh"
cd "$dtm_root"
dtm_wine_locale
bash scripts/bootstrap.sh
# The window needs a display: a private Xvfb one when there is none.
[ -n "${DISPLAY:-}" ] || exec scripts/with-display.sh "$0" "$@"
dtm_pick_build
cmake --preset "$dtm_preset" >/dev/null
cmake --build --preset "$dtm_preset" --target dtm_window_bench
echo "== the window, under Wine: $dtm_picked"
scripts/wine-test.sh "$dtm_bits" "$dtm_root/build/$dtm_preset/bench/dtm_window_bench.exe" "$@" </dev/null
