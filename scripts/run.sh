#!/usr/bin/env bash
# Installs what is missing, builds the Windows program and starts it under
# Wine: the 32-bit program where this machine runs 32-bit code, otherwise
# the 64-bit one, in a UTF-8 locale. Arguments go to the program. Without a
# display the window opens on a virtual one, and the script says how to see it.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/wine-host.sh"
cd "$dtm_root"
bash scripts/bootstrap.sh
dtm_pick_build
echo "Starting $dtm_picked."
cmake --preset "$dtm_preset" >/dev/null
cmake --build --preset "$dtm_preset" -j "$(nproc)" --target dovetailmoss
exe="$dtm_root/build/$dtm_preset/ui/dovetailmoss.exe"
dtm_wine_locale
if [ -z "${DISPLAY:-}" ]; then
  echo "There is no display (DISPLAY is not set): the window opens on a virtual display (Xvfb) that ends with it." >&2
  # shellcheck disable=SC2016
  exec scripts/with-display.sh bash -c 'echo "The window is on display $DISPLAY. To see it: DISPLAY=$DISPLAY import -window root dovetailmoss.png (Debian package imagemagick); to use it, run scripts/run.sh in a desktop session." >&2
    exec "$@"' run.sh scripts/wine.sh "$dtm_bits" "$exe" "$@"
fi
exec scripts/wine.sh "$dtm_bits" "$exe" "$@"
