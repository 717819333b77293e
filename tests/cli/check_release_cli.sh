#!/usr/bin/env bash
# Checks the console program in the release zip: that it is there, that it is
# a console program, and that it passes the console program's tests as
# unpacked.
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
# Subsystem 3 is the Windows console. Word size and DLL imports are checked
# with the window's, by release_zip.
grep -Eq '^Subsystem[[:space:]]+0+3[[:space:]]' <<<"$headers" || { echo "not a console program"; exit 1; }

DTM_CLI="Z:$(printf '%s' "$exe" | tr '/' '\\')" "$@" "$cli_tests"
