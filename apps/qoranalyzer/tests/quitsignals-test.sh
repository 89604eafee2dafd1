#!/bin/sh
# The real analyzer ended by a shutdown or a logout (SIGTERM), Ctrl+C
# (SIGINT) or a closed terminal (SIGHUP) with nothing running: each time it
# ends by itself with status 0, asking nothing, and from the first signal to
# the process's end a further one changes nothing: sent at one moment of the
# teardown, or again and again until the program is gone.
# $1: the program. Prints how long each end took; asserts no time.
program=$1
# The program takes the signals once /proc shows them all caught (SigCgt,
# bit n-1 for HUP 1, INT 2 and TERM 15).
caught() {
  mask=$(awk '/^SigCgt:/ { print $2 }' "/proc/$1/status" 2>/dev/null)
  [ -n "$mask" ] && [ $((0x$mask & 0x4003)) -eq $((0x4003)) ]
}
# Not yet ended: an ended program stays a zombie until `wait`, unless the
# shell reaps it while it waits for another command; then it is gone. Read
# without a command of its own, to ask often.
running() {
  { while read -r key value rest; do
      [ "$key" = State: ] && { [ "$value" != Z ]; return; }
    done < "/proc/$1/status"; } 2>/dev/null
  return 1
}
status=0
# Each run: the first signal, the second, and when the second goes (seconds
# after the first, or "each": every few ms until the end).
while read -r signal second when; do
  # Started with the signals' default actions: a program started in the
  # background (or under a runner that ignores SIGINT) inherits them
  # ignored, and an ignored signal stays ignored.
  env --default-signal=TERM,INT,HUP "$program" </dev/null &
  pid=$!
  tries=0
  until caught "$pid"; do
    tries=$((tries + 1))
    if [ "$tries" -gt 600 ] || ! kill -0 "$pid" 2>/dev/null; then
      echo "SIG$signal: the program never took the signals"
      kill -KILL "$pid" 2>/dev/null
      exit 1
    fi
    sleep 0.1
  done
  sent=$(date +%s%N)
  kill -"$signal" "$pid"
  if [ "$when" = each ]; then
    count=0
    while running "$pid" && kill -"$second" "$pid" 2>/dev/null; do
      count=$((count + 1))
      sleep 0.001
    done
    again=", SIG$second sent $count times until the end"
  else
    sleep "$when"
    again=", SIG$second at $when s"
    running "$pid" && kill -"$second" "$pid" 2>/dev/null || again="$again, after the end"
  fi
  wait "$pid"
  code=$?
  echo "SIG$signal: status $code, ended $(( ($(date +%s%N) - sent) / 1000000 )) ms after the signal$again"
  [ "$code" -eq 0 ] || status=1
done <<EOF
TERM TERM 0.2
INT INT 0.05
INT TERM 0.5
HUP HUP 0.1
INT INT each
HUP TERM each
EOF
exit "$status"
