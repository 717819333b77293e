#!/usr/bin/env bash
# The scripts' choice of Windows build on a machine that runs no 32-bit
# programs (as DTM_NO_WIN32=1 makes any machine look): the 64-bit build is
# picked and says why, and a 32-bit program is refused with a message that
# names the cause and the way out, never a bare exit status.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
failed=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAILED: $*"; failed=1; }

picked=$(env -u DTM_RUNS_WIN32 -u DTM_WIN32_WHY DTM_NO_WIN32=1 bash -c "source '$root/scripts/wine-host.sh'; dtm_pick_build; echo \"\$dtm_bits \$dtm_preset: \$dtm_picked\"")
case "$picked" in
  "64 windows64: the 64-bit build (windows64): the 32-bit one cannot run here, DTM_NO_WIN32=1 is set") ;;
  *) fail "picked '$picked'" ;;
esac

out=$(env -u DTM_RUNS_WIN32 -u DTM_WIN32_WHY DTM_NO_WIN32=1 DTM_PREFIX_BASE="$tmp/prefix" bash "$root/scripts/wine.sh" 32 cmd.exe 2>&1)
rc=$?
[ $rc -ne 0 ] || fail "a 32-bit program was started with DTM_NO_WIN32=1"
[[ "$out" == *"cannot run 32-bit Windows programs here: DTM_NO_WIN32=1 is set; use the 64-bit build (preset windows64)"* ]] ||
  fail "wine.sh 32 said: $out"

out=$(bash "$root/scripts/wine.sh" 16 cmd.exe 2>&1)
[ $? -eq 2 ] && [[ "$out" == *"must be 32 or 64"* ]] || fail "wine.sh 16 said: $out"

# The probe's answer is found once and handed down to the scripts started after it.
handed=$(DTM_RUNS_WIN32=no DTM_WIN32_WHY="told by the caller" bash -c "source '$root/scripts/wine-host.sh'; dtm_pick_build; echo \"\$dtm_bits\"")
[ "$handed" = 64 ] || fail "an answer handed down was not kept: $handed"

# The probe keeps its words to itself: a caller's own variables survive it,
# whatever the loader answers.
kept=$(env -u DTM_RUNS_WIN32 -u DTM_WIN32_WHY -u DTM_NO_WIN32 bash -c "source '$root/scripts/wine-host.sh'; out=the-caller\'s; dtm_probe_win32; echo \"\$out\"")
[ "$kept" = "the-caller's" ] || fail "the probe changed the caller's out to '$kept'"

[ $failed -eq 0 ] && echo "5 passed, 0 failed"
exit $failed
