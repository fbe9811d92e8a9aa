#!/usr/bin/env bash
# scripts/setup waits while another install holds the package manager's lock, says so once, and
# goes on when it is released; it gives up with a clear line when the lock stays held past its
# limit, and a failure that is not the lock fails at once. The package tools are stand-ins on PATH.
# Argument: scripts/setup.
set -euo pipefail
SETUP="$1"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/bin"

# Every package reads as missing.
cat >"$WORK/bin/dpkg-query" <<'TOOL'
#!/usr/bin/env bash
echo -n "unknown ok not-installed"
TOOL
# apt-get: logs each call; "update" finds the lock held LOCKED_RUNS times, then succeeds;
# FAIL_WITH makes every call fail with that text instead.
cat >"$WORK/bin/apt-get" <<'TOOL'
#!/usr/bin/env bash
echo "$*" >>"$FAKE_DIR/calls"
if [ -n "${FAIL_WITH:-}" ]; then echo "E: $FAIL_WITH" >&2; exit 100; fi
n=$(grep -c -- " update" "$FAKE_DIR/calls" || true)
if [[ " $* " == *" update "* ]] && [ "$n" -le "$LOCKED_RUNS" ]; then
  echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)" >&2
  exit 100
fi
exit 0
TOOL
# sudo, for a run that is not root: runs the command as it is.
cat >"$WORK/bin/sudo" <<'TOOL'
#!/usr/bin/env bash
exec "$@"
TOOL
chmod +x "$WORK/bin/"*

failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }
run_setup() {  # case-name, then environment assignments
  local name="$1"; shift
  rm -f "$WORK/calls"
  local rc=0
  env PATH="$WORK/bin:$PATH" FAKE_DIR="$WORK" APT_LOCK_POLL=0.1 "$@" \
    timeout 60 bash "$SETUP" >"$WORK/$name.out" 2>"$WORK/$name.err" || rc=$?
  echo "$rc"
}

# The lock is held for two tries, then released: the script waits, says so once, and installs.
rc=$(run_setup released LOCKED_RUNS=2 APT_LOCK_WAIT=60)
[ "$rc" -eq 0 ] || fail "released: ended with $rc"
[ "$(grep -c "Waiting for another package install" "$WORK/released.err")" -eq 1 ] ||
  fail "released: the waiting line was not said exactly once"
[ "$(grep -c -- " update" "$WORK/calls")" -eq 3 ] || fail "released: update was not tried three times"
grep -q -- "-o DPkg::Lock::Timeout=[0-9]* install -y" "$WORK/calls" ||
  fail "released: install did not ask apt-get to wait for the lock"
grep -q -- "xvfb" "$WORK/calls" || fail "released: the missing packages were not installed"

# The lock stays held past the limit: the script fails and says why.
rc=$(run_setup held LOCKED_RUNS=1000000 APT_LOCK_WAIT=1)
[ "$rc" -ne 0 ] || fail "held: the script succeeded under a lock never released"
grep -q "stayed locked by another install" "$WORK/held.err" || fail "held: no line said why it failed"
grep -q -- " install " "$WORK/calls" && fail "held: install ran although update never did"

# A failure that is not the lock is not waited on.
rc=$(run_setup other LOCKED_RUNS=0 APT_LOCK_WAIT=60 FAIL_WITH="Failed to fetch http://deb.debian.org/")
[ "$rc" -ne 0 ] || fail "other: the script succeeded although apt-get failed"
[ "$(wc -l <"$WORK/calls")" -eq 1 ] || fail "other: apt-get was tried again after a failure that is not the lock"
grep -q "Failed to fetch" "$WORK/other.err" || fail "other: apt-get's error did not reach the terminal"
grep -q "Waiting for another package install" "$WORK/other.err" && fail "other: said it waits for a lock"

if [ "$failed" -ne 0 ]; then exit 1; fi
echo "scripts/setup waits for the package manager's lock"
