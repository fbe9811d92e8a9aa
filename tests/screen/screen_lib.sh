# Helpers of the screen test: a private X display, the installed program on it, captures of what
# reaches the screen (xwd of the root window) and input through xdotool. Sourced by the test scripts
# of this folder.

# The screen's size: 1600×1000 unless the test sets another before sourcing this file.
SCREEN_W="${SCREEN_W:-1600}"
SCREEN_H="${SCREEN_H:-1000}"
FAILURES=0

# The program's log (CP932) as UTF-8, and whether it holds a text.
LOG() { iconv -f CP932 -t UTF-8 "$WORK/home/logs/Kestrova.log" 2>/dev/null; }
log_has() { LOG | grep -q -- "$1"; }

# The trap of every way out (`trap cleanup EXIT`; the test sets WORK, KEEP and the process ids).
cleanup() { end_screen_test $?; }

# Starts Xvfb on a free display number (SCREEN_TEST_DISPLAY=N: on :N) and sets DISPLAY; its
# process id goes to XVFB_PID. The display must also take a client: with many displays starting
# at once, a server once reported a number a client could not reach; such a server is stopped and
# another one started.
start_display() {
  local attempt
  for attempt in 1 2 3; do
    start_one_display && return 0
    echo "the display $DISPLAY took no client; starting another one" >&2
    kill "$XVFB_PID" 2>/dev/null
    wait "$XVFB_PID" 2>/dev/null
    XVFB_PID=
  done
  echo "FAIL: no display that takes a client" >&2
  cat "$WORK/xvfb.log" >&2
  exit 1
}

start_one_display() {
  local fdfile="$WORK/display"
  rm -f "$fdfile"
  Xvfb ${SCREEN_TEST_DISPLAY:+":$SCREEN_TEST_DISPLAY"} -displayfd 3 -screen 0 "${SCREEN_W}x${SCREEN_H}x24" \
    -nolisten tcp 3>"$fdfile" >"$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  local i
  for i in $(seq 100); do
    [ -s "$fdfile" ] && break
    sleep 0.1
  done
  [ -s "$fdfile" ] || { echo "FAIL: Xvfb did not start" >&2; cat "$WORK/xvfb.log" >&2; exit 1; }
  export DISPLAY=":$(head -n1 "$fdfile")"
  wait_until 10 "" xdpyinfo_quiet
}

xdpyinfo_quiet() { xdpyinfo >/dev/null 2>&1; }

# The end of a test script, on every way out (its EXIT trap, with the script's status): stops the
# program (the process group RUN_PID) and what the script's own `stop_started_programs` stops when
# it has one, the window manager and the display. A failed check or a script that stopped early
# (its status not 0) keeps the captures and logs in KEEP; SCREEN_TEST_HOLD=seconds keeps everything
# up that long first, for a look at it. Removes WORK and exits with the status (1 for a failure).
end_screen_test() {
  local status="$1" failed=0
  if [ "${FAILURES:-0}" -gt 0 ] || [ "$status" -ne 0 ]; then
    failed=1
  fi
  if [ "$failed" -eq 1 ] && [ -n "${SCREEN_TEST_HOLD:-}" ]; then
    echo "holding ${DISPLAY:-} for $SCREEN_TEST_HOLD s" >&2
    sleep "$SCREEN_TEST_HOLD"
  fi
  [ -n "$RUN_PID" ] && kill -TERM -- "-$RUN_PID" 2>/dev/null
  declare -F stop_started_programs >/dev/null && stop_started_programs
  [ -n "$RUN_PID" ] && wait "$RUN_PID" 2>/dev/null
  [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null && wait "$WM_PID" 2>/dev/null
  # Gone before the next test takes the same display number.
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
  if [ "$failed" -eq 1 ]; then
    rm -rf "$KEEP"
    mkdir -p "$KEEP"
    cp "$WORK"/*.png "$WORK"/*.log "$KEEP/" 2>/dev/null
    cp "$WORK/home/logs/"* "$KEEP/" 2>/dev/null
    echo "${FAILURES:-0} check(s) failed (status $status); captures and logs in $KEEP" >&2
    [ "$status" -eq 0 ] && status=1
  fi
  rm -rf "$WORK"
  exit "$status"
}

# Starts openbox on the display and waits until it manages the screen.
start_window_manager() {
  openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
  WM_PID=$!
  # Under full load openbox was seen to take more than 20 s to come up.
  wait_until 60 "the window manager" wm_running
}

wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }

# Repeats a check (a command) every 0.2 s until it succeeds or `seconds` have passed; a time-out
# is a failure of the test unless `what` is empty.
wait_until() {
  local seconds="$1" what="$2"
  shift 2
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    if [ "$SECONDS" -ge "$deadline" ]; then
      [ -n "$what" ] && fail "no $what within ${seconds} s"
      return 1
    fi
    sleep 0.2
  done
}

# Capture of the whole screen as it is shown (a PPM file), kept as PNG beside it.
snap() {
  "$GRAB" "$1" || fail "the screen could not be captured"
  pnmtopng "$1" >"${1%.ppm}.png" 2>/dev/null
}

# Mean brightness (0 to 255) of a rectangle of a capture, the rectangle clipped to the screen.
mean_of() {
  local file="$1" x="$2" y="$3" w="$4" h="$5"
  [ "$x" -lt 0 ] && { w=$((w + x)); x=0; }
  [ "$y" -lt 0 ] && { h=$((h + y)); y=0; }
  [ $((x + w)) -gt "$SCREEN_W" ] && w=$((SCREEN_W - x))
  [ $((y + h)) -gt "$SCREEN_H" ] && h=$((SCREEN_H - y))
  if [ "$w" -le 0 ] || [ "$h" -le 0 ]; then
    echo 0
    return
  fi
  pamcut -left "$x" -top "$y" -width "$w" -height "$h" "$file" | ppmtopgm | pamsumm -mean -brief -normalize |
    awk '{ printf "%.1f", $1 * 255 }'
}

# r g b of each pixel of a rectangle of a capture, one pixel a line, row by row.
pixels() {
  pamcut -left "$2" -top "$3" -width "$4" -height "$5" "$1" | pnmtoplainpnm | tail -n +4 |
    tr -s ' \n' '\n' | grep -v '^$' | paste -d' ' - - -
}

fail() {
  echo "FAIL: $*" >&2
  FAILURES=$((FAILURES + 1))
}

# Checks that a rectangle of the screen is drawn: a window never drawn on the screen is a solid
# black rectangle there. The capture is kept under `name`.
# A window just mapped may take a moment to be painted: the check looks for up to 5 s.
expect_drawn() {
  local name="$1" x="$2" y="$3" w="$4" h="$5"
  local file="$WORK/$name.ppm" mean deadline=$((SECONDS + 5))
  while :; do
    snap "$file"
    mean="$(mean_of "$file" "$x" "$y" "$w" "$h")"
    awk -v m="$mean" 'BEGIN { exit !(m < 20) }' || break
    if [ "$SECONDS" -ge "$deadline" ]; then
      fail "$name at ${x},${y} ${w}x${h} is black on the screen (mean brightness $mean)"
      return
    fi
    sleep 0.3
  done
  echo "ok: $name drawn (mean brightness $mean)"
}

# ---- windows ----

SEEN=" "

# Clicks at a place of the main window (its client area's corner at MX MY).
click_main() { xdotool mousemove $((MX + $1)) $((MY + $2)) click 1; }

# The visible windows whose name and kind match (regular expressions; the kind is the first
# _NET_WM_WINDOW_TYPE without its prefix: NORMAL, DIALOG, SPLASH, TOOLTIP, POPUP_MENU...), one id a
# line, the top-most first. (xdotool search leaves out pop-up windows such as menus and tooltips.)
visible_windows() {
  local id name kind
  xwininfo -root -tree 2>/dev/null | sed -n 's/^ *\(0x[0-9a-f]*\) "\(.*\)": (.*/\1 \2/p' |
    while read -r id name; do
      [[ "$name" =~ $1 ]] || continue
      kind="$(xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | sed -n 's/.*= _NET_WM_WINDOW_TYPE_\([A-Z_]*\).*/\1/p')"
      [[ "$kind" =~ ^($2)$ ]] || continue
      xwininfo -id "$id" 2>/dev/null | grep -q "IsViewable" && echo "$id"
    done
}

# A visible window of that name and kind that was not there before (not in SEEN), into WID.
find_new_window() {
  local w
  for w in $(visible_windows "$1" "$2"); do
    case "$SEEN" in *" $w "*) continue ;; esac
    WID="$w"
    return 0
  done
  return 1
}

# Waits for a new window by name and kind; its id into WID (and SEEN), its place into WX WY WW WH.
wait_new_window() {
  local name="$1" kind="$2" what="$3" seconds="${4:-30}"
  wait_until "$seconds" "$what (a new $kind window \"$name\")" find_new_window "$name" "$kind" || return 1
  SEEN="$SEEN$WID "
  # A window manager may still be placing it: wait until it keeps its place.
  local before="" now
  for _ in $(seq 20); do
    window_place "$WID" || return 1
    now="$WX $WY $WW $WH"
    [ "$now" = "$before" ] && break
    before="$now"
    sleep 0.2
  done
  echo "window: $what at $WX,$WY ${WW}x$WH"
}

# Waits until a window has gone (closed or hidden).
wait_gone() {
  local id="$1" what="$2"
  wait_until 20 "end of $what" window_gone "$id"
}
window_gone() { ! xwininfo -id "$1" 2>/dev/null | grep -q "IsViewable"; }

# The window's place on the screen (inside any frame): WX WY WW WH.
window_place() {
  local info
  info="$(xwininfo -id "$1" 2>/dev/null)" || return 1
  WX="$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")"
  WY="$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")"
  WW="$(sed -n 's/.*Width: *//p' <<<"$info")"
  WH="$(sed -n 's/.*Height: *//p' <<<"$info")"
  [ -n "$WX" ]
}

# The child of the root window that holds a window (its window manager frame, or itself).
toplevel_of() {
  local w="$1" parent
  while :; do
    parent="$(xwininfo -children -id "$w" 2>/dev/null | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p')"
    [ -z "$parent" ] && break
    [ "$(xwininfo -id "$parent" 2>/dev/null | grep -c 'the root window')" -gt 0 ] && break
    w="$parent"
  done
  printf '0x%x\n' "$w"
}

# Checks that a window lies wholly on the screen, with its window manager frame when it has one.
expect_on_screen() {
  local what="$1" x y w h
  window_place "$(toplevel_of "$2")" || { fail "$what: no place on the screen"; return; }
  read -r x y w h <<<"$WX $WY $WW $WH"
  window_place "$2"
  if [ "$x" -lt 0 ] || [ "$y" -lt 0 ] || [ $((x + w)) -gt "$SCREEN_W" ] || [ $((y + h)) -gt "$SCREEN_H" ]; then
    fail "$what is not wholly on the screen: ${x},${y} ${w}x${h}"
  else
    echo "ok: $what lies on the screen: ${x},${y} ${w}x${h}"
  fi
}

# Checks that window $1 lies above window $2 (xwininfo lists the root's children top-most first).
expect_above() {
  local what="$1" upper lower first
  upper="$(toplevel_of "$2")"
  lower="$(toplevel_of "$3")"
  first="$(xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) .*/\1/p' | grep -m1 -x -e "$upper" -e "$lower")"
  if [ "$first" = "$upper" ]; then
    echo "ok: $what"
  else
    fail "$what: the window lies under the other one"
  fi
}

# ---- the bet window ----

# The first row of the main window's area where an active child window's title bar is drawn (a
# run of at least 300 title-blue pixels), as "y": empty when there is none. One pass down the
# capture, stopped at that row.
title_bar_row() {
  pamcut -left 0 -top "$MY" -width "$SCREEN_W" -height "$MH" "$1" | pnmtoplainpnm | tail -n +4 |
    tr -s ' \n' '\n' | grep -v '^$' | paste -d' ' - - - | awk -v w="$SCREEN_W" -v top="$MY" '
      { y = int((NR - 1) / w); if (y != row) { if (n >= 300) { print top + row; printed = 1; exit } row = y; n = 0 }
        if ($3 > 150 && $3 - $1 > 60) n++ }
      END { if (n >= 300 && !printed) print top + row }' | head -n1
}

# True once the capture shows the bet window's title bar (kept as bet-window.ppm/.png) and, in the
# same capture, its IPAT投票 button: until the bet window has its race the screen goes on showing the
# window it replaces (the calendar, whose active title bar looks the same). The pointer is moved
# away first (a button under it is drawn otherwise).
bet_title_bar_drawn() {
  [ -f "$WORK/button.ppm" ] || pngtopnm "$HERE/ipat-vote-button.png" >"$WORK/button.ppm"
  xdotool mousemove $((SCREEN_W / 2)) 5
  snap "$WORK/bet-window.ppm"
  [ -n "$(title_bar_row "$WORK/bet-window.ppm")" ] &&
    python3 "$HERE/find_image.py" "$WORK/button.ppm" "$WORK/bet-window.ppm" >/dev/null
}

# The bet window (the active child window of the main window) wholly on the screen: its title bar,
# its left and right frame edges and its bottom frame line are all on the screen. Sets BET_X (left
# frame column), BET_R (right frame column) and BET_Y (a row of the title bar).
expect_bet_window_on_screen() {
  local file="$1" y s e left right bottom border
  y="$(title_bar_row "$file")"
  if [ -z "$y" ]; then
    fail "no title bar of the bet window on the screen"
    return
  fi
  # Below the rounded corners of the title bar's top.
  y=$((y + 8))
  read -r s e <<<"$(pixels "$file" 0 "$y" "$SCREEN_W" 1 | awk '
    BEGIN { s = -1 } { if ($3 > 150 && $3 - $1 > 60) { if (s < 0) s = NR - 1; e = NR - 1 } } END { print s, e }')"
  left=$((s - 1)) right=$((e + 1))
  BET_X="$left" BET_R="$right" BET_Y="$y"
  if [ "$left" -lt 0 ] || ! is_frame_edge "$file" "$left" "$y"; then
    fail "the bet window's left edge is off the screen (title bar from x=$s)"
    return
  fi
  if [ "$right" -ge "$SCREEN_W" ] || ! is_frame_edge "$file" "$right" "$y"; then
    fail "the bet window's right edge is off the screen (title bar to x=$e)"
  fi
  # Down the left frame edge to its end: there the bottom frame line must run across the window.
  bottom="$(pixels "$file" "$left" "$y" 1 $((SCREEN_H - y)) | awk -v y="$y" '
    { grey = $1 == $2 && $2 == $3 && $1 >= 90 && $1 <= 140; edge = $3 - $1 > 40 && $3 < 160
      if (!(grey || edge)) exit; last = y + NR - 1 }
    END { print last }')"
  border="$(pixels "$file" "$left" "$bottom" $((right - left + 1)) 1 | awk '
    { if ($1 == $2 && $2 == $3 && $1 >= 90 && $1 <= 140) n++ } END { printf "%d", 100 * n / NR }')"
  if [ "$bottom" -ge $((SCREEN_H - 1)) ] || [ "$border" -lt 95 ]; then
    fail "the bet window's bottom is off the screen (its left edge runs to y=$bottom)"
  else
    echo "ok: the bet window lies on the screen: x $left to $right, title at y=$y, bottom y=$bottom"
  fi
}

# True when the pixel is the dark blue edge of an active child window's title bar.
is_frame_edge() {
  pixels "$1" "$2" "$3" 1 1 | awk '{ exit !($3 - $1 > 40 && $3 < 160 && $2 < 120) }'
}

# True once the bet window's IPAT投票 button is found on the screen (its place into VOTE_X VOTE_Y,
# its middle), by its picture ($WORK/button.ppm, from ipat-vote-button.png).
# The pointer is moved away first (a button under it is drawn otherwise). Nothing is scrolled: the
# bet window opens with its vote buttons in view, on a small screen too.
find_vote_button() {
  local at
  xdotool mousemove $((SCREEN_W / 2)) 5
  snap "$WORK/vote-button.ppm"
  at="$(python3 "$HERE/find_image.py" "$WORK/button.ppm" "$WORK/vote-button.ppm")" || return 1
  read -r VOTE_X VOTE_Y <<<"$at"
  VOTE_X=$((VOTE_X + 33)) VOTE_Y=$((VOTE_Y + 8))
}

# Types the stand-in IPAT site's test account into the account dialog and presses its OK (the
# twelfth stop after the P-ARS number).
enter_test_account() {
  xdotool windowfocus --sync "$1" 2>/dev/null
  xdotool key Tab sleep 0.3 type "Test"
  xdotool key Tab sleep 0.3 type QZ7K4W2M
  xdotool key Tab sleep 0.3 type 58204716
  xdotool key Tab sleep 0.3 type 7391
  xdotool key Tab sleep 0.3 type 8642
  for _ in $(seq 12); do xdotool key Tab; done
  xdotool key space
}

# A new user's first start on the display: No to the analysis data (Esc), OK to the missing
# account, the main window (its id into MAIN, its place into MX MY MW MH) and the stand-in's account
# in the account dialog, until the browser has read the IPAT balance.
first_start_with_test_account() {
  wait_new_window '^Kestrova$' DIALOG "the analysis data question" 90 || return
  local box="$WID"
  xdotool key Escape
  wait_gone "$box" "the analysis data question" || return
  wait_new_window '^Kestrova$' DIALOG "the missing account message" || return
  box="$WID"
  xdotool key Return
  wait_gone "$box" "the missing account message" || return
  wait_new_window '^Kestrova$' NORMAL "the main window" || return
  MAIN="$WID" MX="$WX" MY="$WY" MW="$WW" MH="$WH"
  wait_new_window '^IPAT環境設定$' 'DIALOG|NORMAL' "the account dialog" || return
  local dialog="$WID"
  enter_test_account "$dialog"
  wait_gone "$dialog" "the account dialog" || return
  wait_until 60 "the IPAT balance read by the browser" log_has "frmIpatBr:IpatZandaka"
}

# True once the bet window has read the race's lists after its set-up for RACE.
bet_window_ready() { LOG | sed -n "/frmKaime:RaceChange $RACE/,\$p" | grep -q "VoteCsvToGrid:Exec"; }

# The bet window of RACE (named `name` in messages) opened from its calendar cell ("x y" in the
# main window's client area), set up and checked wholly on the screen, its title bar and its
# frame's edges, without scrolling (its place into BET_X BET_R BET_Y).
open_bet_window() {
  local cell="$1" name="$2"
  xdotool mousemove $((MX + ${cell% *})) $((MY + ${cell#* })) click --repeat 2 --delay 80 1
  wait_until 60 "the bet window of $name" log_has "frmKaime:RaceChange $RACE" || return
  wait_until 30 "the bet window set up" bet_window_ready || return
  wait_until 60 "title bar of the bet window drawn on the screen" bet_title_bar_drawn || return
  expect_bet_window_on_screen "$WORK/bet-window.ppm"
}

# The bet window's IPAT投票 button pressed and the vote question answered Yes.
vote_from_bet_window() {
  wait_until 60 "the IPAT投票 button on the screen" find_vote_button || return
  xdotool mousemove "$VOTE_X" "$VOTE_Y" click 1
  wait_new_window '^Kestrova$' DIALOG "the vote question" || return
  local box="$WID"
  xdotool key Return
  wait_gone "$box" "the vote question"
}

# Five saved 単勝 rows of RACE, 100 yen each, in the test's install folder.
save_five_tansho_rows() {
  mkdir -p "$WORK/home/appdata/CombiLst"
  local n
  for n in 1 2 3 4 5; do
    printf '"%s","%s","0","0","","","","","","","","%d","","単勝","0%d","","","","100","","","","","","",""\r\n' \
      "${RACE:0:14}" "${RACE:14:2}" "$n" "$n"
  done | iconv -f UTF-8 -t CP932 >"$WORK/home/appdata/CombiLst/$RACE.lst"
}

# The display, openbox, and the installed program with the stand-in sites at 11:00 of the race day
# (its process group into RUN_PID).
start_program_under_openbox() {
  pngtopnm "$HERE/ipat-vote-button.png" >"$WORK/button.ppm"
  start_display
  start_window_manager
  KESTROVA_HOME="$WORK/home" BUILD_DIR="$BUILD" KESTROVA_SITES_ARGS="--switch clock=2026-03-22T11:00" \
    setsid "$SRC/scripts/run-installed" >"$WORK/run.log" 2>&1 &
  RUN_PID=$!
}
