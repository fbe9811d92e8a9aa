#!/usr/bin/env bash
# scripts/run-installed looks for the install folder's programs without starting a process for
# each running process: with 150 more processes running, the tools it could start per process
# (readlink, realpath, stat, cat, basename, dirname) are started only a few times in the whole run.
# On a loaded machine one process start per running process made a single look take most of a
# minute.
# Argument: scripts/run-installed.
set -euo pipefail
. "$(dirname "$0")/idle_sites.sh"
RUN_INSTALLED="$1"
WORK="$(mktemp -d)"
IDLE_PIDS=()
cleanup() {
  [ "${#IDLE_PIDS[@]}" -eq 0 ] || kill "${IDLE_PIDS[@]}" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

mkdir -p "$WORK/build/bin" "$WORK/build/sites" "$WORK/home" "$WORK/shims"
printf '#!/usr/bin/env bash\nexit 0\n' >"$WORK/build/bin/Kestrova"
cp "$WORK/build/bin/Kestrova" "$WORK/build/bin/VtUpdater"
write_idle_sites "$WORK/build/sites/kestrova-sites"
chmod +x "$WORK/build/bin/Kestrova" "$WORK/build/bin/VtUpdater"

# Each shim counts its start, then runs the real tool.
export SHIM_STARTS="$WORK/starts"
: >"$SHIM_STARTS"
for tool in readlink realpath stat cat basename dirname; do
  real="$(command -v "$tool")"
  printf '#!/bin/sh\necho %s >>"$SHIM_STARTS"\nexec %s "$@"\n' "$tool" "$real" >"$WORK/shims/$tool"
  chmod +x "$WORK/shims/$tool"
done

for _ in $(seq 150); do
  sleep 300 &
  IDLE_PIDS+=($!)
done

PATH="$WORK/shims:$PATH" BUILD_DIR="$WORK/build" KESTROVA_HOME="$WORK/home" timeout 120 "$RUN_INSTALLED" \
  >"$WORK/out.txt" 2>&1 || {
  cat "$WORK/out.txt"
  echo "FAIL: run-installed did not end well" >&2
  exit 1
}
starts="$(wc -l <"$SHIM_STARTS")"
if [ "$starts" -ge 40 ]; then
  sort "$SHIM_STARTS" | uniq -c >&2
  echo "FAIL: run-installed started $starts tools while $((${#IDLE_PIDS[@]} + 1)) processes and more ran" >&2
  exit 1
fi
echo "ok: $starts tool starts in the whole run"
