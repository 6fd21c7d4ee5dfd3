#!/usr/bin/env bash
# Installs the Debian 12 packages the launcher builds, runs and tests with,
# when any is missing. Run as root, or with sudo available.
#
#   install-deps.sh          everything: build, run, every test, the packages
#   install-deps.sh --run    only what building and running the launcher needs
#
# Installs nothing when nothing is missing. When something is missing and
# cannot be installed (no root and no sudo, or the package manager's lock
# stays held by another program), it names what is missing and fails.
set -euo pipefail

run_packages=(
  build-essential cmake g++ pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev libasio-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev libnotify-dev libayatana-appindicator3-dev libxfixes-dev
  # the faces the texts are laid out for: Chinese, and Wine's stand-in for Tahoma
  fonts-noto-cjk fonts-dejavu-core fonts-wine
  # a session bus for the demo run where the desktop has none
  dbus
  python3
)
test_packages=(
  clang libclang-rt-14-dev clang-format clang-tidy git python3-pil curl
  # the Python scripts' lint (.flake8)
  flake8
  xvfb xauth xdotool x11-utils imagemagick openbox dbus dbus-x11 dunst libnotify-bin
  desktop-file-utils xdg-utils trayer
  # the demo site's page checks, and the start-up benchmark's comparison
  chromium
  # building the packages, signing the Windows programs and checking them
  # (tools/package.sh, tools/check-package.sh)
  dpkg-dev lintian appstream man-db nsis osslsigncode openssl
  # the Windows build, its tests under 32-bit Wine, its installer's check
  g++-mingw-w64-i686 mingw-w64-i686-dev wine wine32:i386
)

packages=("${run_packages[@]}")
[ "${1:-}" = "--run" ] || packages+=("${test_packages[@]}")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

cannot_install() {
  echo "install-deps: these Debian packages are missing: ${missing[*]}" >&2
  echo "install-deps: $1; install them with:" >&2
  echo "    sudo apt-get install --no-install-recommends ${missing[*]}" >&2
  exit 1
}

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || cannot_install "not root, and sudo is not installed"
  sudo_cmd=(sudo)
fi
echo "installing: ${missing[*]}"
# 32-bit Wine comes from the i386 architecture.
if [[ " ${missing[*]} " == *":i386 "* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${sudo_cmd[@]}" dpkg --add-architecture i386
fi
# Another program may hold the package manager's lock (an upgrade running):
# wait for it a while, then say what is missing rather than fail obscurely.
apt_options=(-o DPkg::Lock::Timeout=120 -qq)
"${sudo_cmd[@]}" apt-get "${apt_options[@]}" update ||
  cannot_install "the package lists could not be updated (is another package manager running?)"
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get "${apt_options[@]}" install -y --no-install-recommends \
  "${missing[@]}" || cannot_install "the package manager could not install them (is another one running?)"
