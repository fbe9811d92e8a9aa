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

bet_window_ready() { LOG | sed -n "/frmKaime:RaceChange $RACE/,\$p" | grep -q "VoteCsvToGrid:Exec"; }
# True once the bet window's IPAT投票 button is no longer on the screen (the window closed).
vote_button_gone() { ! find_vote_button; }
# True once the IPAT balance has been read more often than before the vote.
ipat_read_again() { [ "$(LOG | grep -c "frmIpatBr:IpatZandaka")" -gt "$READS" ]; }
# The program's own process (installed into the test's home folder) still running.
program_alive() { pgrep -f "^$WORK/home/Kestrova" >/dev/null; }

run_checks() {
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
  wait_until 60 "the IPAT balance read by the browser" log_has "frmIpatBr:IpatZandaka" || return

  xdotool mousemove $((MX + ${NAKAYAMA_11R% *})) $((MY + ${NAKAYAMA_11R#* })) click --repeat 2 --delay 80 1
  wait_until 60 "the bet window of 中山11R" log_has "frmKaime:RaceChange $RACE" || return
  wait_until 30 "the bet window set up" bet_window_ready || return
  wait_until 60 "title bar of the bet window drawn on the screen" bet_title_bar_drawn || return
  expect_bet_window_on_screen "$WORK/bet-window.ppm"
  [ -n "${BET_R:-}" ] || return
  wait_until 60 "the IPAT投票 button on the screen" find_vote_button || return
  xdotool mousemove "$VOTE_X" "$VOTE_Y" click 1
  wait_new_window '^Kestrova$' DIALOG "the vote question" || return
  box="$WID"
  xdotool key Return
  wait_gone "$box" "the vote question" || return

  # The vote to its end, then OK and at once the bet window's close box (the rightmost button of
  # its title bar) while the new side panel waits for IPAT.
  wait_new_window '^Kestrova$' DIALOG "the completion box" 180 || return
  box="$WID"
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
mkdir -p "$WORK/home/appdata/CombiLst"
printf '[USE_OPT1]\r\nIpatVoteMode=0\r\n' >"$WORK/home/Kestrova.Ini"
for n in 1 2 3 4 5; do
  printf '"%s","%s","0","0","","","","","","","","%d","","単勝","0%d","","","","100","","","","","","",""\r\n' \
    "${RACE:0:14}" "${RACE:14:2}" "$n" "$n"
done | iconv -f UTF-8 -t CP932 >"$WORK/home/appdata/CombiLst/$RACE.lst"
pngtopnm "$HERE/ipat-vote-button.png" >"$WORK/button.ppm"

start_display
start_window_manager
KESTROVA_HOME="$WORK/home" BUILD_DIR="$BUILD" KESTROVA_SITES_ARGS="--switch clock=2026-03-22T11:00" \
  setsid "$SRC/scripts/run-installed" >"$WORK/run.log" 2>&1 &
RUN_PID=$!

run_checks

[ "$FAILURES" -gt 0 ] && exit 1
echo "all close-after-vote checks passed ($SIZE, $WAY)"
