#!/usr/bin/env bash
# CI check of the packages. The Debian package: builds it with
# tools/package.sh (or takes the one given), checks its contents and metadata
# (lintian, the desktop entry, the AppStream data, dependencies found by
# dpkg-shlibdeps and present on this system), the hardening of every ELF
# file in it (readelf) and that nothing in it names the build tree, installs
# it into a fresh root with dpkg --root, runs the installed program's
# --version there and checks that it ignores the engine's tuning switches,
# removes the package again and checks that nothing is left behind. The Windows installer and the portable zip
# (when package.sh built them here, signed with a throwaway certificate of
# this check's own): the signatures verify, the zip holds the executable
# alone, and packaging/windows/check_installer.py installs, starts and
# uninstalls the launcher under Wine.
#
#   ./tools/check-package.sh [--deb FILE] [-- package.sh arguments...]
#
# A fresh root of dpkg's own, not a chroot: it needs no mirror, network or
# root file system, takes seconds, and the package has no maintainer scripts
# that would need one. The programs run there against this system's
# libraries, the ones the package's dependencies name.
set -euo pipefail
cd "$(dirname "$0")/.."

deb=
package_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --deb) deb=${2:?--deb needs a file}; shift 2 ;;
    --) shift; package_args=("$@"); break ;;
    *) echo "check-package.sh: unknown argument: $1" >&2; exit 2 ;;
  esac
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

if [ -z "$deb" ]; then
  # A code-signing certificate made for this run, its key's password in a
  # file as a publisher's would be.
  signing=$work/signing
  mkdir -p "$signing"
  head -c 24 /dev/urandom | base64 >"$signing/password"
  openssl req -x509 -newkey rsa:2048 -nodes -subj "/CN=Quorvel package check" -days 2 \
    -addext extendedKeyUsage=codeSigning -keyout "$signing/key.pem" -out "$signing/certificate.pem" 2>/dev/null
  openssl pkcs12 -export -in "$signing/certificate.pem" -inkey "$signing/key.pem" \
    -passout "file:$signing/password" -out "$signing/certificate.p12"
  ./tools/package.sh --out "$work/out" --certificate "$signing/certificate.p12" \
    --certificate-password-file "$signing/password" "${package_args[@]}"
  deb=$(find "$work/out" -name 'quorvel_*_amd64.deb')
fi
[ -f "$deb" ] || { echo "check-package.sh: no package at '$deb'" >&2; exit 1; }

# The project's one version, and the hosts the package was built for (the
# defaults unless package.sh was told otherwise).
version=$(sed -nE 's/^project\(quorvel VERSION ([0-9.]+).*/\1/p' CMakeLists.txt)
resource_host=127.0.0.1:18480
platform_host=127.0.0.1:18481
publisher=Quorvel
set -- "${package_args[@]}"
while [ $# -gt 0 ]; do
  case "$1" in
    --resource-host) resource_host=$2; shift 2 ;;
    --platform-host) platform_host=$2; shift 2 ;;
    --publisher) publisher=$2; shift 2 ;;
    *) shift ;;
  esac
done

echo "=== $deb ($(stat -c %s "$deb") bytes)"
[ "$(basename "$deb")" = "quorvel_${version}_amd64.deb" ] && pass "file name carries version $version" ||
  fail "file name $(basename "$deb") is not quorvel_${version}_amd64.deb"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] && pass "Version field $version" ||
  fail "Version field $(dpkg-deb -f "$deb" Version), not $version"

# --- contents
dpkg-deb -x "$deb" "$work/unpacked"
u=$work/unpacked
expect_file() { [ -f "$u/$1" ] && pass "$1" || fail "missing $1"; }
expect_link() {  # path target
  [ "$(readlink "$u/$1" 2>/dev/null)" = "$2" ] && pass "$1 -> $2" || fail "$1 is not a link to $2"
}
expect_file usr/lib/quorvel/Quorvel.bin
expect_file usr/lib/quorvel/engine/quorvel-webkit.so
expect_link usr/lib/quorvel/assets ../../share/quorvel/assets
expect_file usr/lib/quorvel/assets/entry_background.png
expect_link usr/bin/quorvel ../lib/quorvel/Quorvel.bin
expect_file usr/bin/quorvel-cmd
for size in 48 128 256; do expect_file "usr/share/icons/hicolor/${size}x${size}/apps/quorvel.png"; done
expect_file usr/share/man/man1/quorvel.1.gz
expect_file usr/share/man/man1/quorvel-cmd.1.gz
expect_file usr/share/doc/quorvel/copyright
# Every picture of the artwork is installed, none left out.
before=$failures
for picture in assets/*; do expect_file "usr/share/quorvel/$picture" >/dev/null; done
[ "$failures" -eq "$before" ] && pass "all $(ls assets | wc -l) pictures of the artwork"

desktop=$(find "$u/usr/share/applications" -name '*.desktop')
metainfo=$(find "$u/usr/share/metainfo" -name '*.metainfo.xml')
desktop-file-validate "$desktop" && pass "desktop-file-validate $(basename "$desktop")" || fail "desktop-file-validate"
grep -qx 'Exec=quorvel' "$desktop" && grep -qx 'Icon=quorvel' "$desktop" && pass "menu entry runs quorvel with its icon" ||
  fail "menu entry does not run quorvel with the icon quorvel"
appstreamcli validate --no-net "$metainfo" && pass "appstreamcli validate $(basename "$metainfo")" || fail "appstreamcli validate"
grep -q "<release version=\"$version\"" "$metainfo" && pass "AppStream release $version" || fail "AppStream release is not $version"
for page in quorvel quorvel-cmd; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$u/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
  [ -z "$warnings" ] && pass "manual page $page renders without warnings" || fail "manual page $page: $warnings"
done

# --- every shipped ELF file hardened as Debian's build flags make the
# programs: full RELRO (RELRO and bind-now), a stack that is not executable,
# stack protection and fortified calls; programs position-independent
elf_files=()
while IFS= read -r -d '' file; do
  [ "$(head -c 4 "$file" | od -An -tx1 | tr -d ' ')" = 7f454c46 ] && elf_files+=("$file")
done < <(find "$u" -type f -print0 | sort -z)
[ ${#elf_files[@]} -ge 3 ] || fail "only ${#elf_files[@]} ELF files in the package"
for file in "${elf_files[@]}"; do
  name=${file#"$u"/}
  headers=$(readelf -lW "$file")
  dynamic=$(readelf -dW "$file")
  symbols=$(readelf --dyn-syms -W "$file")
  missing=()
  grep -q GNU_RELRO <<<"$headers" || missing+=(relro)
  grep -Eq '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' <<<"$dynamic" || missing+=(bind-now)
  grep GNU_STACK <<<"$headers" | grep -qv RWE || missing+=(non-executable-stack)
  grep -q __stack_chk_fail <<<"$symbols" || missing+=(stack-protector)
  grep -Eq '__[a-z0-9_]+_chk\b' <<<"$symbols" || missing+=(fortify)
  if grep -q INTERP <<<"$headers"; then
    grep -Eq '\(FLAGS_1\).*PIE' <<<"$dynamic" || missing+=(pie)
  fi
  [ ${#missing[@]} -eq 0 ] && pass "$name: hardened" || fail "$name lacks: ${missing[*]}"
done

# --- nothing read from a build folder: no shipped file names the tree it
# was built in, the program looks for its artwork where the package puts it,
# and it ignores the web engine's tuning switches
leaking=$(grep -rlF "$(pwd)" "$u" || true)
[ -z "$leaking" ] && pass "no shipped file names the build tree" ||
  fail "these name the build tree $(pwd): ${leaking//$u\//}"
grep -qF /usr/share/quorvel/assets "$u/usr/lib/quorvel/Quorvel.bin" && [ -d "$u/usr/share/quorvel/assets" ] &&
  pass "the program looks for its artwork in /usr/share/quorvel/assets, where the package puts it" ||
  fail "the program does not look for its artwork in the package's /usr/share/quorvel/assets"

# --- dependencies: computed (the GTK and WebKit libraries the program links
# appear), and each satisfied by a package installed here
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libgtk-3-0 libwebkit2gtk-4.1-0 libstdc++6; do
  [[ ", $depends," == *", $library "* || ", $depends," == *", $library,"* ]] && pass "depends on $library" ||
    fail "Depends lacks $library: $depends"
done
arch=$(dpkg --print-architecture)
satisfied() {  # one alternative: "name" or "name (op version)"
  local name op wanted have
  read -r name op wanted <<<"$(tr -d '()' <<<"$1")"
  have=$(dpkg-query -W -f='${db:Status-Status} ${Version}' "$name:$arch" 2>/dev/null ||
         dpkg-query -W -f='${db:Status-Status} ${Version}' "$name" 2>/dev/null) || return 1
  [ "${have%% *}" = installed ] || return 1
  [ -z "$op" ] || dpkg --compare-versions "${have#* }" "$op" "$wanted"
}
IFS=',' read -ra clauses <<<"$depends"
for clause in "${clauses[@]}"; do
  met=
  IFS='|' read -ra alternatives <<<"$clause"
  for alternative in "${alternatives[@]}"; do satisfied "$alternative" && met=1 && break; done
  [ -n "$met" ] || fail "dependency not installed here:$clause"
done
pass "${#clauses[@]} dependencies, all installed here"

# --- lintian: no errors and no warnings
lintian_status=0
lintian --fail-on error,warning "$deb" >"$work/lintian" 2>&1 || lintian_status=$?
grep -v 'running with root privileges' "$work/lintian" || true
[ "$lintian_status" -eq 0 ] && pass "lintian: no errors, no warnings" || fail "lintian"

# --- install into a fresh root, run, remove
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
snapshot() { (cd "$root" && find . -path ./var/lib/dpkg -prune -o -print | sort); }
snapshot >"$work/before"

# The fresh root holds none of the libraries the package depends on (they
# were checked against this system above), hence --force-depends.
if dpkg --root="$root" --force-depends -i "$deb" >"$work/dpkg-install" 2>&1; then
  pass "dpkg --root -i"
else
  cat "$work/dpkg-install" >&2
  fail "dpkg --root -i"
fi
[ "$(dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${db:Status-Status}' quorvel 2>/dev/null)" = installed ] &&
  pass "installed in the fresh root" || fail "not installed in the fresh root"

missing=$(ldd "$root/usr/lib/quorvel/Quorvel.bin" "$root/usr/lib/quorvel/engine/quorvel-webkit.so" "$root/usr/bin/quorvel-cmd" | grep 'not found' || true)
[ -z "$missing" ] && pass "every library of the installed programs found" || fail "libraries not found: $missing"

expected=$(printf 'quorvel %s\nresource host: %s\nplatform host: %s' "$version" "$resource_host" "$platform_host")
if shown=$(env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$root/usr/bin/quorvel" --version 2>"$work/stderr"); then
  [ "$shown" = "$expected" ] && pass "installed quorvel --version, without a display: $(head -1 <<<"$shown")" ||
    fail "installed quorvel --version printed '$shown', not '$expected'"
else
  fail "installed quorvel --version failed: $(cat "$work/stderr")"
fi
# A player's launcher takes no engine settings from the environment (one
# would turn off the web process's sandbox); without a display it stops
# right after reading them.
env -u DISPLAY -u WAYLAND_DISPLAY QUORVEL_WEBKIT_TUNING=sandbox=off,no-such-setting \
  timeout 20 "$root/usr/bin/quorvel" >/dev/null 2>"$work/stderr" || true
grep -q QUORVEL_WEBKIT_TUNING "$work/stderr" && fail "the installed quorvel reads QUORVEL_WEBKIT_TUNING" ||
  pass "the installed quorvel ignores QUORVEL_WEBKIT_TUNING"
timeout 20 "$root/usr/bin/quorvel-cmd" --help >/dev/null && pass "installed quorvel-cmd --help" ||
  fail "installed quorvel-cmd --help"

if dpkg --root="$root" --purge quorvel >"$work/dpkg-purge" 2>&1; then
  pass "dpkg --root --purge"
else
  cat "$work/dpkg-purge" >&2
  fail "dpkg --root --purge"
fi
snapshot >"$work/after"
if diff -u "$work/before" "$work/after" >"$work/left"; then
  pass "nothing left behind"
else
  fail "left behind after purge:"
  cat "$work/left" >&2
fi
leftover_db=$(find "$root/var/lib/dpkg/info" -name 'quorvel*')
[ -z "$leftover_db" ] && pass "no package records left" || fail "package records left: $leftover_db"

# --- the Windows installer and the portable zip, when built here
if [ -d "$work/out" ]; then
  setup=$work/out/quorvel-$version-setup.exe
  zip=$work/out/quorvel-$version-portable.zip
  if [ -f "$zip" ] && [ "$(python3 -c 'import sys, zipfile; print(" ".join(zipfile.ZipFile(sys.argv[1]).namelist()))' "$zip")" = quorvel.exe ]; then
    pass "$(basename "$zip"): quorvel.exe ($(stat -c %s "$zip") bytes)"
  else
    fail "no portable zip holding quorvel.exe alone at $(basename "$zip")"
  fi
  if [ -f "$zip" ]; then
    python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extract("quorvel.exe", sys.argv[2])' "$zip" "$work/zip"
    osslsigncode verify -CAfile "$signing/certificate.pem" -in "$work/zip/quorvel.exe" >"$work/verify" 2>&1 &&
      grep -q "Signature verification: ok" "$work/verify" && pass "quorvel.exe in the zip is signed" ||
      fail "quorvel.exe in the zip is not signed: $(tail -3 "$work/verify")"
  fi
  if [ -f "$setup" ]; then
    echo "=== $setup ($(stat -c %s "$setup") bytes)"
    python3 packaging/windows/check_installer.py "$setup" --version "$version" --publisher "$publisher" \
      --ca "$signing/certificate.pem" &&
      pass "Windows installer under Wine" || fail "Windows installer under Wine"
  else
    fail "no Windows installer at $(basename "$setup")"
  fi
fi

if [ "$failures" -ne 0 ]; then
  echo "check-package.sh: $failures check(s) failed" >&2
  exit 1
fi
echo "check-package.sh: all checks passed"
