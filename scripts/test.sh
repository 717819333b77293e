#!/usr/bin/env bash
# Installs what is missing, builds every build and runs every test that this
# machine can run: the native build, the fuzzers, and the Windows tests of
# each Windows build whose programs this machine can start (the 64-bit one
# everywhere, the 32-bit one where the kernel runs 32-bit programs).
# Exits non-zero on any failure, naming the step that failed.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/wine-host.sh"
cd "$dtm_root"
jobs=$(nproc)
start=$SECONDS
summary=()

step=
trap 'rc=$?; [ $rc -eq 0 ] || echo "== FAILED (exit $rc) in: $step" >&2' EXIT
run() {
  step=$1
  shift
  echo "== $step"
  "$@"
}

run "setting up: Debian packages" bash scripts/bootstrap.sh

run "native build: portable core and POSIX file operations, ASan + UBSan" \
  bash -c "cmake --preset native >/dev/null && cmake --build --preset native -j $jobs"
run "native tests" ctest --preset native -j "$jobs"
summary+=("native: tests ran")

run "fuzzing the log loader and the settings integers" bash scripts/fuzz.sh 20
summary+=("fuzz: ran 20 s per target")

for bits in 32 64; do
  preset=$(dtm_build_of "$bits")
  run "$preset build: $bits-bit Windows executable and its tests" \
    bash -c "cmake --preset $preset >/dev/null && cmake --build --preset $preset -j $jobs"
done

dtm_probe_win32
# The native tests above ran in the caller's locale; Wine needs a UTF-8 one.
dtm_wine_locale
for bits in 32 64; do
  preset=$(dtm_build_of "$bits")
  if [ "$bits" = 32 ] && [ "$DTM_RUNS_WIN32" != yes ]; then
    echo "== $preset tests: SKIPPED: $DTM_WIN32_WHY"
    zips=("build/$preset"/dovetailmoss-*-win32.zip)
    run "$preset release zip, checked without running it" \
      bash tests/release/check_release.sh "${zips[0]}" 32
    msis=("build/$preset"/dovetailmoss-*-win32.msi)
    run "$preset installer, its summary and contents checked without installing it" \
      bash tests/release/check_release.sh "${msis[0]}" 32
    summary+=("$preset (32-bit): built; release zip and installer checked; tests SKIPPED: $DTM_WIN32_WHY")
    continue
  fi
  run "$preset tests under Wine ($bits-bit loader) and Xvfb" \
    scripts/with-display.sh scripts/windows-tests.sh "$bits" -j "$jobs"
  summary+=("$preset ($bits-bit): built; tests ran under Wine, the installer's among them")
done

step=
echo "== summary ($((SECONDS - start)) s)"
printf '   %s\n' "${summary[@]}"
