#!/usr/bin/env bash
# The program as a person sees it: the installed program with the stand-in sites on an X display of
# its own (no window manager, or openbox), driven with xdotool, the screen captured and checked:
# windows drawn (their rectangle on the screen not black) and in front where they must be (the bet
# window in front of the side panel again after the analysis and user-settings windows of a first
# race opening are closed), the bet window and the keypad wholly on the screen, the keypad's keys
# where they are drawn. Every step waits for what it checks, with a time limit.
# Arguments: bare|openbox, screen_grab, the source folder, the build folder.
set -uo pipefail
MODE="$1"
GRAB="$2"
SRC="$3"
BUILD="$4"
HERE="$(cd "$(dirname "$0")" && pwd)"
WORK="$(mktemp -d)"
KEEP="$BUILD/Testing/screen-$MODE"
XVFB_PID=""
WM_PID=""
RUN_PID=""
# Places found on the screen as the checks go (the main window, the bet window).
MX="" MY="" MW="" MH="" BET_X="" BET_Y=""

# shellcheck source=tests/screen/screen_lib.sh
source "$HERE/screen_lib.sh"
trap cleanup EXIT

# Places inside the main window's client area, in pixels.
END_BUTTON="23 23"      # the toolbar's first button, 終 (End)
DAY_MENU="375 92"       # the arrow of the calendar's day menu
DAY_MENU_SATURDAY="60 12" # its first item, relative to the menu: Saturday 2026-03-21
DAY_MENU_SUNDAY="60 32" # its second item: Sunday 2026-03-22
NAKAYAMA_11R="449 677"  # the calendar cell of 中山11R (first meeting, race 11)
STATUS_BAR="600 705"    # an empty part of the status bar
SETTINGS_CANCEL="1545 648" # キャンセル of the user-settings window
SETTINGS_BUTTONS="1440 635 150 25" # the part of the area where its buttons are drawn
ANALYSIS_CLOSE="323 91"  # 閉じる of the analysis window
ANALYSIS_CANDIDATES="300 640 400 60" # its candidate rows
PANEL_RIGHT=287         # the side panel's right edge

# The race cells of the calendar, in the main window: left top width height.
CALENDAR_CELLS="320 150 740 600"

# True once a part of the main window ("left top width height" in it) differs on the screen
# from the capture `before`; the new capture is kept as `after`.
part_changed() {
  local part="$1" before="$2" after="$3" x y w h
  read -r x y w h <<<"$part"
  snap "$after"
  ! cmp -s <(pamcut -left $((MX + x)) -top $((MY + y)) -width "$w" -height "$h" "$before") \
    <(pamcut -left $((MX + x)) -top $((MY + y)) -width "$w" -height "$h" "$after")
}

# Chooses a day in the calendar's day menu and waits until the calendar shows other races.
choose_day() {
  local item="$1" name="$2"
  snap "$WORK/calendar-before-$name.ppm"
  click_main $DAY_MENU
  wait_new_window '^Kestrova$' 'POPUP_MENU|DROPDOWN_MENU|NORMAL' "the calendar's day menu" || return
  expect_drawn popup-menu "$WX" "$WY" "$WW" "$WH"
  xdotool mousemove $((WX + ${item% *})) $((WY + ${item#* })) click 1
  wait_gone "$WID" "the day menu" || return
  wait_until 30 "calendar of $name drawn" part_changed "$CALENDAR_CELLS" "$WORK/calendar-before-$name.ppm" \
    "$WORK/calendar-$name.ppm"
}

# True once the bet window has read the race's lists after its set-up for 中山11R.
bet_window_ready() { LOG | sed -n '/frmKaime:RaceChange 2026032206020811/,$p' | grep -q "VoteCsvToGrid:Exec"; }

# The amount keypad button of the bet window, from the middle of its IPAT投票 button in the same
# row (the window's height follows the main window's area: its rows are found, not counted).
AMOUNT_BUTTON="-211 0"

# Places inside the amount keypad, from its top-left corner.
KEY_0="50 133"
KEY_OK="72 167"

# The amount keypad, opened from the bet window's amount button: drawn; "0" clicked at its place
# makes 10 of the 1 it starts from (a new install), which the bet window stores when it closes.
keypad_check() {
  if [ -z "$BET_X" ]; then
    fail "the amount keypad not tried: the bet window was not found on the screen"
    return
  fi
  wait_until 30 "the IPAT投票 button on the screen" find_vote_button || return
  xdotool mousemove $((VOTE_X + ${AMOUNT_BUTTON% *})) $((VOTE_Y + ${AMOUNT_BUTTON#* })) click 1
  wait_new_window '^テンキー$' DIALOG "the amount keypad" || return
  local keypad="$WID"
  expect_drawn keypad "$WX" "$WY" "$WW" "$WH"
  expect_on_screen "the amount keypad" "$keypad"
  xdotool mousemove $((WX + ${KEY_0% *})) $((WY + ${KEY_0#* })) click 1 sleep 0.3
  xdotool mousemove $((WX + ${KEY_OK% *})) $((WY + ${KEY_OK#* })) click 1
  wait_gone "$keypad" "the amount keypad" || return
}

# The program's End, answered Yes: the windows close and store their settings.
end_program() {
  click_main $END_BUTTON
  wait_new_window '^Kestrova$' DIALOG "the end question" || return
  xdotool key Return
  wait_until 30 "the end of the program" program_ended
}
program_ended() { [ -z "$(visible_windows '^Kestrova$' NORMAL)" ]; }


run_screen_checks() {
  # Before the main window: the analysis data question (Yes: the download runs), then the missing
  # account message (OK).
  wait_new_window '^Kestrova$' DIALOG "the analysis data question" 90 || return
  expect_drawn question-before-main "$WX" "$WY" "$WW" "$WH"
  local box="$WID"
  xdotool key Return
  wait_gone "$box" "the analysis data question" || return
  wait_until 90 "end of the analysis data download" log_has "frmPreDataGet:kill" || return
  wait_new_window '^Kestrova$' DIALOG "the missing account message" || return
  box="$WID"
  xdotool key Return
  wait_gone "$box" "the missing account message" || return

  # The main window, and the account dialog in front of it, taking its input until answered.
  wait_new_window '^Kestrova$' NORMAL "the main window" || return
  MAIN="$WID" MX="$WX" MY="$WY" MW="$WW" MH="$WH"
  wait_new_window '^IPAT環境設定$' 'DIALOG|NORMAL' "the account dialog" || return
  local dialog="$WID"
  expect_drawn account-dialog "$WX" "$WY" "$WW" "$WH"
  expect_above "the account dialog is in front of the main window" "$dialog" "$MAIN"
  click_main $END_BUTTON
  if wait_until 3 "" find_new_window '^Kestrova$' DIALOG; then
    fail "the main window took a click while the account dialog waited"
    SEEN="$SEEN$WID "
    xdotool key Escape
  else
    echo "ok: the main window takes no input while the account dialog waits"
  fi
  enter_test_account "$dialog"
  wait_gone "$dialog" "the account dialog" || return
  # The new side panel logs in through the IPAT browser and reads the balance.
  wait_until 60 "the IPAT balance read by the browser" log_has "frmIpatBr:IpatZandaka" || return

  # After the browser has run: a message box over the main window (End asks; No).
  click_main $END_BUTTON
  wait_new_window '^Kestrova$' DIALOG "the end question" || return
  box="$WID"
  expect_drawn message-after-main "$WX" "$WY" "$WW" "$WH"
  expect_above "the end question is in front of the main window" "$box" "$MAIN"
  xdotool key Escape
  wait_gone "$box" "the end question" || return

  # A tooltip: the pointer resting on the End button of the window in use (a click makes it so
  # where no window manager does).
  click_main $STATUS_BAR
  xdotool mousemove $((MX + 200)) $((MY + 300)) sleep 0.3 mousemove $((MX + ${END_BUTTON% *})) $((MY + ${END_BUTTON#* }))
  wait_new_window '^Kestrova$' TOOLTIP "the End button's tooltip" 10 && expect_drawn tooltip "$WX" "$WY" "$WW" "$WH"

  # A pop-up menu: the calendar's day menu (the calendar opens on today, Sunday 2026-03-22):
  # Saturday, then Sunday again.
  choose_day "$DAY_MENU_SATURDAY" saturday || return
  choose_day "$DAY_MENU_SUNDAY" sunday || return

  # The bet window of 中山11R lies wholly on the screen.
  xdotool mousemove $((MX + ${NAKAYAMA_11R% *})) $((MY + ${NAKAYAMA_11R#* })) click --repeat 2 --delay 80 1
  wait_until 60 "the bet window of 中山11R" log_has "frmKaime:RaceChange 2026032206020811" || return
  wait_until 30 "the bet window set up" bet_window_ready || return
  # A race before its start with analysis data: the analysis window opens over the bet window,
  # says in a box over the main window that the user settings are missing (OK) and opens the
  # user-settings window. Both closed again (キャンセル, 閉じる), the bet window is the window in
  # front, not the side panel beside it.
  wait_until 60 "the analysis window" log_has "frmDataAls:Form_Load" || return
  wait_new_window '^Kestrova$' DIALOG "the user-settings message" 60 || return
  box="$WID"
  expect_drawn user-settings-message "$WX" "$WY" "$WW" "$WH"
  snap "$WORK/analysis-window.ppm"
  xdotool key Return
  wait_gone "$box" "the user-settings message" || return
  wait_until 30 "the user-settings window" log_has "frmUserOpt:Form_Load" || return
  wait_until 30 "user-settings window drawn" part_changed "$SETTINGS_BUTTONS" "$WORK/analysis-window.ppm" \
    "$WORK/user-settings.ppm" || return
  click_main $SETTINGS_CANCEL
  wait_until 30 "end of the user-settings window on the screen" part_changed "$SETTINGS_BUTTONS" \
    "$WORK/user-settings.ppm" "$WORK/user-settings-closed.ppm" || return
  click_main $ANALYSIS_CLOSE
  wait_until 30 "end of the analysis window on the screen" part_changed "$ANALYSIS_CANDIDATES" \
    "$WORK/user-settings-closed.ppm" "$WORK/analysis-closed.ppm" || return
  # The bet window is drawn in front a moment after that (seconds on a busy machine): wait for its
  # title bar.
  wait_until 60 "title bar of the bet window drawn on the screen" bet_title_bar_drawn || return
  expect_bet_window_on_screen "$WORK/bet-window.ppm"
  if [ -n "$BET_X" ] && [ "$BET_X" -ge $((MX + PANEL_RIGHT)) ]; then
    fail "the side panel lies over the bet window (its title bar from x=$BET_X)"
  fi

  # The amount keypad: drawn; its "0" clicked where it is drawn makes 10 of 1.
  keypad_check
  end_program || return
  if grep -a -q "^CALC_DEFT=10" "$WORK/home/Kestrova.Ini"; then
    echo "ok: the keypad's 0 key made 10 of 1"
  else
    fail "the keypad's 0 key did not make 10 of 1: $(grep -a "^CALC_DEFT=" "$WORK/home/Kestrova.Ini")"
  fi
}


pngtopnm "$HERE/ipat-vote-button.png" >"$WORK/button.ppm"
start_display
[ "$MODE" = openbox ] && start_window_manager

# The program as scripts/run starts it, in an empty install folder: a new user.
mkdir -p "$WORK/home"
KESTROVA_HOME="$WORK/home" BUILD_DIR="$BUILD" KESTROVA_SITES_ARGS="--switch clock=2026-03-22T11:00" \
  setsid "$SRC/scripts/run-installed" >"$WORK/run.log" 2>&1 &
RUN_PID=$!

run_screen_checks

# Failures are reported, with the captures and logs kept, on the way out (cleanup).
[ "$FAILURES" -gt 0 ] && exit 1
echo "all screen checks passed ($MODE)"
