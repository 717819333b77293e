#!/usr/bin/env bash
# Runs a command with a private Xvfb display, so that window tests neither
# need a desktop nor show anything on one. The display ends with the command.
set -euo pipefail
command -v Xvfb >/dev/null ||
  { echo "Xvfb is missing: run scripts/bootstrap.sh (Debian package xvfb)" >&2; exit 1; }
for n in $(seq 90 140); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break
done
log=$(mktemp)
Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >"$log" 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; rm -f "$log"' EXIT
for _ in $(seq 1 100); do
  [ -e "/tmp/.X11-unix/X$n" ] && break
  if ! kill -0 "$xvfb" 2>/dev/null; then
    echo "Xvfb did not start on display :$n; it said:" >&2
    tail -5 "$log" >&2
    exit 1
  fi
  sleep 0.1
done
[ -e "/tmp/.X11-unix/X$n" ] || { echo "Xvfb did not open display :$n within 10 s" >&2; exit 1; }
export DISPLAY=":$n"
"$@"
