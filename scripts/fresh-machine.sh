#!/usr/bin/env bash
# Proves the README's two commands on a Debian 12 machine exactly as it comes:
# makes a Debian 12 root file system with debootstrap (the default variant,
# from this machine's own apt sources: no locale set, no git, no X server),
# copies the working tree in, and there, as root and in the locale debootstrap
# leaves (none), runs the test command, then the run command without a
# display, with files whose names are Japanese, and checks that the window
# lists them and renames them. Prints each command's exit status and time;
# unmounts everything it mounted and removes the root file system (kept with
# --keep). Needs root and the network to the package archive; takes 10 to 20
# minutes, most of it the test command. Not part of the test suite.
#   scripts/fresh-machine.sh [--keep]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
keep=no
[ "${1:-}" = --keep ] && keep=yes
[ "$(id -u)" -eq 0 ] || { echo "fresh-machine: run it as root (it mounts and chroots)" >&2; exit 2; }
command -v debootstrap >/dev/null || {
  DEBIAN_FRONTEND=noninteractive apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap >/dev/null
}

# The archive this machine installs from: the first source of bookworm itself.
mirror=$(awk '/^URIs:/ {uri=$2} /^Suites:/ {for (i = 2; i <= NF; ++i) if ($i == "bookworm") {print uri; exit}}' \
  /etc/apt/sources.list.d/*.sources 2>/dev/null || true)
[ -n "$mirror" ] || mirror=$(awk '$1 == "deb" && $3 == "bookworm" {print $2; exit}' /etc/apt/sources.list 2>/dev/null || true)
[ -n "$mirror" ] || { echo "fresh-machine: no source of bookworm in this machine's apt sources" >&2; exit 1; }

target=$(mktemp -d /var/tmp/dtm-fresh.XXXXXX)
# A root file system's own root is open to every user, as tests run as nobody need.
chmod 755 "$target"
log=$target.log
mounted=()
# Ends whatever still runs inside the root file system (Wine's server, Xvfb),
# then unmounts in the reverse order of mounting.
cleanup() {
  local pid
  for pid in /proc/[0-9]*; do
    [ "$(readlink "$pid/root" 2>/dev/null)" = "$target" ] && kill -9 "${pid#/proc/}" 2>/dev/null
  done
  sleep 0.5
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; --i)); do
    umount -R "${mounted[$i]}" 2>/dev/null || umount -lR "${mounted[$i]}" 2>/dev/null ||
      echo "fresh-machine: could not unmount ${mounted[$i]}" >&2
  done
  if [ "$keep" = yes ]; then
    echo "kept: $target (log $log)"
  elif ! grep -q " $target/" /proc/mounts; then
    rm -rf "$target"
  fi
}
trap cleanup EXIT

# timed LABEL COMMAND...: runs it, prints its exit status and time.
results=()
timed() {
  local label=$1 start=$SECONDS rc=0
  shift
  "$@" >>"$log" 2>&1 || rc=$?
  results+=("$label: exit $rc, $((SECONDS - start)) s")
  echo "${results[-1]}"
  return $rc
}
# in_machine COMMAND: a login shell's environment as root on a fresh
# machine: no LANG, and no DISPLAY unless $display names one.
display=
in_machine() {
  chroot "$target" /usr/bin/env -i HOME=/root TERM=dumb ${display:+DISPLAY=$display} \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin bash -c "$1"
}

echo "fresh-machine: Debian 12 from $mirror into $target (log $log)"
timed "debootstrap bookworm" debootstrap bookworm "$target" "$mirror"
# The machine's own sources, as a user's new machine would have its country's.
rm -f "$target/etc/apt/sources.list"
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] && cp "$f" "$target$f"
done
cp /etc/resolv.conf "$target/etc/resolv.conf"
for fs in proc sys dev; do
  case $fs in
    proc) mount -t proc proc "$target/proc" ;;
    sys) mount -t sysfs sys "$target/sys" ;;
    dev) mount --rbind /dev "$target/dev" && mount --make-rslave "$target/dev" ;;
  esac
  mounted+=("$target/$fs")
done

# The working tree as it stands, without builds: what a clone or an archive gives.
mkdir -p "$target/root/dovetailmoss"
(cd "$root" && git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
  tar --null -T - -cf -) | tar -xf - -C "$target/root/dovetailmoss"

locale_said=$(in_machine 'locale 2>&1 | head -1')
echo "the machine's locale: $locale_said; git: $(in_machine 'command -v git || echo none'); Xvfb: $(in_machine 'command -v Xvfb || echo none')"

status=0
timed "test command (scripts/test.sh)" in_machine 'cd /root/dovetailmoss && scripts/test.sh' || status=1
grep -E '^(== (summary|FAILED)|   )' "$log" | tail -8 || true

# The run command, without a display, on files with Japanese names.
in_machine 'mkdir -p /root/demo && cd /root/demo && : >"写真 001.JPG" && : >"見積書2026年.pdf" && : >report.pdf'
pick='cd /root/dovetailmoss && source scripts/wine-host.sh && dtm_pick_build'
timed "building the window's remote control" in_machine "$pick && cmake --preset \"\$dtm_preset\" >/dev/null && cmake --build --preset \"\$dtm_preset\" --target window_remote" ||
  status=1
remote="$pick"' && scripts/wine.sh "$dtm_bits" "build/$dtm_preset/tools/window_remote/window_remote.exe"'
run_start=$SECONDS
in_machine "cd /root/dovetailmoss && scripts/run.sh 'Z:\\root\\demo\\写真 001.JPG' 'Z:\\root\\demo\\見積書2026年.pdf' 'Z:\\root\\demo\\report.pdf'" \
  >>"$log" 2>&1 &
run_pid=$!
run_rc=0
# The remote control joins the window on the display run.sh says it opened.
display=
for _ in $(seq 1 1800); do
  display=$(sed -n 's/^The window is on display \(:[0-9]*\)\..*/\1/p' "$log" | tail -1)
  [ -n "$display" ] || ! kill -0 "$run_pid" 2>/dev/null && break
  sleep 0.1
done
echo "run.sh opened the window on display ${display:-(none said)}"
if [ -n "$display" ] && timed "the window lists the 3 files (window_remote rows 3)" in_machine "$remote rows 3" &&
  timed "実行 renames them (window_remote execute)" in_machine "$remote execute"; then
  renamed=$(in_machine 'ls /root/demo')
  if [ "$(grep -c '^dovetailmoss[0-9-]*\.\(JPG\|pdf\)$' <<<"$renamed")" != 3 ]; then
    echo "the folder holds, after 実行: $renamed"
    status=1
  fi
  timed "the window closes (window_remote close)" in_machine "$remote close" || status=1
else
  status=1
  kill "$run_pid" 2>/dev/null || true
fi
wait "$run_pid" || run_rc=$?
results+=("run command (scripts/run.sh with 3 files): exit $run_rc, $((SECONDS - run_start)) s")
echo "${results[-1]}"
[ $run_rc -eq 0 ] || status=1
grep -m1 '^Starting' "$log" || true
grep -m1 '^wine: the locale' "$log" || true
grep -E '^(There is no display|The window is on)' "$log" | tail -2 || true
log_lines=$(in_machine 'iconv -f UTF-16 -t UTF-8 /root/dovetailmoss/dovetailmoss_rename.txt 2>/dev/null | tr -d "\r" | grep -c -e "写真 001.JPG" -e "見積書2026年.pdf"' || true)
echo "the log holds the Japanese names: $log_lines of 2"
[ "$log_lines" = 2 ] || status=1

echo "== fresh-machine: $([ $status -eq 0 ] && echo passed || echo FAILED)"
printf '   %s\n' "${results[@]}"
exit $status
