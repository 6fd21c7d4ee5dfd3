#!/usr/bin/env bash
# clang-tidy over the project's own sources, with the checks in .clang-tidy
# (any finding fails), using the compile commands of a configured build:
#
#   tools/tidy.sh [BUILD_DIR]      default: build/clang
#
# The Windows backend's sources are compiled only by the mingw-w64 build and
# are not in these compile commands.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/clang}
[ -f "$build/compile_commands.json" ] || { echo "tidy: no $build/compile_commands.json; configure that build first" >&2; exit 1; }
sources="$PWD/(app|bench|commands|common|components|forms|fuzz|platform|shell|tests|toolkit|tools)/"
status=0
output=$(run-clang-tidy -p "$build" -j "$(nproc)" -quiet "$sources" 2>&1) || status=$?
# Only the findings and the lines that show where they are.
sed 's/\x1b\[[0-9;]*m//g' <<<"$output" | grep -v -E '^(clang-tidy-[0-9]+ |Running clang-tidy|[0-9]+ warnings?( and [0-9]+ errors?)? generated|Suppressed [0-9]+ warnings|Use -header-filter)' || true
[ "$status" -eq 0 ] && echo "tidy: no findings"
exit "$status"
