#!/usr/bin/env bash
# Runs one Windows program under Wine for the tests:
#   run.sh FOLDER PROGRAM [ARGS...]
# FOLDER holds a home and a Wine prefix of the build tree's own, made on first
# use (a fresh clone gets a fresh prefix). No X display unless the caller sets
# QUORVEL_WINE_DISPLAY=1 (the display tests start their own X server first).
# Every call is bounded, so that a program stuck in Wine cannot hold the run.
set -euo pipefail
root=$1
shift

# Only Windows programs go to Wine. CTest puts this emulator in front of
# every test command, the Python drivers' too, and Wine starts a Linux
# program but loses its exit code: a program of this system given by its
# path, without a Windows program's "MZ" header, runs as itself. Names
# without a path (Wine's own programs, C:\ paths) stay Wine's.
case "$1" in
  */*)
    if [ -f "$1" ] && [ "$(head -c 2 "$1")" != MZ ]; then
      exec "$@"
    fi
    ;;
esac

mkdir -p "$root/home"
export HOME="$root/home"
export WINEPREFIX="$root/home/.wine"
export WINEARCH=win32
export WINEDEBUG="${WINEDEBUG:--all}"
# No .NET or desktop menu entries; the HTML engine stays, for the web view.
export WINEDLLOVERRIDES="mscoree=;winemenubuilder.exe=d"
if [ "${QUORVEL_WINE_DISPLAY:-0}" != 1 ]; then
  unset DISPLAY WAYLAND_DISPLAY
fi
bound="${QUORVEL_WINE_TIMEOUT:-900}"

if [ ! -e "$root/prefix-ready" ]; then
  exec 9>"$root/prefix.lock"
  flock 9
  if [ ! -e "$root/prefix-ready" ]; then
    timeout -k 5 120 wineboot --init >/dev/null 2>&1
    # A crash must end the program, not wait in a dialog; one virtual desktop
    # keeps exit codes and saves a delay per window at exit.
    timeout -k 5 60 wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
    timeout -k 5 60 wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
    timeout -k 5 60 wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1400x900 /f >/dev/null 2>&1
    timeout -k 5 60 wineserver -w || true
    touch "$root/prefix-ready"
  fi
  exec 9>&-
fi

exec timeout -k 10 "$bound" wine "$@"
