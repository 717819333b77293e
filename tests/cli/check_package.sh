#!/usr/bin/env bash
# Installs the native build into a scratch prefix and packs it as a Debian
# package; both must hold the console program, and both copies must run.
# Argument: the build folder.
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

cmake --install "$build" --prefix "$tmp/prefix" >/dev/null
installed="$tmp/prefix/bin/dovetailmoss-cli"
[ -x "$installed" ] || { echo "cmake --install put no dovetailmoss-cli in bin/"; exit 1; }
[ -f "$tmp/prefix/share/doc/dovetailmoss/README.md" ] || { echo "cmake --install put no README in the doc folder"; exit 1; }
[ "$("$installed" --version)" = "dovetailmoss-cli 0.10" ] || { echo "the installed program does not run"; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$tmp/package" >/dev/null
deb=$(find "$tmp/package" -maxdepth 1 -name 'dovetailmoss-cli_0.10_*.deb')
[ -n "$deb" ] || { echo "cpack made no package"; ls "$tmp/package"; exit 1; }
[ "$(dpkg-deb -f "$deb" Package)" = dovetailmoss-cli ] || { echo "the package has the wrong name"; exit 1; }
[ -n "$(dpkg-deb -f "$deb" Depends)" ] || { echo "the package names no libraries it needs"; exit 1; }
dpkg-deb -x "$deb" "$tmp/unpacked"
[ "$("$tmp/unpacked/usr/bin/dovetailmoss-cli" --version)" = "dovetailmoss-cli 0.10" ] ||
  { echo "the packaged program does not run"; exit 1; }
echo "installed and packaged: $(basename "$deb")"
