#!/usr/bin/env bash
# Runs a command with a private Xvfb display, so that window tests neither
# need a desktop nor show anything on one. The display ends with the command.
set -euo pipefail
if ! command -v Xvfb >/dev/null; then
  echo "Xvfb is missing: installing the project's Debian packages (scripts/bootstrap.sh)" >&2
  bash "$(dirname "${BASH_SOURCE[0]}")/bootstrap.sh"
fi
log=$(mktemp)
xvfb=
trap '[ -z "$xvfb" ] || { kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; }; rm -f "$log"' EXIT
# A number that looks free may be taken a moment later by another run, or be
# held where this file system does not show it (a server outside a chroot
# shares its listening socket's name): a server that cannot have it ends at
# once, and the next number is tried.
started=
for n in $(seq 90 140); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >"$log" 2>&1 &
  xvfb=$!
  for _ in $(seq 1 100); do
    kill -0 "$xvfb" 2>/dev/null || break
    [ -e "/tmp/.X11-unix/X$n" ] && { started=$n; break; }
    sleep 0.1
  done
  [ -n "$started" ] && break
  if kill -0 "$xvfb" 2>/dev/null; then
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
    echo "Xvfb did not open display :$n within 10 s; it said:" >&2
    tail -5 "$log" >&2
    exit 1
  fi
  wait "$xvfb" 2>/dev/null || true
  xvfb=
done
if [ -z "$started" ]; then
  echo "Xvfb found no free display from :90 to :140; it said last:" >&2
  tail -5 "$log" >&2
  exit 1
fi
export DISPLAY=":$started"
"$@"
