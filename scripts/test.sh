#!/usr/bin/env bash
# Installs what is missing, builds both builds and runs every test.
# Exits non-zero on any failure.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

bash scripts/bootstrap.sh
jobs=$(nproc)

echo "== native build: portable core and POSIX file operations, ASan + UBSan"
cmake --preset native >/dev/null
cmake --build --preset native -j "$jobs"
ctest --preset native -j "$jobs"

echo "== windows build: 32-bit executable and its tests under Wine"
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"
scripts/wine-test.sh  # makes the prefix once, before tests start in parallel
export WINEPREFIX="$root/build/wine-test-prefix"
# One Wine server for the whole run saves its start-up in every test. Its
# service processes start with the first program; start them here, away from
# ctest's output pipes, which they would otherwise hold open.
wineserver -p
trap 'wineserver -k 2>/dev/null || true' EXIT
scripts/wine-test.sh cmd /c exit </dev/null >/dev/null 2>&1
scripts/with-display.sh ctest --preset windows -j "$jobs"
