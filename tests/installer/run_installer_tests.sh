#!/usr/bin/env bash
# Runs the installer tests in a Wine prefix made for this run alone
# (build/wine-install-prefix32 or -64), so that nothing installed by an
# earlier run or by other tests is in the way. Needs a display.
#   run_installer_tests.sh 32|64 TESTS MSI VERSION LOWER_MSI LOWER_VERSION
set -euo pipefail
[ $# -eq 6 ] || { echo "usage: run_installer_tests.sh 32|64 TESTS MSI VERSION LOWER_MSI LOWER_VERSION" >&2; exit 2; }
bits=$1 tests=$2 msi=$3 version=$4 lower_msi=$5 lower_version=$6
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$root/scripts/wine-host.sh"
for f in "$tests" "$msi" "$lower_msi"; do
  [ -f "$f" ] || { echo "missing: $f (build the Windows build first)" >&2; exit 1; }
done

export DTM_PREFIX_BASE=$root/build/wine-install-prefix
export DTM_WINE_UNMANAGED=1
dtm_use_wine "$bits"
rm -rf "$WINEPREFIX" "$WINEPREFIX.lock" "$WINEPREFIX.wineboot.log"
out=$(mktemp)
trap 'wineserver -k 2>/dev/null || true; rm -f "$out"' EXIT
"$root/scripts/wine.sh" "$bits"
# Wine's services, the installer service among them, keep whatever output they
# were started with: start them now with a file, not ctest's pipe.
wineserver -p
if ! "$root/scripts/wine.sh" "$bits" cmd.exe /c exit </dev/null >"$out" 2>&1; then
  echo "Wine could not start a $bits-bit program in $WINEPREFIX:" >&2
  tail -5 "$out" >&2
  exit 1
fi

windows_path() { printf 'Z:%s' "$1" | tr '/' '\\'; }
export DTM_MSI=$(windows_path "$msi") DTM_VERSION=$version
export DTM_LOWER_MSI=$(windows_path "$lower_msi") DTM_LOWER_VERSION=$lower_version
"$root/scripts/wine.sh" "$bits" "$tests"
