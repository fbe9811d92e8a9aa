#!/usr/bin/env bash
# scripts/run-installed keeps Qt WebEngine's "Sandboxing disabled by user." off the terminal and
# lets everything else Kestrova writes to standard output and standard error through; Kestrova's
# exit status stays the script's.
# Argument: scripts/run-installed.
set -euo pipefail
. "$(dirname "$0")/idle_sites.sh"
RUN_INSTALLED="$1"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

mkdir -p "$WORK/build/bin" "$WORK/build/sites" "$WORK/home"
cat >"$WORK/build/bin/Kestrova" <<'PROGRAM'
#!/usr/bin/env bash
echo "QStandardPaths: a warning before" >&2
echo "Sandboxing disabled by user." >&2
echo "a line on standard output"
echo "Sandboxing disabled by user. (not the same line)" >&2
exit 3
PROGRAM
cp "$WORK/build/bin/Kestrova" "$WORK/build/bin/VtUpdater"
write_idle_sites "$WORK/build/sites/kestrova-sites"
chmod +x "$WORK/build/bin/Kestrova" "$WORK/build/bin/VtUpdater"

rc=0
BUILD_DIR="$WORK/build" KESTROVA_HOME="$WORK/home" timeout 60 "$RUN_INSTALLED" >"$WORK/out.txt" 2>"$WORK/err.txt" || rc=$?
failed=0
if [ "$rc" -ne 3 ]; then
  echo "FAIL: the script ended with $rc, not Kestrova's 3" >&2
  failed=1
fi
if grep -q -x "Sandboxing disabled by user." "$WORK/err.txt" "$WORK/out.txt"; then
  echo "FAIL: the sandbox line reached the terminal" >&2
  failed=1
fi
for line in "QStandardPaths: a warning before" "Sandboxing disabled by user. (not the same line)"; do
  grep -q -x -F "$line" "$WORK/err.txt" || { echo "FAIL: \"$line\" did not reach standard error" >&2; failed=1; }
done
grep -q -x "a line on standard output" "$WORK/out.txt" || { echo "FAIL: standard output was lost" >&2; failed=1; }
if [ "$failed" -ne 0 ]; then
  echo "--- out:" >&2; cat "$WORK/out.txt" >&2; echo "--- err:" >&2; cat "$WORK/err.txt" >&2
  exit 1
fi
echo "ok: the sandbox line kept off the terminal, the rest passed"
