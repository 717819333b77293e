#!/usr/bin/env bash
# Installs what is missing, builds the Windows program and starts it under Wine.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
bash scripts/bootstrap.sh
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)"
exe="$root/build/windows/ui/dovetailmoss.exe"
if [ -z "${DISPLAY:-}" ]; then
  echo "dovetailmoss is a window program: there is no display (DISPLAY is not set)." >&2
  echo "Run it from a desktop session, or under Xvfb: scripts/with-display.sh scripts/run.sh" >&2
  exit 1
fi
exec scripts/wine.sh "$exe"
