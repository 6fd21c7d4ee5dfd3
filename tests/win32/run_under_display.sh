#!/bin/sh
# Runs one Windows program under Wine on a display of its own:
#   run_under_display.sh WINE_FOLDER PROGRAM [ARGS...]
# A fresh Xvfb (tools/testsupport/display.py), then tools/wine/run.sh with
# the display let through. WINE_FOLDER holds the Wine prefix; give each
# display test a folder of its own, since a prefix's Wine desktop lives on
# the display it was first started on. The prefix's Wine processes and the X
# server are ended (by the prefix's wineserver and by process id) when the
# program ends; its exit code is kept.
set -u
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --on-display ]; then
  mkdir -p "$1"
  folder=$(cd "$1" && pwd)  # Wine wants an absolute prefix
  shift
  PYTHONPATH="$here/../../tools" PYTHONDONTWRITEBYTECODE=1 \
    exec python3 -m testsupport.display -- "$0" --on-display "$folder" "$@"
fi
# On the display:
folder=$2
shift 2
QUORVEL_WINE_DISPLAY=1
export QUORVEL_WINE_DISPLAY
"$here/../../tools/wine/run.sh" "$folder" "$@"
code=$?
# The prefix is this test's own: end its Wine desktop and services now
# rather than leaving them on a display about to go.
WINEPREFIX="$folder/home/.wine" timeout -k 5 20 wineserver -k 2>/dev/null
exit $code
