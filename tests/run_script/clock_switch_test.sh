#!/usr/bin/env bash
# scripts/run-installed hands the stand-in clock to both sides: "--switch clock=yyyy-mm-ddThh:mm" in
# KESTROVA_SITES_ARGS reaches the sites anchored to the start ("@seconds") and Kestrova gets the
# same value in KESTROVA_CLOCK. When the switches name neither a clock nor a time of day (now=),
# both get the demo's clock, a sale day of the sample week; an empty clock switch ("clock=") or a
# now= switch leaves Kestrova without a clock, also when the environment holds a KESTROVA_CLOCK of
# an earlier run.
# Argument: scripts/run-installed.
set -euo pipefail
RUN_INSTALLED="$1"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

mkdir -p "$WORK/build/bin" "$WORK/build/sites" "$WORK/home"
cat >"$WORK/build/bin/Kestrova" <<'PROGRAM'
#!/usr/bin/env bash
echo "${KESTROVA_CLOCK:-none}" >"$CLOCK_SEEN"
PROGRAM
cp "$WORK/build/bin/Kestrova" "$WORK/build/bin/VtUpdater"
cat >"$WORK/build/sites/kestrova-sites" <<'SITES'
#!/usr/bin/env bash
echo "$*" >"$SITES_ARGS_SEEN"
trap 'exit 0' TERM
echo ready
while :; do sleep 0.1; done
SITES
chmod +x "$WORK/build/bin/Kestrova" "$WORK/build/bin/VtUpdater" "$WORK/build/sites/kestrova-sites"
export CLOCK_SEEN="$WORK/clock" SITES_ARGS_SEEN="$WORK/sites-args"

failed=0
# Runs run-installed in a session of its own until Kestrova has started (its mark written), then
# ends that session: what follows Kestrova (waiting for the install folder's programs) is not tested
# here.
run() {
  rm -f "$CLOCK_SEEN"
  BUILD_DIR="$WORK/build" KESTROVA_HOME="$WORK/home" KESTROVA_SITES_ARGS="$1" setsid "$RUN_INSTALLED" \
    >"$WORK/out.txt" 2>&1 &
  local pid=$!
  for _ in $(seq 600); do
    [ -s "$CLOCK_SEEN" ] && break
    sleep 0.1
  done
  kill -TERM -- "-$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if [ ! -s "$CLOCK_SEEN" ]; then
    cat "$WORK/out.txt"
    echo "FAIL: Kestrova did not start with \"$1\"" >&2
    failed=1
    echo "never" >"$CLOCK_SEEN"
  fi
}

run "--switch now=11:00 --switch clock=2026-03-22T12:38"
clock="$(cat "$WORK/clock")"
if ! [[ "$clock" =~ ^2026-03-22T12:38@[0-9]+$ ]]; then
  echo "FAIL: Kestrova got KESTROVA_CLOCK \"$clock\"" >&2
  failed=1
fi
case " $(cat "$WORK/sites-args") " in
  *" --switch clock=$clock "*" --switch now=11:00 "* | *" --switch now=11:00 --switch clock=$clock "*) ;;
  *)
    echo "FAIL: the sites got \"$(cat "$WORK/sites-args")\", not clock=$clock" >&2
    failed=1
    ;;
esac

# Without a clock or a time of day among the switches, the demo's clock for both, the other
# switches kept.
DEMO_CLOCK="2026-03-22T12:30"
for args in "" "--switch offer_update=1" "--switch day=20260322 --switch limit_yen=5000"; do
  run "$args"
  clock="$(cat "$WORK/clock")"
  if ! [[ "$clock" =~ ^$DEMO_CLOCK@[0-9]+$ ]]; then
    echo "FAIL: with \"$args\" Kestrova got KESTROVA_CLOCK \"$clock\", not the demo's clock" >&2
    failed=1
  fi
  if [ "$(cat "$WORK/sites-args")" != "--ini $WORK/home/Kestrova.Ini --switch update_file=$WORK/build/bin/Kestrova${args:+ $args} --switch clock=$clock" ]; then
    echo "FAIL: with \"$args\" the sites got \"$(cat "$WORK/sites-args")\"" >&2
    failed=1
  fi
done

# A time of day, or an empty clock switch: no clock for Kestrova, none added for the sites.
for args in "--switch now=11:00" "--switch clock=" "--switch offer_update=1 --switch clock="; do
  run "$args"
  if [ "$(cat "$WORK/clock")" != "none" ]; then
    echo "FAIL: with \"$args\" Kestrova got KESTROVA_CLOCK \"$(cat "$WORK/clock")\"" >&2
    failed=1
  fi
  if [ "$(cat "$WORK/sites-args")" != "--ini $WORK/home/Kestrova.Ini --switch update_file=$WORK/build/bin/Kestrova $args" ]; then
    echo "FAIL: with \"$args\" the sites got \"$(cat "$WORK/sites-args")\"" >&2
    failed=1
  fi
done

# A clock left in the environment by an earlier run is not handed on: without a clock for the sites
# the program would live on another day than they do. Otherwise the sites' clock counts.
export KESTROVA_CLOCK="2026-03-22T12:38@1700000000"
for args in "--switch now=11:00" "--switch clock="; do
  run "$args"
  if [ "$(cat "$WORK/clock")" != "none" ]; then
    echo "FAIL: with \"$args\" Kestrova got the environment's KESTROVA_CLOCK \"$(cat "$WORK/clock")\"" >&2
    failed=1
  fi
done
run ""
if ! [[ "$(cat "$WORK/clock")" =~ ^2026-03-22T12:30@[0-9]+$ ]]; then
  echo "FAIL: without switches Kestrova got KESTROVA_CLOCK \"$(cat "$WORK/clock")\", not the demo's clock" >&2
  failed=1
fi
run "--switch clock=2026-03-14T10:00"
if ! [[ "$(cat "$WORK/clock")" =~ ^2026-03-14T10:00@[0-9]+$ ]]; then
  echo "FAIL: with the switch Kestrova got KESTROVA_CLOCK \"$(cat "$WORK/clock")\"" >&2
  failed=1
fi
unset KESTROVA_CLOCK
exit "$failed"
