#!/usr/bin/env bash
# Checks the C++ sources against .clang-format and the Python scripts against
# .flake8, then builds the launcher and runs every test: g++ and clang builds
# (warnings are errors) with clang-tidy over the clang build, the
# AddressSanitizer/UndefinedBehaviorSanitizer build (the GTK launcher and its
# tests on a private X display included), the ThreadSanitizer build, the
# 32-bit Windows build with its tests under Wine, a bounded fuzz run, the demo
# site's tests and those of the test scripts' shared support.
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/install-deps.sh

echo "=== layout of the C++ sources (.clang-format)"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
echo "=== lint of the Python scripts (.flake8)"
git ls-files -z '*.py' | xargs -0 flake8

jobs=$(nproc)
run_preset() {  # preset [ctest args...]
  local preset=$1; shift
  echo "=== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs" "$@"
}

run_preset default
run_preset clang
echo "=== clang-tidy (.clang-tidy)"
./tools/tidy.sh build/clang
run_preset asan
run_preset tsan

# Every run of the Windows tests starts from fresh Wine prefixes.
windows_start=$SECONDS
for prefix in build/windows/wine* build/windows/tests/*/wine; do
  [ -e "$prefix" ] && ./tools/wine/reset.sh "$prefix"
done
run_preset windows
echo "=== windows: built and tested in $((SECONDS - windows_start)) s"

if [ -x tools/fuzz.sh ]; then
  echo "=== fuzz"
  ./tools/fuzz.sh
fi

echo "=== demo site"
python3 -m unittest discover -s demo -p 'test_*.py'

echo "=== the test scripts' shared support (tools/testsupport)"
python3 -B -m unittest discover -s tools/testsupport -t tools
