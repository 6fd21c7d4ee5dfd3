# Sourced by the display tests' wrappers: a fresh Xvfb of the test's own,
# its number chosen by the server (never a fixed one), started by
# start_private_display (which exports DISPLAY, or exits 1 with the server's
# log) and ended by its process id in stop_private_display.
# QUORVEL_TEST_SCREEN sets the screen (default 1600x1000x24).

start_private_display() {
  display_dir=$(mktemp -d)
  # -displayfd writes the chosen display number to fd 3 once the server is up;
  # -noreset: a server that resets when its last client leaves can hold a
  # client that connects during the reset forever.
  Xvfb -displayfd 3 -noreset -screen 0 "${QUORVEL_TEST_SCREEN:-1600x1000x24}" -nolisten tcp 3>"$display_dir/display" \
    >"$display_dir/xvfb.log" 2>&1 &
  xvfb_pid=$!
  i=0
  while [ ! -s "$display_dir/display" ]; do
    i=$((i + 1))
    if [ $i -gt 100 ] || ! kill -0 $xvfb_pid 2>/dev/null; then
      echo "Xvfb did not start:" >&2
      cat "$display_dir/xvfb.log" >&2
      kill $xvfb_pid 2>/dev/null
      rm -rf "$display_dir"
      exit 1
    fi
    sleep 0.05
  done
  DISPLAY=":$(cat "$display_dir/display")"
  export DISPLAY
}

stop_private_display() {
  kill $xvfb_pid 2>/dev/null
  wait $xvfb_pid 2>/dev/null
  rm -rf "$display_dir"
}
