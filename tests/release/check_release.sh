#!/usr/bin/env bash
# Checks a release zip or installer: what it holds, the word size of its
# executables, that they need no DLL beyond Windows' own, and, when the
# program tests are named, that it runs from a folder of its own (those tests
# run against the unpacked executable). Of an installer it also checks the
# summary: installed per user, for the word size, its name and version.
#   check_release.sh ZIP|MSI 32|64 [PROGRAM_TESTS]
set -euo pipefail
zip=$1
bits=$2
program_tests=${3:-}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

case "$bits" in
  32) triplet=i686-w64-mingw32; format=pei-i386; template="Intel;1033"; arch=x86 ;;
  64) triplet=x86_64-w64-mingw32; format=pei-x86-64; template="x64;1033"; arch=amd64 ;;
  *) echo "word size must be 32 or 64, not '$bits'"; exit 2 ;;
esac
[ -f "$zip" ] || { echo "no release package at $zip: build the Windows build first"; exit 1; }

# The version the package's name carries: dovetailmoss-VERSION-winBITS.zip or .msi.
version=$(basename "$zip")
version=${version#dovetailmoss-}
version=${version%-win$bits.*}
case "$zip" in
  *.msi)
    summary=$(msiinfo suminfo "$zip")
    properties=$(msiinfo export "$zip" Property | tr -d '\r')
    property() { awk -F'\t' -v name="$1" '$1 == name {print $2}' <<<"$properties"; }
    # Word count bit 8: no elevation needed. ALLUSERS unset: this user only.
    word_count=$(awk '/^Source:/ {print $2}' <<<"$summary")
    (( word_count & 8 )) || { echo "$(basename "$zip"): asks for elevation (word count $word_count)"; exit 1; }
    [ -z "$(property ALLUSERS)" ] || { echo "$(basename "$zip"): installs for all users (ALLUSERS=$(property ALLUSERS))"; exit 1; }
    grep -qx "Template: $template" <<<"$summary" ||
      { echo "$(basename "$zip"): not a $bits-bit package:"; grep Template <<<"$summary"; exit 1; }
    [ "$(property ProductName)" = dovetailmoss ] || { echo "$(basename "$zip"): product name '$(property ProductName)'"; exit 1; }
    [ "$(property ProductVersion)" = "$version" ] ||
      { echo "$(basename "$zip"): version '$(property ProductVersion)', its name says $version"; exit 1; }
    msiextract -C "$tmp" "$zip" >/dev/null
    # Unpacked as it installs: Programs/dovetailmoss under the local application data.
    mv "$tmp/Programs/dovetailmoss" "$tmp/dovetailmoss"
    ;;
  *) unzip -q "$zip" -d "$tmp" ;;
esac
for f in dovetailmoss.exe dovetailmoss-cli.exe README.md LICENSE docs/window.png docs/window-144dpi.png; do
  [ -f "$tmp/dovetailmoss/$f" ] || { echo "missing from $(basename "$zip"): $f"; exit 1; }
done

# ntdll.dll is in every process of every Windows.
allowed=" ntdll.dll kernel32.dll user32.dll gdi32.dll shell32.dll comctl32.dll msvcrt.dll advapi32.dll ole32.dll oleaut32.dll "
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
# The window's manifest names its word size and the same version, in four parts.
IFS=. read -r v1 v2 v3 v4 <<<"$version"
identity="<assemblyIdentity type=\"win32\" name=\"dovetailmoss\" version=\"${v1:-0}.${v2:-0}.${v3:-0}.${v4:-0}\" processorArchitecture=\"$arch\"/>"
texts=$(strings -n 16 "$tmp/dovetailmoss/dovetailmoss.exe")
grep -qF "$identity" <<<"$texts" ||
  { echo "$(basename "$zip"): the window's manifest lacks $identity"; exit 1; }
case "$zip" in
  *.msi) echo "$(basename "$zip"): per-user $bits-bit package of dovetailmoss $version; contents, $bits-bit executables, their DLL imports and manifest checked" ;;
  *) echo "$(basename "$zip"): contents, $bits-bit executables, their DLL imports and manifest checked" ;;
esac

exe="$tmp/dovetailmoss/dovetailmoss.exe"
[ -n "$program_tests" ] || exit 0
DTM_PROGRAM="Z:$(printf '%s' "$exe" | tr '/' '\\')" "$root/scripts/wine-test.sh" "$bits" "$program_tests"
