#!/bin/sh
# Starts qorplayback as a new user would (no settings) on a virtual X display
# and checks that its main window appears; then ends it with SIGTERM.
# usage: startup.sh <qorplayback> <scratch folder>
set -u
program=$1
home=$2
rm -rf "$home" && mkdir -p "$home/config" || exit 1
command -v xvfb-run >/dev/null && command -v xwininfo >/dev/null || { echo "SKIP: no xvfb-run/xwininfo"; exit 77; }
HOME=$home XDG_CONFIG_HOME=$home/config xvfb-run -a sh -c '
  "$0" & pid=$!
  # Up to 60 s: a busy machine starts it slowly.
  for i in $(seq 120); do
    sleep 0.5
    if xwininfo -root -tree | grep -q "\"Qorplayback\""; then
      kill -0 $pid || exit 1
      kill $pid; wait $pid
      exit 0
    fi
    kill -0 $pid 2>/dev/null || { echo "qorplayback ended before showing its window"; exit 1; }
  done
  echo "no window titled Qorplayback"; kill $pid; exit 1
' "$program"
