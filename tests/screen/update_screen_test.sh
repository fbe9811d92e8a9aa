#!/usr/bin/env bash
# The update as a person sees it, with openbox on an X display of its own: the installed program is
# offered the update (Yes), VtUpdater downloads the release from the stand-in site, which sends it
# slowly and holds its end until the checks are done, and during the download its busy window is
# drawn (its rectangle on the captured screen not black), in front, and its bar moves; then the
# update completes and the program starts again. Every step waits for what it checks, with a time
# limit.
# Arguments: screen_grab, the source folder, the build folder.
set -uo pipefail
GRAB="$1"
SRC="$2"
BUILD="$3"
HERE="$(cd "$(dirname "$0")" && pwd)"
WORK="$(mktemp -d)"
KEEP="$BUILD/Testing/screen-update"
XVFB_PID=""
WM_PID=""
RUN_PID=""
# How long the stand-in takes at least to send the release, in milliseconds; it sends the last
# piece only once this file exists.
SLOW_MS=4000
HOLD="$WORK/release-sent"

# The processes running a program of the test's install folder (the updater, the program it
# starts again), by id: they leave the script's process group.
install_pids() {
  local exe target home
  home="$(cd "$WORK/home" 2>/dev/null && pwd -P)" || return 0
  for exe in /proc/[0-9]*/exe; do
    target="$(readlink "$exe" 2>/dev/null)" || continue
    case "$target" in
      "$home/"*) exe="${exe#/proc/}"; echo "${exe%/exe}" ;;
    esac
  done
}

stop_started_programs() {
  local pid
  for pid in $(install_pids); do kill -KILL "$pid" 2>/dev/null; done
}
trap cleanup EXIT

# shellcheck source=tests/screen/screen_lib.sh
source "$HERE/screen_lib.sh"

UPDATER_LOG() { iconv -f CP932 -t UTF-8 "$WORK/home/logs/VtUpdater.log" 2>/dev/null; }
updater_log_has() { UPDATER_LOG | grep -q -- "$1"; }

# The updater's busy window (it has no title): a visible window of the VtUpdater program, into WID.
find_busy_window() {
  local id
  for id in $(xwininfo -root -tree 2>/dev/null | sed -n 's/^ *\(0x[0-9a-f]*\) .*/\1/p'); do
    xprop -id "$id" WM_CLASS 2>/dev/null | grep -q '"VtUpdater"' || continue
    xwininfo -id "$id" 2>/dev/null | grep -q "IsViewable" || continue
    WID="$id"
    return 0
  done
  return 1
}

# The top-most visible window on the screen (a child of the root window: a frame or a window);
# the window manager's own 1×1 windows, off the screen, do not count.
topmost_window() {
  local id w h x y
  while read -r id w h x y; do
    [ "$w" -gt 1 ] && [ "$h" -gt 1 ] && [ $((x + w)) -gt 0 ] && [ $((y + h)) -gt 0 ] &&
      [ "$x" -lt "$SCREEN_W" ] && [ "$y" -lt "$SCREEN_H" ] || continue
    xwininfo -id "$id" 2>/dev/null | grep -q "IsViewable" && { echo "$id"; return; }
  done < <(xwininfo -root -children 2>/dev/null |
    sed -n 's/^ *\(0x[0-9a-f]*\) .* \([0-9]*\)x\([0-9]*\)+\(-\{0,1\}[0-9]*\)+\(-\{0,1\}[0-9]*\) .*/\1 \2 \3 \4 \5/p')
}

# Where the download is: before (the setting not read yet), during, after (the backup begins, or an
# error ended the run).
download_state() {
  local log
  log="$(UPDATER_LOG)"
  if grep -q -e "VtUpdater実行中６" -e "\[ERROR\]" <<<"$log"; then
    echo after
  elif grep -q "VtUpdater実行中４" <<<"$log"; then
    echo during
  else
    echo before
  fi
}
download_over() { [ "$(download_state)" = after ]; }

run_update_checks() {
  wait_new_window '^Kestrova$' DIALOG "the update question" 90 || return
  expect_drawn update-question "$WX" "$WY" "$WW" "$WH"
  xdotool key Return
  wait_until 60 "the updater's busy window" find_busy_window || return
  local busy="$WID" frame
  frame="$(toplevel_of "$busy")"
  wait_until 60 "the start of the download" updater_log_has "VtUpdater実行中４" || return

  # The window keeps its place while it is up.
  window_place "$busy" || { fail "the busy window has no place on the screen"; return; }
  local x="$WX" y="$WY" w="$WW" h="$WH"
  # Captures while the download runs, one after the other (the last two kept), until the window
  # was seen drawn in front at least twice and its bar moving: the stand-in holds the download's
  # last piece until then. Each capture counts when the download ran before and after it. The bar
  # steps every 500 ms: a capture that differs from the one before shows it moving.
  local n=0 drawn=0 moved=0 mean top file previous="" state deadline=$((SECONDS + 90))
  while [ "$drawn" -lt 2 ] || [ "$moved" -lt 1 ]; do
    [ "$SECONDS" -ge "$deadline" ] && break
    state="$(download_state)"
    [ "$state" = after ] && break
    [ "$state" = during ] || { sleep 0.2; continue; }
    n=$((n + 1))
    file="$WORK/busy-$((n % 2)).ppm"
    "$GRAB" "$file" || { fail "the screen could not be captured"; return; }
    top="$(topmost_window)"
    [ "$(download_state)" = during ] || break
    mean="$(mean_of "$file" "$x" "$y" "$w" "$h")"
    if awk -v m="$mean" 'BEGIN { exit !(m < 20) }'; then
      pnmtopng "$file" >"$WORK/busy-black-$n.png" 2>/dev/null
      fail "capture $n during the download: the busy window at ${x},${y} ${w}x${h} is black (mean brightness $mean)"
      break
    elif [ "$top" != "$frame" ]; then
      pnmtopng "$file" >"$WORK/busy-behind-$n.png" 2>/dev/null
      fail "capture $n during the download: the busy window is not in front (top-most $top, its frame $frame)"
      break
    else
      drawn=$((drawn + 1))
      if [ -n "$previous" ] && ! cmp -s <(pamcut -left "$x" -top "$y" -width "$w" -height "$h" "$previous") \
        <(pamcut -left "$x" -top "$y" -width "$w" -height "$h" "$file"); then
        moved=$((moved + 1))
      fi
      previous="$file"
    fi
    sleep 0.2
  done
  touch "$HOLD"
  if [ "$drawn" -lt 2 ]; then
    fail "the busy window was seen drawn in front only $drawn time(s) during the download"
  else
    echo "ok: the busy window drawn and in front in $drawn captures during the download"
  fi
  if [ "$moved" -lt 1 ]; then
    fail "the busy window did not change during the download (its bar stood still)"
  else
    echo "ok: the busy window's bar moved during the download ($moved change(s))"
  fi
  wait_until 120 "the end of the download" download_over || return
  updater_log_has "\[ERROR\]" && { fail "the updater logged an error: $(UPDATER_LOG | grep ERROR)"; return; }

  # The update completes: its message (OK), and the updated program starts again.
  wait_new_window '^VtUpdater$' DIALOG "the message that the update is complete" 60 || return
  local box="$WID"
  xdotool key Return
  wait_gone "$box" "the message that the update is complete" || return
  updater_log_has "VtUpdater正常終了しました。" || fail "the updater did not log its normal end"
  wait_new_window '^Kestrova$' DIALOG "the first question of the updated program" 90 || return
  echo "ok: the updated program started again"
}

start_display
start_window_manager

# The program as scripts/run starts it, in an empty install folder, offered the update.
mkdir -p "$WORK/home"
KESTROVA_HOME="$WORK/home" BUILD_DIR="$BUILD" \
  KESTROVA_SITES_ARGS="--switch offer_update=1 --switch update_slow=$SLOW_MS --switch update_hold=$HOLD" \
  setsid "$SRC/scripts/run-installed" >"$WORK/run.log" 2>&1 &
RUN_PID=$!

run_update_checks

[ "$FAILURES" -gt 0 ] && exit 1
echo "all update screen checks passed"
