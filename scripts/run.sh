#!/usr/bin/env bash
# Installs what is missing, builds the Windows program and starts it under
# Wine: the 32-bit program where this machine runs 32-bit code, otherwise
# the 64-bit one. Arguments go to the program.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/wine-host.sh"
cd "$dtm_root"
bash scripts/bootstrap.sh
dtm_pick_build
echo "Starting $dtm_picked."
cmake --preset "$dtm_preset" >/dev/null
cmake --build --preset "$dtm_preset" -j "$(nproc)" --target dovetailmoss
exe="$dtm_root/build/$dtm_preset/ui/dovetailmoss.exe"
if [ -z "${DISPLAY:-}" ]; then
  echo "dovetailmoss is a window program: there is no display (DISPLAY is not set)." >&2
  echo "Run it from a desktop session, or under Xvfb: scripts/with-display.sh scripts/run.sh" >&2
  exit 1
fi
exec scripts/wine.sh "$dtm_bits" "$exe" "$@"
