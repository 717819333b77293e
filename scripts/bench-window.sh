#!/usr/bin/env bash
# Builds and runs the window benchmark under Wine and Xvfb, once for each
# word size this machine runs: the 32-bit build where it runs 32-bit code,
# and the 64-bit one. DTM_BENCH_BITS=32 or 64 runs one of them only.
# Arguments go to the benchmark: [files] [rounds] [entries], default 1000 5
# 100000; 0 entries leaves the restore against logs out. `memory [entries]`
# (default 1000000) measures instead the window's memory with a log that large.
# The window's passes are compared with a bare loop of the same Win32 calls
# that keeps its log as crash-safe as the window's: the entries flushed once
# per group of files before that group's renames (groups of 1, 2, 4 ... 256,
# as the window makes them), and the folders flushed where the window
# flushes them.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/wine-host.sh"
cd "$dtm_root"
dtm_wine_locale
bash scripts/bootstrap.sh
# The window needs a display: a private Xvfb one when there is none.
[ -n "${DISPLAY:-}" ] || exec scripts/with-display.sh "$0" "$@"
if [ -n "${DTM_BENCH_BITS:-}" ]; then
  sizes=("$DTM_BENCH_BITS")
else
  dtm_probe_win32
  sizes=(64)
  if [ "$DTM_RUNS_WIN32" = yes ]; then
    sizes=(32 64)
  else
    echo "== the 32-bit build is left out: $DTM_WIN32_WHY"
  fi
fi
for bits in "${sizes[@]}"; do
  preset=$(dtm_build_of "$bits")
  if [ -z "$preset" ]; then
    echo "bench-window: DTM_BENCH_BITS must be 32 or 64, not '$bits'" >&2
    exit 2
  fi
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" --target dtm_window_bench
  echo "== the window, under Wine: the $bits-bit build ($preset); load: $(uptime | sed 's/.*load average/load average/')"
  scripts/wine-test.sh "$bits" "$dtm_root/build/$preset/bench/dtm_window_bench.exe" "$@" </dev/null
done
