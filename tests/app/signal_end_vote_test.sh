#!/usr/bin/env bash
# The system asks the program to end (SIGTERM, as a desktop's logout or a shutdown does) in the
# middle of an automatic vote of 120 bets whose second purchase's receipt page never finishes: the
# installed program with the stand-in sites on a display of its own with openbox, a new user's
# first start (the stand-in's test account), the bet window of 中山11R with 120 saved 馬単 rows of
# 100 yen, IPAT投票 answered Yes. Once the second pass is being sent, SIGTERM goes to the program's
# process alone. The program must end within 15 s with status 143 (128 + SIGTERM), the first
# pass's 50 rows in the race's purchase list, and a log that names the signal and ends with the
# program's end line. Every step waits for what it checks, with a limit.
# Arguments: screen_grab, the source folder, the build folder.
set -uo pipefail
GRAB="$1"
SRC="$2"
BUILD="$3"
# The screen test's helpers find their pictures beside them.
HERE="$SRC/tests/screen"
WORK="$(mktemp -d)"
KEEP="$BUILD/Testing/signal-end-vote"
XVFB_PID="" WM_PID="" RUN_PID=""
MX="" MY="" MW="" MH=""
SCREEN_W=1600
SCREEN_H=1000

# shellcheck source=tests/screen/screen_lib.sh
source "$HERE/screen_lib.sh"
trap cleanup EXIT

RACE=2026032206020811
NAKAYAMA_11R="449 677" # the calendar cell of 中山11R, in the main window's client area
LIST="$WORK/home/appdata/IpatLst/$RACE.lst"

# 120 馬単 rows of RACE (first 01 to 10, second 01 to 13, never the same horse), 100 yen each.
save_120_umatan_rows() {
  mkdir -p "$WORK/home/appdata/CombiLst"
  local a b n=0
  for a in $(seq 1 10); do
    for b in $(seq 1 13); do
      [ "$a" -eq "$b" ] && continue
      n=$((n + 1))
      printf '"%s","%s","0","5","","","","","","","","%d","","馬単","%02d→%02d","","","","100","","","","","","",""\r\n' \
        "${RACE:0:14}" "${RACE:14:2}" "$n" "$a" "$b"
    done
  done | iconv -f UTF-8 -t CP932 >"$WORK/home/appdata/CombiLst/$RACE.lst"
}

# The program's own process (installed into the test's home folder), not the browser's helpers.
program_pid() { pgrep -f "^$WORK/home/Kestrova( |\$)" | head -n1; }
# The second pass's purchase is being sent: after the first receipt the log shows the pass's three
# page waits (its vote page, its confirmation, its purchase).
second_pass_sent() { [ "$(LOG | sed -n '/frmIpatBr:IpatVoteEnd 受付/,$p' | grep -c "frmIpatBr:BrWait")" -ge 3 ]; }
program_gone() { ! kill -0 "$PID" 2>/dev/null; }
list_rows() { if [ -f "$LIST" ]; then wc -l <"$LIST"; else echo 0; fi; }

run_checks() {
  first_start_with_test_account || return
  open_bet_window "$NAKAYAMA_11R" 中山11R || return
  [ -n "${BET_R:-}" ] || return
  vote_from_bet_window || return

  wait_until 300 "the second pass sent" second_pass_sent || return
  PID="$(program_pid)"
  [ -n "$PID" ] || { fail "the program's process was not found"; return; }
  local sent=$SECONDS
  kill -TERM "$PID"
  wait_until 15 "end of the program after SIGTERM" program_gone || return
  echo "ok: the program ended $((SECONDS - sent)) s after SIGTERM"
  # scripts/run-installed passes the program's status on once its sites have stopped.
  local status=0
  wait "$RUN_PID" || status=$?
  RUN_PID=""
  if [ "$status" -eq 143 ]; then
    echo "ok: status 143"
  else
    fail "the program's status was $status, not 143"
  fi
  local rows
  rows="$(list_rows)"
  if [ "$rows" -eq 50 ]; then
    echo "ok: the first pass's 50 rows are in the purchase list"
  else
    fail "the purchase list holds $rows rows, not the first pass's 50"
  fi
  if log_has "Main:SIGTERM received"; then
    echo "ok: the log names the signal"
  else
    fail "the log does not name the signal"
  fi
  if log_has "RunOnOwnStack: the program ends while a run waits"; then
    echo "ok: the vote was cut short while it waited"
  else
    fail "the log does not show the vote cut short"
  fi
  if LOG | tail -n1 | grep -q "アプリケーションが終了しました。"; then
    echo "ok: the log ends with the program's end line"
  else
    fail "the log's last line is not the end line: $(LOG | tail -n1)"
  fi
}

save_120_umatan_rows
printf '[USE_OPT1]\r\nIpatVoteMode=0\r\n' >"$WORK/home/Kestrova.Ini"
pngtopnm "$HERE/ipat-vote-button.png" >"$WORK/button.ppm"
start_display
start_window_manager
KESTROVA_HOME="$WORK/home" BUILD_DIR="$BUILD" \
  KESTROVA_SITES_ARGS="--switch clock=2026-03-22T11:00 --switch receipt_hang_from=2" \
  setsid "$SRC/scripts/run-installed" >"$WORK/run.log" 2>&1 &
RUN_PID=$!

run_checks

[ "$FAILURES" -gt 0 ] && exit 1
echo "all signal-end checks passed"
