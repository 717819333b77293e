#!/usr/bin/env bash
# Checks a release zip: what it holds, the word size of its executables, that
# they need no DLL beyond Windows' own, and, when the program
# tests are named, that it runs from a folder of its own (those tests run
# against the unpacked executable).
#   check_release.sh ZIP 32|64 [PROGRAM_TESTS]
set -euo pipefail
zip=$1
bits=$2
program_tests=${3:-}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

case "$bits" in
  32) triplet=i686-w64-mingw32; format=pei-i386 ;;
  64) triplet=x86_64-w64-mingw32; format=pei-x86-64 ;;
  *) echo "word size must be 32 or 64, not '$bits'"; exit 2 ;;
esac
[ -f "$zip" ] || { echo "no release zip at $zip: build the Windows build first"; exit 1; }

unzip -q "$zip" -d "$tmp"
for f in dovetailmoss.exe dovetailmoss-cli.exe README.md LICENSE docs/window.png docs/window-144dpi.png; do
  [ -f "$tmp/dovetailmoss/$f" ] || { echo "missing from $(basename "$zip"): $f"; exit 1; }
done

allowed=" kernel32.dll user32.dll gdi32.dll shell32.dll comctl32.dll msvcrt.dll advapi32.dll ole32.dll oleaut32.dll "
for program in dovetailmoss.exe dovetailmoss-cli.exe; do
  # Read whole before it is searched: grep -q would cut objdump short, and
  # pipefail would count that as a failure.
  headers=$("$triplet-objdump" -f -p "$tmp/dovetailmoss/$program")
  grep -q "file format $format\$" <<<"$headers" ||
    { echo "$(basename "$zip"): $program is not a $bits-bit Windows executable"; exit 1; }
  for dll in $(awk '/DLL Name:/ {print tolower($3)}' <<<"$headers"); do
    case "$allowed" in
      *" $dll "*) ;;
      *) echo "$(basename "$zip"): $program needs $dll, which Windows does not bring"; exit 1 ;;
    esac
  done
done
echo "$(basename "$zip"): contents, $bits-bit executables and their DLL imports checked"

exe="$tmp/dovetailmoss/dovetailmoss.exe"
[ -n "$program_tests" ] || exit 0
DTM_PROGRAM="Z:$(printf '%s' "$exe" | tr '/' '\\')" "$root/scripts/wine-test.sh" "$bits" "$program_tests"
