#!/bin/sh
# Runs one Windows program under Wine on a display of its own:
#   run_under_display.sh WINE_FOLDER PROGRAM [ARGS...]
# A fresh Xvfb (its number chosen by the server, never a fixed one), then
# tools/wine/run.sh with the display let through. WINE_FOLDER holds the Wine
# prefix; give each display test a folder of its own, since a prefix's Wine
# desktop lives on the display it was first started on. The prefix's Wine
# processes and the X server are ended (by the prefix's wineserver and by
# process id) when the program ends; its exit code is kept.
set -u
here=$(cd "$(dirname "$0")" && pwd)
wine_run="$here/../../tools/wine/run.sh"
mkdir -p "$1"
folder=$(cd "$1" && pwd)  # Wine wants an absolute prefix
shift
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
QUORVEL_WINE_DISPLAY=1
export DISPLAY QUORVEL_WINE_DISPLAY
"$wine_run" "$folder" "$@"
code=$?
# The prefix is this test's own: end its Wine desktop and services now
# rather than leaving them on a display about to go.
WINEPREFIX="$folder/home/.wine" timeout -k 5 20 wineserver -k 2>/dev/null
kill $xvfb 2>/dev/null
wait $xvfb 2>/dev/null
exit $code
