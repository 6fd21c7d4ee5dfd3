#!/bin/sh
# Runs a command on a display of its own: a fresh Xvfb (its number chosen by
# the server, never a fixed one) and a private D-Bus session, both ended by
# their process ids when the command ends. The command's exit code is kept.
set -u
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# -displayfd writes the chosen display number to fd 3 once the server is up.
Xvfb -displayfd 3 -screen 0 "${QUORVEL_TEST_SCREEN:-1600x1000x24}" -nolisten tcp 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
xvfb=$!
i=0
while [ ! -s "$dir/display" ]; do
  i=$((i + 1))
  if [ $i -gt 100 ] || ! kill -0 $xvfb 2>/dev/null; then
    echo "Xvfb did not start:" >&2
    cat "$dir/xvfb.log" >&2
    kill $xvfb 2>/dev/null
    exit 1
  fi
  sleep 0.05
done
DISPLAY=":$(cat "$dir/display")"
export DISPLAY
NO_AT_BRIDGE=1
export NO_AT_BRIDGE
dbus-run-session -- "$@"
code=$?
kill $xvfb 2>/dev/null
wait $xvfb 2>/dev/null
exit $code
