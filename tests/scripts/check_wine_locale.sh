#!/usr/bin/env bash
# Windows programs started through the project's scripts name files that are
# not ASCII whatever the locale the caller has: the POSIX locale of a fresh
# machine, LC_ALL=C, or a locale the machine names but has not generated.
# Each case runs a program that makes a file with a Japanese name and lists
# it back; the name must also be the right UTF-8 bytes on the Linux side.
#   check_wine_locale.sh 32|64 NAME_ROUND_TRIP_EXE
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
bits=$1 exe=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0 passed=0
fail() { echo "FAILED: $*"; failed=$((failed + 1)); }
expected="ファイル 名前.txt"
unset_all=(-u LANG -u LANGUAGE -u LC_ALL)
for var in CTYPE MESSAGES COLLATE TIME NUMERIC MONETARY PAPER NAME ADDRESS TELEPHONE MEASUREMENT IDENTIFICATION; do
  unset_all+=(-u "LC_$var")
done
# A locale this machine has not generated, to stand for one a user names.
missing=ja_JP.UTF-8
[ -z "$(LC_ALL=$missing locale 2>&1 >/dev/null)" ] && missing=xx_XX.UTF-8

cases=("" "LC_ALL=C" "LANG=$missing" "LANG=C.UTF-8 LC_CTYPE=POSIX" "LC_ALL=$missing LANG=C.UTF-8")
for i in "${!cases[@]}"; do
  case=${cases[$i]}
  read -ra settings <<<"$case"
  dir="$tmp/case$i"
  mkdir "$dir"
  charmap=$(env "${unset_all[@]}" "${settings[@]}" locale charmap 2>/dev/null)
  err=$(env "${unset_all[@]}" "${settings[@]}" bash "$root/scripts/wine-test.sh" "$bits" "$exe" \
    "Z:$(printf '%s' "$dir" | tr / '\\')" 2>&1 >/dev/null)
  rc=$?
  listed=$(ls "$dir")
  label="locale '${case:-none set}'"
  if [ $rc -ne 0 ]; then
    fail "$label: the program failed ($rc): $err"
  elif [ "$listed" != "$expected" ]; then
    fail "$label: the folder holds '$(printf '%s' "$listed" | od -An -c | tr -s ' ')', not '$expected'"
  elif [ "$charmap" != UTF-8 ] && [[ "$err" != *"Wine runs with LC_CTYPE=C.UTF-8"* ]]; then
    fail "$label: the change of locale was not said; standard error: $err"
  else
    passed=$((passed + 1))
  fi
done
echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
