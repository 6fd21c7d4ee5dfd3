#!/usr/bin/env bash
# Installs the Debian 12 packages the launcher builds, runs and tests with,
# when any is missing. Run as root, or with sudo available.
set -euo pipefail

packages=(
  build-essential cmake g++ clang libclang-rt-14-dev pkg-config git
  googletest libgtest-dev libgmock-dev libbenchmark-dev libasio-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev libnotify-dev libayatana-appindicator3-dev
  fonts-noto-cjk fonts-dejavu-core python3 python3-pil curl
  xvfb xauth xdotool x11-utils imagemagick openbox dbus dbus-x11 dunst libnotify-bin
  desktop-file-utils xdg-utils trayer
  g++-mingw-w64-i686 mingw-w64-i686-dev wine wine32:i386
)

# The Windows build's tests run under 32-bit Wine.
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${sudo_cmd[@]}" dpkg --add-architecture i386
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
