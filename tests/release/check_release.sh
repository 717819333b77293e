#!/usr/bin/env bash
# Checks the release zip: what it holds, that its executable needs no DLL
# beyond Windows' own, and that it runs from a folder of its own (the
# program tests, run against the unpacked executable).
set -euo pipefail
zip=$1
program_tests=$2
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

unzip -q "$zip" -d "$tmp"
exe="$tmp/dovetailmoss/dovetailmoss.exe"
for f in dovetailmoss.exe README.md LICENSE docs/window.png; do
  [ -f "$tmp/dovetailmoss/$f" ] || { echo "missing from the zip: $f"; exit 1; }
done

i686-w64-mingw32-objdump -f "$exe" | grep -q 'file format pei-i386' || { echo "not a 32-bit Windows executable"; exit 1; }
allowed=" kernel32.dll user32.dll gdi32.dll shell32.dll comctl32.dll msvcrt.dll advapi32.dll ole32.dll oleaut32.dll "
for dll in $(i686-w64-mingw32-objdump -p "$exe" | awk '/DLL Name:/ {print tolower($3)}'); do
  case "$allowed" in
    *" $dll "*) ;;
    *) echo "the executable needs $dll, which Windows does not bring"; exit 1 ;;
  esac
done

DTM_PROGRAM="Z:$(printf '%s' "$exe" | tr '/' '\\')" "$root/scripts/wine-test.sh" "$program_tests"
