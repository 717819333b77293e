#!/usr/bin/env bash
# Builds the console program as a release would (optimised, hardened, no
# sanitizers), installs it into a scratch prefix and packs it as a Debian
# package: both must hold the program, its manual page, its completion and
# its documents, both copies must run, and lintian must find nothing to say.
# Argument: the build folder of the tests (its source folder is used).
set -euo pipefail
build=$1
source=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

cmake -S "$source" -B "$tmp/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$tmp/release" --target dovetailmoss-cli dovetailmoss-cli-docs >/dev/null

cmake --install "$tmp/release" --prefix "$tmp/prefix" >/dev/null
installed="$tmp/prefix/bin/dovetailmoss-cli"
[ -x "$installed" ] || { echo "cmake --install put no dovetailmoss-cli in bin/"; exit 1; }
for f in share/doc/dovetailmoss-cli/README.md share/doc/dovetailmoss-cli/copyright \
         share/doc/dovetailmoss-cli/changelog.gz share/man/man1/dovetailmoss-cli.1.gz \
         share/bash-completion/completions/dovetailmoss-cli; do
  [ -f "$tmp/prefix/$f" ] || { echo "cmake --install put no $f"; exit 1; }
done
[ "$("$installed" --version)" = "dovetailmoss-cli 0.10" ] || { echo "the installed program does not run"; exit 1; }

# The manual page reads as one, with the version filled in.
page=$(MANPATH="$tmp/prefix/share/man" MANWIDTH=80 man -P cat dovetailmoss-cli 2>&1)
grep -q "dovetailmoss-cli 0.10" <<<"$page" || { echo "man dovetailmoss-cli shows no page:"; echo "$page" | head; exit 1; }
grep -q -- "--dry-run" <<<"$page" || { echo "the manual page lacks the options"; exit 1; }

# Completion: commands first, then each command's options.
complete_words() {
  bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _dovetailmoss_cli; echo "${COMPREPLY[*]}"' \
    _ "$tmp/prefix/share/bash-completion/completions/dovetailmoss-cli" "$@"
}
[ "$(complete_words dovetailmoss-cli re)" = "rename restore" ] || { echo "completion of commands: $(complete_words dovetailmoss-cli re)"; exit 1; }
[ "$(complete_words dovetailmoss-cli restore --a)" = "--all" ] || { echo "completion of options: $(complete_words dovetailmoss-cli restore --a)"; exit 1; }

cpack --config "$tmp/release/CPackConfig.cmake" -B "$tmp/package" >/dev/null 2>&1
deb=$(find "$tmp/package" -maxdepth 1 -name 'dovetailmoss-cli_0.10_*.deb')
[ -n "$deb" ] || { echo "cpack made no package"; ls "$tmp/package"; exit 1; }
[ "$(dpkg-deb -f "$deb" Package)" = dovetailmoss-cli ] || { echo "the package has the wrong name"; exit 1; }
[ -n "$(dpkg-deb -f "$deb" Depends)" ] || { echo "the package names no libraries it needs"; exit 1; }
dpkg-deb -x "$deb" "$tmp/unpacked"
[ "$("$tmp/unpacked/usr/bin/dovetailmoss-cli" --version)" = "dovetailmoss-cli 0.10" ] ||
  { echo "the packaged program does not run"; exit 1; }

# Errors and warnings both count; lintian's notes for information do not.
# (Its words on standard error are about how it was run, as root here.)
if ! lintian --fail-on error,warning "$deb" >"$tmp/lintian" 2>"$tmp/lintian-run"; then
  echo "lintian on $(basename "$deb"):"
  cat "$tmp/lintian" "$tmp/lintian-run"
  exit 1
fi
echo "installed and packaged: $(basename "$deb")"
report=$(cat "$tmp/lintian")
echo "lintian: ${report:-no error, no warning}"
