#!/usr/bin/env bash
# Takes screenshots of the main window with a few dropped sample files, at
# the system DPIs the window is tested at: docs/window.png (96 DPI) and
# docs/window-144dpi.png. Needs the Windows build and ImageMagick.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/wine-host.sh"
cd "$dtm_root"
dtm_wine_locale
dtm_pick_build
echo "Taking the picture with $dtm_picked."
export bits=$dtm_bits preset=$dtm_preset
command -v import >/dev/null || apt-get install -y -qq imagemagick >/dev/null
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target screenshot_demo
mkdir -p docs
# shoot DPI FILE
shoot() {
  DTM_WINE_DPI=$1 scripts/wine-test.sh "$bits" "build/$preset/tools/screenshot/screenshot_demo.exe" 8 &
  demo=$!
  for _ in $(seq 1 60); do
    id=$(xwininfo -root -tree 2>/dev/null | awk '/"dovetailmoss"/ {print $1; exit}')
    [ -n "$id" ] && break
    sleep 0.25
  done
  sleep 2
  import -window "$id" "$2"
  wait "$demo"
}
export -f shoot
scripts/with-display.sh bash -c 'shoot 96 docs/window.png && shoot 144 docs/window-144dpi.png'
echo "wrote docs/window.png and docs/window-144dpi.png"
