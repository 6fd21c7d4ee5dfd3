#!/usr/bin/env bash
# Removes a folder made by run.sh, so that the next test run starts with a
# fresh Wine prefix:
#   reset.sh FOLDER
# The prefix's own Wine server, if one still runs, is stopped first: it would
# otherwise keep serving the removed prefix to the next run.
set -euo pipefail
root=$1
if [ -d "$root/home/.wine" ]; then
  HOME="$root/home" WINEPREFIX="$root/home/.wine" timeout -k 5 30 wineserver -k >/dev/null 2>&1 || true
fi
rm -rf "$root"
