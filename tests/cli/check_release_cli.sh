#!/usr/bin/env bash
# Checks the console program in the release zip: that it is there, that it is
# a console program needing no DLL beyond Windows' own, and that it passes the
# console program's tests as unpacked.
# Arguments: the zip, the cli_tests executable, objdump, and the command that
# runs Windows programs (Wine) with its own arguments.
set -euo pipefail
zip=$1
cli_tests=$2
objdump=$3
shift 3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

unzip -q "$zip" -d "$tmp"
exe=$(find "$tmp" -name dovetailmoss-cli.exe)
[ -n "$exe" ] && [ -f "$exe" ] || { echo "missing from the zip: dovetailmoss-cli.exe"; exit 1; }

headers=$("$objdump" -p "$exe")
# Subsystem 3 is the Windows console.
grep -Eq '^Subsystem[[:space:]]+0+3[[:space:]]' <<<"$headers" || { echo "not a console program"; exit 1; }
allowed=" kernel32.dll user32.dll gdi32.dll shell32.dll comctl32.dll msvcrt.dll advapi32.dll ole32.dll oleaut32.dll "
for dll in $(awk '/DLL Name:/ {print tolower($3)}' <<<"$headers"); do
  case "$allowed" in
    *" $dll "*) ;;
    *) echo "the console program needs $dll, which Windows does not bring"; exit 1 ;;
  esac
done

DTM_CLI="Z:$(printf '%s' "$exe" | tr '/' '\\')" "$@" "$cli_tests"
