#!/bin/sh
# The real analyzer ended by a shutdown or a logout (SIGTERM), Ctrl+C
# (SIGINT) or a closed terminal (SIGHUP) with nothing running: each time it
# ends by itself with status 0, asking nothing, and the same signal again
# 0.2 s later, while the program tears its window down, changes nothing.
# $1: the program. Prints how long each end took; asserts no time.
program=$1
# The program takes the signal once /proc shows it caught (SigCgt, bit n-1).
caught() {
  mask=$(awk '/^SigCgt:/ { print $2 }' "/proc/$1/status" 2>/dev/null)
  [ -n "$mask" ] && [ $((0x$mask >> ($2 - 1) & 1)) -eq 1 ]
}
status=0
for entry in TERM:15 INT:2 HUP:1; do
  signal=${entry%:*}
  number=${entry#*:}
  # Started with the signals' default actions: a program started in the
  # background (or under a runner that ignores SIGINT) inherits them
  # ignored, and an ignored signal stays ignored.
  env --default-signal=TERM,INT,HUP "$program" &
  pid=$!
  tries=0
  until caught "$pid" "$number"; do
    tries=$((tries + 1))
    if [ "$tries" -gt 600 ] || ! kill -0 "$pid" 2>/dev/null; then
      echo "SIG$signal: the program never took the signal"
      kill -KILL "$pid" 2>/dev/null
      exit 1
    fi
    sleep 0.1
  done
  sent=$(date +%s%N)
  kill -"$signal" "$pid"
  sleep 0.2
  kill -"$signal" "$pid" 2>/dev/null && again=", sent again at 0.2 s" || again=""
  wait "$pid"
  code=$?
  echo "SIG$signal: status $code, ended $(( ($(date +%s%N) - sent) / 1000000 )) ms after the signal$again"
  [ "$code" -eq 0 ] || status=1
done
exit "$status"
