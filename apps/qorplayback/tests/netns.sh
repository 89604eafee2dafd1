#!/bin/sh
# Runs a test in a network namespace of its own whose lo carries multicast,
# so multicast never leaves the test. Exit 77 (skipped) where namespaces are
# refused.
# usage: netns.sh <test program> [arguments]
if ! unshare -n true 2>/dev/null; then
  echo "SKIP: cannot make a network namespace here"
  exit 77
fi
exec unshare -n sh -c 'ip link set lo up && ip link set lo multicast on && ip route add 224.0.0.0/4 dev lo || exit 77
exec "$@"' sh "$@"
