#!/usr/bin/env bash
# A confirm vote as a person sees it, with openbox on a screen of the given size: the installed
# program with the stand-in sites, a new user's first start (no analysis data, the stand-in's test
# account), the bet window of 中山11R with five saved 単勝 rows, wholly on the screen with its
# IPAT投票 button in view (nothing scrolled), IPAT投票 answered Yes, then the
# box "この投票はシステムでは投票が完了したものとみなされます。" (OK) and the contest question (No).
# Afterwards the IPAT window on its confirmation page, which waits for the user's press, must be
# the active window, in front of the main window, wholly on the screen, drawn with its page, and
# reachable: a normal top-level window titled "IPAT投票" in the window manager's client list, not
# left out of the taskbar. Every step waits for what it checks, with a time limit.
# Arguments: the screen's size (WxH), screen_grab, the source folder, the build folder.
set -uo pipefail
SIZE="$1"
GRAB="$2"
SRC="$3"
BUILD="$4"
HERE="$(cd "$(dirname "$0")" && pwd)"
WORK="$(mktemp -d)"
KEEP="$BUILD/Testing/screen-confirm-vote-$SIZE"
XVFB_PID="" WM_PID="" RUN_PID=""
MX="" MY="" MW="" MH=""
SCREEN_W="${SIZE%x*}"
SCREEN_H="${SIZE#*x}"

# shellcheck source=tests/screen/screen_lib.sh
source "$HERE/screen_lib.sh"
trap cleanup EXIT

RACE=2026032206020811
NAKAYAMA_11R="449 677" # the calendar cell of 中山11R, in the main window's client area

ipat_window_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$((IPAT))" ]; }

# The IPAT window reachable: a normal window in the window manager's client list, titled
# "IPAT投票", not left out of the taskbar or the pager.
expect_reachable() {
  local kind state
  kind="$(xprop -id "$IPAT" _NET_WM_WINDOW_TYPE 2>/dev/null)"
  state="$(xprop -id "$IPAT" _NET_WM_STATE 2>/dev/null)"
  if ! xprop -root _NET_CLIENT_LIST | grep -qi "$(printf '0x%x' "$IPAT")\b"; then
    fail "the IPAT window is not in the window manager's client list"
  elif [[ "$kind" != *_NET_WM_WINDOW_TYPE_NORMAL* ]]; then
    fail "the IPAT window is not a normal window: $kind"
  elif [[ "$state" == *SKIP_TASKBAR* || "$state" == *SKIP_PAGER* ]]; then
    fail "the IPAT window is left out of the taskbar: $state"
  elif [ "$(xdotool getwindowname "$IPAT")" != "IPAT投票" ]; then
    fail "the IPAT window's title is \"$(xdotool getwindowname "$IPAT")\""
  else
    echo "ok: the IPAT window is a normal window titled IPAT投票 in the client list"
  fi
}

run_checks() {
  # A new user's first start: No to the analysis data (Esc), OK to the missing account, the
  # stand-in's account in the account dialog.
  first_start_with_test_account || return

  # The bet window of 中山11R with its five saved rows, wholly on the screen without scrolling, and
  # its IPAT投票 button.
  open_bet_window "$NAKAYAMA_11R" 中山11R || return
  vote_from_bet_window || return

  # The confirmation page, then the two boxes that follow it.
  wait_new_window '^IPAT投票$' NORMAL "the IPAT window on the confirmation page" 120 || return
  IPAT="$WID"
  wait_new_window '^Kestrova$' DIALOG "the box of the confirm vote" 60 || return
  local box="$WID"
  expect_drawn vote-box "$WX" "$WY" "$WW" "$WH"
  xdotool key Return
  wait_gone "$box" "the box of the confirm vote" || return
  wait_new_window '^Kestrova$' DIALOG "the contest question" || return
  box="$WID"
  xdotool key Escape
  wait_gone "$box" "the contest question" || return

  # The IPAT window: active, and still so after the checks below (nothing takes the front back).
  wait_until 10 "the IPAT window active after the boxes" ipat_window_active || return
  expect_above "the IPAT window is in front of the main window" "$IPAT" "$MAIN"
  expect_on_screen "the IPAT window" "$IPAT"
  window_place "$IPAT"
  expect_drawn ipat-window "$WX" "$WY" "$WW" "$WH"
  # The page itself, not only the window: its text (the bets, 合計金額, 購入する) is dark on light.
  local darkest
  darkest="$(pamcut -left "$WX" -top "$WY" -width "$WW" -height "$WH" "$WORK/ipat-window.ppm" | pamsumm -min -brief)"
  if [ "${darkest%.*}" -lt 100 ]; then
    echo "ok: the confirmation page is drawn in the IPAT window"
  else
    fail "the IPAT window shows no page (its darkest pixel is $darkest)"
  fi
  expect_reachable
  if ipat_window_active; then
    echo "ok: the IPAT window is the active window"
  else
    fail "the IPAT window lost the focus to $(xdotool getactivewindow getwindowname 2>/dev/null)"
  fi
}

# A new install with the contest on (its question follows the vote) and five saved 単勝 rows of
# 中山11R, 100 yen each.
save_five_tansho_rows
printf '[USE_OPT4]\r\nCORVANE=1\r\nCORVANEHDNM=Test\r\n' >"$WORK/home/Kestrova.Ini"
start_program_under_openbox

run_checks

[ "$FAILURES" -gt 0 ] && exit 1
echo "all confirm-vote checks passed ($SIZE)"
