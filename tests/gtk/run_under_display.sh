#!/bin/sh
# Runs a command on a display of its own (a fresh Xvfb) with a private D-Bus
# session, both ended when the command ends (tools/testsupport/display.py).
# The command's exit code is kept.
tools=$(cd "$(dirname "$0")/../../tools" && pwd)
PYTHONPATH="$tools" PYTHONDONTWRITEBYTECODE=1 exec python3 -m testsupport.display --bus -- "$@"
