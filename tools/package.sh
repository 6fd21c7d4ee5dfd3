#!/usr/bin/env bash
# Builds the packages a player downloads, each from a build directory of its
# own made afresh, with the publisher's hosts built in:
#
#   ./tools/package.sh [--resource-host HOST[:PORT]] [--platform-host HOST[:PORT]]
#                      [--publisher NAME] [--certificate FILE.p12
#                      [--certificate-password-file FILE]] [--out DIR]
#
# Defaults: the demo site's hosts, publisher "Quorvel" (the Windows
# installed-programs entry and version information), no signing, and
# build/packages/ for the results. With --certificate (a PKCS#12 file with
# the publisher's code-signing certificate and key), quorvel.exe, the
# uninstaller and the installer are signed; the password, if any, is read
# from the file given, never from the command line.
# JOBS sets the build's parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)

usage() {
  sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//'
  exit "${1:-0}"
}

resource_host=127.0.0.1:18480
platform_host=127.0.0.1:18481
publisher=Quorvel
certificate=
password_file=
out=build/packages
while [ $# -gt 0 ]; do
  case "$1" in
    --resource-host) resource_host=${2:?--resource-host needs a value}; shift 2 ;;
    --platform-host) platform_host=${2:?--platform-host needs a value}; shift 2 ;;
    --publisher) publisher=${2:?--publisher needs a value}; shift 2 ;;
    --certificate) certificate=${2:?--certificate needs a file}; shift 2 ;;
    --certificate-password-file) password_file=${2:?--certificate-password-file needs a file}; shift 2 ;;
    --out) out=${2:?--out needs a value}; shift 2 ;;
    -h|--help) usage 0 ;;
    *) echo "package.sh: unknown argument: $1" >&2; usage 2 >&2 ;;
  esac
done

# A host goes into URLs and a C++ string literal: a name or address, an
# optional port, nothing else.
for host in "$resource_host" "$platform_host"; do
  if ! [[ $host =~ ^([A-Za-z0-9.-]+|\[[0-9A-Fa-f:.]+\])(:[0-9]{1,5})?$ ]]; then
    echo "package.sh: not a host[:port]: '$host'" >&2
    exit 2
  fi
done

# The publisher's name goes into the installer script's strings: no quotes,
# variables or escapes.
if [ -z "$publisher" ] || [[ $publisher == *[\"\$\\\`]* ]] || [[ $publisher =~ [[:cntrl:]] ]]; then
  echo "package.sh: the publisher's name may not be empty or hold quotes, \$, backslashes or control characters" >&2
  exit 2
fi

# Signing: the files are named by absolute paths, for the installer's build
# that runs the signing from elsewhere.
if [ -n "$password_file" ] && [ -z "$certificate" ]; then
  echo "package.sh: --certificate-password-file needs --certificate" >&2
  exit 2
fi
for file in "$certificate" "$password_file"; do
  if [ -n "$file" ] && [ ! -r "$file" ]; then
    echo "package.sh: cannot read '$file'" >&2
    exit 2
  fi
done
if [ -n "$certificate" ]; then
  export QUORVEL_SIGN_PKCS12 QUORVEL_SIGN_PASSWORD_FILE
  QUORVEL_SIGN_PKCS12=$(realpath "$certificate")
  QUORVEL_SIGN_PASSWORD_FILE=${password_file:+$(realpath "$password_file")}
fi

./tools/install-deps.sh
jobs=${JOBS:-$(nproc)}
mkdir -p "$out"
out=$(cd "$out" && pwd)

# The same commit gives the same dates inside the packages.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git -C "$repo" log -1 --format=%ct 2>/dev/null || date +%s)
fi
export SOURCE_DATE_EPOCH

# The settings every package's build shares: the hosts, and no tests,
# benchmarks or fuzzers.
common_settings=(
  -DQUORVEL_RESOURCE_HOST="$resource_host"
  -DQUORVEL_PLATFORM_HOST="$platform_host"
  -DQUORVEL_BUILD_TESTS=OFF -DQUORVEL_BUILD_BENCH=OFF -DQUORVEL_BUILD_FUZZERS=OFF
)

# quorvel_<version>_<arch>.deb: the GTK launcher and quorvel-cmd, built with
# Debian's hardening flags, packed by CPack (packaging/linux/).
package_debian() {
  local build=$repo/build/package-debian
  rm -rf "$build"
  local cppflags cxxflags ldflags
  export DEB_BUILD_MAINT_OPTIONS=hardening=+all
  cppflags=$(dpkg-buildflags --get CPPFLAGS)
  cxxflags=$(dpkg-buildflags --get CXXFLAGS)
  ldflags=$(dpkg-buildflags --get LDFLAGS)
  # -fno-ident: no compiler banner in the programs' .comment sections, which
  # a stripped Debian binary should not carry. The linker's hardening goes
  # to the web engine module as well as to the programs. Installed under
  # /usr, where the program looks for its artwork.
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=g++ \
    -DQUORVEL_TOOLKIT_GTK=ON "${common_settings[@]}" -DCMAKE_INSTALL_PREFIX=/usr \
    -DCMAKE_CXX_FLAGS="$cppflags $cxxflags -fno-ident" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
    -DCMAKE_MODULE_LINKER_FLAGS="$ldflags" -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" >/dev/null
  cmake --build "$build" -j "$jobs"
  (cd "$build" && cpack -G DEB -B "$build/cpack" >/dev/null)
  local deb
  deb=$(find "$build/cpack" -maxdepth 1 -name 'quorvel_*.deb')
  mv "$deb" "$out/"
  made+=("$out/$(basename "$deb")")
}

# quorvel-<version>-setup.exe, the per-user Windows installer (NSIS,
# packaging/windows/installer.nsi), and quorvel-<version>-portable.zip with
# the executable alone, for players who do not install: from one mingw
# build of the self-contained quorvel.exe, signed (with the uninstaller and
# the installer) when a certificate is given.
package_windows() {
  local build=$repo/build/package-windows
  rm -rf "$build"
  cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/toolchains/i686-w64-mingw32.cmake" \
    -DCMAKE_BUILD_TYPE=MinSizeRel "${common_settings[@]}" -DQUORVEL_PUBLISHER="$publisher" >/dev/null
  cmake --build "$build" -j "$jobs" --target quorvel
  local version year
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
  year=$(date -u -d "@$SOURCE_DATE_EPOCH" +%Y)
  local sign=()
  if [ -n "$certificate" ]; then
    packaging/windows/sign.sh "$build/app/quorvel.exe"
    sign=(-DSIGN="\"$repo/packaging/windows/sign.sh\"")
  fi
  local setup=$out/quorvel-$version-setup.exe
  # The script and the publisher's name are UTF-8, whatever the caller's locale.
  LC_ALL=C.UTF-8 makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DEXE="$build/app/quorvel.exe" \
    -DICON="$build/app/windows/quorvel.ico" -DPUBLISHER="$publisher" -DCOPYRIGHT_YEAR="$year" \
    -DOUTFILE="$setup" "${sign[@]}" packaging/windows/installer.nsi
  local zip=$out/quorvel-$version-portable.zip
  rm -f "$zip"
  (cd "$build/app" && cmake -E tar cf "$zip" --format=zip --mtime="$(date -u -d "@$SOURCE_DATE_EPOCH" "+%Y-%m-%d %H:%M:%S UTC")" quorvel.exe)
  made+=("$setup" "$zip")
}

# Each kind of package is one function above, run in this order; each adds
# the files it made to "made".
kinds=(debian windows)

made=()
for kind in "${kinds[@]}"; do
  echo "=== package: $kind"
  "package_$kind"
done
echo "=== made"
for file in "${made[@]}"; do
  printf '%s  %s bytes\n' "$file" "$(stat -c %s "$file")"
done
