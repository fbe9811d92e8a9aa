#!/usr/bin/env bash
# scripts/run-installed keeps the stand-in sites up while any program of the install folder runs:
# Kestrova, the VtUpdater it starts before ending, and the Kestrova that VtUpdater starts.
# Arguments: the fake program (tests/run_script/FakeInstallProgram.cpp), scripts/run-installed.
set -euo pipefail
FAKE="$1"
RUN_INSTALLED="$2"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

mkdir -p "$WORK/build/bin" "$WORK/build/sites" "$WORK/home" "$WORK/marks"
cp "$FAKE" "$WORK/build/bin/Kestrova"
cp "$FAKE" "$WORK/build/bin/VtUpdater"
cat >"$WORK/build/sites/kestrova-sites" <<'SITES'
#!/usr/bin/env bash
touch "$FAKE_SITES_UP"
trap 'rm -f "$FAKE_SITES_UP"; exit 0' TERM
echo ready
while :; do sleep 0.1; done
SITES
chmod +x "$WORK/build/sites/kestrova-sites"

export FAKE_MARKS="$WORK/marks"
export FAKE_SITES_UP="$WORK/sites-up"
BUILD_DIR="$WORK/build" KESTROVA_HOME="$WORK/home" timeout 60 "$RUN_INSTALLED" >"$WORK/out.txt" 2>&1 || {
  cat "$WORK/out.txt"
  echo "FAIL: run-installed did not end well" >&2
  exit 1
}

failed=0
for program in first updater restarted; do
  seen="$(cat "$WORK/marks/$program" 2>/dev/null || echo "never ran")"
  if [ "$seen" != "up" ]; then
    echo "FAIL: while $program ran the sites were: $seen" >&2
    failed=1
  fi
done
if [ -e "$FAKE_SITES_UP" ]; then
  echo "FAIL: the sites still run after the last program ended" >&2
  failed=1
fi
[ "$failed" -eq 0 ] || cat "$WORK/out.txt"
exit "$failed"
