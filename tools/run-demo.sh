#!/usr/bin/env bash
# Builds the Linux desktop launcher and runs it against the bundled demo
# site, which is started here and stopped when the launcher exits.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run-demo: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); start it from a desktop session" >&2
  exit 1
fi

# Only what the launcher needs, and only when something is missing.
./tools/install-deps.sh --run
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target quorvel
echo "run-demo: the command tool is build/default/tools/quorvel-cmd/quorvel-cmd"

python3 demo/serve.py &
site=$!
trap 'kill "$site" 2>/dev/null; wait "$site" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  (exec 3<>/dev/tcp/127.0.0.1/18480) 2>/dev/null && break
  sleep 0.1
done

# Without a session bus GTK would start one of its own (and the
# accessibility bus on it), which outlives the launcher: a bus is started
# here only when there is none, and ends with the launcher.
if [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  ./build/default/app/quorvel.bin
else
  dbus-run-session -- ./build/default/app/quorvel.bin
fi
