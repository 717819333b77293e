#!/usr/bin/env bash
# Takes a screenshot of the main window with a few dropped sample files:
# docs/window.png. Needs the Windows build and ImageMagick.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/wine-host.sh"
cd "$dtm_root"
dtm_pick_build
echo "Taking the picture with $dtm_picked."
export bits=$dtm_bits preset=$dtm_preset
command -v import >/dev/null || apt-get install -y -qq imagemagick >/dev/null
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target screenshot_demo
mkdir -p docs
shoot() {
  scripts/wine-test.sh "$bits" "build/$preset/tools/screenshot/screenshot_demo.exe" 8 &
  demo=$!
  for _ in $(seq 1 60); do
    id=$(xwininfo -root -tree 2>/dev/null | awk '/"dovetailmoss"/ {print $1; exit}')
    [ -n "$id" ] && break
    sleep 0.25
  done
  sleep 2
  import -window "$id" docs/window.png
  wait "$demo"
}
export -f shoot
scripts/with-display.sh bash -c shoot
echo "wrote docs/window.png"
