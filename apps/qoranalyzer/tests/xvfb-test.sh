#!/bin/sh
# Runs a test under its own X server; listing the tests needs none. The
# display search starts at a random number, so tests started at the same
# moment do not race for the same display. The screen is 1600 x 1000, or
# QOR_SCREEN_SIZE (e.g. 1280x720, a common laptop screen).
for arg in "$@"; do
  [ "$arg" = "--gtest_list_tests" ] && exec "$@"
done
exec xvfb-run -a -n "$((100 + $(od -An -N2 -tu2 /dev/urandom) % 20000))" -s "-screen 0 ${QOR_SCREEN_SIZE:-1600x1000}x24" "$@"
