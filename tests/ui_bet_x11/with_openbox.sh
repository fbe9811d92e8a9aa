#!/usr/bin/env bash
# Runs a program (the arguments) on the current X display with openbox managing it, as the
# user's desktop does: openbox is started, waited for (up to 60 s) and stopped afterwards. The
# program's status is the script's.
set -uo pipefail
openbox --sm-disable >/dev/null 2>&1 &
WM_PID=$!
trap 'kill "$WM_PID" 2>/dev/null; wait "$WM_PID" 2>/dev/null' EXIT
deadline=$((SECONDS + 60))
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
  if [ "$SECONDS" -ge "$deadline" ]; then
    echo "FAIL: openbox did not come up within 60 s" >&2
    exit 1
  fi
  sleep 0.2
done
"$@"
