#!/usr/bin/env bash
# Installs what is missing, builds the Windows program and starts it under
# Wine: the 32-bit program where this machine runs 32-bit code, otherwise
# the 64-bit one. Arguments go to the program.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/wine-host.sh"
cd "$dtm_root"
bash scripts/bootstrap.sh
bits=$(dtm_preferred_bits)
preset=$(dtm_build_of "$bits")
if [ "$bits" = 64 ]; then
  echo "Starting the 64-bit program: the 32-bit one cannot run here ($DTM_WIN32_WHY)."
else
  echo "Starting the 32-bit program."
fi
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)" --target dovetailmoss
exe="$dtm_root/build/$preset/ui/dovetailmoss.exe"
if [ -z "${DISPLAY:-}" ]; then
  echo "dovetailmoss is a window program: there is no display (DISPLAY is not set)." >&2
  echo "Run it from a desktop session, or under Xvfb: scripts/with-display.sh scripts/run.sh" >&2
  exit 1
fi
exec scripts/wine.sh "$bits" "$exe" "$@"
