#!/bin/sh
# Runs a command on a display of its own (a fresh Xvfb) with a private D-Bus
# session, both ended when the command ends. The command's exit code is kept.
set -u
. "$(dirname "$0")/../private_display.sh"
start_private_display
NO_AT_BRIDGE=1
export NO_AT_BRIDGE
dbus-run-session -- "$@"
code=$?
stop_private_display
exit $code
