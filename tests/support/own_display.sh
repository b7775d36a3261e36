#!/usr/bin/env bash
# Runs one windowed test process on an X server of its own, so windowed tests
# can run side by side: on a shared server one test's window takes the focus
# and the pointer events of another's. Where there is no Xvfb the test runs on
# the DISPLAY it was given.
set -u
command -v Xvfb >/dev/null 2>&1 || exec "$@"
dir=$(mktemp -d "${TMPDIR:-/tmp}/zorv-display.XXXXXX") || exit 1
server=
cleanup() {
  if [ -n "$server" ] && kill "$server" 2>/dev/null; then
    # A server that does not exit when asked must not hold the finished test
    # open until ctest's timeout: it gets five seconds, then is killed.
    for _ in $(seq 50); do
      kill -0 "$server" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$server" 2>/dev/null
    wait "$server" 2>/dev/null
  fi
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 143' TERM INT
mkfifo "$dir/ready"
# -displayfd: the server takes the first free display and names it once it
# accepts connections.
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp -noreset 3>"$dir/ready" 2>"$dir/server.log" &
server=$!
number=
read -r -t 60 number <"$dir/ready"
if [ -z "$number" ]; then
  echo "own_display: Xvfb did not start" >&2
  cat "$dir/server.log" >&2
  exit 1
fi
unset XAUTHORITY
DISPLAY=":$number" "$@"
