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

echo "== fuzzing the log loader and the settings integers"
bash scripts/fuzz.sh 20

echo "== windows build: 32-bit executable and its tests under Wine"
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"
scripts/with-display.sh scripts/windows-tests.sh -j "$jobs"
