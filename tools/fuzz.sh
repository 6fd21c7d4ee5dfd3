#!/usr/bin/env bash
# A bounded libFuzzer run over the command servers' message handling.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)" --target command_message_fuzzer
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
./build/fuzz/fuzz/command_message_fuzzer -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -dict=fuzz/command_message.dict "$corpus"
