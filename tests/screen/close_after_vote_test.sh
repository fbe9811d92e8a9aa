#!/usr/bin/env bash
# The bet window closed just after an automatic vote, as a person does it, with openbox on a
# screen of the given size: the installed program with the stand-in sites, a new user's first start
# (the stand-in's test account), the bet window of 中山11R with five saved 単勝 rows, the stop at
# the total screen unticked, IPAT投票 answered Yes, OK on "投票が完了しました。", and at once the
# bet window's close box (or its 閉), while the side panel is made again and waits for IPAT. The program must
# go on: the bet window closes (its IPAT投票 button leaves the screen), the side panel reads IPAT
# again, the main window stays on the screen and the program's process lives. Every step waits for what it checks, with a limit.
# Arguments: the screen's size (WxH), screen_grab, the source folder, the build folder, and how the
# window is closed: "closebox" (its frame's close box, the default) or "toolbar" (its 閉 button).
set -uo pipefail
SIZE="$1"
GRAB="$2"
SRC="$3"
BUILD="$4"
WAY="${5:-closebox}"
HERE="$(cd "$(dirname "$0")" && pwd)"
WORK="$(mktemp -d)"
KEEP="$BUILD/Testing/screen-close-after-vote-$SIZE-$WAY"
XVFB_PID="" WM_PID="" RUN_PID=""
MX="" MY="" MW="" MH=""
SCREEN_W="${SIZE%x*}"
SCREEN_H="${SIZE#*x}"

# shellcheck source=tests/screen/screen_lib.sh
source "$HERE/screen_lib.sh"
trap cleanup EXIT

RACE=2026032206020811
NAKAYAMA_11R="449 677" # the calendar cell of 中山11R, in the main window's client area

# True once the bet window's IPAT投票 button is no longer on the screen (the window closed).
vote_button_gone() { ! find_vote_button; }
# True once the IPAT balance has been read more often than before the vote.
ipat_read_again() { [ "$(LOG | grep -c "frmIpatBr:IpatZandaka")" -gt "$READS" ]; }
# The program's own process (installed into the test's home folder) still running.
program_alive() { pgrep -f "^$WORK/home/Kestrova" >/dev/null; }

run_checks() {
  first_start_with_test_account || return

  open_bet_window "$NAKAYAMA_11R" 中山11R || return
  [ -n "${BET_R:-}" ] || return
  vote_from_bet_window || return

  # The vote to its end, then OK and at once the bet window's close box (the rightmost button of
  # its title bar) while the new side panel waits for IPAT.
  wait_new_window '^Kestrova$' DIALOG "the completion box" 180 || return
  local box="$WID"
  READS="$(LOG | grep -c "frmIpatBr:IpatZandaka")"
  xdotool key Return
  if [ "$WAY" = toolbar ]; then
    xdotool mousemove $((BET_X + 24)) $((BET_Y + 33)) click 1 # 閉, the first button of its toolbar
  else
    xdotool mousemove $((BET_R - 10)) "$BET_Y" click 1
  fi
  wait_gone "$box" "the completion box" || return
  wait_until 60 "the bet window closed after the vote" vote_button_gone || return
  snap "$WORK/after-close.ppm"
  # Still so once the side panel made again has read IPAT (its balance read again).
  wait_until 120 "the side panel's IPAT information after the vote" ipat_read_again || return
  if program_alive && ! window_gone "$MAIN"; then
    echo "ok: the program goes on with its main window after the close"
  else
    fail "the program ended after the bet window's close"
  fi
}

# A new install with five saved 単勝 rows of 中山11R, 100 yen each, voted to the end without the
# stop at the total screen.
save_five_tansho_rows
printf '[USE_OPT1]\r\nIpatVoteMode=0\r\n' >"$WORK/home/Kestrova.Ini"
start_program_under_openbox

run_checks

[ "$FAILURES" -gt 0 ] && exit 1
echo "all close-after-vote checks passed ($SIZE, $WAY)"
