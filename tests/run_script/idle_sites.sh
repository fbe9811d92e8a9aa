# Sourced by the run-script tests: writes, at the path given, a stand-in for the sites program
# that says it is ready and then runs until it is told to end (TERM).
write_idle_sites() {
  cat >"$1" <<'SITES'
#!/usr/bin/env bash
trap 'exit 0' TERM
echo ready
while :; do sleep 0.1; done
SITES
  chmod +x "$1"
}
